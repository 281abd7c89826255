// Keyframed animation: animation sets (scale, rotation and translation keys per named
// animation, callback keys, a playback type), the compressed form of a set, and the
// animation controller that plays sets on tracks and writes the blended result into
// registered outputs (frame matrices).
//
// Conventions of this layer:
// - Key times are in ticks; a set's ticks per second turn them into seconds. A set's
//   period is its last key time (of any kind) in seconds.
// - Scale and translation keys interpolate linearly, rotation keys spherically. A rotation
//   key is applied as the conjugate of the stored quaternion: GetSRT hands out the rotation
//   to apply, and the controller builds its matrices from it. The .x reader and writer store
//   the file's quaternions as they stand, so files and sets agree.
// - Before the first key and after the last, a component holds the nearest key; an
//   animation without keys of a component gives scale 1, no rotation or no translation.
#pragma once

#include "d3dx_math.h"
#include "d3dx_mesh.h"

namespace d3d {

struct D3DXFRAME;

struct D3DXKEY_VECTOR3 {
    float Time = 0; // ticks
    D3DXVECTOR3 Value;
};

struct D3DXKEY_QUATERNION {
    float Time = 0; // ticks
    D3DXQUATERNION Value;
};

struct D3DXKEY_CALLBACK {
    float Time = 0; // ticks
    void* pCallbackData = nullptr;
};

enum D3DXPLAYBACK_TYPE : DWORD {
    D3DXPLAY_LOOP = 0,     // wraps at the end of the period
    D3DXPLAY_ONCE = 1,     // holds the last key after the period
    D3DXPLAY_PINGPONG = 2, // runs back to the start after each period, then forward again
};

enum D3DXPRIORITY_TYPE : DWORD {
    D3DXPRIORITY_LOW = 0,
    D3DXPRIORITY_HIGH = 1,
};

// D3DXCOMPRESS_DEFAULT is the only compression offered.
constexpr DWORD D3DXCOMPRESS_DEFAULT = 0;
// GetCallback: a key exactly at the start position does not count.
constexpr DWORD D3DXCALLBACK_SEARCH_EXCLUDING_INITIAL_POSITION = 0x1;

// The sets of this layer are keyframed or compressed; the stand-in has no QueryInterface,
// so a caller tells them apart with dynamic_cast to ID3DXKeyframedAnimationSet or
// ID3DXCompressedAnimationSet.
class ID3DXAnimationSet : public IUnknown {
public:
    virtual const char* GetName() = 0;
    // Seconds.
    virtual double GetPeriod() = 0;
    // A track position (seconds, from 0) mapped into the period by the playback type.
    virtual double GetPeriodicPosition(double Position) = 0;
    virtual UINT GetNumAnimations() = 0;
    // D3DERR_INVALIDCALL for an index out of range; the name lives as long as the set.
    virtual HRESULT GetAnimationNameByIndex(UINT Index, const char** ppName) = 0;
    // D3DERR_NOTFOUND when no animation has the name.
    virtual HRESULT GetAnimationIndexByName(const char* pName, UINT* pIndex) = 0;
    // Scale, rotation (to apply, see above) and translation of an animation at a periodic
    // position in seconds. Any output may be nullptr.
    virtual HRESULT GetSRT(double PeriodicPosition, UINT Animation, D3DXVECTOR3* pScale,
                           D3DXQUATERNION* pRotation, D3DXVECTOR3* pTranslation) = 0;
    // The first callback key at or after the track position Position (seconds), looking
    // forward through the repetitions of the playback type: its position and data (either
    // output may be nullptr). D3DERR_NOTFOUND when none lies ahead.
    virtual HRESULT GetCallback(double Position, DWORD Flags, double* pCallbackPosition,
                                void** ppCallbackData) = 0;
};

class ID3DXKeyframedAnimationSet : public ID3DXAnimationSet {
public:
    virtual D3DXPLAYBACK_TYPE GetPlaybackType() = 0;
    virtual double GetSourceTicksPerSecond() = 0;
    // Key counts and copies of the keys of one animation (0 / D3DERR_INVALIDCALL for an
    // index out of range). The output arrays need room for the count.
    virtual UINT GetNumScaleKeys(UINT Animation) = 0;
    virtual HRESULT GetScaleKeys(UINT Animation, D3DXKEY_VECTOR3* pScaleKeys) = 0;
    virtual UINT GetNumRotationKeys(UINT Animation) = 0;
    virtual HRESULT GetRotationKeys(UINT Animation, D3DXKEY_QUATERNION* pRotationKeys) = 0;
    virtual UINT GetNumTranslationKeys(UINT Animation) = 0;
    virtual HRESULT GetTranslationKeys(UINT Animation, D3DXKEY_VECTOR3* pTranslationKeys) = 0;
    virtual UINT GetNumCallbackKeys() = 0;
    virtual HRESULT GetCallbackKeys(D3DXKEY_CALLBACK* pCallbackKeys) = 0;
    // Adds an animation under a name of its own. Refused (D3DERR_INVALIDCALL, logged): an
    // empty or repeated name, more animations than the set was made for, missing key arrays,
    // keys of one kind out of time order. *pAnimationIndex (may be nullptr) := its index.
    virtual HRESULT RegisterAnimationSRTKeys(const char* pName, UINT NumScaleKeys, UINT NumRotationKeys,
                                             UINT NumTranslationKeys, const D3DXKEY_VECTOR3* pScaleKeys,
                                             const D3DXKEY_QUATERNION* pRotationKeys,
                                             const D3DXKEY_VECTOR3* pTranslationKeys,
                                             DWORD* pAnimationIndex) = 0;
    // The animations and their keys in a buffer for D3DXCreateCompressedAnimationSet. The
    // keys are kept exactly (Lossiness is accepted and not used); the hierarchy may be
    // nullptr. Callback keys are not part of the buffer.
    virtual HRESULT Compress(DWORD Flags, float Lossiness, D3DXFRAME* pHierarchy,
                             ID3DXBuffer** ppCompressedData) = 0;
};

class ID3DXCompressedAnimationSet : public ID3DXAnimationSet {
public:
    virtual D3DXPLAYBACK_TYPE GetPlaybackType() = 0;
    virtual double GetSourceTicksPerSecond() = 0;
    // A copy of the buffer the set was made from.
    virtual HRESULT GetCompressedData(ID3DXBuffer** ppCompressedData) = 0;
    virtual UINT GetNumCallbackKeys() = 0;
    virtual HRESULT GetCallbackKeys(D3DXKEY_CALLBACK* pCallbackKeys) = 0;
};

// A set of NumAnimations animations to be registered. Refused (D3DERR_INVALIDCALL, logged):
// no name, ticks per second not above 0, an unknown playback type, callback keys missing or
// out of time order.
HRESULT D3DXCreateKeyframedAnimationSet(const char* pName, double TicksPerSecond, D3DXPLAYBACK_TYPE Playback,
                                        UINT NumAnimations, UINT NumCallbackKeys,
                                        const D3DXKEY_CALLBACK* pCallbackKeys,
                                        ID3DXKeyframedAnimationSet** ppAnimationSet);
// A set that plays the animations of a Compress buffer with its own name, rate, playback
// and callback keys; refused as above, and with D3DXERR_INVALIDDATA (logged) for a buffer
// that Compress did not make or that is cut short.
HRESULT D3DXCreateCompressedAnimationSet(const char* pName, double TicksPerSecond, D3DXPLAYBACK_TYPE Playback,
                                         ID3DXBuffer* pCompressedData, UINT NumCallbackKeys,
                                         const D3DXKEY_CALLBACK* pCallbackKeys,
                                         ID3DXCompressedAnimationSet** ppAnimationSet);

// Receives the callback keys that a track passes while the controller advances.
class ID3DXAnimationCallbackHandler {
public:
    virtual HRESULT HandleCallback(UINT Track, void* pCallbackData) = 0;

protected:
    ~ID3DXAnimationCallbackHandler() = default;
};

struct D3DXTRACK_DESC {
    D3DXPRIORITY_TYPE Priority = D3DXPRIORITY_LOW;
    float Weight = 1;
    float Speed = 1;
    double Position = 0; // seconds
    BOOL Enable = TRUE;
};

// Plays animation sets on tracks. Each track has a set (or none) and a description; a new
// controller's tracks are enabled, weight 1, speed 1, low priority, at position 0.
//
// AdvanceTime moves the global time and each enabled track (by the time × its speed), hands
// the handler every callback key its set passes on the way forward (positions after the old
// one up to the new one, at most 1024 per track and call), and then writes every output
// that an enabled track's set animates (by the output's name): the tracks of each priority
// are averaged by their weights; the high-priority result covers the low one by the sum of
// its weights (up to 1). Outputs no track animates keep their values. An output's matrix
// is scale × rotation × translation.
class ID3DXAnimationController : public IUnknown {
public:
    virtual UINT GetMaxNumAnimationOutputs() = 0;
    virtual UINT GetMaxNumAnimationSets() = 0;
    virtual UINT GetMaxNumTracks() = 0;
    virtual UINT GetMaxNumEvents() = 0;
    // Any of the outputs may be nullptr. Refused (D3DERR_INVALIDCALL): no or an empty name, a
    // name already registered, all outputs taken.
    virtual HRESULT RegisterAnimationOutput(const char* pName, D3DXMATRIX* pMatrix, D3DXVECTOR3* pScale,
                                            D3DXQUATERNION* pRotation, D3DXVECTOR3* pTranslation) = 0;
    // The controller keeps a reference. Refused: nullptr, a set already registered, all taken.
    virtual HRESULT RegisterAnimationSet(ID3DXAnimationSet* pAnimSet) = 0;
    // D3DERR_INVALIDCALL when the set is not registered. Tracks keep the set they play.
    virtual HRESULT UnregisterAnimationSet(ID3DXAnimationSet* pAnimSet) = 0;
    virtual UINT GetNumAnimationSets() = 0;
    // The set with a new reference; D3DERR_INVALIDCALL out of range.
    virtual HRESULT GetAnimationSet(UINT Index, ID3DXAnimationSet** ppAnimationSet) = 0;
    virtual HRESULT GetAnimationSetByName(const char* szName, ID3DXAnimationSet** ppAnimationSet) = 0;
    // A negative or non-finite time delta is refused (D3DERR_INVALIDCALL).
    virtual HRESULT AdvanceTime(double TimeDelta, ID3DXAnimationCallbackHandler* pCallbackHandler) = 0;
    // The global time and every track's position back to 0.
    virtual HRESULT ResetTime() = 0;
    virtual double GetTime() = 0;
    // Track calls refuse a track beyond GetMaxNumTracks with D3DERR_INVALIDCALL.
    virtual HRESULT SetTrackAnimationSet(UINT Track, ID3DXAnimationSet* pAnimSet) = 0;
    // The set with a new reference, or nullptr.
    virtual HRESULT GetTrackAnimationSet(UINT Track, ID3DXAnimationSet** ppAnimSet) = 0;
    virtual HRESULT SetTrackPriority(UINT Track, D3DXPRIORITY_TYPE Priority) = 0;
    virtual HRESULT SetTrackSpeed(UINT Track, float Speed) = 0;
    virtual HRESULT SetTrackWeight(UINT Track, float Weight) = 0;
    virtual HRESULT SetTrackPosition(UINT Track, double Position) = 0;
    virtual HRESULT SetTrackEnable(UINT Track, BOOL Enable) = 0;
    virtual HRESULT SetTrackDesc(UINT Track, const D3DXTRACK_DESC* pDesc) = 0;
    virtual HRESULT GetTrackDesc(UINT Track, D3DXTRACK_DESC* pDesc) = 0;
};

// Refused (D3DERR_INVALIDCALL): no tracks, or any limit above 65536.
HRESULT D3DXCreateAnimationController(UINT MaxNumMatrices, UINT MaxNumAnimationSets, UINT MaxNumTracks,
                                      UINT MaxNumEvents, ID3DXAnimationController** ppAnimController);

} // namespace d3d
