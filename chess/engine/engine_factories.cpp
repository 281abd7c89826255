// The object factories of the engine: shared .x files and MD2 models, mesh objects, MD2
// instances, terrains and simple objects, attaching and the sorted hit list.
#include "engine.h"
#include "factory_slots.h"
#include "global_system.h"
#include "os/files.h"
#include "os/log.h"
#include "os/paths.h"
#include "picture_loading.h"
#include "scene_factories.h"
#include "vcl/bitmap.h"
#include "vcl/dialogs.h"

#include <algorithm>

namespace engine {
namespace {

// Scale / Created per component; a component created at 0 keeps its factor 1.
D3DXVECTOR3 ScaleRatio(const D3DXVECTOR3& Scale, const D3DXVECTOR3& Created) {
    // Asked for 3 on a component created at 2, this gives 1.5; the zero test keeps the division
    // from yielding infinity or NaN.
    auto ratio = [](float s, float c) { return c != 0 ? s / c : 1.0f; };
    return {ratio(Scale.x, Created.x), ratio(Scale.y, Created.y), ratio(Scale.z, Created.z)};
}

// Cuts after the last separator of either kind; a path without one is returned whole.
std::string FileNameOf(const std::string& Path) {
    const size_t slash = Path.find_last_of("\\/");
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

void Progress(TProgressEvent Event, const std::string& Text) {
    if (Event)
        Event(Text);
}

} // namespace

// Returns an index into XFiles, or -1. The shared kinds are looked up by name first, so a second
// request for the same file reuses the loaded mesh.
int32_t TEngine::LoadXFile(const std::string& Name, const D3DXVECTOR3& Scale, uint8_t FileKind,
                           uint16_t LoadFlags, float ShadowDetail) {
    // Kinds 2 and 3 skip the lookup and get a new entry on every call.
    const bool shared = FileKind != 2 && FileKind != 3;
    if (shared) {
        if (const int32_t found = FindResourceByName(XFiles, Name); found >= 0) {
            D3DXVECTOR3 created;
            XFiles[found]->GetScale(1, created);
            // The factor is relative to the scale the mesh was created with, and it is set on the
            // shared entry itself, not on a copy for the caller.
            XFiles[found]->SetScale(ScaleRatio(Scale, created));
            XFiles[found]->SetShadowMeshDetail(ShadowDetail);
            return found;
        }
    }
    // The shadow mesh detail of the levels 0, 1 and 2.
    constexpr float kLevelDetail[3] = {0.5f, 0.75f, 1.0f};
    // A detail of 0 or less picks the default of the detail level: -1 at level 1 gives 0.75.
    // Levels above 2 are treated as 2, which keeps the index inside the table.
    const float detail = ShadowDetail > 0 ? ShadowDetail : kLevelDetail[std::min<uint8_t>(DetailLevel, 2)];
    const int32_t index = XFiles.PlaceNew([&](int32_t) {
        return Construct(SceneFactories().XFile, "TXFile", Name, Scale, FileKind, LoadFlags, detail);
    });
    if (index < 0)
        return -1;
    if (!XFiles[index]->Loaded) {
        if (DebugMode)
            ShowMessage("Can not create xFile!");
        os::Log("3D engine: the mesh file \"" + Name + "\" did not load");
        // The entry already sits in the list when its Loaded flag can be read, so a failed load
        // must empty the slot again.
        XFiles.Put(index, nullptr);
        return -1;
    }
    LastObjectIndex = index;
    return index;
}

// Loads or reuses the mesh file first, then builds an object that refers to it by its index in
// XFiles. The result is an index into XObjects, or -1 if either stage fails.
int32_t TEngine::CreateXObject(const std::string& FileName, const D3DXVECTOR3& Position,
                               const D3DXVECTOR3& Rotation, const D3DXVECTOR3& Scale, uint8_t Group,
                               uint8_t FileKind, uint16_t LoadFlags, float ShadowDetail,
                               const std::string& TextureName) {
    const int32_t file = LoadXFile(FileName, Scale, FileKind, LoadFlags, ShadowDetail);
    int32_t index = -1;
    if (file >= 0)
        index = XObjects.PlaceNew([&](int32_t slot) {
            return Construct(SceneFactories().D3DObject, "TD3DObject", file, Position, Rotation, Group, slot);
        });
    if (index >= 0) {
        if (!TextureName.empty())
            XObjects[index]->SetTextureByName(TextureName);
        LogObject(KIND_XOBJECT, index);
    }
    // LoadXFile may have left the index of the file here; it is overwritten with the object's own
    // index, or with -1 after a failure.
    LastObjectIndex = index;
    return index;
}

int32_t TEngine::CreateTreeObject(const std::string& TextureName, const D3DXVECTOR3& Position,
                                  const D3DXVECTOR3& Rotation, const D3DXVECTOR3& Scale, const std::string&) {
    // The file name is empty because the texture makes the tree. Kind 3 is not shared, so each
    // tree gets its own mesh entry, and -1 selects the shadow detail of the current level. The
    // last parameter is ignored.
    return CreateXObject("", Position, Rotation, Scale, 5, 3, 0, -1, TextureName);
}

int32_t TEngine::LoadMD2Model(const std::string& FileName) {
    // Refused models stay in the list as well, so a repeated request finds the entry and does not
    // read the file again.
    if (const int32_t found = FindResourceByName(MD2Models, FileName); found >= 0)
        return LastObjectIndex = found;
    const int32_t index =
        MD2Models.PlaceNew([&](int32_t) { return Construct(SceneFactories().QuakeModel, "TQuakeModel"); });
    // Only a failure to place the model gives -1; a file that does not load still yields a valid
    // index.
    if (index < 0)
        return LastObjectIndex = -1;
    TQuakeModel* model = MD2Models[index];
    model->Name = FileName;
    Progress(OnProgress, "Create MD2File " + FileName);
    // A model is kept whatever its load gave: its own Loaded flag and frame count decide
    // what its instances draw (nothing for a refused file).
    model->Loaded = model->LoadFromFile(FileName);
    if (!model->Loaded)
        os::Log("3D engine: the model \"" + FileName + "\" did not load");
    else
        Progress(OnProgress, "Ok MD2File " + FileName);
    return LastObjectIndex = index;
}

// Instances refer to the shared model by its index, while the skin texture, scale and group belong
// to each instance.
int32_t TEngine::CreateMD2Object(const std::string& FileName, const std::string& SkinName,
                                 const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation, float Scale,
                                 uint8_t Group) {
    const int32_t model = LoadMD2Model(FileName);
    if (model < 0)
        return -1;
    const int32_t index = MD2Objects.PlaceNew([&](int32_t slot) {
        // The skin is fetched inside the callback because the constructor needs its index together
        // with the slot number.
        const int32_t skin = GetTexture(SkinName, false, -1);
        Progress(OnProgress, "Create MD2Object " + FileName);
        return Construct(SceneFactories().D3DMD2, "TD3DMD2", skin, model, Scale, Group, slot);
    });
    if (index < 0)
        return -1;
    TD3DMD2* object = MD2Objects[index];
    object->SetPosition(Position);
    object->SetRotation(Rotation);
    // Comes after both setters, so that the refresh works from the final position and rotation.
    object->RefreshMatrix();
    Progress(OnProgress, "Ok MD2Object " + FileName);
    LogObject(KIND_MD2OBJECT, index);
    return LastObjectIndex = index;
}

// Works in two stages: the terrain is placed in a slot, then Generate builds it. A failed second
// stage empties the slot, and the caller gets -1.
int32_t TEngine::CreateTerrain(const std::string& TextureName, const D3DXVECTOR3& Position, float V1,
                               float V2, float V3, float V4, float V5, float V6, float V7, uint8_t V8) {
    int32_t index = Terrains.PlaceNew([&](int32_t slot) {
        return Construct(SceneFactories().D3DTerrain, "TD3DTerrain", Position, V8, slot);
    });
    if (index >= 0) {
        // An empty name means no texture and is passed on as -1, without a call to GetTexture.
        const int32_t texture = TextureName.empty() ? -1 : GetTexture(TextureName, false, -1);
        if (Terrains[index]->Generate(V1, V2, V3, V4, texture, V5, V6, V7, 1.0f)) {
            LogObject(KIND_TERRAIN, index);
        } else {
            os::Log("3D engine: a terrain could not be generated");
            Terrains.Put(index, nullptr);
            index = -1;
        }
    }
    return LastObjectIndex = index;
}

// Reads the picture before a slot is taken, so a missing or unusable height map leaves the terrain
// list and LastObjectIndex as they were.
int32_t TEngine::CreateTerrainFromHeightMap(const std::string& HeightMapName, const std::string& TextureName,
                                            const D3DXVECTOR3& Position, float V1, float V2, float V3,
                                            float V4, float V5, float V6, float V7, float V8, float V9,
                                            uint8_t V10) {
    // Any folder in the given name is dropped. The bare name is looked for in the Textures folder,
    // then by itself, then in the pak directory.
    const std::string name = FileNameOf(HeightMapName);
    const bool found = os::FileExists(os::ResolvePath("Textures\\" + name)) ||
                       os::FileExists(os::ResolvePath(name)) ||
                       FindPakEntry(PakDirectory, name, nullptr) >= 0;
    std::unique_ptr<vcl::TGraphic> picture;
    // Only a bitmap will do: the cast gives null for another kind of graphic, which is then
    // reported like a missing file. The picture keeps ownership, so it must live until
    // BuildFromHeightMap has returned.
    auto* bitmap =
        found && LoadPicture(picture, name, false, 0) ? dynamic_cast<vcl::TBitmap*>(picture.get()) : nullptr;
    if (!bitmap) {
        os::Log("3D engine: the height map \"" + name + "\" was not found or did not load");
        return -1;
    }
    int32_t index = Terrains.PlaceNew([&](int32_t slot) {
        return Construct(SceneFactories().D3DTerrain, "TD3DTerrain", Position, V10, slot);
    });
    if (index >= 0) {
        const int32_t texture = TextureName.empty() ? -1 : GetTexture(TextureName, false, -1);
        // The V parameters are passed in a different order from this method's own: V6 and V7 come
        // first, then V1 to V5, then V8 and V9. Keep that in mind when changing either signature.
        if (Terrains[index]->BuildFromHeightMap(bitmap, texture, V6, V7, V1, V2, V3, V4, V5, V8, V9)) {
            LogObject(KIND_TERRAIN, index);
        } else {
            os::Log("3D engine: a terrain could not be built from \"" + name + "\"");
            Terrains.Put(index, nullptr);
            index = -1;
        }
        LastObjectIndex = index;
    }
    return index;
}

int32_t TEngine::CreateCube(const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation, const D3DXVECTOR3& Size,
                            D3DCOLOR Colour, bool Solid) {
    // The return type is spelled out so that the callback hands over a pointer to the base class,
    // which is what the list of simple objects holds.
    const int32_t index = SimpleObjects.PlaceNew([&](int32_t slot) -> std::unique_ptr<TSimpleObj> {
        return Construct(SceneFactories().SObjCube, "TSObjCube", slot, Position, Rotation, Size, Colour);
    });
    if (index >= 0) {
        SimpleObjects[index]->SetWireframe(!Solid);
        LogObject(KIND_SIMPLEOBJECT, index);
    }
    return LastObjectIndex = index;
}

int32_t TEngine::CreateBoxBetween(const D3DXVECTOR3& CornerA, const D3DXVECTOR3& CornerB, D3DCOLOR Colour,
                                  bool Solid) {
    // The cube is placed by its centre: corners (0,0,0) and (2,4,6) give size (2,4,6) and centre
    // (1,2,3). With swapped corners the centre is the same but the size is negative, and it is
    // passed on like that.
    const D3DXVECTOR3 size = CornerB - CornerA;
    return CreateCube(CornerA + size * 0.5f, D3DXVECTOR3(0, 0, 0), size, Colour, Solid);
}

int32_t TEngine::CreateSphere(const D3DXVECTOR3& Position, D3DCOLOR Colour, float Radius, bool Solid,
                              int32_t Slices, int32_t Stacks) {
    // Same course as in CreateCube: the slot number goes to the constructor, and wireframe and
    // logging follow only when an object was placed.
    const int32_t index = SimpleObjects.PlaceNew([&](int32_t slot) -> std::unique_ptr<TSimpleObj> {
        return Construct(SceneFactories().SObjSphere, "TSObjSphere", slot, Position, Radius, Colour, Slices,
                         Stacks);
    });
    if (index >= 0) {
        SimpleObjects[index]->SetWireframe(!Solid);
        LogObject(KIND_SIMPLEOBJECT, index);
    }
    return LastObjectIndex = index;
}

int32_t TEngine::AttachObject(int32_t ParentId, int32_t ChildId) {
    // The list is checked before the object is asked for, so an id that belongs to no list ends in
    // -1, as does one without an object.
    TRenderobject* parent = GetObjectListById(ParentId) ? GetRenderobject(ParentId) : nullptr;
    return parent ? parent->AttachObject(ChildId) : -1;
}

void TEngine::ShowMessage(const std::string& Text) {
    vcl::ShowMessage(Text);
}

// Keeps Hits in ascending order of distance and returns the position of the new hit. Equal
// distances keep their order of arrival: a hit at 3 added to 1, 3, 3, 5 goes to position 3. The
// list must already be sorted.
int32_t TEngine::AddCollisionHit(TArrCollisionInfo& Hits, const TCollisionInfo& Hit) {
    size_t pos = 0;
    // The test for less or equal is what puts a new hit behind the earlier ones at the same
    // distance.
    while (pos < Hits.size() && Hits[pos].Distance <= Hit.Distance)
        ++pos;
    Hits.insert(Hits.begin() + std::ptrdiff_t(pos), Hit);
    return static_cast<int32_t>(pos);
}

} // namespace engine
