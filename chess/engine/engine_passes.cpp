// The render pass: the object lists walked in their fixed order, the objects a pass selects
// drawn (in the opaque pass nearest first), transparent ones collected and drawn last from
// far to near, consecutive instances of one image array in one draw.
#include "engine.h"
#include "global_math.h"
#include "global_sort.h"

#include <algorithm>
#include <limits>

namespace engine {

using namespace d3d;

namespace {

constexpr uint8_t kPassAll = 1, kPassOpaque = 2, kPassTransparent = 4, kPassShadowGroup = 8,
                  kPassOtherGroup = 16;

bool Has(uint8_t Pass, uint8_t Bits) {
    return (Pass & Bits) != 0;
}

// The pass bits 8 and 16 choose by the object's shadow-pass group.
bool TakesByGroup(uint8_t Pass, const TRenderobject& Object) {
    return (Has(Pass, kPassShadowGroup) && Object.ShadowPassGroup) ||
           (Has(Pass, kPassOtherGroup) && !Object.ShadowPassGroup);
}

// Mesh objects: transparent ones in the transparent pass, the others in the opaque pass.
bool TakesMesh(uint8_t Pass, bool Transparent, const TRenderobject& Object) {
    return Has(Pass, kPassAll) || (Transparent && Has(Pass, kPassTransparent)) ||
           (!Transparent && Has(Pass, kPassOpaque)) || TakesByGroup(Pass, Object);
}

// MD2 models and images: the opaque pass takes them all, transparent or not.
bool TakesAnyInOpaque(uint8_t Pass, bool Transparent, const TRenderobject& Object) {
    return Has(Pass, kPassAll | kPassOpaque) || (Transparent && Has(Pass, kPassTransparent)) ||
           TakesByGroup(Pass, Object);
}

// Simple objects: a transparent one only in the transparent pass.
bool TakesSimple(uint8_t Pass, bool Transparent, const TRenderobject& Object) {
    if (Has(Pass, kPassAll))
        return true;
    if (Transparent)
        return Has(Pass, kPassTransparent);
    return Has(Pass, kPassOpaque) || TakesByGroup(Pass, Object);
}

// Where the device's view sees from: in the mirror's pass the reflected eye, not the camera.
D3DXVECTOR3 ViewEye(IDirect3DDevice9& Device) {
    D3DXMATRIX view;
    Device.GetTransform(D3DTS_VIEW, &view);
    return EyeOfView(view);
}

D3DXVECTOR3 BoxCentre(const TBoundBox& Box) {
    return Box.Min + (Box.Max - Box.Min) * 0.5f;
}

// The transparent objects of one pass with their squared distances from the eye.
class TTransparentList {
public:
    explicit TTransparentList(const D3DXVECTOR3& Eye) : eye_(Eye) {}

    void Collect(TRenderobject& Object, const D3DXVECTOR3& At, int32_t Instance = -1) {
        const D3DXVECTOR3 d = At - eye_;
        Add(Object, D3DXVec3LengthSq(&d), Instance);
    }
    void Add(TRenderobject& Object, float Key, int32_t Instance) {
        TObjectInfo info;
        Object.GetObjectInfo(info);
        info.Instance = Instance;
        keys_.push_back(Key);
        infos_.push_back(std::move(info));
    }
    // Farthest first.
    TObjectInfoArray& Sorted() {
        QuickSortObjectInfos(keys_, infos_, 0, int32_t(infos_.size()) - 1, false, true);
        return infos_;
    }
    bool Empty() const { return infos_.empty(); }

private:
    D3DXVECTOR3 eye_;
    TSingleArray keys_;
    TObjectInfoArray infos_;
};

// The opaque pass's terrains, meshes, models and images, drawn nearest first: the depth test
// then spares the rasteriser the shading of whatever they hide. An object whose bounding
// sphere holds the eye (a room, a floor, a landscape) surrounds the view and is drawn after
// the others, in list order. Objects that blend keep their list order and come after the
// opaque ones, over what they show through. A terrain below the eye comes after the objects
// standing on it (its box under their middles): it cannot hide them, and they hide some of it.
class TNearFirstList {
public:
    explicit TNearFirstList(const D3DXVECTOR3& Eye) : eye_(Eye) {}

