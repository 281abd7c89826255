/*
 * Turns a recipe and a seed into a buffer of audio samples. Synthesize sizes a Mixer, DrawVoice
 * chooses the layers for the recipe's voice, and each layer is added to what the buffer already
 * holds, so tones and noises sum into one sound. An Envelope sets a layer's loudness over time,
 * while Oscillator and Filter give it its tone or coloured noise. Noise and random choices share
 * the Mixer's one generator, so adding or reordering layers that use it changes the random numbers
 * of those drawn later. Trimming and fading or crossfading follow, and scaling to a fixed peak
 * comes last.
 */
#include "sound_synth.h"
#include "angles.h"

#include "noise.h"

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

constexpr float Rate = static_cast<float>(SampleRate);

enum class Wave { Sine, Triangle, Saw, Square };

// Phase counts cycles, not radians, and only its fraction matters, so callers may let it grow:
// 3.25 gives p = 0.25, the crest of the sine. Each wave spans -1..1. The triangle starts at its
// peak, 1 at p = 0, and reaches -1 at p = 0.5.
float Oscillator(Wave wave, float phase) {
    float p = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
        return std::sin(2 * Pi * p);
    case Wave::Triangle:
        return 4 * std::fabs(p - 0.5f) - 1;
    case Wave::Saw:
        return 2 * p - 1;
    case Wave::Square:
        return p < 0.5f ? 1.0f : -1.0f;
    }
    return 0;
}

// Attack, hold and release in seconds; release falls off exponentially.
struct Envelope {
    float attack = 0.005f;
    float hold = 0.0f;
    // Divides the time in the decay, so it must be above zero.
    float release = 0.2f;

    float At(float t) const {
        // Negative times do occur: ForSpan rounds its first sample down, which can place it just
        // before the layer's start.
        if (t < 0)
            return 0;
        // An attack of 0 never enters this branch, so the division needs no guard.
        if (t < attack)
            return t / attack;
        t -= attack;
        if (t < hold)
            return 1;
        t -= hold;
        // Carries on from 1 without a step and is down to exp(-5), about 0.007, after release
        // seconds.
        return std::exp(-5 * t / release);
    }
    // Runs 20 percent past the release, so the layer is cut at exp(-6), about 0.0025, where the
    // jump to silence is tiny.
    float Length() const { return attack + hold + release * 1.2f; }
};

// Chamberlin state-variable filter; band pass unless told otherwise.
class Filter {
public:
    // The filter carries its state from sample to sample. Give each layer its own Filter and call
    // just one of these once per sample, as a second call would advance it twice.
    float Band(float in, float cutoff, float q) { return Run(in, cutoff, q), band_; }
    float Low(float in, float cutoff, float q = 0.7f) { return Run(in, cutoff, q), low_; }
    float High(float in, float cutoff, float q = 0.7f) { return Run(in, cutoff, q), high_; }

private:
    void Run(float in, float cutoff, float q) {
        // The filter stays stable only while f < 2 - damp; high cutoffs are held below that.
        float damp = 1.0f / std::max(q, 0.7f);
        // With q = 0.7, damp is about 1.43 and f stops at 0.47, which holds higher cutoffs near
        // 1670 Hz. From q = 1.5 upward the limit of 0.2 * Rate, 4410 Hz, is the one that counts.
        float f = std::min(2 * std::sin(Pi * std::min(cutoff, Rate * 0.2f) / Rate), 1.9f - damp);
        // The order matters: low takes the band of the previous sample, high takes the new low,
        // and band takes the new high.
        low_ += f * band_;
        high_ = in - low_ - damp * band_;
        band_ += f * high_;
    }
    float low_ = 0, band_ = 0, high_ = 0;
};

// A buffer being drawn into, with the seed's random numbers at hand.
class Mixer {
public:
    // The extra sample makes up for rounding down, so the crossfade in Synthesize stays inside the
    // buffer when it reads past the nominal end.
    Mixer(float seconds, uint32_t seed) : samples_(static_cast<size_t>(seconds * Rate) + 1), rng_(seed) {}

    float Seconds() const { return samples_.size() / Rate; }
    Rng& Random() { return rng_; }
    std::vector<float>& Samples() { return samples_; }

