/*
 * Turns the animation objects of an .x file into the data of a set and back. On reading, each
 * Animation is tied to a frame, its key objects are gathered into one group of tracks, and these
 * are checked before they are added; malformed input ends in a TXFormatError. The caller gets the
 * rate from the document first and passes it in. Matrix keys are split on reading, so they are
 * written back as scale, rotation and translation keys.
 */
#include "animation_xfile.h"

#include "xfile_lexer.h"
#include "xfile_object_reader.h"
#include "xfile_templates.h"
#include "xmesh_write.h"

#include <cmath>

namespace d3d {

namespace {

// The key types of AnimationKey objects and the values each key holds.
enum : DWORD { kRotationKey = 0, kScaleKey = 1, kPositionKey = 2, kMatrixKey = 3, kMatrixKey4 = 4 };

// Gives 0 for an unknown type, which ReadKeys refuses. KeyObject writes the same number ahead of a
// key's values, so both directions agree on the sizes.
DWORD ValuesOf(DWORD keyType) {
    switch (keyType) {
    case kRotationKey:
        return 4;
    case kScaleKey:
    case kPositionKey:
        return 3;
    case kMatrixKey:
    case kMatrixKey4:
        return 16;
    default:
        return 0;
    }
}

// A matrix as scale, rotation and translation; the rotation is stored conjugated, as
// rotation keys are.
void Decompose(const D3DXMATRIX& m, D3DXVECTOR3& scale, D3DXQUATERNION& stored, D3DXVECTOR3& translation) {
    D3DXVECTOR3 rows[3];
    for (int r = 0; r < 3; ++r) {
        // The length of a row is the scale of that axis: a row (0, 2, 0) gives scale 2 and leaves
        // (0, 1, 0) for the rotation.
        rows[r] = {m.m[r][0], m.m[r][1], m.m[r][2]};
        (&scale.x)[r] = D3DXVec3Length(&rows[r]);
    }
    // A negative determinant means the matrix mirrors, which no quaternion can express. The sign
    // in scale.x also flips the first row below, leaving a proper rotation: a diagonal of -1, 1, 1
    // gives scale (-1, 1, 1) and the identity.
    if (D3DXMatrixDeterminant(&m) < 0)
        scale.x = -scale.x;
    D3DXMATRIX rotation;
    D3DXMatrixIdentity(&rotation);
    for (int r = 0; r < 3; ++r) {
        const float s = (&scale.x)[r];
        // A row of zero scale keeps its identity values, which avoids a division by zero.
        for (int c = 0; c < 3 && s != 0; ++c)
            rotation.m[r][c] = (&rows[r].x)[c] / s;
    }
    D3DXQUATERNION q;
    D3DXQuaternionRotationMatrix(&q, &rotation);
    stored = {-q.x, -q.y, -q.z, q.w};
    translation = {m.m[3][0], m.m[3][1], m.m[3][2]};
}

void ReadKeys(const TXDataObject& object, TAnimationKeys& keys) {
    TXObjectReader reader(object);
    const DWORD type = reader.DWord("the key type");
    const DWORD values = ValuesOf(type);
    if (values == 0)
        reader.Fail("key type " + std::to_string(type) + " is unknown");
    const DWORD count = reader.Count(8, "the keys"); // a time and a value count at least
    // Matrix keys fill all three tracks, so they replace what earlier key objects put there;
    // appended instead, their times could run backwards and fail the order check in
    // ReadAnimationSet.
    if (type == kMatrixKey || type == kMatrixKey4) {
        keys.Scale.clear();
        keys.Rotation.clear();
        keys.Translation.clear();
    }
    for (DWORD k = 0; k < count; ++k) {
        const float time = float(reader.DWord("a key time"));
        const DWORD n = reader.DWord("a key's value count");
        if (n != values)
            reader.Fail("key " + std::to_string(k) + " has " + std::to_string(n) +
                        " values where its type needs " + std::to_string(values));
        switch (type) {
        case kRotationKey: {
            // The file has w first, while D3DXQUATERNION takes it last. Separate variables fix the
            // order of the reads; as constructor arguments they could run in any order.
            const float w = reader.Float("a rotation"), x = reader.Float("a rotation"),
                        y = reader.Float("a rotation"), z = reader.Float("a rotation");
            keys.Rotation.push_back({time, D3DXQUATERNION(x, y, z, w)});
            break;
        }
        case kScaleKey:
            keys.Scale.push_back({time, reader.Vector("a scale")});
            break;
        case kPositionKey:
            keys.Translation.push_back({time, reader.Vector("a position")});
            break;
        // One matrix adds a key at the same time to each of the three tracks. Unknown types do not
        // get here, as they failed before the loop.
        default: {
            D3DXKEY_VECTOR3 scale{time, {}}, translation{time, {}};
            D3DXKEY_QUATERNION rotation{time, {}};
            Decompose(reader.Matrix("a matrix"), scale.Value, rotation.Value, translation.Value);
            keys.Scale.push_back(scale);
            keys.Rotation.push_back(rotation);
            keys.Translation.push_back(translation);
        }
        }
    }
}

// The frame an Animation object refers to (by reference or inline), or nullptr.
const TXDataObject* AnimatedFrame(const TXDataObject& animation) {
    for (const auto& child : animation.Children)
        if (child.Object->Template->Id == TID_D3DRMFrame)
            return child.Object.get();
    return nullptr;
}

// Rounds to the nearest whole tick, since the file stores times as integers: time 0.333 at scale
// 10 becomes 3.
DWORD Ticks(float time, double scale) {
    return DWORD(std::llround(double(time) * scale));
}

template <class Key, class Write>
std::shared_ptr<TXDataObject> KeyObject(DWORD type, const std::vector<Key>& keys, double scale, Write write) {
    // Follows the layout ReadKeys expects. The write callback must append exactly ValuesOf(type)
    // numbers for a key.
    auto object = NewObject("AnimationKey");
    object->Append(type);
    object->Append(DWORD(keys.size()));
    for (const Key& key : keys) {
        object->Append(Ticks(key.Time, scale));
        object->Append(ValuesOf(type));
        write(*object, key.Value);
    }
    return object;
}

void AppendVector(TXDataObject& object, const D3DXVECTOR3& v) {
    object.Append(v.x);
    object.Append(v.y);
    object.Append(v.z);
}

} // namespace

double ReadTicksPerSecond(const TXDocument& document) {
    for (const auto& object : document.Objects)
        if (object->Template->Id == TID_AnimTicksPerSecond) {
            TXObjectReader reader(*object);
            const DWORD ticks = reader.DWord("the ticks per second");
            if (ticks == 0)
                reader.Fail("0 ticks per second cannot time the keys");
            return ticks;
        }
    return kDefaultTicksPerSecond;
}

TAnimationData ReadAnimationSet(const TXDataObject& set, double ticksPerSecond,
                                const std::function<bool(const std::string&)>& hasFrame) {
    TAnimationData data;
    // Playback stays at its default of looping and there are no callback keys, as nothing here
    // reads either.
    data.Name = set.Name;
    data.TicksPerSecond = ticksPerSecond;
    const std::string where = "AnimationSet '" + set.Name + "': ";
    for (const auto& child : set.Children) {
        const TXDataObject& animation = *child.Object;
        if (animation.Template->Id != TID_D3DRMAnimation)
            continue;
        // The frame's name, not the Animation's own, becomes the name of the keys, so it must be
        // non-empty and known to hasFrame.
        const TXDataObject* frame = AnimatedFrame(animation);
        if (!frame || frame->Name.empty() || !hasFrame(frame->Name))
            throw TXFormatError(where + "animation '" + animation.Name + "' names no frame of the hierarchy" +
                                (frame ? " ('" + frame->Name + "')" : ""));
        // Add needs a new name, so a repeated frame is refused before it.
        if (data.Find(frame->Name) >= 0)
            throw TXFormatError(where + "frame '" + frame->Name + "' is animated twice");
        TAnimationKeys keys;
        keys.Name = frame->Name;
        for (const auto& keyChild : animation.Children)
            if (keyChild.Object->Template->Id == TID_D3DRMAnimationKey)
                ReadKeys(*keyChild.Object, keys);
        // Checked once all key objects are in, so the times must be in order across objects too.
        if (const std::string why = CheckKeyOrder(keys); !why.empty())
            throw TXFormatError(where + "animation of frame '" + frame->Name + "': " + why);
        data.Add(std::move(keys));
    }
    return data;
}

std::shared_ptr<TXDataObject> TicksPerSecondObject(double ticksPerSecond) {
    auto object = NewObject("AnimTicksPerSecond");
    // The rate is stored whole, so 29.97 becomes 30. Give AnimationSetObject the same whole rate,
    // at least 1, since it scales by exactly what it is given and ReadTicksPerSecond refuses 0.
    object->Append(DWORD(std::llround(ticksPerSecond)));
    return object;
}

std::shared_ptr<TXDataObject>
AnimationSetObject(const TAnimationData& data, double fileTicksPerSecond,
                   const std::function<std::shared_ptr<TXDataObject>(const std::string&)>& frameObject) {
    // Keys at 30 ticks per second written to a file at 4800 get scale 160: time 15 becomes 2400,
    // half a second in both.
    const double scale = fileTicksPerSecond / data.TicksPerSecond;
    auto set = NewObject("AnimationSet", data.Name);
    for (const TAnimationKeys& keys : data.Animations()) {
        auto frame = frameObject(keys.Name);
        if (!frame)
            throw TXFormatError("animation set '" + data.Name + "' animates frame '" + keys.Name +
                                "', which is not saved");
        auto animation = NewObject("Animation");
        animation->Children.push_back({frame, true});
        // Tracks without keys are left out, and reading the file leaves them empty again.
        if (!keys.Rotation.empty())
            animation->Children.push_back({KeyObject(kRotationKey, keys.Rotation, scale,
                                                     [](TXDataObject& o, const D3DXQUATERNION& q) {
                                                         // w goes first, the order in which ReadKeys takes
                                                         // the values.
                                                         for (float v : {q.w, q.x, q.y, q.z})
                                                             o.Append(v);
                                                     }),
                                           false});
        if (!keys.Scale.empty())
            animation->Children.push_back({KeyObject(kScaleKey, keys.Scale, scale, AppendVector), false});
        if (!keys.Translation.empty())
            animation->Children.push_back(
                {KeyObject(kPositionKey, keys.Translation, scale, AppendVector), false});
        set->Children.push_back({animation, false});
    }
    return set;
}

} // namespace d3d
