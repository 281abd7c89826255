// What an animation set holds, shared by the keyframed and the compressed sets: named
// animations with their keys, callback keys, the rate and the playback type, and the
// computations over them (period, periodic position, interpolation, callback search).
#pragma once

#include "d3dx_anim.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace d3d {

struct TAnimationKeys {
    std::string Name;
    std::vector<D3DXKEY_VECTOR3> Scale;
    std::vector<D3DXKEY_QUATERNION> Rotation;
    std::vector<D3DXKEY_VECTOR3> Translation;
};

class TAnimationData {
public:
    std::string Name;
    double TicksPerSecond = 1;
    D3DXPLAYBACK_TYPE Playback = D3DXPLAY_LOOP;

    const std::vector<TAnimationKeys>& Animations() const { return animations_; }
    const std::vector<D3DXKEY_CALLBACK>& Callbacks() const { return callbacks_; }
    // Adds an animation; its name must be new (see Find).
    void Add(TAnimationKeys keys);
    void SetAnimations(std::vector<TAnimationKeys> animations);
    void SetCallbacks(std::vector<D3DXKEY_CALLBACK> callbacks);

    double Period() const { return lastTick_ / TicksPerSecond; }
    double PeriodicPosition(double position) const;
    // The index of the animation of the name, or -1.
    int Find(std::string_view name) const;
    // Scale, rotation to apply (the conjugate of the stored keys) and translation at a
    // periodic position in seconds.
    void SRT(double periodicPosition, const TAnimationKeys& keys, D3DXVECTOR3& scale,
             D3DXQUATERNION& rotation, D3DXVECTOR3& translation) const;
    // The first callback key ahead of the track position (after it when excluding, else at
    // or after it); false when there is none.
    bool NextCallback(double position, bool excluding, double& at, void*& data) const;

private:
    std::vector<TAnimationKeys> animations_;
    std::vector<D3DXKEY_CALLBACK> callbacks_;
    std::map<std::string, int, std::less<>> byName_;
    float lastTick_ = 0; // the last key time of any kind
};

// Why the keys cannot be used (times out of order, not finite), or empty.
std::string CheckKeyOrder(const TAnimationKeys& keys);
std::string CheckCallbackOrder(const std::vector<D3DXKEY_CALLBACK>& keys);
// Why the creation arguments of a set are refused, or empty.
std::string CheckSetArguments(const char* name, double ticksPerSecond, D3DXPLAYBACK_TYPE playback,
                              UINT numCallbackKeys, const D3DXKEY_CALLBACK* callbackKeys);

// The animations in the compressed form and back; reading throws TXFormatError for a
// buffer of another kind or one cut short.
std::vector<uint8_t> PackAnimations(const std::vector<TAnimationKeys>& animations);
std::vector<TAnimationKeys> UnpackAnimations(const void* bytes, size_t size);

// The data behind a set of this layer; nullptr for a set of another implementation.
const TAnimationData* AnimationDataOf(ID3DXAnimationSet* set);

} // namespace d3d