    // A tone from start for the envelope's length, its frequency gliding exponentially
    // from f0 to f1, with optional vibrato (rate Hz, depth as a fraction).
    void Tone(float start, Envelope env, float f0, float f1, float amp, Wave wave = Wave::Sine,
              float vibRate = 0, float vibDepth = 0) {
        const float length = env.Length();
        float phase = 0;
        ForSpan(start, length, [&](float t, float& out) {
            float k = t / length;
            // Both frequencies must be above zero, since their ratio is raised to a power. From
            // 2600 to 260 Hz the halfway point is 2600 * sqrt(0.1), about 822 Hz, so equal times
            // cover equal musical intervals.
            float f = f0 * std::pow(f1 / f0, k) * (1 + vibDepth * std::sin(2 * Pi * vibRate * t));
            // Adding up one step per sample keeps the wave unbroken while f changes. Taking f * t
            // instead would give a wrong pitch during a glide.
            phase += f / Rate;
            out += amp * env.At(t) * Oscillator(wave, phase);
        });
    }

    // Inharmonic partials of a struck object (bell, metal, stone): ratios of the base
    // frequency, each decaying faster the higher it is.
    void Strike(float start, float base, std::initializer_list<float> ratios, float amp, float decay) {
        int i = 0;
        for (float r : ratios) {
            // The third partial, i = 2, gets a release of decay / 1.8 and half of amp.
            Envelope env{0.002f, 0, decay / (1 + 0.4f * i)};
            Tone(start, env, base * r, base * r, amp / (1 + 0.5f * i));
            ++i;
        }
    }

    // Noise band-passed around a centre frequency that glides from c0 to c1.
    void Noise(float start, Envelope env, float c0, float c1, float amp, float q = 1.0f) {
        const float length = env.Length();
        // A new filter starts at rest, so no ringing carries over from an earlier layer.
        Filter filter;
        ForSpan(start, length, [&](float t, float& out) {
            float centre = c0 * std::pow(c1 / c0, t / length);
            out += amp * env.At(t) * filter.Band(rng_.Range(-1, 1), centre, q) * 2.0f;
        });
    }

    // Low-passed noise (rumbles, thumps of air).
    void LowNoise(float start, Envelope env, float cutoff, float amp) {
        Filter filter;
        ForSpan(start, env.Length(), [&](float t, float& out) {
            out += amp * env.At(t) * filter.Low(rng_.Range(-1, 1), cutoff) * 3.0f;
        });
    }

    // A voice: a buzzing source shaped by a formant, with rough pitch and loudness.
    void Voiced(float start, Envelope env, float f0, float f1, float amp, float formant, float roughness,
                float vibRate = 5, float vibDepth = 0.03f) {
        const float length = env.Length();
        Filter f1Filter, f2Filter;
        float phase = 0, wobble = 0;
        ForSpan(start, length, [&](float t, float& out) {
            // A smoothed random value: each sample moves it 0.2 percent of the way towards a new
            // one, so the pitch drifts over some 500 samples, about 23 ms, instead of jumping. It
            // stays within -1..1.
            wobble += (rng_.Range(-1, 1) - wobble) * 0.002f;
            float f = f0 * std::pow(f1 / f0, t / length) *
                      (1 + vibDepth * std::sin(2 * Pi * vibRate * t) + roughness * wobble * 4);
            phase += f / Rate;
            float source = Oscillator(Wave::Saw, phase) + roughness * rng_.Range(-1, 1);
            // Two resonances, the upper one at half strength, give the buzz a throat-like colour.
            // Each needs its own filter because of the state it keeps.
            float shaped =
                f1Filter.Band(source, formant, 3) + 0.5f * f2Filter.Band(source, formant * 2.4f, 4);
            // Loudness flutters 33 times a second between 1 and 1 - roughness: at 0.9 it dips to
            // 0.1, at 0.3 only to 0.7.
            float grit = 1 - roughness * 0.5f * (1 + std::sin(2 * Pi * 33 * t));
            out += amp * env.At(t) * shaped * grit;
        });
    }

private:
    // Calls draw for each sample of the span inside the buffer, with t counted from start and a
    // reference to add to. Layers may run past the end, where they are cut off, and one starting
    // beyond it draws nothing. start + length must not be negative, as it becomes an unsigned
    // index.
    template <typename Draw> void ForSpan(float start, float length, Draw draw) {
        const size_t first = static_cast<size_t>(std::max(0.0f, start) * Rate);
        const size_t last = std::min(samples_.size(), static_cast<size_t>((start + length) * Rate));
        for (size_t i = first; i < last; ++i)
            draw(i / Rate - start, samples_[i]);
    }

