// Applying the editor's pages to the selected object and the selected effect light.
#include "d3d_edit.h"
#include "edit_numbers.h"

#include "scene/images/colour_value.h"
#include "scene/images/image_array.h"
#include "scene/meshes/d3d_object.h"
#include "scene/particles/particle_system.h"
#include "scene/terrain/d3d_terrain.h"

#include <cmath>

namespace scene {

using engine::Engine;

namespace {

// Field values pass through text and back, so an unedited number can return slightly changed.
// Differences up to this size are not treated as edits.
constexpr float kSame = 1e-5f;
// The slot is the second half of the key in takenTextures_, which keeps an object's texture and
// its normal map apart.
constexpr int kTextureSlot = 0, kNormalMapSlot = 1;

bool Near(float A, float B) {
    return std::fabs(A - B) <= kSame;
}

// A texture or normal map that did not load leaves the object's own.
void SetTextureAndMap(engine::TRenderobject& Object, int32_t Texture, int32_t NormalMap) {
    // An index is also negative when its field was empty, because TextureFor returns -1 for that
    // too. Clearing the text therefore does not take the texture off here.
    if (Texture >= 0)
        Object.SetTexture(Texture);
    if (NormalMap >= 0)
        Object.SetNormalMap(NormalMap);
}

} // namespace

// A snapshot of the fields, filled before anything is changed, so one bad field leaves the object
// untouched. Groups that do not fit the selection keep their initial values. Texture is not read
// with the fields; ApplyChanges fills it in after loading.
struct TFEdit::TEditValues {
    D3DXVECTOR3 Position, Rotation, Scale;
    int32_t Texture = -1;
    struct {
        int32_t CellsX, CellsZ, QuadDepth;
        float SizeX, SizeZ, RepeatU, RepeatV, HeightFactor;
    } Terrain{};
    struct {
        D3DXVECTOR2 Size, Repeat;
        float FromX, FromZ, ToX, ToZ, FadeRange, SwayLimitX, SwayLimitZ;
        int32_t CountX, CountZ;
        D3DXVECTOR3 SwayVelocity;
        engine::D3DCOLORVALUE Colour;
    } Array{};
    engine::TParticleParams Particles;
    struct {
        int32_t Priority;
        float Weight, Speed;
    } Track{};
    struct {
        D3DXVECTOR3 Position;
        float Radius, Min, Max;
        engine::D3DCOLORVALUE Diffuse, Ambient, Specular;
    } Light{};
};

// Reads the transform and then only the groups that fit the selection. The reader is carried
// through all the fields and asked for its verdict once at the end, so a failure gives one message
// and a false result.
bool TFEdit::ReadValues(TEditValues& V) {
    TFieldReader read;
    V.Position = read.Vector(edPx, edPy, edPz, "Position");
    V.Rotation = read.Vector(edRotx, edRoty, edRotz, "Rotation");
    V.Scale = read.Vector(edScalex, edScaley, edScalez, "Skalierung");
    if (SelectedSkinnedFile()) {
        V.Track.Weight = read.Float(edTWeight, "Weight");
        V.Track.Speed = read.Float(edTSpeed, "Speed");
    }
    if (SelectedTerrain()) {
        // The grid's counts are bytes.
        V.Terrain.CellsX = read.Int(edTFelderX, "Feldanzahl x", 1, 255);
        V.Terrain.CellsZ = read.Int(edTFelderZ, "Feldanzahl z", 1, 255);
        V.Terrain.SizeX = read.Float(edTFelderW, "Breite");
        V.Terrain.SizeZ = read.Float(edTFelderH, "Höhe");
        V.Terrain.RepeatU = read.Float(edTtu, "tu");
        V.Terrain.RepeatV = read.Float(edTtv, "tv");
        V.Terrain.HeightFactor = read.Float(edTfHeight, "Höhenfaktor");
        V.Terrain.QuadDepth = read.Int(edTQuadPattern, "Quadtree", 0, 8);
    }
    if (SelectedImageArray()) {
        auto& a = V.Array;
        a.Size = {read.Float(edIArrSizeX, "Größe x"), read.Float(edIArrSizeY, "Größe y")};
        a.Repeat = {read.Float(edIArrTRepeatx, "Texturwdh. x"), read.Float(edIArrTRepeaty, "Texturwdh. y")};
        a.FromX = read.Float(edIArrvonx, "Fläche von x");
        a.FromZ = read.Float(edIArrvonz, "Fläche von z");
        a.ToX = read.Float(edIArrbisx, "bis x");
        a.ToZ = read.Float(edIArrbisz, "bis z");
        a.CountX = read.Int(edIArrAnzX, "Anzahl x", 1, 1000);
        a.CountZ = read.Int(edIArrAnzZ, "Anzahl z", 1, 1000);
        a.SwayVelocity = read.Vector(edvMaxx, edvMaxy, edvMaxz, "vMax");
        a.Colour = read.Colour(edIArrclr, edIArrclg, edIArrclb, edIArrcla, "Farbe");
        a.SwayLimitX = read.Float(edIAsMaxX, "sMax x");
        a.SwayLimitZ = read.Float(edIAsMaxZ, "sMax z");
        a.FadeRange = read.Float(edIArrRange, "Bereich");
    }
    if (TParticlesystem* system = SelectedParticles()) {
        engine::TParticleParams& p = V.Particles;
        // The system's current parameters are copied first, so those without a field, such as
        // Position and Texture, keep their values when the whole record is written back.
        p = system->Params;
        p.Spread = read.Float(edREmitter, "Radius Emitter");
        p.Life = read.Float(edPLife, "Partikel Life");
        p.Rate = read.Float(edPBrate, "Burstrate");
        p.MaxParticles = read.Int(edPMax, "MaxParticle", 0, kMostParticles);
        p.MinVelocity = read.Vector(edvStartMinx, edvStartMiny, edvStartMinz, "vStartMin");
        p.MaxVelocity = read.Vector(edvStartMaxx, edvStartMaxy, edvStartMaxz, "vStartMax");
        p.Acceleration = read.Vector(edax, eday, edaz, "a");
        p.Spin = read.Float(edvRad, "vRot");
        p.StartWidth = read.Float(edSizeStartx, "SizeStart x");
        p.StartHeight = read.Float(edSizeStarty, "SizeStart y");
        p.EndWidth = read.Float(edSizeEndx, "SizeEnd x");
        p.EndHeight = read.Float(edSizeEndy, "SizeEnd y");
        p.StartColor = read.Colour(edClrStartr, edClrStartg, edClrStartb, edClrStarta, "ColorStart");
        p.EndColor = read.Colour(edClrEndr, edClrEndg, edClrEndb, edClrEnda, "ColorEnd");
    }
    // Light fields are read only while a light is shown and its index still exists. ApplyLight
    // repeats this test before writing.
    if (shownLight_ >= 0 && size_t(shownLight_) < Engine->EffectLights.size()) {
        auto& l = V.Light;
        l.Radius = read.Float(edLRadius, "Radius");
        l.Position = read.Vector(edLPx, edLPy, edLPz, "Licht Position");
        l.Min = read.Float(edRMin, "min");
        l.Max = read.Float(edRMax, "max");
        l.Diffuse = read.Colour(edLDR, edLDG, edLDB, edLDA, "Diffuse");
        l.Ambient = read.Colour(edLAR, edLAG, edLAB, edLAA, "Ambient");
        l.Specular = read.Colour(edLSR, edLSG, edLSB, edLSA, "Specular");
    }
    if (!read.Ok())
        vcl::ShowMessage("Nothing applied. " + read.Error());
    return read.Ok();
}

// Returns the selected object only if the engine still knows the id and reports the same serial,
// kind and index. If the slot was reused, so that serial 12 stands where 9 was selected, the stale
// pointer is dropped and null returned. Call it before using SelectedObject.
engine::TRenderobject* TFEdit::LiveSelection() {
    engine::TObjectInfo info;
    if (SelectedObject && Engine && Engine->GetObjectInfo(SelectedId, info) &&
        info.Serial == ObjectInfo.Serial && info.Kind == ObjectInfo.Kind && info.Index == ObjectInfo.Index)
        return SelectedObject;
    SelectedObject = nullptr;
    return nullptr;
}

// Turns a field's text into a texture index, or -1 if the text is empty or did not load. Shown is
// the name at the last look and Current the index the object holds.
int32_t TFEdit::TextureFor(const std::string& Name, const std::string& Shown, int32_t Current, int Slot) {
    if (Name.empty())
        return -1;
    // An unchanged name keeps the index in use, so applying some other field neither loads the
    // texture again nor takes another use of it.
    if (Name == Shown && Current >= 0)
        return Current;
    const int32_t texture = Engine->GetTexture(Name, false, -1);
    if (texture >= 0) {
        // Only the newest use is remembered; an older one went back when its slot changed.
        SettleTextureUse(Slot, -1);
        // The use is filed under the object's serial and the slot, so that it can be given back
        // later. The new use was taken before the old one was released, so a texture that is both
        // old and new stays in use throughout.
        takenTextures_[{ObjectInfo.Serial, Slot}] = texture;
    }
    return texture;
}

// Gives back the recorded use unless the object still holds that texture. With 12 recorded, Now =
// 12 keeps it, while 15 or -1 releases 12 and drops the record. Recorded indices are not negative,
// so passing -1 releases whatever is there.
void TFEdit::SettleTextureUse(int Slot, int32_t Now) {
    const auto taken = takenTextures_.find({ObjectInfo.Serial, Slot});
    if (taken == takenTextures_.end() || taken->second == Now)
        return;
    Engine->ReleaseResource(engine::KIND_TEXTURE, taken->second);
    takenTextures_.erase(taken);
}

// Checks the selection, reads the fields, loads the textures and only then changes the object.
// False means nothing was applied: either the object is gone, which also hides the window, or a
// field did not read.
bool TFEdit::ApplyChanges() {
    engine::TRenderobject* object = LiveSelection();
    if (!object) {
        Hide();
        return false;
    }
    // Refreshes the record first, because its serial keys the texture uses and its kind picks the
    // branch below.
    object->GetObjectInfo(ObjectInfo);
    TEditValues values;
    if (!ReadValues(values))
        return false;
    const int32_t oldTexture = object->TextureIndex, oldNormalMap = object->NormalMapIndex;
    const int32_t texture = TextureFor(edTextureC->GetText(), shownTexture_, oldTexture, kTextureSlot);
    const int32_t normalMap =
        TextureFor(edTextureN->GetText(), shownNormalMap_, oldNormalMap, kNormalMapSlot);
    // Remembered so that the next apply recognises these names as unchanged.
    shownTexture_ = edTextureC->GetText();
    shownNormalMap_ = edTextureN->GetText();

    EditPosition = values.Position;
    EditRotation = values.Rotation;
    EditScale = values.Scale;
    object->SetPosition(EditPosition);
    object->SetScale(EditScale);
    object->SetRotation(EditRotation);

    // Handed on in the snapshot for ApplyImageArray, which needs it if it has to build a new
    // array.
    values.Texture = texture;
    TImageArray* array = SelectedImageArray();
    switch (ObjectInfo.Kind) {
    case engine::KIND_XOBJECT:
        if (TD3DObject* mesh = SelectedXObject()) {
            if (TXFile* file = mesh->GetXFile()) {
                // Subset -1 stands for all subsets. Otherwise just the selected subset is changed,
                // and none if no subset is selected.
                if (texture >= 0 && cbAllSubsets->Checked())
                    file->SetSubsetTexture(texture, -1);
                else if (texture >= 0 && SelectedSubset >= 0)
                    file->SetSubsetTexture(texture, SelectedSubset);
                if (normalMap >= 0)
                    mesh->SetNormalMap(normalMap);
                if (file->Kind == 2)
                    ApplyXObject(*mesh, values);
            }
            // The override, also when it is -1.
            mesh->SetTexture(texture);
        }
        break;
    case engine::KIND_MD2OBJECT:
        SetTextureAndMap(*object, texture, normalMap);
        break;
    case engine::KIND_TERRAIN:
        if (TD3DTerrain* terrain = SelectedTerrain())
            ApplyTerrain(*terrain, values);
        SetTextureAndMap(*object, texture, normalMap);
        break;
    case engine::KIND_PARTICLESYSTEM:
        if (TParticlesystem* system = SelectedParticles()) {
            // Has to come before ApplyParticles, which carries the system's current texture over
            // into the new parameters.
            if (texture >= 0)
                system->SetTexture(texture);
            ApplyParticles(*system, values);
        }
        break;
    case engine::KIND_IMAGEARRAY:
        if (texture >= 0)
            object->SetTexture(texture);
        // This may remove the selected array and make another, so the local object pointer must
        // not be used after it.
        if (array)
            ApplyImageArray(*array, values);
        break;
    default:
        break;
    }
    // The selection is looked up again because an image array may have been replaced or lost. Uses
    // the object did not take up are then released, such as a normal map loaded for a particle
    // system, whose branch sets none.
    if (LiveSelection()) {
        SettleTextureUse(kTextureSlot, SelectedObject->TextureIndex);
        SettleTextureUse(kNormalMapSlot, SelectedObject->NormalMapIndex);
    }
    // Independent of the object's kind: the light belongs to the engine's list.
    ApplyLight(values);
    return true;
}

// Writes a whole track description, so each apply also sets the track's position to 0. A priority
// choice other than item 1, including no choice, counts as low.
void TFEdit::ApplyXObject(TD3DObject& Object, const TEditValues& V) {
    d3d::D3DXTRACK_DESC desc;
    desc.Priority = cbTPriority->ItemIndex() == 1 ? d3d::D3DXPRIORITY_HIGH : d3d::D3DXPRIORITY_LOW;
    desc.Weight = V.Track.Weight;
    desc.Speed = V.Track.Speed;
    desc.Position = 0;
    desc.Enable = cbTEnabled->Checked();
    const int32_t track = cbXTracks->ItemIndex();
    Object.SetTrackDesc(track, desc);
    Object.SetTrackAnimationSet(track, cbXAnimationset->ItemIndex());
}

// With the grid and cell size unchanged, only what differs is updated. Going from 10 to 12 cells
// generates the terrain anew, while a height factor going from 1 to 1.5 just calls
// SetHeightFactor.
void TFEdit::ApplyTerrain(TD3DTerrain& Terrain, const TEditValues& Values) {
    const auto& v = Values.Terrain;
    if (v.CellsX == Terrain.CellsX && v.CellsZ == Terrain.CellsZ && Near(v.SizeX, Terrain.CellSizeX) &&
        Near(v.SizeZ, Terrain.CellSizeZ)) {
        if (!Near(v.HeightFactor, Terrain.HeightFactor))
            Terrain.SetHeightFactor(v.HeightFactor);
        if (v.QuadDepth != Terrain.QuadTreeDepth)
            Terrain.BuildQuadTree(v.QuadDepth, false);
        if (!Near(v.RepeatU, Terrain.RepeatU) || !Near(v.RepeatV, Terrain.RepeatV))
            Terrain.SetTextureRepeat(v.RepeatU, v.RepeatV);
        return;
    }
    // The casts to bytes lose nothing, since ReadValues accepts only 1 to 255 cells per side.
    Terrain.Generate(uint8_t(v.CellsX), uint8_t(v.CellsZ), v.SizeX, v.SizeZ, -1, v.RepeatU, v.RepeatV,
                     cbCenter->Checked(), v.HeightFactor);
}

void TFEdit::ApplyParticles(TParticlesystem& System, const TEditValues& Values) {
    // The texture stays the system's own: it was set apart from the record.
    engine::TParticleParams p = Values.Particles;
    // The record was copied while the fields were read, before ApplyChanges set a texture, so its
    // own index may be the old one.
    p.Texture = System.Params.Texture;
    System.Params = p;
}

// Updates the array in place while its counts, area and billboard state are unchanged. A change to
// one of these removes it and creates a new one, after which the Array reference is no longer
// valid.
void TFEdit::ApplyImageArray(TImageArray& Array, const TEditValues& Values) {
    const auto& v = Values.Array;
    TImageArray::TParameters now = Array.GetParameters();
    // The page has only x and z for the area's corners; the heights come from the present array.
    const D3DXVECTOR3 from{v.FromX, now.AreaMin.y, v.FromZ}, to{v.ToX, now.AreaMax.y, v.ToZ};
    const auto same = [](const D3DXVECTOR3& A, const D3DXVECTOR3& B) {
        return std::fabs(A.x - B.x) < kSame && std::fabs(A.y - B.y) < kSame && std::fabs(A.z - B.z) < kSame;
    };
    const bool billboard = (now.Flags & ARRAY_FACE_CAMERA) != 0;
    TImageArray* target = &Array;
    if (v.CountX == now.CountX && v.CountZ == now.CountZ && same(from, now.AreaMin) &&
        same(to, now.AreaMax) && cbIABillboard->Checked() == billboard) {
        if (std::fabs(v.Size.x - now.Size.x) >= kSame || std::fabs(v.Size.y - now.Size.y) >= kSame)
            Array.SetBillboardSize(v.Size);
        Array.SetTextureRepeat(v.Repeat.x, v.Repeat.y);
        Array.SetColor(v.Colour);
        Array.SetSwayVelocity(v.SwayVelocity);
    } else {
        // Only the camera-facing bit follows the check box; the other flags are carried over.
        uint8_t flags = now.Flags & ~ARRAY_FACE_CAMERA;
        if (cbIABillboard->Checked())
            flags |= ARRAY_FACE_CAMERA;
        // Kept because ObjectInfo is overwritten with the new array's record below, and the
        // texture use is still filed under the old serial.
        const int32_t oldSerial = ObjectInfo.Serial;
        Engine->RemoveObjectById(ObjectInfo.Id);
        SelectedObject = nullptr;
        const int32_t index =
            Engine->CreateImageArray(from, to, v.SwayVelocity, v.CountX, v.CountZ, v.Size, flags, "",
                                     int32_t(ColorValueToARGB(v.Colour)), 0.1f, 0.1f, 0);
        // A failed creation and an object of another type both end up as null. The old array is
        // already gone by then, so the selection is cleared and the window hidden.
        target = index >= 0 ? dynamic_cast<TImageArray*>(Engine->ImageArrays[index]) : nullptr;
        if (!target) {
            SelectedId = -1;
            Hide();
            return;
        }
        target->SetTexture(Values.Texture);
        target->SetTextureRepeat(v.Repeat.x, v.Repeat.y);
        target->GetObjectInfo(ObjectInfo);
        // The texture use taken for the old array now belongs to the new one.
        if (const auto taken = takenTextures_.find({oldSerial, kTextureSlot});
            taken != takenTextures_.end()) {
            // Refiled under the new serial so that SettleTextureUse can find it at the end of
            // ApplyChanges.
            takenTextures_[{ObjectInfo.Serial, kTextureSlot}] = taken->second;
            takenTextures_.erase(taken);
        }
        SelectedId = ObjectInfo.Id;
        ShowSelectedObject();
    }
    // Both paths meet here, and target is whichever array now exists. The values come from the
    // snapshot, so showing the new object in between does not alter them.
    target->FadeRange = v.FadeRange;
    target->SetImageSize(v.SwayLimitX, v.SwayLimitZ);
}

void TFEdit::ApplyLight(const TEditValues& Values) {
    if (shownLight_ < 0 || size_t(shownLight_) >= Engine->EffectLights.size())
        return;
    // A reference into the engine's list, so the assignments below change the light itself.
    engine::TEffectLight& light = Engine->EffectLights[size_t(shownLight_)];
    const auto& v = Values.Light;
    light.Radius = v.Radius;
    light.Position = v.Position;
    light.MinRadius = v.Min;
    light.MaxRadius = v.Max;
    light.Diffuse = v.Diffuse;
    light.Ambient = v.Ambient;
    light.Specular = v.Specular;
}

} // namespace scene
