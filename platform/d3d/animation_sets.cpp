// The keyframed animation set and the compressed one: both play a TAnimationData.
#include "animation_data.h"
#include "device_child.h"
#include "xfile_lexer.h"

#include "os/log.h"

#include <cstring>

namespace d3d {

namespace {

// Gives both kinds of set one non-template base for their data. The virtual destructor makes the
// type polymorphic, which lets AnimationDataOf reach the data by dynamic_cast from an interface
// pointer.
class TAnimationDataHolder {
public:
    virtual ~TAnimationDataHolder() = default;
    TAnimationData data;
};

// The operations of every set, over the data.
template <class Interface>
class TAnimationSetBase : public TRefCounted<Interface>, public TAnimationDataHolder {
public:
    // The pointer is into the set's own string, so it lasts no longer than the set and the caller
    // must not free it.
    const char* GetName() override { return data.Name.c_str(); }
    double GetPeriod() override { return data.Period(); }
    double GetPeriodicPosition(double Position) override { return data.PeriodicPosition(Position); }
    UINT GetNumAnimations() override { return UINT(data.Animations().size()); }
    HRESULT GetAnimationNameByIndex(UINT Index, const char** ppName) override {
        if (!ppName || Index >= data.Animations().size())
            return D3DERR_INVALIDCALL;
        *ppName = data.Animations()[Index].Name.c_str();
        return S_OK;
    }
    HRESULT GetAnimationIndexByName(const char* pName, UINT* pIndex) override {
        if (!pName || !pIndex)
            return D3DERR_INVALIDCALL;
        // Find answers -1 for an unknown name, which must be caught before the cast to UINT, where
        // it would become 4294967295. *pIndex keeps its old value on failure.
        const int index = data.Find(pName);
        if (index < 0)
            return D3DERR_NOTFOUND;
        *pIndex = UINT(index);
        return S_OK;
    }
    // PeriodicPosition must already lie within the period, as GetPeriodicPosition returns it;
    // nothing here folds it. The results go to locals first because data.SRT needs all three
    // targets, while the caller may pass null for those it does not want.
    HRESULT GetSRT(double PeriodicPosition, UINT Animation, D3DXVECTOR3* pScale, D3DXQUATERNION* pRotation,
                   D3DXVECTOR3* pTranslation) override {
        if (Animation >= data.Animations().size())
            return D3DERR_INVALIDCALL;
        D3DXVECTOR3 scale, translation;
        D3DXQUATERNION rotation;
        data.SRT(PeriodicPosition, data.Animations()[Animation], scale, rotation, translation);
        if (pScale)
            *pScale = scale;
        if (pRotation)
            *pRotation = rotation;
        if (pTranslation)
            *pTranslation = translation;
        return S_OK;
    }
    // Position is a track position, not a periodic one. With a key at 2.0 and Position 2.0, the
    // search finds that key without the flag and goes past it with the flag. The outputs may be
    // null, and stay untouched when nothing is found.
    HRESULT GetCallback(double Position, DWORD Flags, double* pCallbackPosition,
                        void** ppCallbackData) override {
        double at = 0;
        void* callbackData = nullptr;
        if (!data.NextCallback(Position, Flags & D3DXCALLBACK_SEARCH_EXCLUDING_INITIAL_POSITION, at,
                               callbackData))
            return D3DERR_NOTFOUND;
        if (pCallbackPosition)
            *pCallbackPosition = at;
        if (ppCallbackData)
            *ppCallbackData = callbackData;
        return S_OK;
    }
    D3DXPLAYBACK_TYPE GetPlaybackType() override { return data.Playback; }
    double GetSourceTicksPerSecond() override { return data.TicksPerSecond; }
    UINT GetNumCallbackKeys() override { return UINT(data.Callbacks().size()); }
    HRESULT GetCallbackKeys(D3DXKEY_CALLBACK* pCallbackKeys) override {
        return CopyKeys(data.Callbacks(), pCallbackKeys);
    }

protected:
    // Copies the whole list, so the caller must have made room for as many keys as the matching
    // count method reports. A null target is refused even when there are no keys to copy.
    template <class Key> static HRESULT CopyKeys(const std::vector<Key>& keys, Key* out) {
        if (!out)
            return D3DERR_INVALIDCALL;
        std::copy(keys.begin(), keys.end(), out);
        return S_OK;
    }
    // Takes the name, rate, playback and callback keys; the reason when they are refused.
    std::string Setup(const char* name, double ticksPerSecond, D3DXPLAYBACK_TYPE playback,
                      UINT numCallbackKeys, const D3DXKEY_CALLBACK* callbackKeys) {
        // This check has to come first: a null name cannot be assigned to data.Name, and the
        // callback keys are read through the caller's pointer.
        std::string why = CheckSetArguments(name, ticksPerSecond, playback, numCallbackKeys, callbackKeys);
        if (!why.empty())
            return why;
        data.Name = name;
        data.TicksPerSecond = ticksPerSecond;
        data.Playback = playback;
        if (numCallbackKeys > 0)
            data.SetCallbacks(std::vector<D3DXKEY_CALLBACK>(callbackKeys, callbackKeys + numCallbackKeys));
        // The order is checked on the stored copy, so the data is already filled in when it is
        // refused. A caller that gets a reason must drop the set, as both creation functions do.
        return CheckCallbackOrder(data.Callbacks());
    }
};

// Starts without animations and gains them one at a time through RegisterAnimationSRTKeys. For an
// index past the end the key counts are 0, the same as for an animation without such keys, while
// copying the keys fails.
class TKeyframedAnimationSet final : public TAnimationSetBase<ID3DXKeyframedAnimationSet> {
public:
    explicit TKeyframedAnimationSet(UINT capacity) : capacity_(capacity) {}
    using TAnimationSetBase::Setup;