    std::vector<float> samples_;
    Rng rng_;
};

void DrawVoice(Mixer& m, const SoundRecipe& r) {
    // For a loop, len includes the crossfade tail and so exceeds the recipe's seconds.
    const float p = r.pitch, len = m.Seconds();
    Rng& rng = m.Random();
    // Each Voice has its own case and there is no default, so a compiler can warn when a new voice
    // is left out. Times written as plain numbers stay the same for any recipe; those multiplied
    // by len stretch with the sound.
    switch (r.voice) {
    case Voice::Clack:
        m.Noise(0, {0.001f, 0, 0.03f}, 2500 * p, 1800 * p, 0.8f, 2);
        m.Strike(0, 820 * p, {1, 2.3f, 3.9f}, 0.6f, 0.07f);
        m.Tone(0, {0.002f, 0, 0.05f}, 160 * p, 90 * p, 0.5f);
        break;
    case Voice::Knock:
        m.Noise(0, {0.001f, 0, 0.015f}, 3500 * p, 3000 * p, 0.6f, 2);
        m.Strike(0, 1250 * p, {1, 2.7f, 4.4f}, 0.7f, 0.09f);
        break;
    case Voice::Click:
        m.Noise(0, {0.0005f, 0, 0.004f}, 4000, 4000, 0.8f, 1);
        m.Tone(0, {0.001f, 0, 0.015f}, 2200 * p, 1800 * p, 0.6f);
        break;
    case Voice::Chime:
        m.Strike(0, 1318 * p, {1, 2.76f, 5.4f, 8.9f}, 0.6f, 0.6f);
        m.Strike(0.28f, 1046 * p, {1, 2.76f, 5.4f, 8.9f}, 0.6f, 0.7f);
        break;
    case Voice::Gong:
        m.LowNoise(0, {0.002f, 0, 0.08f}, 900, 0.4f);
        m.Strike(0, 98 * p, {1, 1.48f, 2.13f, 2.92f, 3.71f, 4.9f}, 0.9f, len * 0.8f);
        // At pitch 1 this starts 1.5 Hz above the 98 Hz base and glides down to it, so the beating
        // slows to a stop.
        m.Tone(0.01f, {0.3f, 0, len * 0.6f}, 99.5f * p, 98 * p, 0.25f); // slow beating
        break;
    case Voice::Fanfare: {
        // Notes start 0.13 s apart. The last begins at 0.39 s and runs 0.01 + 0.3 + 0.25 * 1.2 =
        // 0.61 s, so a sound shorter than 1 s cuts it off.
        const float notes[] = {523.3f, 659.3f, 784.0f, 1046.5f};
        for (int i = 0; i < 4; ++i)
            m.Tone(i * 0.13f, {0.01f, i == 3 ? 0.3f : 0.08f, 0.25f}, notes[i] * p, notes[i] * p, 0.35f,
                   Wave::Triangle, 6, 0.004f);
        // Sparkles start between 0.4 and 0.9 s, over the last note, and ignore the recipe's pitch.
        for (int i = 0; i < 12; ++i)
            m.Tone(0.4f + rng.Range(0, 0.5f), {0.002f, 0, 0.12f}, rng.Range(2000, 4000),
                   rng.Range(2000, 4000), 0.08f);
        break;
    }
    case Voice::Thud:
        m.Tone(0, {0.003f, 0, 0.25f}, 90 * p, 40 * p, 0.9f);
        m.LowNoise(0, {0.002f, 0, 0.12f}, 500 * p, 0.6f);
        m.Noise(0.01f, {0.001f, 0, 0.05f}, 1800, 1200, 0.3f, 2);
        break;
    case Voice::Step:
        m.Noise(0, {0.004f, 0, 0.07f}, 900 * p, 500 * p, 0.7f, 1.2f);
        m.Tone(0, {0.003f, 0, 0.06f}, 120 * p, 70 * p, 0.5f);
        m.Noise(0.07f, {0.01f, 0, 0.05f}, 1600 * p, 900 * p, 0.25f, 1); // scuff
        break;
    case Voice::Stomp:
        m.Tone(0, {0.004f, 0, 0.22f}, 75 * p, 35 * p, 1.0f);
        m.LowNoise(0, {0.003f, 0, 0.15f}, 350 * p, 0.7f);
        m.Noise(0.02f, {0.005f, 0, 0.06f}, 700 * p, 400 * p, 0.3f, 1);
        break;
    case Voice::Hoof:
        for (float at : {0.0f, 0.11f}) {
            m.Strike(at, 480 * p, {1, 2.1f, 3.3f}, 0.5f, 0.05f);
            m.Noise(at, {0.001f, 0, 0.03f}, 1500 * p, 1200 * p, 0.5f, 1.5f);
            m.Tone(at, {0.002f, 0, 0.05f}, 140 * p, 80 * p, 0.4f);
        }
        break;
    case Voice::Skitter:
        // The random step is at least 0.015 s, so the loop ends. Stopping 0.03 s early leaves room
        // for a tick, which lasts 0.0005 + 0.008 * 1.2, about 0.01 s.
        for (float t = 0.01f; t < len - 0.03f; t += rng.Range(0.015f, 0.05f))
            m.Noise(t, {0.0005f, 0, 0.008f}, rng.Range(3000, 6000) * p, 4000 * p, rng.Range(0.2f, 0.6f), 3);
        break;
    case Voice::Servo:
        // Attack, hold and 1.2 times the release add up to len - 0.02, just inside the buffer. The
        // hold stays positive only while len exceeds 0.25 s.
        m.Tone(0, {0.05f, len - 0.25f, 0.15f}, 180 * p, 210 * p, 0.35f, Wave::Saw, 7, 0.02f);
        m.Tone(0, {0.05f, len - 0.25f, 0.15f}, 360 * p, 420 * p, 0.2f, Wave::Square, 7, 0.02f);
        m.Noise(0, {0.05f, len - 0.25f, 0.15f}, 2500 * p, 2800 * p, 0.15f, 2);
        break;
    case Voice::Swing:
        m.Noise(0, {len * 0.4f, 0, len * 0.45f}, 300 * p, 1800 * p, 0.9f, 1.5f);
        m.Voiced(0.05f, {0.02f, 0.08f, 0.15f}, 150 * p, 120 * p, 0.3f, 600, 0.3f);
        break;
    case Voice::Growl:
        m.Voiced(0, {0.08f, len * 0.4f, len * 0.3f}, 75 * p, 65 * p, 0.9f, 450 * p, 0.9f, 3, 0.05f);
        break;
    case Voice::Roar:
        m.Voiced(0, {len * 0.2f, len * 0.3f, len * 0.35f}, 130 * p, 90 * p, 1.0f, 700 * p, 0.8f, 4, 0.06f);
        m.Noise(0, {len * 0.2f, len * 0.3f, len * 0.35f}, 900 * p, 500 * p, 0.4f, 0.8f);
        break;
    case Voice::Grunt:
        m.Voiced(0, {0.02f, 0.08f, 0.15f}, 140 * p, 95 * p, 0.9f, 550 * p, 0.6f);
        m.Noise(0.15f, {0.05f, 0.1f, 0.3f}, 300 * p, 1500 * p, 0.5f, 1.5f); // the swing that follows
        break;
    case Voice::Groan:
        m.Voiced(0, {0.08f, len * 0.35f, len * 0.4f}, 150 * p, 70 * p, 0.9f, 480 * p, 0.35f, 5, 0.04f);
        break;
    case Voice::Shriek:
        m.Voiced(0, {0.03f, len * 0.3f, len * 0.4f}, 900 * p, 600 * p, 0.8f, 2300 * p, 0.25f, 11, 0.06f);
        break;
    case Voice::Wail:
        // Vibratos of 4 and 4.3 Hz slip in and out of step about every 3.3 s, which keeps the two
        // tones from moving as one.
        m.Tone(0, {len * 0.25f, len * 0.25f, len * 0.3f}, 380 * p, 300 * p, 0.6f, Wave::Sine, 4, 0.12f);
        m.Tone(0, {len * 0.3f, len * 0.2f, len * 0.3f}, 575 * p, 450 * p, 0.3f, Wave::Triangle, 4.3f, 0.1f);
        m.Noise(0, {len * 0.3f, len * 0.2f, len * 0.35f}, 1200 * p, 700 * p, 0.25f, 2);
        break;
    case Voice::Squeal:
        m.Voiced(0, {0.02f, len * 0.35f, len * 0.35f}, 750 * p, 1000 * p, 0.8f, 1800 * p, 0.4f, 14, 0.05f);
        break;
    case Voice::Bark:
        for (float at : {0.0f, len * 0.45f})
            m.Voiced(at, {0.01f, 0.05f, 0.12f}, 420 * p, 260 * p, 0.9f, 1000 * p, 0.6f);
        break;
    case Voice::Neigh:
        m.Voiced(0, {0.05f, len * 0.5f, len * 0.3f}, 620 * p, 320 * p, 0.8f, 1300 * p, 0.35f, 17, 0.18f);
        break;
    case Voice::Hiss:
        m.Noise(0, {len * 0.2f, len * 0.35f, len * 0.35f}, 5500 * p, 4500 * p, 0.6f, 0.8f);
        m.Noise(0, {len * 0.2f, len * 0.35f, len * 0.35f}, 2500 * p, 2200 * p, 0.25f, 2);
        break;
    case Voice::Zap: {
        m.Tone(0, {0.01f, len - 0.15f, 0.1f}, 60 * p, 60 * p, 0.3f, Wave::Saw);
        // Sparks start 0.02 to 0.09 s apart and last at most about 0.05 s, so some overlap and
        // others leave gaps.
        for (float t = 0; t < len - 0.05f; t += rng.Range(0.02f, 0.09f))
            m.Noise(t, {0.001f, 0, rng.Range(0.01f, 0.04f)}, rng.Range(2500, 7000) * p, 3000 * p,
                    rng.Range(0.3f, 0.8f), 0.7f);
        break;
    }
    case Voice::Laser:
        m.Tone(0, {0.002f, 0.05f, len * 0.5f}, 2600 * p, 260 * p, 0.7f, Wave::Square);
        m.Tone(0.09f, {0.002f, 0.04f, len * 0.4f}, 2400 * p, 240 * p, 0.25f, Wave::Square);
        break;
    case Voice::Plasma:
        m.Tone(0, {0.01f, len * 0.3f, len * 0.4f}, 250 * p, 1100 * p, 0.6f, Wave::Triangle, 38, 0.25f);
        m.Noise(0, {0.01f, len * 0.3f, len * 0.4f}, 800 * p, 2500 * p, 0.3f, 3);
        break;
    case Voice::Impact:
        m.LowNoise(0, {0.002f, 0.03f, len * 0.5f}, 700 * p, 1.0f);
        m.Tone(0, {0.002f, 0, 0.3f}, 70 * p, 30 * p, 0.8f);
        for (int i = 0; i < 8; ++i)
            m.Noise(rng.Range(0.02f, len * 0.6f), {0.001f, 0, 0.02f}, rng.Range(1500, 5000), 2000, 0.2f, 2);
        break;
    case Voice::Magic: {
        // Ratios of a major chord with its octave; each note glides up one octave as it sounds.
        const float chord[] = {1.0f, 1.26f, 1.5f, 2.0f};
        for (int i = 0; i < 4; ++i)
            m.Tone(i * 0.06f, {0.05f, len * 0.3f, len * 0.35f}, 440 * p * chord[i], 880 * p * chord[i], 0.2f,
                   Wave::Sine, 6, 0.01f);
        for (int i = 0; i < 14; ++i) {
            float f = rng.Range(2500, 6000) * p;
            m.Tone(rng.Range(0.05f, len * 0.7f), {0.002f, 0, 0.1f}, f, f, 0.1f);
        }
        break;
    }
    case Voice::Whoosh:
        m.Noise(0, {len * 0.45f, 0, len * 0.45f}, 250 * p, 1200 * p, 0.9f, 1.2f);
        m.Noise(0, {len * 0.5f, 0, len * 0.4f}, 600 * p, 2600 * p, 0.3f, 2);
        break;
    case Voice::Crash:
        for (int i = 0; i < 7; ++i)
            m.Strike(rng.Range(0, len * 0.45f), rng.Range(350, 1400) * p, {1, 2.41f, 3.87f, 5.3f},
                     rng.Range(0.2f, 0.5f), rng.Range(0.1f, 0.4f));
        m.Noise(0, {0.002f, 0.02f, 0.3f}, 3000 * p, 1200 * p, 0.6f, 0.7f);
        m.Tone(0, {0.003f, 0, 0.2f}, 90 * p, 45 * p, 0.6f);
        break;
    case Voice::Flap:
        for (float at = 0; at < len - 0.1f; at += 0.13f)
            m.Noise(at, {0.02f, 0, 0.05f}, 350 * p, 200 * p, 0.9f, 1);
        break;
    case Voice::Thunder:
        m.Noise(0, {0.003f, 0.05f, 0.25f}, 3000, 900, 0.8f, 0.6f);
        // The rumble swells for 0.3 s beneath the fading clap, and the loop below adds later rolls
        // at random times.
        m.LowNoise(0.05f, {0.3f, 0.6f, len * 0.5f}, 140 * p, 1.0f);
        for (int i = 0; i < 4; ++i)
            m.LowNoise(rng.Range(0.3f, len * 0.6f), {0.1f, 0.1f, 0.5f}, 220 * p, 0.5f);
        break;
    case Voice::Creak: {
        // Stick-slip of a hinge: a train of pulses whose rate glides up and down.
        float t = 0.1f;
        while (t < len - 0.3f) {
            float k = t / len;
            // At pitch 1 this gives 100 pulses a second halfway through and nearer 40 at the ends.
            // Each gap then varies by up to 20 percent.
            float rate = (40 + 60 * std::sin(Pi * k)) * p;
            m.Strike(t, 700 * p, {1, 1.9f}, 0.35f, 0.012f);
            t += 1.0f / rate * rng.Range(0.8f, 1.2f);
        }
        break;
    }
    case Voice::Drip:
        // A drop is skipped unless 0.3 s remain, because its echo ends 0.12 + 0.122 = 0.242 s
        // after it starts. With len = 1.2 the limit is 0.9 s, so two of the three fall.
        for (float at : {0.1f, 0.7f, 1.15f})
            if (at < len - 0.3f) {
                float f = rng.Range(900, 1400) * p;
                m.Tone(at, {0.002f, 0, 0.06f}, f, f * 1.8f, 0.6f);
                m.Tone(at + 0.12f, {0.002f, 0, 0.1f}, f * 0.9f, f * 1.6f, 0.15f); // its echo in the vault
            }
        break;
    case Voice::Wind: {
        // Drawn sample by sample because the centre follows two slow waves, which the one-way
        // glide of Noise can't do. The filter lives outside the loop to keep its state.
        Filter filter;
        auto& s = m.Samples();
        for (size_t i = 0; i < s.size(); ++i) {
            float t = i / Rate;
            // Runs from 0 at the start to 1 at len / 2 and back to 0 at the end.
            float swell = 0.5f + 0.5f * std::sin(2 * Pi * t / len - Pi / 2);
            // Stays within 50 to 850 Hz at pitch 1, so the centre never reaches zero.
            float centre = (350 + 300 * std::sin(2 * Pi * 0.7f * t) + 200 * swell) * p;
            s[i] += 0.8f * swell * filter.Band(rng.Range(-1, 1), centre, 4) * 2;
        }
        break;
    }
    case Voice::Chains:
        for (float t = 0.02f; t < len - 0.2f; t += rng.Range(0.03f, 0.12f))
            m.Strike(t, rng.Range(1800, 3200) * p, {1, 1.53f, 2.7f}, rng.Range(0.15f, 0.4f),
                     rng.Range(0.04f, 0.1f));
        break;
    case Voice::TickTock:
        m.Strike(0.02f, 2100 * p, {1, 2.4f}, 0.6f, 0.03f);
        m.Noise(0.02f, {0.0005f, 0, 0.006f}, 4000, 4000, 0.4f, 1);
        m.Strike(len / 2 + 0.02f, 1500 * p, {1, 2.4f}, 0.6f, 0.035f);
        m.Noise(len / 2 + 0.02f, {0.0005f, 0, 0.006f}, 3000, 3000, 0.4f, 1);
        break;
    case Voice::Crackle:
        // The hold spans the whole buffer, so the release is cut off and the tail keeps its full
        // level for a loop's crossfade.
        m.LowNoise(0, {0.01f, len, 0.1f}, 700 * p, 0.25f);
        m.LowNoise(0, {0.01f, len, 0.1f}, 120 * p, 0.35f); // the roar of the flames
        for (float t = 0; t < len; t += rng.Range(0.01f, 0.12f))
            m.Noise(t, {0.0005f, 0, rng.Range(0.003f, 0.015f)}, rng.Range(1500, 6000), 2000,
                    rng.Range(0.1f, 0.7f), 1.5f);
        break;
    case Voice::Rumble: {
        Filter low, lower;
        auto& s = m.Samples();
        for (size_t i = 0; i < s.size(); ++i) {
            float t = i / Rate;
            // The swell stays within 0.2 to 1. Both sines are zero at t = 0 and t = len, so the
            // buffer starts and ends at the same 0.6.
            float swell = 0.6f + 0.4f * std::sin(2 * Pi * t * 1.5f / len) * std::sin(2 * Pi * t * 2.5f / len);
            s[i] += swell *
                    (low.Low(rng.Range(-1, 1), 70 * p) * 3.5f + lower.Low(rng.Range(-1, 1), 180 * p) * 0.8f);
        }
        for (int i = 0; i < 6; ++i)
            m.Noise(rng.Range(0, len - 0.3f), {0.01f, 0, 0.05f}, 1200, 800, 0.15f, 1); // falling stones
        break;
    }
    case Voice::Drone:
        // At pitch 1 the 55 and 55.4 Hz tones beat at 0.4 Hz, one slow swell every 2.5 s.
        for (float f : {55.0f, 55.4f, 82.4f, 110.0f})
            m.Tone(0, {0.01f, len, 0.1f}, f * p, f * p, 0.22f, Wave::Saw, 0.25f, 0.004f);
        m.Noise(0, {0.01f, len, 0.1f}, 900 * p, 900 * p, 0.08f, 6);
        break;
    }
}

