// The animation controller: tracks that play sets, and the outputs they write.
#include "d3dx_anim.h"
#include "device_child.h"

#include "os/log.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace d3d {

namespace {

// The highest value D3DXCreateAnimationController takes for each of its four maximums; 65536
// itself still passes.
constexpr UINT kLimit = 65536;
// A track hands out at most this many callbacks per advance, so a tiny looping period and a
// long step cannot hold the frame.
constexpr int kMaxCallbacksPerAdvance = 1024;

// The four pointers lead into the caller's memory and are written on each advance that has a pose
// for this output. Nothing here removes an output, so the targets must outlive the controller's
// last advance. A null pointer means that part is not wanted.
struct TOutput {
    std::string Name;
    D3DXMATRIX* Matrix;
    D3DXVECTOR3* Scale;
    D3DXQUATERNION* Rotation;
    D3DXVECTOR3* Translation;
};

struct TTrack {
    // Holds a reference of its own, apart from the one the list of registered sets holds; null
    // means nothing is playing.
    ID3DXAnimationSet* Set = nullptr;
    D3DXTRACK_DESC Desc;
};

// The weighted average of the poses of one priority.
struct TBlend {
    // Zero also means that nothing has been added yet; WriteOutputs tests for that.
    float Weight = 0;
    D3DXVECTOR3 Scale{0, 0, 0};
    D3DXQUATERNION Rotation;
    D3DXVECTOR3 Translation{0, 0, 0};

    // Keeps a running average, so the poses need not be stored. With weights 1 and then 3 the
    // second pose gets the share 3/4. The weight must be above 0, otherwise the first call would
    // divide 0 by 0; WriteOutputs skips tracks that break this.
    void Add(float weight, const D3DXVECTOR3& s, const D3DXQUATERNION& r, const D3DXVECTOR3& t) {
        const float total = Weight + weight;
        const float share = weight / total; // the newcomer's part of the running average
        D3DXVec3Lerp(&Scale, &Scale, &s, share);
        D3DXVec3Lerp(&Translation, &Translation, &t, share);
        // There is no earlier rotation to turn from on the first call, so it is copied. Scale and
        // translation need no such case, because a share of 1 replaces their zeros.
        if (Weight == 0)
            Rotation = r;
        else
            D3DXQuaternionSlerp(&Rotation, &Rotation, &r, share);
        Weight = total;
    }
};

// AdvanceTime drives the class: it moves the enabled tracks, hands out the callbacks they passed,
// then blends the tracks and writes the registered outputs. Registered sets and track sets are
// counted separately, so a set that is unregistered goes on playing on a track that holds it.
class TAnimationController final : public TRefCounted<ID3DXAnimationController> {
public:
    TAnimationController(UINT outputs, UINT sets, UINT tracks, UINT events)
        : maxOutputs_(outputs), maxSets_(sets), maxEvents_(events), tracks_(tracks) {}
    // Gives back both kinds of reference; a set that is registered and also on two tracks is
    // released three times.
    ~TAnimationController() override {
        for (ID3DXAnimationSet* set : sets_)
            set->Release();
        for (TTrack& track : tracks_)
            if (track.Set)
                track.Set->Release();
    }

    UINT GetMaxNumAnimationOutputs() override { return maxOutputs_; }
    UINT GetMaxNumAnimationSets() override { return maxSets_; }
    UINT GetMaxNumTracks() override { return UINT(tracks_.size()); }
    UINT GetMaxNumEvents() override { return maxEvents_; }

    HRESULT RegisterAnimationOutput(const char* pName, D3DXMATRIX* pMatrix, D3DXVECTOR3* pScale,
                                    D3DXQUATERNION* pRotation, D3DXVECTOR3* pTranslation) override {
        // A std::string must not be built from a null pointer, so null is turned into the empty
        // name, which is then refused.
        const std::string name = pName ? pName : "";
        std::string why;
        if (name.empty())
            why = "it has no name";
        else if (std::any_of(outputs_.begin(), outputs_.end(),
                             [&](const TOutput& o) { return o.Name == name; }))
            why = "the name is registered already";
        else if (outputs_.size() >= maxOutputs_)
            why = "the controller was made for " + std::to_string(maxOutputs_) + " outputs";
        // The chain above stops at the first reason, so an empty string means acceptance, and
        // nothing has been stored when a name is refused.
        if (!why.empty()) {
            os::Log("animation output '" + name + "' refused: " + why);
            return D3DERR_INVALIDCALL;
        }
        outputs_.push_back({name, pMatrix, pScale, pRotation, pTranslation});
        return S_OK;
    }