    void Add(const TRenderobject& Object, bool Blends) {
        float key = kLast;
        if (!Blends) {
            const TBoundBox& box = Object.WorldBox;
            const D3DXVECTOR3 half = (box.Max - box.Min) * 0.5f, fromEye = box.Min + half - eye_;
            const float distance = D3DXVec3LengthSq(&fromEye);
            key = distance > D3DXVec3LengthSq(&half) ? distance : kSurrounding;
        }
        entries_.push_back({key, Object.Info.Kind, Object.Info.Index, Object.WorldBox});
    }
    template <class Draw> void DrawAll(Draw&& DrawOne) {
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const TEntry& a, const TEntry& b) { return a.Key < b.Key; });
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].Kind == KIND_TERRAIN)
                i += PutStandingFirst(i);
        TObjectInfo info;
        for (const TEntry& entry : entries_) {
            info.Kind = entry.Kind;
            info.Index = entry.Index;
            DrawOne(info);
        }
        entries_.clear();
    }

private:
    static constexpr float kSurrounding = std::numeric_limits<float>::max();
    static constexpr float kLast = std::numeric_limits<float>::infinity();
    struct TEntry {
        float Key;
        uint8_t Kind;
        int32_t Index;
        TBoundBox Box;
    };

    bool StandsOn(const TEntry& Object, const TBoundBox& Ground) const {
        const TBoundBox& box = Object.Box;
        return Object.Key < kSurrounding && (box.Min.y + box.Max.y) * 0.5f > Ground.Max.y &&
               box.Min.x <= Ground.Max.x && box.Max.x >= Ground.Min.x && box.Min.z <= Ground.Max.z &&
               box.Max.z >= Ground.Min.z;
    }
    // Moves the objects after the terrain at At that stand on it to just before it, in their
    // order; how many moved.
    size_t PutStandingFirst(size_t At) {
        const TBoundBox ground = entries_[At].Box;
        if (entries_[At].Key >= kSurrounding || eye_.y <= ground.Max.y)
            return 0;
        const auto next = entries_.begin() + std::ptrdiff_t(At) + 1;
        const auto standing = std::stable_partition(
            next, entries_.end(), [&](const TEntry& Entry) { return StandsOn(Entry, ground); });
        std::rotate(next - 1, next, standing);
        return size_t(standing - next);
    }

    D3DXVECTOR3 eye_;
    std::vector<TEntry> entries_;
};

} // namespace