    UINT GetNumScaleKeys(UINT Animation) override {
        return Animation < data.Animations().size() ? UINT(data.Animations()[Animation].Scale.size()) : 0;
    }
    HRESULT GetScaleKeys(UINT Animation, D3DXKEY_VECTOR3* pScaleKeys) override {
        return Animation < data.Animations().size() ? CopyKeys(data.Animations()[Animation].Scale, pScaleKeys)
                                                    : D3DERR_INVALIDCALL;
    }
    UINT GetNumRotationKeys(UINT Animation) override {
        return Animation < data.Animations().size() ? UINT(data.Animations()[Animation].Rotation.size()) : 0;
    }
    HRESULT GetRotationKeys(UINT Animation, D3DXKEY_QUATERNION* pRotationKeys) override {
        return Animation < data.Animations().size()
                   ? CopyKeys(data.Animations()[Animation].Rotation, pRotationKeys)
                   : D3DERR_INVALIDCALL;
    }
    UINT GetNumTranslationKeys(UINT Animation) override {
        return Animation < data.Animations().size() ? UINT(data.Animations()[Animation].Translation.size())
                                                    : 0;
    }
    HRESULT GetTranslationKeys(UINT Animation, D3DXKEY_VECTOR3* pTranslationKeys) override {
        return Animation < data.Animations().size()
                   ? CopyKeys(data.Animations()[Animation].Translation, pTranslationKeys)
                   : D3DERR_INVALIDCALL;
    }

    // Adds one animation or leaves the set as it was. The first reason found goes into why, so
    // that all refusals share one log line and one return, and data.Add comes after the last
    // check.
    HRESULT RegisterAnimationSRTKeys(const char* pName, UINT NumScaleKeys, UINT NumRotationKeys,
                                     UINT NumTranslationKeys, const D3DXKEY_VECTOR3* pScaleKeys,
                                     const D3DXKEY_QUATERNION* pRotationKeys,
                                     const D3DXKEY_VECTOR3* pTranslationKeys,
                                     DWORD* pAnimationIndex) override {
        const std::string name = pName ? pName : "";
        std::string why;
        if (name.empty())
            why = "it has no name";
        else if (data.Find(name) >= 0)
            why = "the set has an animation of that name already";
        else if (data.Animations().size() >= capacity_)
            why = "the set was made for " + std::to_string(capacity_) + " animations";
        else if ((NumScaleKeys && !pScaleKeys) || (NumRotationKeys && !pRotationKeys) ||
                 (NumTranslationKeys && !pTranslationKeys))
            why = "keys are missing";
        TAnimationKeys keys;
        // The pointers are read only once the checks have passed. A kind with a count of 0 may
        // have a null pointer: its range is empty and it gets no keys.
        if (why.empty()) {
            keys.Name = name;
            keys.Scale.assign(pScaleKeys, pScaleKeys + NumScaleKeys);
            keys.Rotation.assign(pRotationKeys, pRotationKeys + NumRotationKeys);
            keys.Translation.assign(pTranslationKeys, pTranslationKeys + NumTranslationKeys);
            why = CheckKeyOrder(keys);
        }
        if (!why.empty()) {
            os::Log("animation '" + name + "' not added to set '" + data.Name + "': " + why);
            return D3DERR_INVALIDCALL;
        }
        data.Add(std::move(keys));
        // The new animation is the last one, so with two already registered it gets index 2.
        if (pAnimationIndex)
            *pAnimationIndex = DWORD(data.Animations().size() - 1);
        return S_OK;
    }