    HRESULT RegisterAnimationSet(ID3DXAnimationSet* pAnimSet) override {
        // Refuses null, a set that is already registered and a full list, before any reference is
        // taken. Each entry therefore stands for exactly one reference.
        if (!pAnimSet || std::find(sets_.begin(), sets_.end(), pAnimSet) != sets_.end() ||
            sets_.size() >= maxSets_)
            return D3DERR_INVALIDCALL;
        pAnimSet->AddRef();
        sets_.push_back(pAnimSet);
        return S_OK;
    }
    HRESULT UnregisterAnimationSet(ID3DXAnimationSet* pAnimSet) override {
        const auto it = std::find(sets_.begin(), sets_.end(), pAnimSet);
        if (!pAnimSet || it == sets_.end())
            return D3DERR_INVALIDCALL;
        // The entry goes before the reference does, so the list never holds a pointer to a set
        // that Release may have destroyed.
        sets_.erase(it);
        pAnimSet->Release();
        return S_OK;
    }
    UINT GetNumAnimationSets() override { return UINT(sets_.size()); }
    HRESULT GetAnimationSet(UINT Index, ID3DXAnimationSet** ppAnimationSet) override {
        if (!ppAnimationSet || Index >= sets_.size())
            return D3DERR_INVALIDCALL;
        *ppAnimationSet = sets_[Index];
        // The caller receives a reference of its own and has to release it.
        sets_[Index]->AddRef();
        return S_OK;
    }
    HRESULT GetAnimationSetByName(const char* szName, ID3DXAnimationSet** ppAnimationSet) override {
        if (!szName || !ppAnimationSet)
            return D3DERR_INVALIDCALL;
        // Two registered sets may share a name, since registration compares pointers; the one
        // registered first is found. GetAnimationSet takes the reference.
        for (UINT i = 0; i < sets_.size(); ++i)
            if (std::string_view(sets_[i]->GetName()) == szName)
                return GetAnimationSet(i, ppAnimationSet);
        return D3DERR_NOTFOUND;
    }

    HRESULT AdvanceTime(double TimeDelta, ID3DXAnimationCallbackHandler* pCallbackHandler) override {
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // refused along with negative steps.
        if (!(TimeDelta >= 0) || !std::isfinite(TimeDelta))
            return D3DERR_INVALIDCALL;
        time_ += TimeDelta;
        for (UINT t = 0; t < tracks_.size(); ++t) {
            // The reference stays valid while handlers run, because the track vector gets its size
            // in the constructor and is not resized later.
            TTrack& track = tracks_[t];
            if (!track.Set || !track.Desc.Enable)
                continue;
            // Kept because the new position is stored before the callbacks go out, and
            // HandCallbacks needs both ends of the step. A track running backwards or standing
            // still hands out none.
            const double from = track.Desc.Position;
            track.Desc.Position += TimeDelta * track.Desc.Speed;
            if (pCallbackHandler && track.Desc.Position > from)
                HandCallbacks(t, from, pCallbackHandler);
        }
        // Comes after the callbacks of all tracks, so track changes made by a handler already show
        // in this pose. A step of 0 gets here too and refreshes the outputs after a change of
        // weight or position.
        WriteOutputs();
        return S_OK;
    }
    HRESULT ResetTime() override {
        time_ = 0;
        // Sets, speeds and weights stay as they are, and the outputs keep their old pose until the
        // next AdvanceTime.
        for (TTrack& track : tracks_)
            track.Desc.Position = 0;
        return S_OK;
    }
    double GetTime() override { return time_; }