bool TEngine::RenderPass(uint8_t Pass, uint32_t SkipMask) {
    const bool reflecting = (RenderFlags & RENDER_REFLECTION) != 0;
    if (FrameTime > 1.0f && reflecting)
        FrameTime = 0.1f;
    if (FogEnabled)
        Device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    const auto skipped = [SkipMask](uint8_t Kind) { return (SkipMask & KindMask(Kind)) != 0; };
    const auto update = [reflecting](auto& Object) {
        if (!reflecting)
            Object.Update();
    };
    const TKamera* cam = Camera();
    const D3DXVECTOR3 eye = cam ? cam->Position : D3DXVECTOR3(0, 0, 0);
    TTransparentList transparent(eye);
    // Only the plain opaque pass reorders: the others mix blended objects into their walk.
    const bool nearFirst = Has(Pass, kPassOpaque) && !Has(Pass, kPassAll | kPassTransparent);
    // The pass of everything (into the mirror's target) sorts alike from its own view's eye,
    // its blended objects after the opaque ones.
    const bool allNearFirst = Has(Pass, kPassAll) && !Has(Pass, kPassTransparent);
    TNearFirstList opaque(allNearFirst ? ViewEye(*Device) : eye);
    const auto drawTerrain = [this](TD3DTerrain& Terrain) {
        if (const int32_t drawn = Terrain.Draw(); drawn > 0)
            CountDrawn(KIND_TERRAIN, drawn);
    };
    const auto drawOpaque = [&](TRenderobject& Object, bool Blends) {
        if (nearFirst || allNearFirst)
            opaque.Add(Object, Blends);
        else
            RenderObjectByInfo(Object.Info);
    };

    if (MeshPool) {
        SetIdentityWorld(Device);
        MeshPool->Draw();
    }
    // Lists are walked by index and each slot read anew: an update may remove objects or
    // (through a nested frame) add some.
    if (!skipped(KIND_TERRAIN)) {
        SetIdentityWorld(Device);
        if (Has(Pass, kPassAll | kPassOpaque | kPassShadowGroup))
            for (int32_t i = 0; i < Terrains.Count(); ++i)
                if (TD3DTerrain* terrain = Terrains[i]) {
                    update(*terrain);
                    if (nearFirst)
                        opaque.Add(*terrain, false);
                    else
                        drawTerrain(*terrain);
                }
    }
    // Meshes and models: transparent ones sorted by their position.
    const auto walkPlaced = [&](auto& List, auto Takes) {
        for (int32_t i = 0; i < List.Count(); ++i)
            if (auto* object = List[i]; object && Takes(Pass, object->IsTransparent(), *object)) {
                update(*object);
                if (Has(Pass, kPassTransparent)) {
                    D3DXVECTOR3 at;
                    object->GetPosition(at);
                    transparent.Collect(*object, at);
                } else {
                    // A mesh's transparency blends it even where its file has no clear parts.
                    drawOpaque(*object, object->IsTransparent() || object->Transparency > 0);
                }
            }
    };
    // Images and simple objects: culled first; transparent ones sorted by their box centre.
    const auto walkBoxed = [&](auto& List, auto IsTransparent, auto Takes, auto Draw) {
        for (int32_t i = 0; i < List.Count(); ++i)
            if (auto* object = List[i]; object && Takes(Pass, IsTransparent(*object), *object)) {
                update(*object);
                if (!object->IsVisible())
                    continue;
                if (Has(Pass, kPassTransparent))
                    transparent.Collect(*object, BoxCentre(object->WorldBox));
                else
                    Draw(*object, IsTransparent(*object));
            }
    };
    if (!skipped(KIND_XOBJECT))
        walkPlaced(XObjects, TakesMesh);
    if (!skipped(KIND_MD2OBJECT))
        walkPlaced(MD2Objects, TakesAnyInOpaque);
    if (!skipped(KIND_WATER)) {
        SetIdentityWorld(Device);
        if (Has(Pass, kPassAll | kPassTransparent))
            for (int32_t i = 0; i < Waters.Count(); ++i)
                if (TD3DWater* water = Waters[i]) {
                    update(*water);
                    if (const int32_t drawn = water->Render(); drawn > 0)
                        CountDrawn(KIND_WATER, drawn);
                }
    }
    if (!skipped(KIND_IMAGEARRAY))
        for (int32_t i = 0; i < ImageArrays.Count(); ++i) {
            TImageArray* array = ImageArrays[i];
            if (!array || !(Has(Pass, kPassAll) || (array->Transparent && Has(Pass, kPassTransparent)) ||
                            (!array->Transparent && Has(Pass, kPassOpaque))))
                continue;
            update(*array);
            if (!array->IsVisible())
                continue;
            if (!Has(Pass, kPassTransparent)) {
                drawOpaque(*array, array->Transparent);
                continue;
            }
            for (int32_t n = 0; n < array->InstanceCount; ++n) {
                TImageInstance instance;
                array->GetInstance(n, instance);
                if (instance.Visible)
                    transparent.Add(*array, instance.SortKey, n);
            }
        }
    if (!skipped(KIND_IMAGE))
        walkBoxed(
            Images, [](TD3DImage& image) { return image.NeedsBlending(); }, TakesAnyInOpaque, drawOpaque);
    opaque.DrawAll([&](const TObjectInfo& Info) {
        if (Info.Kind != KIND_TERRAIN) {
            RenderObjectByInfo(Info);
        } else if (TD3DTerrain* terrain = Terrains[Info.Index]) {
            SetIdentityWorld(Device);
            drawTerrain(*terrain);
        }
    });
    if (!skipped(KIND_D2DTEXT)) {
        SetIdentityWorld(Device);
        if (Has(Pass, kPassAll | kPassOpaque | kPassShadowGroup)) {
            // The texts draw as one run, ended on a text still listed; the finished ones go
            // once the run is drawn.
            bool running = false;
            std::vector<int32_t> finished;
            for (int32_t i = 0; i < D2DTexts.Count(); ++i)
                if (TD2DText* text = D2DTexts[i]) {
                    update(*text);
                    if (!running)
                        text->BeginRun();
                    running = true;
                    text->Render();
                    CountDrawn(KIND_D2DTEXT, 0);
                    if (text->Finished)
                        finished.push_back(i);
                }
            for (int32_t i = 0; running && i < D2DTexts.Count(); ++i)
                if (TD2DText* text = D2DTexts[i]) {
                    text->EndRun();
                    running = false;
                }
            for (const int32_t i : finished)
                RemoveObject(KIND_D2DTEXT, i);
        }
    }
    if (!skipped(KIND_SIMPLEOBJECT))
        walkBoxed(
            SimpleObjects, [](TSimpleObj& object) { return object.IsTransparent(); }, TakesSimple,
            [this](TSimpleObj& object, bool) { RenderObjectByInfo(object.Info); });
    if (!skipped(KIND_PARTICLESYSTEM) && Has(Pass, kPassAll | kPassTransparent))
        for (int32_t i = 0; i < ParticleSystems.Count(); ++i)
            if (TParticlesystem* particles = ParticleSystems[i]) {
                update(*particles);
                // The mirror's frustum passes through the part of it the camera sees: a system
                // outside it cannot show there. Its sphere (round the box of its last drawing)
                // holds the sprites however they turn to the reflected eye.
                if (reflecting && !IsSphereVisible(particles->BoundSphere))
                    continue;
                if (Has(Pass, kPassTransparent))
                    transparent.Collect(*particles, BoxCentre(particles->WorldBox));
                else
                    RenderObjectByInfo(particles->Info);
            }
    if (!transparent.Empty())
        DrawTransparent(transparent.Sorted());
    if (!skipped(KIND_D3DTEXT)) {
        SetIdentityWorld(Device);
        for (int32_t i = 0; i < D3DTexts.Count(); ++i)
            if (TD3DText* text = D3DTexts[i]) {
                update(*text);
                if (!Has(Pass, kPassAll | kPassOpaque))
                    continue;
                CountDrawn(KIND_D3DTEXT, text->Draw());
                if (text->Expired)
                    RemoveObject(KIND_D3DTEXT, i);
            }
    }
    Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    return true;
}

