// The game's tune: a short, calm piece in A minor for harpsichord, strings and bass,
// written as a standard MIDI file.
#include "noise.h"
#include "sound_synth.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace assets {

namespace {

constexpr int Ticks = 480; // per quarter note

struct Note {
    int start; // ticks
    int length;
    int key;
    int velocity;
};

void PutBig(Bytes& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutVarLength(Bytes& out, uint32_t v) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = v & 0x7F;
        v >>= 7;
    } while (v != 0);
    while (n-- > 0)
        out.push_back(static_cast<uint8_t>(groups[n] | (n > 0 ? 0x80 : 0)));
}

// One track chunk: an optional program change, then the notes as on/off events in time order.
Bytes Track(int channel, int program, const std::vector<Note>& notes, const Bytes& head = {}) {
    struct Event {
        int time;
        bool on;
        int key;
        int velocity;
    };
    std::vector<Event> events;
    for (const Note& n : notes) {
        events.push_back({n.start, true, n.key, n.velocity});
        events.push_back({n.start + n.length, false, n.key, 0});
    }
    // Offs before ons at the same tick, so repeated keys restart cleanly.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.time != b.time ? a.time < b.time : (!a.on && b.on);
    });
    Bytes body = head;
    if (program >= 0) {
        body.push_back(0);
        body.push_back(static_cast<uint8_t>(0xC0 | channel));
        body.push_back(static_cast<uint8_t>(program));
    }
    int now = 0;
    for (const Event& e : events) {
        PutVarLength(body, static_cast<uint32_t>(e.time - now));
        now = e.time;
        body.push_back(static_cast<uint8_t>((e.on ? 0x90 : 0x80) | channel));
        body.push_back(static_cast<uint8_t>(e.key));
        body.push_back(static_cast<uint8_t>(e.velocity));
    }
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00}); // end of track
    Bytes chunk = {'M', 'T', 'r', 'k'};
    PutBig(chunk, static_cast<uint32_t>(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

} // namespace

Bytes ComposeTheme(uint32_t seed) {
    // Two phrases of eight bars over a minor-key progression; each chord as root and the
    // keys of its triad.
    struct Chord {
        int root;
        std::array<int, 3> triad;
    };
    const Chord A{45, {57, 60, 64}}, F{41, {53, 57, 60}}, C{48, {55, 60, 64}}, G{43, {55, 59, 62}},
        Dm{50, {53, 57, 62}}, E{40, {56, 59, 64}};
    const std::vector<Chord> progression = {A, F, C, G, A, Dm, E, A, F, C, Dm, A, F, G, E, A};
    const int bar = 4 * Ticks;

    Rng rng(seed);
    std::vector<Note> melody, strings, bass;
    int previous = 72;
    for (size_t b = 0; b < progression.size(); ++b) {
        const Chord& chord = progression[b];
        const int t0 = static_cast<int>(b) * bar;
        const bool cadence = b % 8 == 7;
        // Melody: mostly eighths and quarters on chord tones an octave up, moving by small steps.
        int t = t0;
        while (t < t0 + bar) {
            int length = cadence ? bar : (rng.Below(3) == 0 ? Ticks / 2 : Ticks);
            length = std::min(length, t0 + bar - t);
            int best = chord.triad[0] + 12;
            for (int k : chord.triad)
                for (int octave : {12, 24}) {
                    int candidate = k + octave;
                    if (std::abs(candidate - previous) + rng.Below(3) < std::abs(best - previous))
                        best = candidate;
                }
            best = std::clamp(best, 64, 84);
            melody.push_back({t, length - 20, best, 78 + rng.Below(16)});
            previous = best;
            t += length;
        }
        for (int k : chord.triad)
            strings.push_back({t0, bar - 10, k, 52});
        bass.push_back({t0, 2 * Ticks - 20, chord.root, 70});
        bass.push_back({t0 + 2 * Ticks, 2 * Ticks - 20, chord.root + (cadence ? 0 : 7), 64});
    }

    Bytes tempo;
    tempo.insert(tempo.end(), {0x00, 0xFF, 0x51, 0x03});
    PutBig(tempo, 60000000 / 92, 3); // 92 quarter notes a minute
    const std::string title = "Brastel";
    tempo.insert(tempo.end(), {0x00, 0xFF, 0x03, static_cast<uint8_t>(title.size())});
    tempo.insert(tempo.end(), title.begin(), title.end());

    Bytes out = {'M', 'T', 'h', 'd'};
    PutBig(out, 6, 4);
    PutBig(out, 1, 2); // format 1
    PutBig(out, 4, 2); // tracks
    PutBig(out, Ticks, 2);
    for (const Bytes& track :
         {Track(0, -1, {}, tempo), Track(0, 6, melody), Track(1, 48, strings), Track(2, 32, bass)})
        out.insert(out.end(), track.begin(), track.end());
    return out;
}

} // namespace assets