    HRESULT SetTrackAnimationSet(UINT Track, ID3DXAnimationSet* pAnimSet) override {
        if (Track >= tracks_.size())
            return D3DERR_INVALIDCALL;
        // The new set is referenced before the old one is released. If both are the same object
        // with no other holder, the reverse order would destroy it in between. The track's
        // position and other settings are left alone.
        if (pAnimSet)
            pAnimSet->AddRef();
        if (tracks_[Track].Set)
            tracks_[Track].Set->Release();
        tracks_[Track].Set = pAnimSet;
        return S_OK;
    }
    HRESULT GetTrackAnimationSet(UINT Track, ID3DXAnimationSet** ppAnimSet) override {
        if (Track >= tracks_.size() || !ppAnimSet)
            return D3DERR_INVALIDCALL;
        *ppAnimSet = tracks_[Track].Set;
        // An empty track is no error: the caller gets null and S_OK.
        if (*ppAnimSet)
            (*ppAnimSet)->AddRef();
        return S_OK;
    }
    HRESULT SetTrackPriority(UINT Track, D3DXPRIORITY_TYPE Priority) override {
        if (Priority != D3DXPRIORITY_LOW && Priority != D3DXPRIORITY_HIGH)
            return D3DERR_INVALIDCALL;
        return Change(Track, [&](D3DXTRACK_DESC& d) { d.Priority = Priority; });
    }
    HRESULT SetTrackSpeed(UINT Track, float Speed) override {
        // A speed that is not finite would spoil the position for good at the next advance.
        // Negative speeds are accepted.
        if (!std::isfinite(Speed))
            return D3DERR_INVALIDCALL;
        return Change(Track, [&](D3DXTRACK_DESC& d) { d.Speed = Speed; });
    }
    HRESULT SetTrackWeight(UINT Track, float Weight) override {
        // Zero and negative weights may be stored; WriteOutputs then leaves the track out.
        if (!std::isfinite(Weight))
            return D3DERR_INVALIDCALL;
        return Change(Track, [&](D3DXTRACK_DESC& d) { d.Weight = Weight; });
    }
    HRESULT SetTrackPosition(UINT Track, double Position) override {
        if (!std::isfinite(Position))
            return D3DERR_INVALIDCALL;
        return Change(Track, [&](D3DXTRACK_DESC& d) { d.Position = Position; });
    }
    HRESULT SetTrackEnable(UINT Track, BOOL Enable) override {
        return Change(Track, [&](D3DXTRACK_DESC& d) { d.Enable = Enable ? TRUE : FALSE; });
    }
    HRESULT SetTrackDesc(UINT Track, const D3DXTRACK_DESC* pDesc) override {
        // Everything is checked before the copy, so a bad description leaves the track as it was.
        if (!pDesc || (pDesc->Priority != D3DXPRIORITY_LOW && pDesc->Priority != D3DXPRIORITY_HIGH) ||
            !std::isfinite(pDesc->Weight) || !std::isfinite(pDesc->Speed) || !std::isfinite(pDesc->Position))
            return D3DERR_INVALIDCALL;
        return Change(Track, [&](D3DXTRACK_DESC& d) { d = *pDesc; });
    }
    HRESULT GetTrackDesc(UINT Track, D3DXTRACK_DESC* pDesc) override {
        if (Track >= tracks_.size() || !pDesc)
            return D3DERR_INVALIDCALL;
        *pDesc = tracks_[Track].Desc;
        return S_OK;
    }

private:
    // The setters share this index check; for an unknown track the change is not run.
    template <class F> HRESULT Change(UINT track, F change) {
        if (track >= tracks_.size())
            return D3DERR_INVALIDCALL;
        change(tracks_[track].Desc);
        return S_OK;
    }

    // The callback keys after From up to the track's new position, in order.
    void HandCallbacks(UINT t, double from, ID3DXAnimationCallbackHandler* handler) {
        ID3DXAnimationSet* set = tracks_[t].Set;
        set->AddRef(); // a handler may change the track
        // The search starts at the old position and excludes it, so a key exactly on the border of
        // two steps goes out once. For a step from 1.0 to 2.0, a key at 1.0 belonged to the step
        // before, while one at 2.0 goes out now.
        double at = from;
        void* data = nullptr;
        for (int n = 0; n < kMaxCallbacksPerAdvance; ++n) {
            // Each hit becomes the start of the next search. The end is read from the track anew
            // each time, so a handler that moves the position also moves the point where this loop
            // stops.
            if (FAILED(set->GetCallback(at, D3DXCALLBACK_SEARCH_EXCLUDING_INITIAL_POSITION, &at, &data)) ||
                at > tracks_[t].Desc.Position)
                break;
            handler->HandleCallback(t, data);
        }
        set->Release();
    }