// Filters a tone-rich buffer gently and brings its peak to level.
void Normalise(std::vector<float>& s, float level) {
    // One factor scales every sample, which keeps the balance between layers: a peak of 2 brought
    // to a level of 0.8 multiplies by 0.4.
    float peak = 0;
    for (float v : s)
        peak = std::max(peak, std::fabs(v));
    // A silent buffer is left as it is, since its peak of 0 can't be divided by.
    if (peak > 0)
        for (float& v : s)
            v *= level / peak;
}

} // namespace

std::vector<float> Synthesize(const SoundRecipe& recipe, uint32_t seed) {
    // A quarter of the loop, but at most 0.25 s: a 0.6 s loop gets 0.15 s. That much extra sound
    // is drawn after the nominal end.
    const float crossfade = recipe.loop ? std::min(0.25f, recipe.seconds / 4) : 0.0f;
    Mixer mixer(recipe.seconds + crossfade, seed);
    DrawVoice(mixer, recipe);
    // Takes the buffer over without copying; the mixer is not used after this.
    std::vector<float> s = std::move(mixer.Samples());
    const size_t n = static_cast<size_t>(recipe.seconds * Rate);
    if (recipe.loop) {
        // The extra tail fades out over the start while the start fades in: the last
        // sample then runs straight on into the first.
        const size_t fade = static_cast<size_t>(crossfade * Rate);
        // At i = 0 the result is s[n] alone, the sample that was drawn right after s[n - 1]. A 2 s
        // loop has n = 44100 and fade = 5512, so it reads up to index 49611 of 49613 samples.
        for (size_t i = 0; i < fade; ++i) {
            float k = static_cast<float>(i) / fade;
            s[i] = s[i] * k + s[n + i] * (1 - k);
        }
        // The tail may go only now, after the crossfade has read it.
        s.resize(n);
        Normalise(s, 0.5f);
    } else {
        s.resize(n);
        // Short fades at both ends keep the sound free of clicks.
        const size_t in = std::min(n / 4, static_cast<size_t>(0.003f * Rate));
        const size_t out = std::min(n / 3, static_cast<size_t>(0.03f * Rate));
        for (size_t i = 0; i < in; ++i)
            s[i] *= static_cast<float>(i) / in;
        for (size_t i = 0; i < out; ++i)
            s[n - 1 - i] *= static_cast<float>(i) / out;
        // Scaling follows the fades because they can lower the loudest sample.
        Normalise(s, 0.8f);
    }
    return s;
}

} // namespace assets