    // The buffer carries just the animations with their keys. The name, rate, playback type and
    // callback keys must be given again to D3DXCreateCompressedAnimationSet. The float and the
    // frame parameter have no effect.
    HRESULT Compress(DWORD Flags, float, D3DXFRAME*, ID3DXBuffer** ppCompressedData) override {
        if (!ppCompressedData || Flags != D3DXCOMPRESS_DEFAULT)
            return D3DERR_INVALIDCALL;
        const std::vector<uint8_t> bytes = PackAnimations(data.Animations());
        const HRESULT hr = D3DXCreateBuffer(DWORD(bytes.size()), ppCompressedData);
        if (SUCCEEDED(hr))
            std::memcpy((*ppCompressedData)->GetBufferPointer(), bytes.data(), bytes.size());
        return hr;
    }

private:
    // The most animations the set takes: with 2, a third registration is refused.
    UINT capacity_;
};

// Keeps the keys of its buffer exactly: the game's sets are small, and exact keys play
// the same as the keyframed set they came from.
class TCompressedAnimationSet final : public TAnimationSetBase<ID3DXCompressedAnimationSet> {
public:
    using TAnimationSetBase::Setup;

    // Gives the caller a new buffer with a copy of the bytes, so changing it does not affect the
    // set. The caller has to release it.
    HRESULT GetCompressedData(ID3DXBuffer** ppCompressedData) override {
        if (!ppCompressedData)
            return D3DERR_INVALIDCALL;
        const HRESULT hr = D3DXCreateBuffer(DWORD(packed.size()), ppCompressedData);
        if (SUCCEEDED(hr))
            std::memcpy((*ppCompressedData)->GetBufferPointer(), packed.data(), packed.size());
        return hr;
    }

    // The bytes the set was made from. The inherited data holds their decoded form, so the two
    // must be changed together.
    std::vector<uint8_t> packed;
};

} // namespace

// Makes a set without animations that takes up to NumAnimations. *ppAnimationSet is nulled early
// and filled in last, so a refused set never reaches the caller.
HRESULT D3DXCreateKeyframedAnimationSet(const char* pName, double TicksPerSecond, D3DXPLAYBACK_TYPE Playback,
                                        UINT NumAnimations, UINT NumCallbackKeys,
                                        const D3DXKEY_CALLBACK* pCallbackKeys,
                                        ID3DXKeyframedAnimationSet** ppAnimationSet) {
    if (!ppAnimationSet)
        return D3DERR_INVALIDCALL;
    *ppAnimationSet = nullptr;
    auto* set = new TKeyframedAnimationSet(NumAnimations);
    if (const std::string why = set->Setup(pName, TicksPerSecond, Playback, NumCallbackKeys, pCallbackKeys);
        !why.empty()) {
        os::Log("animation set '" + std::string(pName ? pName : "") + "' not made: " + why);
        set->Release();
        return D3DERR_INVALIDCALL;
    }
    *ppAnimationSet = set;
    return S_OK;
}

// Works in two stages with different error codes: refused arguments give D3DERR_INVALIDCALL, while
// animation data that is absent or cannot be unpacked gives D3DXERR_INVALIDDATA.
HRESULT D3DXCreateCompressedAnimationSet(const char* pName, double TicksPerSecond, D3DXPLAYBACK_TYPE Playback,
                                         ID3DXBuffer* pCompressedData, UINT NumCallbackKeys,
                                         const D3DXKEY_CALLBACK* pCallbackKeys,
                                         ID3DXCompressedAnimationSet** ppAnimationSet) {
    if (!ppAnimationSet)
        return D3DERR_INVALIDCALL;
    *ppAnimationSet = nullptr;
    const std::string name = pName ? pName : "";
    auto* set = new TCompressedAnimationSet;
    if (const std::string why = set->Setup(pName, TicksPerSecond, Playback, NumCallbackKeys, pCallbackKeys);
        !why.empty()) {
        os::Log("compressed animation set '" + name + "' not made: " + why);
        set->Release();
        return D3DERR_INVALIDCALL;
    }
    try {
        if (!pCompressedData)
            throw TXFormatError("there is no animation data");
        const auto* bytes = static_cast<const uint8_t*>(pCompressedData->GetBufferPointer());
        // The bytes are copied first and unpacked from the copy, so the set does not need the
        // caller's buffer afterwards and GetCompressedData can return them unchanged.
        set->packed.assign(bytes, bytes + pCompressedData->GetBufferSize());
        set->data.SetAnimations(UnpackAnimations(set->packed.data(), set->packed.size()));
    } catch (const TXFormatError& error) {
        os::Log("compressed animation set '" + name + "' not made: " + error.what());
        set->Release();
        return D3DXERR_INVALIDDATA;
    }
    *ppAnimationSet = set;
    return S_OK;
}

// The cast goes sideways, from the interface to the holder base of the same object, and gives null
// for a null set too. The result points into the set and takes no reference, so the set must
// outlive its use.
const TAnimationData* AnimationDataOf(ID3DXAnimationSet* set) {
    const auto* holder = dynamic_cast<const TAnimationDataHolder*>(set);
    return holder ? &holder->data : nullptr;
}

} // namespace d3d