    void WriteOutputs() {
        // Worked out once per track, since the value is the same for all outputs; tracks without a
        // set keep an unused 0.
        std::vector<double> periodic(tracks_.size());
        for (size_t i = 0; i < tracks_.size(); ++i)
            if (tracks_[i].Set)
                periodic[i] = tracks_[i].Set->GetPeriodicPosition(tracks_[i].Desc.Position);
        for (const TOutput& output : outputs_) {
            TBlend blends[2]; // by priority
            for (size_t i = 0; i < tracks_.size(); ++i) {
                const TTrack& track = tracks_[i];
                UINT index;
                if (!track.Set || !track.Desc.Enable || track.Desc.Weight <= 0 ||
                    FAILED(track.Set->GetAnimationIndexByName(output.Name.c_str(), &index)))
                    continue;
                D3DXVECTOR3 s, t;
                D3DXQUATERNION r;
                track.Set->GetSRT(periodic[i], index, &s, &r, &t);
                // The comparison serves as the index: false selects the low blend, true the high
                // one.
                blends[track.Desc.Priority == D3DXPRIORITY_HIGH].Add(track.Desc.Weight, s, r, t);
            }
            TBlend& low = blends[0];
            TBlend& high = blends[1];
            // No track has a pose for this name, so the targets keep what they last held.
            if (low.Weight == 0 && high.Weight == 0)
                continue;
            TBlend pose = high.Weight > 0 ? high : low;
            // High priority leaves room for low when its weights add up to less than 1. With a
            // high total of 0.25, the low pose is given weight 0.75 and the high pose joins with a
            // share of 0.25. The low total itself no longer counts; it only set the proportions
            // among the low tracks.
            if (high.Weight > 0 && high.Weight < 1 && low.Weight > 0) {
                pose = low;
                pose.Weight = 1 - high.Weight;
                pose.Add(high.Weight, high.Scale, high.Rotation, high.Translation);
            }
            Write(output, pose);
        }
    }

    static void Write(const TOutput& output, TBlend& pose) {
        // The rotation must have length 1 before it is handed out or turned into a matrix, and the
        // poses blended above are not guaranteed to.
        D3DXQuaternionNormalize(&pose.Rotation, &pose.Rotation);
        if (output.Scale)
            *output.Scale = pose.Scale;
        if (output.Rotation)
            *output.Rotation = pose.Rotation;
        if (output.Translation)
            *output.Translation = pose.Translation;
        if (output.Matrix) {
            D3DXMATRIX scale, rotation;
            D3DXMatrixScaling(&scale, pose.Scale.x, pose.Scale.y, pose.Scale.z);
            D3DXMatrixRotationQuaternion(&rotation, &pose.Rotation);
            // Scales first, then rotates. The translation goes straight into the fourth row, where
            // Direct3D's row vectors expect it, so it is neither scaled nor rotated.
            D3DXMatrixMultiply(output.Matrix, &scale, &rotation);
            output.Matrix->m[3][0] = pose.Translation.x;
            output.Matrix->m[3][1] = pose.Translation.y;
            output.Matrix->m[3][2] = pose.Translation.z;
        }
    }

    UINT maxOutputs_, maxSets_, maxEvents_;
    std::vector<TTrack> tracks_;
    std::vector<TOutput> outputs_;
    std::vector<ID3DXAnimationSet*> sets_;
    double time_ = 0;
};

} // namespace

HRESULT D3DXCreateAnimationController(UINT MaxNumMatrices, UINT MaxNumAnimationSets, UINT MaxNumTracks,
                                      UINT MaxNumEvents, ID3DXAnimationController** ppAnimController) {
    if (!ppAnimController)
        return D3DERR_INVALIDCALL;
    *ppAnimController = nullptr;
    // At least one track is required, while the other three limits may be 0. The caller's pointer
    // is already null by now, so a refused call cannot leave an old value in it.
    if (MaxNumTracks == 0 || MaxNumMatrices > kLimit || MaxNumAnimationSets > kLimit ||
        MaxNumTracks > kLimit || MaxNumEvents > kLimit) {
        os::Log("animation controller not made: its limits (" + std::to_string(MaxNumMatrices) +
                " outputs, " + std::to_string(MaxNumAnimationSets) + " sets, " +
                std::to_string(MaxNumTracks) + " tracks, " + std::to_string(MaxNumEvents) +
                " events) are out of range");
        return D3DERR_INVALIDCALL;
    }
    *ppAnimController =
        new TAnimationController(MaxNumMatrices, MaxNumAnimationSets, MaxNumTracks, MaxNumEvents);
    return S_OK;
}

} // namespace d3d
