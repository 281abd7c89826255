// The parameterised emitter: everything it does comes from its TParticleParams record and the
// options in Flags (colour fade, size fade, homing particles, flying system).
#pragma once

#include "particle_system.h"

namespace scene {

class TParticleStd : public TParticlesystem {
public:
    // Starts with no particles at the record's position, alpha blended, EndMode 1, particles
    // living the record's Life. Out-of-range values of the record (magnitudes above 1,000,000,
    // not-a-number, infinity) are replaced by safe ones; a start alpha of 0 becomes 1 unless
    // the colour fades in.
    TParticleStd(int32_t Index, const TParticleParams& Params, uint8_t Flags, uint8_t Alignment);

    // Advances the particles, then emits Rate particles per second until Duration is over
    // (never over when 0 or less); drained with EndMode 1, the system ends.
    void Step() override;
    void InitParticle(int32_t I) override;
    // Ages (a particle older than Life ends, a negative Life ends it at once), moves and spins
    // the particle, steers a homing one onto the target by the end of its life and fades its
    // size and colour.
    bool UpdateParticle(int32_t I) override;

    double EmitAccumulator = 0; // emission time not yet turned into particles

private:
    void Home(TParticle& P, float TimeLeft);
    void Emit(float Dt);
};

// The record with its out-of-range values replaced. Object ids are taken as they come: the
// handles of simple objects and particle systems lie above 1,000,000, and an id that names
// nothing counts as none wherever it is used.
TParticleParams SanitizedParams(const TParticleParams& Params);

} // namespace scene
