// Ray queries over the scene: the sorted hit list, the mouse pick, pick rays and the ground
// height under a point.
#include "engine.h"
#include "global_math.h"

#include <algorithm>

namespace engine {
namespace {

// Kind is a bit number here, not a mask, and must stay below 32 for the shift to be defined.
bool InMask(uint32_t Mask, uint8_t Kind) {
    return (Mask >> Kind) & 1u;
}

// What the walks over the render lists share: used slots from index 0, the one excluded slot
// left out.
template <class T, class F>
void WalkList(const TObjectList<T>& List, uint8_t Kind, int32_t ExcludeIndex, uint8_t ExcludeKind, F Test) {
    // Count is read again on each turn, and empty slots are passed over. An ExcludeIndex of -1
    // matches no slot, so nothing is left out whatever ExcludeKind says.
    for (int32_t i = 0; i < List.Count(); ++i)
        if (T* object = List[i]; object && !(Kind == ExcludeKind && i == ExcludeIndex))
            Test(*object, i);
}

// Groups holds one bit for each group from 0 to 7; a higher group number is in no set. In
// GetHeightBelow such an object therefore fails a nonzero RequiredGroups but is never dropped by
// ExcludedGroups.
bool InGroups(uint8_t Groups, uint8_t Group) {
    return Group <= 7 && ((Groups >> Group) & 1u);
}

} // namespace

// Tests the ray against each kind selected in Mask and gathers the hits in CollisionHits, which
// stays filled afterwards for the caller to read. HitPoint and FrontPoint are written only when
// something was hit.
bool TEngine::RayCollision(uint32_t Mask, const D3DXVECTOR3& From, const D3DXVECTOR3& To,
                           D3DXVECTOR3& HitPoint, D3DXVECTOR3& FrontPoint, float MaxDist, uint8_t SkipBoxTest,
                           bool IncludeAll, int16_t ExcludeIndex, uint8_t ExcludeKind) {
    CollisionHits.clear();
    // IncludeAll lifts the Pickable condition only; an object that is not Visible still fails.
    auto selectable = [IncludeAll](TRenderobject& o) { return o.Visible && (o.Pickable || IncludeAll); };
    auto record = [&](TRenderobject* Object, TCollisionInfo Hit, bool Front) {
        if (Object)
            Object->GetObjectInfo(Hit.Info);
        // Only the image test yields a front point of its own; the other kinds repeat the hit
        // point, so a reader can use FrontPoint without asking for the kind.
        if (!Front)
            Hit.FrontPoint = Hit.HitPoint;
        Hit.RayFrom = From;
        Hit.RayTo = To;
        AddCollisionHit(CollisionHits, Hit);
    };
    // Walks one kind when Mask selects it.
    auto walk = [&](const auto& List, uint8_t Kind, auto Test) {
        if (InMask(Mask, Kind))
            WalkList(List, Kind, ExcludeIndex, ExcludeKind, Test);
    };
    float u = 0, v = 0;
    // Terrains and X objects must be hit nearer than MaxDist, while the kinds below may also lie
    // exactly at it: with MaxDist 100, a distance of 100 is dropped here but kept for an image.
    walk(Terrains, KIND_TERRAIN, [&](TD3DTerrain& o, int32_t) {
        TCollisionInfo hit;
        if (selectable(o) &&
            o.IntersectRay(From, To, u, v, hit.Distance, hit.HitPoint, hit.Cell.X, hit.Cell.Y) &&
            hit.Distance < MaxDist)
            record(&o, hit, false);
    });
    walk(XObjects, KIND_XOBJECT, [&](TD3DObject& o, int32_t) {
        TCollisionInfo hit;
        if (selectable(o) &&
            o.IntersectRay(From, To, u, v, hit.Distance, hit.HitPoint, hit.FrameIndex, SkipBoxTest) &&
            hit.Distance < MaxDist)
            record(&o, hit, false);
    });
    auto image = [&](TD3DImage& o, bool Condition) {
        TCollisionInfo hit;
        if (Condition &&
            o.IntersectRay(From, To, u, v, hit.Distance, hit.HitPoint, hit.FrontPoint, hit.Flag) &&
            hit.Distance <= MaxDist)
            record(&o, hit, true);
    };
    walk(Images, KIND_IMAGE, [&](TD3DImage& o, int32_t) { image(o, selectable(o)); });
    auto boxTest = [&](TRenderobject& o, int32_t) {
        TCollisionInfo hit;
        if (selectable(o) && o.RayIntersect(From, To, hit.Distance) && hit.Distance <= MaxDist)
            record(&o, hit, false);
    };
    walk(ImageArrays, KIND_IMAGEARRAY, boxTest);
    auto meshLike = [&](auto& o, int32_t) {
        TCollisionInfo hit;
        if (selectable(o) && o.IntersectRay(From, To, u, v, hit.Distance, hit.HitPoint, SkipBoxTest, false) &&
            hit.Distance <= MaxDist)
            record(&o, hit, false);
    };
    walk(MD2Objects, KIND_MD2OBJECT, meshLike);
    // Texts share the image test but pass true as its condition, so neither Visible nor Pickable
    // is consulted for them.
    walk(D3DTexts, KIND_D3DTEXT, [&](TD3DText& o, int32_t) { image(o, true); });
    walk(SimpleObjects, KIND_SIMPLEOBJECT, meshLike);
    walk(Waters, KIND_WATER, [&](TD3DWater& o, int32_t Index) {
        TCollisionInfo hit;
        if (o.IntersectRay(From, To, u, v, hit.Distance, hit.HitPoint, SkipBoxTest, false) &&
            hit.Distance <= MaxDist) {
            // Waters are recorded with a null object, so kind and index are filled in by hand;
            // record would otherwise take them from GetObjectInfo.
            hit.Info.Kind = KIND_WATER;
            hit.Info.Index = Index;
            record(nullptr, hit, false);
        }
    });
    walk(ParticleSystems, KIND_PARTICLESYSTEM, boxTest);
    if (CollisionHits.empty())
        return false;
    HitPoint = CollisionHits.front().HitPoint;
    FrontPoint = CollisionHits.front().FrontPoint;
    return true;
}

// Casts a ray through the mouse position and reports the nearest hit. When it returns false,
// LastPick still holds the previous pick.
bool TEngine::PickAt(bool IncludeAll) {
    if (!Direct3DAvailable || PickInProgress)
        return false;
    d3d::D3DVIEWPORT9 view{};
    GetViewport(view);
    const vcl::TPoint cursor{MouseState.X, MouseState.Y};
    if (cursor.X < 0 || cursor.X > int32_t(view.Width) || cursor.Y < 0 || cursor.Y > int32_t(view.Height))
        return false;
    bool result = false;
    // A handler called below that asks for another pick gets false at once, so the hit list it was
    // handed is not refilled under it. Any new exit after this line must reset the flag, or later
    // picks are all refused.
    PickInProgress = true;
    D3DXVECTOR3 from, to, hitPoint, frontPoint;
    if (PickRayMode == 0)
        ScreenToRay(cursor, from, to);
    else
        ScreenToRayOrtho(cursor, from, to);
    // The result is ignored because the hits are read from CollisionHits; index -1 excludes
    // nothing.
    RayCollision(PickMask, from, to, hitPoint, frontPoint, 10000.0f, 1, IncludeAll, -1, 0);
    if (!CollisionHits.empty()) {
        // The first of the nearest: the list is sorted with equal distances in the order found.
        if (OnPick)
            OnPick(CollisionHits.front());
        result = true;
        // Set after OnPick has run, so that handler still sees the previous pick in LastPick,
        // while OnCollisionList sees the new one.
        LastPick = CollisionHits.front();
        if (DebugMode && MouseState.Middle && SceneEditor) {
            SceneEditor->SelectedId = LastPick.Info.Id;
            SceneEditor->ShowPickedObject();
        }
        if (OnCollisionList)
            OnCollisionList(CollisionHits);
    }
    CollisionHits.clear();
    PickInProgress = false;
    return result;
}

// Unprojects the same screen point twice, changing only the viewport's depth range, to get one
// point near the eye and one on the far plane. Without a device the matrices stored last are used.
void TEngine::ScreenToRay(const vcl::TPoint& P, D3DXVECTOR3& Origin, D3DXVECTOR3& Target) {
    if (Device) {
        Device->GetTransform(d3d::D3DTS_VIEW, &ViewMatrix);
        Device->GetTransform(d3d::D3DTS_PROJECTION, &ProjectionMatrix);
    }
    d3d::D3DVIEWPORT9 viewport{};
    GetViewport(viewport);
    // Unprojecting maps depth z to (z - MinZ) / (MaxZ - MinZ). A MinZ of 1 would make the second
    // call below, where MaxZ is 1, divide zero by zero.
    viewport.MinZ = NearPlane == 1.0f ? 0.95f : NearPlane;
    viewport.MaxZ = FarPlane;
    D3DXMATRIX world;
    d3d::D3DXMatrixIdentity(&world);
    const D3DXVECTOR3 screen(float(P.X), float(P.Y), 1.0f);
    // With MinZ 0.95 and MaxZ 1000, depth 1 maps to 0.05 / 999.05, about 0.00005, which is almost
    // on the near plane.
    d3d::D3DXVec3Unproject(&Origin, &screen, &viewport, &ProjectionMatrix, &ViewMatrix, &world);
    // Depth 1 now equals MaxZ and maps to 1, the far plane.
    viewport.MaxZ = 1.0f;
    d3d::D3DXVec3Unproject(&Target, &screen, &viewport, &ProjectionMatrix, &ViewMatrix, &world);
}

// Builds the ray from the eye through the pixel by way of the inverse view matrix, so rays of
// different pixels spread out from one point.
void TEngine::ScreenToRayOrtho(const vcl::TPoint& P, D3DXVECTOR3& Origin, D3DXVECTOR3& Target) {
    if (Device) {
        Device->GetTransform(d3d::D3DTS_VIEW, &ViewMatrix);
        Device->GetTransform(d3d::D3DTS_PROJECTION, &ProjectionMatrix);
    }
    d3d::D3DVIEWPORT9 viewport{};
    GetViewport(viewport);
    // At least 1, so that an empty viewport does not divide by zero below.
    const float w = std::max(float(viewport.Width), 1.0f), h = std::max(float(viewport.Height), 1.0f);
    // Pixel to view space at depth 1: in a viewport 800 wide, X 600 gives 2 * 600 / 800 - 1 = 0.5,
    // then divided by the projection's horizontal scale. Y is negated because screen rows count
    // downwards.
    const float x = (2 * P.X / w - 1) / ProjectionMatrix._11;
    const float y = -(2 * P.Y / h - 1) / ProjectionMatrix._22;
    D3DXMATRIX m;
    d3d::D3DXMatrixInverse(&m, nullptr, &ViewMatrix);
    D3DXVECTOR3 direction(x * m._11 + y * m._21 + m._31, x * m._12 + y * m._22 + m._32,
                          x * m._13 + y * m._23 + m._33);
    d3d::D3DXVec3Normalize(&direction, &direction);
    // The fourth row of the inverse view is the eye position. NearPlane is measured along the ray,
    // so the target ends up NearPlane + FarPlane from the eye.
    Origin = D3DXVECTOR3(m._41, m._42, m._43) + direction * NearPlane;
    Target = Origin + direction * FarPlane;
}

// Finds the highest surface at X, Z among terrains, X objects and MD2 objects; other kinds in Mask
// have no effect. The caller's own height plays no part, so a roof overhead wins over the floor.
bool TEngine::GetHeightBelow(float& Height, uint32_t Mask, float X, float Z, uint8_t RequiredGroups,
                             uint8_t ExcludedGroups) {
    if (Mask == 0)
        Mask = 1u << 26;
    // A vertical ray for the meshes; terrains are asked for their height directly.
    const D3DXVECTOR3 from(X, 1000, Z), to(X, -1000, Z);
    float best = 0;
    bool found = false;
    auto consider = [&](TRenderobject& o) {
        // The footprint of the world box is checked first, sparing the ray test for objects that
        // do not lie over the point. Visible is not asked, so hidden objects count if Pickable.
        const TFloatRect above{o.WorldBox.Max.x, o.WorldBox.Min.x, o.WorldBox.Max.z, o.WorldBox.Min.z};
        return PointInRectF(X, Z, above) && (RequiredGroups == 0 || InGroups(RequiredGroups, o.Info.Group)) &&
               !(ExcludedGroups != 0 && InGroups(ExcludedGroups, o.Info.Group)) && o.Pickable;
    };
    auto take = [&](float H) {
        // The first height is taken even when below the initial 0: heights -5 and then -3 give -3,
        // not 0.
        if (!found || H > best)
            best = H;
        found = true;
    };
    const bool all = InMask(Mask, 26);
    float u, v, distance, height;
    D3DXVECTOR3 hit;
    if (all || InMask(Mask, KIND_TERRAIN))
        WalkList(Terrains, KIND_TERRAIN, -1, 0, [&](TD3DTerrain& o, int32_t) {
            if (consider(o) && o.GetHeight(height, X, Z))
                take(height);
        });
    if (all || InMask(Mask, KIND_XOBJECT))
        WalkList(XObjects, KIND_XOBJECT, -1, 0, [&](TD3DObject& o, int32_t) {
            int32_t frame;
            if (consider(o) && o.IntersectRay(from, to, u, v, distance, hit, frame, 1))
                take(hit.y);
        });
    if (all || InMask(Mask, KIND_MD2OBJECT))
        WalkList(MD2Objects, KIND_MD2OBJECT, -1, 0, [&](TD3DMD2& o, int32_t) {
            if (consider(o) && o.IntersectRay(from, to, u, v, distance, hit, 1, false))
                take(hit.y);
        });
    // Written even when nothing was found, as 0; only the return value tells that from ground at
    // height 0.
    Height = best;
    return found;
}

// Returns 0 when nothing lies at the point, so a caller that must tell this from ground at 0 needs
// GetHeightBelow. The groups and coordinates come in a different order there.
float TEngine::GetHeightAt(uint32_t Mask, uint8_t RequiredGroups, float X, float Z, uint8_t ExcludedGroups) {
    float height = 0;
    GetHeightBelow(height, Mask, X, Z, RequiredGroups, ExcludedGroups);
    return height;
}

int32_t TEngine::CountObjects(uint8_t Kind) {
    auto used = [](const auto& List) {
        int32_t n = 0;
        List.ForEachUsed([&n](const auto&) { return ++n, true; });
        return n;
    };
    switch (Kind) {
    case KIND_XOBJECT:
        return used(XObjects);
    case KIND_MD2OBJECT:
        return used(MD2Objects);
    case KIND_SPRITE:
        // The fade sprite is held outside the list and is added separately.
        return used(Sprites) + (FadeSprite ? 1 : 0);
    case KIND_IMAGE:
        return used(Images);
    case KIND_D3DTEXT:
        return used(D3DTexts);
    case KIND_PARTICLESYSTEM:
        return used(ParticleSystems);
    case KIND_TEXTURE:
        return used(Textures);
    case KIND_XFILE:
        return used(XFiles);
    case KIND_MD2MODEL:
        return used(MD2Models);
    case KIND_SOUND:
        return used(Sounds);
    default:
        return 0; // sprites (3) have no list yet
    }
}

} // namespace engine
