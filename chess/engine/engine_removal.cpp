// Taking objects and shared resources out of the engine's lists again.
#include "engine.h"

namespace engine {

// Takes objects out of the engine's lists by kind and index, by handle, or in bulk from the
// creation log. RemoveObject empties the slot and, for model objects, hands the shared file to
// ReleaseResource once its use count is down to zero. ReleaseResource counts textures and sounds
// down and frees them at zero. LogObject fills the log while ObjectLogging is on, and
// RemoveLoggedObjects turns it into removals. The variable here holds the index a factory made
// last, -1 before the first.
int32_t LastObjectIndex = -1;

namespace {

// Empties the slot at Index. Nothing for an index outside the list; otherwise true when
// the slot held an object.
template <class T> bool FreeSlot(TObjectList<T>& List, int32_t Index) {
    if (Index < 0 || Index >= List.Count())
        return false;
    // Read before Put, because storing null wipes out the answer.
    const bool used = List.IsUsed(Index);
    List.Put(Index, nullptr);
    return used;
}

// For kinds the engine holds at most once; RemoveObject ignores its Index for them.
template <class T> bool FreeSingle(std::unique_ptr<T>& Object) {
    const bool existed = Object != nullptr;
    Object.reset();
    return existed;
}

} // namespace

bool TEngine::IsObjectValid(int32_t Id) {
    TObjectInfo info;
    return Id > 0 && GetObjectInfo(Id, info);
}

void TEngine::LogObject(uint8_t Kind, int32_t Index) {
    if (!ObjectLogging)
        return;
    // A slot emptied and filled again with the same kind while logging is on stays a single entry,
    // so it is removed once.
    for (const TLoggedObject& logged : LoggedObjects)
        if (logged.Kind == Kind && logged.Index == Index)
            return;
    LoggedObjects.push_back({Index, Kind});
}

// Sets ProjectorIndex back to -1 in the objects that use this projector, so that none keeps
// pointing at an emptied slot.
void TEngine::DropProjectorUsers(int32_t Index) {
    const auto drop = [Index](TRenderobject& object) {
        if (object.ProjectorIndex == Index)
            object.SetProjector(-1);
        return true;
    };
    Terrains.ForEachUsed(drop);
    XObjects.ForEachUsed(drop);
    MD2Objects.ForEachUsed(drop);
    Images.ForEachUsed(drop);
    SimpleObjects.ForEachUsed(drop);
}

bool TEngine::RemoveObject(uint8_t Kind, int32_t Index) {
    bool removed = false;
    switch (Kind) {
    case KIND_XOBJECT: {
        // The file index has to be fetched while the object still exists. The use count is tested
        // only after the object is gone, and an empty slot gives -1, so no file is released for
        // it.
        const int32_t file = XObjects[Index] ? XObjects[Index]->GetXFileIndex() : -1;
        removed = FreeSlot(XObjects, Index);
        if (XFiles.IsUsed(file) && XFiles[file]->UseCount <= 0)
            ReleaseResource(KIND_XFILE, file);
        break;
    }
    case KIND_MD2OBJECT: {
        const int32_t model = MD2Objects[Index] ? MD2Objects[Index]->GetModelIndex() : -1;
        removed = FreeSlot(MD2Objects, Index);
        if (MD2Models.IsUsed(model) && MD2Models[model]->UseCount <= 0)
            ReleaseResource(KIND_MD2MODEL, model);
        break;
    }
    case KIND_SPRITE:
        removed = FreeSlot(Sprites, Index);
        break;
    case KIND_IMAGE:
        removed = FreeSlot(Images, Index);
        break;
    case KIND_IMAGEARRAY:
        removed = FreeSlot(ImageArrays, Index);
        break;
    case KIND_D2DTEXT:
        removed = FreeSlot(D2DTexts, Index);
        break;
    case KIND_TEXTUREFONT:
        removed = FreeSlot(TextureFonts, Index);
        break;
    case KIND_D3DTEXT:
        removed = FreeSlot(D3DTexts, Index);
        break;
    case KIND_TERRAIN:
        removed = FreeSlot(Terrains, Index);
        break;
    case KIND_WATER:
        removed = FreeSlot(Waters, Index);
        break;
    case KIND_SIMPLEOBJECT:
        removed = FreeSlot(SimpleObjects, Index);
        break;
    case KIND_PARTICLESYSTEM:
        removed = FreeSlot(ParticleSystems, Index);
        break;
    // Frees the texture whatever its use count; ReleaseResource is the way that counts down first.
    case KIND_TEXTURE:
        removed = FreeSlot(Textures, Index);
        break;
    case KIND_SOUND:
        removed = FreeSlot(Sounds, Index);
        break;
    case KIND_BACKGROUNDA:
        removed = FreeSingle(BackgroundA);
        break;
    case KIND_BACKGROUNDB:
        removed = FreeSingle(BackgroundB);
        break;
    case KIND_SKYDOME:
        removed = FreeSingle(SkyDome);
        break;
    case KIND_SCREENBACKGROUND:
        removed = FreeSingle(ScreenBackground);
        break;
    case KIND_POSTPROCESS:
        removed = FreeSingle(PostProcessEffect);
        break;
    case KIND_PROJECTOR:
        DropProjectorUsers(Index);
        removed = FreeSlot(Projectors, Index);
        break;
    default:
        break;
    }
    // The callback runs after the slot is empty and only if something was there. ReleaseResource
    // does not call it.
    if (removed && OnObjectRemoved)
        OnObjectRemoved(Kind);
    return removed;
}

bool TEngine::RemoveObjectById(int32_t Id) {
    TObjectInfo info;
    return GetObjectInfo(Id, info) && RemoveObject(info.Kind, info.Index);
}

// Returns true only when the resource was really freed. A texture used twice goes from 2 to 1 and
// gives false; the next call reaches 0 and frees it. Files and models are freed without a look at
// their count, so callers test it beforehand.
bool TEngine::ReleaseResource(uint8_t Kind, int32_t Index) {
    switch (Kind) {
    case KIND_TEXTURE: {
        TTexture* texture = Textures[Index];
        if (!texture)
            return false;
        if (texture->UseCount > 0)
            texture->DecUse();
        if (texture->UseCount > 0)
            return false;
        return FreeSlot(Textures, Index);
    }
    case KIND_SOUND: {
        TD3DSound* sound = Sounds[Index];
        if (!sound)
            return false;
        if (--sound->UseCount > 0)
            return false;
        return FreeSlot(Sounds, Index);
    }
    case KIND_XFILE:
        return FreeSlot(XFiles, Index);
    case KIND_MD2MODEL:
        return FreeSlot(MD2Models, Index);
    default:
        return false;
    }
}

void TEngine::RemoveLoggedObjects() {
    // The log is moved out and logging switched off before the loop, so a removal callback that
    // creates objects cannot change the list being walked.
    const TLoggedObjects logged = std::move(LoggedObjects);
    LoggedObjects.clear();
    ObjectLogging = false;
    for (const TLoggedObject& entry : logged)
        RemoveObject(entry.Kind, entry.Index);
}

} // namespace engine