void TEngine::CountDrawn(uint8_t Kind, int32_t Primitives) {
    FrameStats.Primitives += Primitives;
    ++FrameStats.Objects;
    ++FrameStats.ObjectsByKind[Kind];
}

void TEngine::DrawTransparent(const TObjectInfoArray& Sorted) {
    // Consecutive instances of one image array are listed and drawn together.
    const TObjectInfo* open = nullptr;
    for (const TObjectInfo& entry : Sorted) {
        if (entry.Kind == KIND_IMAGEARRAY) {
            if (open && open->Index != entry.Index)
                RenderObjectByInfo(*open);
            if (TImageArray* array = ImageArrays[entry.Index])
                array->AddDrawIndex(entry.Instance);
            open = &entry;
            continue;
        }
        if (open)
            RenderObjectByInfo(*open);
        open = nullptr;
        RenderObjectByInfo(entry);
    }
    if (open)
        RenderObjectByInfo(*open);
}

bool TEngine::RenderObjectByInfo(const TObjectInfo& Info) {
    SetIdentityWorld(Device);
    switch (Info.Kind) {
    case KIND_XOBJECT:
    case KIND_MD2OBJECT:
    case KIND_IMAGE:
    case KIND_IMAGEARRAY:
    case KIND_SIMPLEOBJECT:
    case KIND_PARTICLESYSTEM:
        break;
    default:
        return false;
    }
    TRenderobject* object = GetObjectList(Info.Kind)->Object(Info.Index);
    if (!object)
        return true;
    if (const int32_t drawn = object->Draw(); drawn > 0)
        CountDrawn(Info.Kind, drawn);
    if (Info.Kind != KIND_XOBJECT && Info.Kind != KIND_MD2OBJECT && object->Expired)
        RemoveObject(Info.Kind, Info.Index);
    return true;
}

} // namespace engine
