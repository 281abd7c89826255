/*
 * Holds the key data of an animation set and answers what pose and which callback belong to a
 * time. A running position is first folded into the playback period, then turned into ticks, and
 * the keys around that tick are interpolated. This relies on keys sorted by time, so the check
 * functions return a reason as text, empty when the data is in order. The same keys can be packed
 * into one block of bytes, and unpacking checks lengths and key order before it returns them.
 */
#include "animation_data.h"

#include "xfile_lexer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace d3d {

namespace {

// Takes the last key as the latest, which holds only for sorted keys.
template <class Key> float LastTime(const std::vector<Key>& keys) {
    return keys.empty() ? 0.0f : keys.back().Time;
}

// The two keys around a time and the fraction between them; nearest key outside.
template <class Key>
const Key* Around(const std::vector<Key>& keys, float ticks, const Key*& next, float& t) {
    // A null next tells the callers to use the returned key as it stands, with no blending. That
    // happens at or beyond either end.
    next = nullptr;
    t = 0;
    if (keys.empty())
        return nullptr;
    // This test and the one below leave only times strictly between the first and last key. The
    // search further down therefore finds a key that is neither the first nor past the end, and
    // both neighbours exist.
    if (ticks <= keys.front().Time)
        return &keys.front();
    if (ticks >= keys.back().Time)
        return &keys.back();
    // Finds the first key later than the time. Among keys that share a time the last one becomes
    // the left neighbour: with keys at 0, 10, 10 and 20, tick 10 starts from the second key at 10,
    // which gives a sudden jump.
    const auto after = std::upper_bound(keys.begin(), keys.end(), ticks,
                                        [](float time, const Key& key) { return time < key.Time; });
    const Key* before = &*(after - 1);
    next = &*after;
    const float span = next->Time - before->Time;
    // For keys at 10 and 20, tick 15 gives 0.5.
    t = span > 0 ? (ticks - before->Time) / span : 1.0f;
    return before;
}

// The last parameter is the answer for a track without keys: SRT passes 1 for scale and 0 for
// translation.
D3DXVECTOR3 Linear(const std::vector<D3DXKEY_VECTOR3>& keys, float ticks, const D3DXVECTOR3& none) {
    const D3DXKEY_VECTOR3* next;
    float t;
    const D3DXKEY_VECTOR3* key = Around(keys, ticks, next, t);
    if (!key)
        return none;
    if (!next)
        return key->Value;
    D3DXVECTOR3 out;
    D3DXVec3Lerp(&out, &key->Value, &next->Value, t);
    return out;
}

D3DXQUATERNION Spherical(const std::vector<D3DXKEY_QUATERNION>& keys, float ticks) {
    const D3DXKEY_QUATERNION* next;
    float t;
    const D3DXKEY_QUATERNION* key = Around(keys, ticks, next, t);
    if (!key)
        return {};
    D3DXQUATERNION out = key->Value;
    if (next)
        D3DXQuaternionSlerp(&out, &key->Value, &next->Value, t);
    return out;
}

// Returns the first problem as text, or an empty string. Equal times are allowed; only a step
// backwards is refused.
template <class Key> std::string CheckOrder(const std::vector<Key>& keys, const char* kind) {
    for (size_t i = 0; i < keys.size(); ++i) {
        // Checked before the order, because a NaN time would slip through the comparison below.
        if (!std::isfinite(keys[i].Time) || keys[i].Time < 0)
            return std::string(kind) + " key " + std::to_string(i) + " has no valid time";
        if (i > 0 && keys[i].Time < keys[i - 1].Time)
            return std::string(kind) + " key " + std::to_string(i) + " at " + std::to_string(keys[i].Time) +
                   " comes before the key ahead of it at " + std::to_string(keys[i - 1].Time);
    }
    return {};
}

// ---- the compressed form: "XAN1", the animation count, then per animation its name and
// its key counts and keys (time and values as floats).

constexpr char kMagic[4] = {'X', 'A', 'N', '1'};

class TPacker {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    void DWord(DWORD value) { Bytes(&value, 4); }
    template <class Key> void Keys(const std::vector<Key>& keys) {
        for (const Key& key : keys) {
            // Time and value are written apart, so padding in the key structure cannot get into
            // the data. A vector key takes 4 + 12 = 16 bytes, a quaternion key 4 + 16 = 20.
            Bytes(&key.Time, 4);
            Bytes(&key.Value, sizeof(key.Value));
        }
    }
    std::vector<uint8_t> bytes;
};

// Reads from the caller's memory without copying it, so that memory must outlive the unpacker. The
// position never exceeds the size, which keeps the subtractions below from wrapping around.
class TUnpacker {
public:
    TUnpacker(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    void Bytes(void* out, size_t size) {
        // Compares with what is left instead of adding to the position, since such a sum could
        // overflow for a huge size.
        if (size > size_ - at_)
            throw TXFormatError("the animation data is cut short at byte " + std::to_string(at_));
        std::memcpy(out, data_ + at_, size);
        at_ += size;
    }
    DWORD Count(size_t bytesPerItem) {
        DWORD value;
        Bytes(&value, 4);
        // Stops a damaged count before memory is reserved for it. The product needs 64 bits:
        // 268435456 items of 16 bytes make exactly 2^32, which would be 0 in 32 bits.
        if (uint64_t(value) * bytesPerItem > size_ - at_)
            throw TXFormatError("the animation data counts " + std::to_string(value) +
                                " items where fewer fit");
        return value;
    }
    template <class Key> void Keys(std::vector<Key>& keys, DWORD count) {
        keys.resize(count);
        for (Key& key : keys) {
            Bytes(&key.Time, 4);
            Bytes(&key.Value, sizeof(key.Value));
        }
    }
    bool AtEnd() const { return at_ == size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace

void TAnimationData::Add(TAnimationKeys keys) {
    lastTick_ =
        std::max({lastTick_, LastTime(keys.Scale), LastTime(keys.Rotation), LastTime(keys.Translation)});
    // Name and times are read before the keys are moved away below. If a name occurs twice,
    // emplace keeps the first index, so Find returns the earlier animation.
    byName_.emplace(keys.Name, int(animations_.size()));
    animations_.push_back(std::move(keys));
}

void TAnimationData::SetAnimations(std::vector<TAnimationKeys> animations) {
    animations_.clear();
    byName_.clear();
    // Starts from the callbacks, which stay in place and count towards the last tick as well; Add
    // then raises it for each animation.
    lastTick_ = LastTime(callbacks_);
    for (auto& keys : animations)
        Add(std::move(keys));
}

void TAnimationData::SetCallbacks(std::vector<D3DXKEY_CALLBACK> callbacks) {
    callbacks_ = std::move(callbacks);
    lastTick_ = std::max(lastTick_, LastTime(callbacks_));
}

double TAnimationData::PeriodicPosition(double position) const {
    const double period = Period();
    // Without a period there is nothing to fold, and fmod by 0 would give NaN.
    if (period <= 0 || !std::isfinite(position))
        return 0;
    switch (Playback) {
    case D3DXPLAY_ONCE:
        return std::clamp(position, 0.0, period);
    case D3DXPLAY_PINGPONG: {
        // One round trip lasts two periods. With a period of 2, position 3 is on the way back and
        // becomes 4 - 3 = 1. Position -1 leaves the remainder -1, is lifted to 3 and also becomes
        // 1.
        double r = std::fmod(position, 2 * period);
        if (r < 0)
            r += 2 * period;
        return r <= period ? r : 2 * period - r;
    }
    case D3DXPLAY_LOOP:
    default: {
        // The remainder takes the sign of the position, so negative ones are shifted up: with a
        // period of 2, position 5 gives 1 and -0.5 gives 1.5.
        double r = std::fmod(position, period);
        return r < 0 ? r + period : r;
    }
    }
}

int TAnimationData::Find(std::string_view name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? -1 : it->second;
}

void TAnimationData::SRT(double periodicPosition, const TAnimationKeys& keys, D3DXVECTOR3& scale,
                         D3DXQUATERNION& rotation, D3DXVECTOR3& translation) const {
    const float ticks = float(periodicPosition * TicksPerSecond);
    scale = Linear(keys.Scale, ticks, D3DXVECTOR3(1, 1, 1));
    const D3DXQUATERNION stored = Spherical(keys.Rotation, ticks);
    // The keys store the conjugate of the rotation handed out. Negating x, y and z reverses the
    // turn; without it the rotations would run backwards.
    rotation = {-stored.x, -stored.y, -stored.z, stored.w};
    translation = Linear(keys.Translation, ticks, D3DXVECTOR3(0, 0, 0));
}

bool TAnimationData::NextCallback(double position, bool excluding, double& at, void*& data) const {
    if (callbacks_.empty() || !std::isfinite(position))
        return false;
    const double period = Period();
    const bool repeats = period > 0 && Playback != D3DXPLAY_ONCE;
    // In ping-pong playback the callbacks repeat after the way there and back, not after one
    // period.
    const double cycle = Playback == D3DXPLAY_PINGPONG ? 2 * period : period;
    const double first = repeats ? std::floor(position / cycle) : 0;
    bool found = false;
    // Keeps the earliest candidate that is not behind the position. The strict comparison lets the
    // first key in the list win a tie, and the output arguments stay untouched if nothing is
    // found.
    auto consider = [&](double candidate, void* candidateData) {
        const bool ahead = excluding ? candidate > position : candidate >= position;
        if (ahead && (!found || candidate < at)) {
            found = true;
            at = candidate;
            data = candidateData;
        }
    };
    // The next key may lie in the following cycle, so two are searched. Looping with a period of 2
    // and a key at 0.5, position 5 is in the cycle that starts at 4: 4.5 is behind, so the answer
    // is 6.5.
    for (int c = 0; c < (repeats ? 2 : 1); ++c) {
        const double base = repeats ? (first + c) * cycle : 0;
        for (const auto& key : callbacks_) {
            const double t = key.Time / TicksPerSecond;
            consider(base + t, key.pCallbackData);
            // The way back meets the key again: with a period of 2, a key at 0.5 fires at 0.5 and
            // at 3.5 of a cycle of 4.
            if (repeats && Playback == D3DXPLAY_PINGPONG)
                consider(base + 2 * period - t, key.pCallbackData);
        }
    }
    return found;
}

std::string CheckKeyOrder(const TAnimationKeys& keys) {
    for (std::string why : {CheckOrder(keys.Scale, "scale"), CheckOrder(keys.Rotation, "rotation"),
                            CheckOrder(keys.Translation, "translation")})
        if (!why.empty())
            return why;
    return {};
}

std::string CheckCallbackOrder(const std::vector<D3DXKEY_CALLBACK>& keys) {
    return CheckOrder(keys, "callback");
}

std::string CheckSetArguments(const char* name, double ticksPerSecond, D3DXPLAYBACK_TYPE playback,
                              UINT numCallbackKeys, const D3DXKEY_CALLBACK* callbackKeys) {
    if (!name)
        return "it has no name";
    // The negated comparison also refuses NaN. The rate has to be above 0 because NextCallback
    // divides by it.
    if (!(ticksPerSecond > 0) || !std::isfinite(ticksPerSecond))
        return "its ticks per second (" + std::to_string(ticksPerSecond) + ") are not above 0";
    if (playback > D3DXPLAY_PINGPONG)
        return "its playback type " + std::to_string(DWORD(playback)) + " is unknown";
    if (numCallbackKeys > 0 && !callbackKeys)
        return "its " + std::to_string(numCallbackKeys) + " callback keys are missing";
    return {};
}

// UnpackAnimations reads the fields in this same order, so the two must change together. The three
// counts stand before the first key, and callbacks are not part of the data.
std::vector<uint8_t> PackAnimations(const std::vector<TAnimationKeys>& animations) {
    TPacker out;
    out.Bytes(kMagic, 4);
    out.DWord(DWORD(animations.size()));
    for (const auto& a : animations) {
        out.DWord(DWORD(a.Name.size()));
        out.Bytes(a.Name.data(), a.Name.size());
        out.DWord(DWORD(a.Scale.size()));
        out.DWord(DWORD(a.Rotation.size()));
        out.DWord(DWORD(a.Translation.size()));
        out.Keys(a.Scale);
        out.Keys(a.Rotation);
        out.Keys(a.Translation);
    }
    return out.bytes;
}

std::vector<TAnimationKeys> UnpackAnimations(const void* bytes, size_t size) {
    if (!bytes)
        throw TXFormatError("there is no animation data");
    TUnpacker in(bytes, size);
    char magic[4];
    in.Bytes(magic, 4);
    if (std::memcmp(magic, kMagic, 4) != 0)
        throw TXFormatError("the buffer does not hold compressed animations");
    std::vector<TAnimationKeys> animations(in.Count(20)); // a name length and three counts at least
    for (auto& a : animations) {
        a.Name.resize(in.Count(1));
        in.Bytes(a.Name.data(), a.Name.size());
        // Each count is checked alone against the bytes left, so together they may still ask for
        // too much; Bytes then raises while the keys are read. The sizes are those TPacker writes
        // per key.
        const DWORD scales = in.Count(16), rotations = in.Count(20), translations = in.Count(16);
        in.Keys(a.Scale, scales);
        in.Keys(a.Rotation, rotations);
        in.Keys(a.Translation, translations);
        // Data from outside may hold unsorted or invalid times, on which the binary search in
        // Around would go wrong.
        if (const std::string why = CheckKeyOrder(a); !why.empty())
            throw TXFormatError("animation '" + a.Name + "': " + why);
    }
    // Leftover bytes mean that the counts and the content disagree, so the whole block is refused.
    if (!in.AtEnd())
        throw TXFormatError("the animation data goes on after its last animation");
    return animations;
}

} // namespace d3d
