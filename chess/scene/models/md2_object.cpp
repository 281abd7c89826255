/*
 * Puts one instance of a shared MD2 model into the scene, plays its keyframes, draws it and tests
 * rays against it. The model sits in an engine slot and is use-counted, while each object keeps
 * its own pose, frame position and blend pair. SetAnimation picks the range and mode, Update
 * advances the position through Step, and Render draws it and then refreshes the shadow mesh.
 * CastsShadow works from that mesh, so it has nothing to cast until a Render with shadows on has
 * made one.
 */
#include "md2_object.h"

#include "engine/effect_params.h"
#include "engine/engine.h"
#include "engine/global_material.h"
#include "engine/global_math.h"
#include "engine/global_mesh.h"
#include "scene/scene_device.h"

#include <algorithm>
#include <cmath>

namespace scene {

using namespace d3d;
using engine::Engine;

namespace {

// Gives nullptr once the engine is gone, so the destructor then skips DecUse.
engine::TQuakeModel* ModelSlot(int32_t index) {
    return Engine ? Engine->MD2Models[index] : nullptr;
}

} // namespace

TD3DMD2::TD3DMD2(int32_t Texture, int32_t Model, float Scale, uint8_t Group, int32_t Index)
    : engine::TD3DMD2(Index, engine::KIND_MD2OBJECT) {
    Info.Group = Group;
    TextureIndex = Texture;
    ModelIndex = Model;
    if (engine::TQuakeModel* model = ModelSlot(Model)) {
        Info.Name = model->GetName();
        // Paired with the DecUse in the destructor or in SetModel.
        model->IncUse();
    }
    SetMaterial(engine::MakeMaterialEx(
        engine::MakeColorValue(0.9f, 0.9f, 0.9f, 1.0f), engine::MakeColorValue(0.9f, 0.9f, 0.9f, 0.9f),
        engine::MakeColorValue(0.1f, 0.1f, 0.1f, 1.0f), engine::MakeColorValue(0, 0, 0, 1), 5.0f));
    this->Scale = BaseScale = D3DXVECTOR3(Scale, Scale, Scale);
    Lighting = true;
    // Needs ModelIndex set, as the box is taken from the model's triangles.
    ComputeBounds();
    UpdateMatrix();
}

TD3DMD2::~TD3DMD2() {
    if (engine::TQuakeModel* model = ModelSlot(ModelIndex))
        model->DecUse();
    ReleaseRef(ShadowMesh);
}

// The slot holds the engine's base type; an empty slot or a model of another class gives nullptr,
// which callers must test.
TQuakeModel* TD3DMD2::Model() const {
    return dynamic_cast<TQuakeModel*>(ModelSlot(ModelIndex));
}

void TD3DMD2::SetAnimation(uint8_t Mode, int32_t Repeats, float First, float Last, float Speed) {
    TQuakeModel* model = Model();
    if (!model)
        return;
    // Zero or a negative speed keeps the present one.
    if (Speed > 0)
        this->Speed = Speed;
    // Frames count from 0: 40 frames give 39, an empty model gives 0.
    const float last = float(std::max(model->FrameCount() - 1, 0));
    First = std::clamp(First, 0.0f, last);
    Last = std::clamp(Last, 0.0f, last);
    // A reversed range shrinks to one frame: First 20 and Last 5 become 5 to 5.
    First = std::min(First, Last);
    FirstFrame = First;
    LastFrame = Last;
    // Matters for the modes that keep their position below, which could otherwise start outside
    // the new range.
    if (FramePosition < First || FramePosition > Last)
        FramePosition = First;
    PlayMode = Mode;
    this->Repeats = Repeats;
    switch (Mode) {
    case MD2_STOPPED:
    case MD2_FORWARD_HOLD:
    case MD2_FORWARD_ONCE:
    case MD2_LOOP:
    case 10:
        FramePosition = First;
        PlayState = MD2_RUNNING;
        break;
    case MD2_BACKWARD_LOOP:
    case MD2_BACKWARD_ONCE:
        FramePosition = Last;
        PlayState = MD2_RUNNING;
        break;
    case MD2_PINGPONG_ONCE:
    case MD2_PINGPONG:
        FramePosition = First;
        // PlayState holds the direction of travel here, and StepPingPong does nothing unless it is
        // forward or backward.
        PlayState = MD2_FORWARD;
        break;
    default: // holding modes keep the position
        break;
    }
}

void TD3DMD2::Update() {
    engine::TD3DMD2::Update();
    if (PlayMode == MD2_STOPPED)
        return;
    // Scaled by the average frame time, so playing speed does not hang on the frame rate.
    const float s = (Engine ? Engine->AverageFrameTime : 0.0f) * Speed;
    // Cleared at each step because only the seam of a loop sets the pair; a stale one would keep
    // blending after the seam.
    BlendFrom = BlendTo = -1;
    const bool ended = Step(s);
    // A backward step can overshoot zero: 0.2 less 0.5 gives -0.3, which becomes 0 before the
    // callback sees it.
    if (FramePosition < 0)
        FramePosition = 0;
    if (OnAnimate)
        OnAnimate(ended, FramePosition);
}

bool TD3DMD2::Step(float s) {
    switch (PlayMode) {
    case MD2_FORWARD_HOLD:
    case MD2_FORWARD_ONCE:
        if (FramePosition < LastFrame) {
            FramePosition += s;
            PlayState = MD2_RUNNING;
            return false;
        }
        // Repeats are passes after the first: 2 plays the range three times.
        if (Repeats > 0) {
            FramePosition = FirstFrame;
            --Repeats;
        } else if (PlayMode == MD2_FORWARD_HOLD) {
            FramePosition = LastFrame;
            PlayState = MD2_HOLDING;
        } else {
            StopRun();
        }
        return true;
    case MD2_BACKWARD_LOOP:
        if (FramePosition > 0) { // runs on below FirstFrame to 0
            FramePosition -= s;
            PlayState = MD2_RUNNING;
            return false;
        }
        FramePosition = LastFrame;
        if (Repeats > 0)
            --Repeats;
        else
            PlayState = MD2_HOLDING;
        return true;
    case MD2_BACKWARD_ONCE:
        if (FramePosition > FirstFrame) {
            FramePosition -= s;
            PlayState = MD2_RUNNING;
            return false;
        }
        if (Repeats > 0) {
            FramePosition = LastFrame;
            --Repeats;
        } else {
            StopRun();
        }
        return true;
    case MD2_LOOP:
        FramePosition += s;
        // A loop has one extra frame of length in which the last frame blends into the first. For
        // frames 0 to 9, positions above 9 and below 10 lie in that seam.
        if (FramePosition < LastFrame + 1) {
            PlayState = MD2_RUNNING;
            if (FramePosition > LastFrame) { // across the seam
                BlendFrom = int32_t(std::trunc(LastFrame));
                BlendTo = int32_t(std::trunc(FirstFrame));
            }
            return false;
        }
        // Keeps the overshoot so the loop runs evenly: 10.3 on frames 0 to 9 becomes 10.3 - 9 - 1
        // + 0 = 0.3. The check after it catches a step too long for the range.
        FramePosition = FramePosition - LastFrame - 1 + FirstFrame;
        if (FramePosition < FirstFrame || FramePosition > LastFrame)
            FramePosition = FirstFrame;
        PlayState = MD2_WRAPPED;
        CountPassDown();
        return true;
    case MD2_PINGPONG_ONCE:
    case MD2_PINGPONG:
        return StepPingPong(s, PlayMode == MD2_PINGPONG_ONCE);
    default: // holding
        return false;
    }
}

// The position is clamped at each end and the turn comes on the following step. Turning at the top
// also returns true but uses up no repeat; only the bottom completes a round trip.
bool TD3DMD2::StepPingPong(float s, bool stopAtBottom) {
    if (PlayState == MD2_FORWARD) {
        if (FramePosition < LastFrame) {
            FramePosition = std::min(FramePosition + s, LastFrame);
            return false;
        }
        FramePosition -= s;
        PlayState = MD2_BACKWARD;
        return true;
    }
    if (PlayState != MD2_BACKWARD)
        return false;
    if (FramePosition > FirstFrame) {
        FramePosition = std::max(FramePosition - s, FirstFrame);
        return false;
    }
    if (stopAtBottom && Repeats <= 0) {
        StopRun();
        return true;
    }
    FramePosition += s;
    PlayState = MD2_FORWARD;
    CountPassDown();
    return true;
}

// Rests on frame 0, not FirstFrame. The stopped mode makes Update return before it steps or calls
// OnAnimate.
void TD3DMD2::StopRun() {
    FramePosition = 0;
    PlayState = MD2_STOPPED_END;
    PlayMode = MD2_STOPPED;
}

// Zero stops after the pass just ended, a positive count loses one, and a negative count is left
// alone, so the animation runs on without end.
void TD3DMD2::CountPassDown() {
    if (Repeats == 0)
        PlayMode = MD2_STOPPED;
    else if (Repeats > 0)
        --Repeats;
}

int32_t TD3DMD2::Render() {
    TQuakeModel* model = Model();
    if (!model || !model->CanDraw() || !Visible || !IsVisible() || !Engine || !Engine->Device)
        return -1;
    bool drawn = false;
    // When no effect can be used, drawn stays false and the fixed pipeline below takes over.
    int32_t count = UsesEffect() ? RenderWithEffect(*model, drawn) : 0;
    if (!drawn) {
        IDirect3DDevice9* device = Engine->Device;
        engine::TTexture* skin = Engine->Textures[TextureIndex];
        device->SetTexture(0, skin ? skin->Texture : nullptr); // an unusable skin draws untextured
        device->SetTransform(D3DTS_WORLD, &WorldMatrix);
        count = model->Render(Pose, BlendFrom, BlendTo, FramePosition, UseOwnMaterial ? &Material : nullptr,
                              Transparency, DrawsCoarseCopy());
    }
    UpdateShadowMesh();
    // Set after UpdateShadowMesh, which compares it with FramePosition to see whether the pose
    // moved; set earlier, the shadow would stay on the old frame.
    LastDrawnPosition = FramePosition;
    return count;
}

// Drawn separates a failure, which the caller answers with the fixed pipeline, from a draw that
// counted 0. The count adds up over the effect's passes.
int32_t TD3DMD2::RenderWithEffect(TQuakeModel& model, bool& Drawn) {
    PrepareEffectParams();
    engine::TEffectFile* file = Engine->EffectFiles[Effects.front()];
    if (!file || !file->Effect)
        return 0;
    ID3DXEffect* effect = file->Effect;
    // The record is shared engine-wide, so this object's material must be in it before the
    // parameters are applied.
    engine::EffectParams.Material = UseOwnMaterial ? Material : model.Material;
    Engine->ApplyEffectParams(engine::EffectParams, file->GetParams(), false);
    D3DXHANDLE technique = effect->GetTechniqueByName(file->GetName().c_str());
    if (!technique || FAILED(effect->SetTechnique(technique)))
        return 0;
    UINT passes = 0;
    if (FAILED(effect->Begin(&passes, 0)))
        return 0;
    int32_t count = 0;
    for (UINT pass = 0; pass < passes; ++pass) {
        if (FAILED(effect->BeginPass(pass)))
            continue;
        count += int32_t(model.DrawMesh(Pose, BlendFrom, BlendTo, FramePosition));
        effect->EndPass();
    }
    effect->End();
    Drawn = true;
    return count;
}

void TD3DMD2::UpdateShadowMesh() {
    if (!Engine->ShadowsOn || !CastShadow)
        return;
    // An animation standing still reuses its shadow mesh instead of cloning the pose each frame.
    if (std::fabs(LastDrawnPosition - FramePosition) < 0.00001f && ShadowMesh)
        return;
    ShadowDirty = true;
    ReleaseRef(ShadowMesh);
    if (!Pose.Mesh)
        return;
    // Positions in the pose's order: the model's edges (welded or not) fit the copy.
    Pose.Mesh->CloneMeshFVF(D3DXMESH_SYSTEMMEM, D3DFVF_XYZ, Engine->Device, &ShadowMesh);
}

bool TD3DMD2::CastsShadow() {
    TQuakeModel* model = Model();
    if (ModelIndex == -1 || !Visible || !CastShadow || !ShadowMesh || !model)
        return false;
    return BuildShadowVolumeFromMesh(ShadowMesh, model->ShadowEdges());
}

bool TD3DMD2::IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& U, float& V,
                           float& Distance, D3DXVECTOR3& HitPoint, uint8_t Exact, bool Force) {
    // A negative distance means no hit so far, both here and in the nearest-hit test below.
    Distance = -1;
    if (!Visible || (!Pickable && !Force))
        return false;
    D3DXVECTOR3 from, dir;
    // The ray is moved into object space, where LocalBox and the pose's vertices lie, so no vertex
    // needs transforming.
    RayToObject(From, To, from, dir);
    // From inside, the box would be hit on its far side whatever the model's shape, so the mesh
    // itself is tested.
    if (engine::PointInBox(from, LocalBox))
        Exact = 1;
    int32_t hit = 0;
    if (!Exact) {
        // Three corners make a triangle; the nearest hit in front of the start wins.
        for (size_t t = 0; t < BoxTriangles.size(); t += 3) {
            float u, v, d;
            if (D3DXIntersectTri(&BoxTriangles[t], &BoxTriangles[t + 1], &BoxTriangles[t + 2], &from, &dir,
                                 &u, &v, &d) &&
                d >= 0 && (Distance < 0 || d < Distance)) {
                Distance = d;
                U = u;
                V = v;
            }
        }
    } else if (TQuakeModel* model = Model()) {
        // The pose may lag behind an update that was not drawn yet.
        if (model->BuildMesh(Pose, BlendFrom, BlendTo, FramePosition) &&
            engine::MeshRayIntersect(Pose.Mesh, from, dir, hit, U, V, Distance) != 0)
            Distance = -1;
    }
    if (Distance > -1) {
        const D3DXVECTOR3 local = from + dir * Distance;
        D3DXVec3TransformCoord(&HitPoint, &local, &WorldMatrix);
        // Measured again in world space, because the object's scale changes lengths: 5 local units
        // at scale 2 are 10 in the world.
        Distance = engine::Vec3Length(HitPoint - From);
        return true;
    }
    return hit != 0;
}

void TD3DMD2::ComputeBounds() {
    TQuakeModel* model = Model();
    if (!model)
        return;
    engine::TTriangleArray triangles;
    model->GetTriangles(triangles, 0);
    LocalBox = {};
    if (!triangles.empty()) {
        // Starts from a real corner; growing from a zero box would pull the origin into the
        // bounds.
        LocalBox.Min = LocalBox.Max = triangles[0].Corners[0];
        for (const engine::TTriangle& t : triangles)
            for (const D3DXVECTOR3& c : t.Corners)
                engine::ExtendBox(LocalBox.Min, LocalBox.Max, c);
    }
    BuildBoxTriangles();
}

void TD3DMD2::SetHighlight(bool On) {
    Highlighted = On;
    // Back to the base material first; for On = false this is all there is to do. The lit copy
    // keeps the base specular colour and power.
    RestoreMaterial();
    if (On) {
        D3DMATERIAL9 lit = BaseMaterial;
        lit.Emissive = engine::MakeColorValue(1, 1, 1, 1);
        lit.Diffuse = engine::MakeColorValue(1, 1, 1, 1);
        lit.Ambient = engine::MakeColorValue(0.8f, 0.2f, 0.2f, 0.7f);
        SetCurrentMaterial(lit);
    }
}

void TD3DMD2::SetModel(int32_t Index) {
    engine::TQuakeModel* next = ModelSlot(Index);
    // An empty slot leaves the present model and its use count untouched.
    if (!next)
        return;
    if (engine::TQuakeModel* old = ModelSlot(ModelIndex))
        old->DecUse();
    ModelIndex = Index;
    // The pose was made from the old model's geometry, so it must not outlive the change.
    Pose.Reset();
    next->IncUse();
    // The new model has not yet been told whether this object's maps need tangents.
    TangentsFollowMaps();
    ComputeBounds();
    UpdateMatrix();
}

void TD3DMD2::SetOrientation(const D3DXMATRIX& M) {
    RotationMatrix = M;
    UpdateMatrix();
}

void TD3DMD2::TangentsFollowMaps() {
    if (TQuakeModel* model = Model())
        model->SetNeedsTangents(HasNormalMap || HasHeightMap);
}

bool TD3DMD2::SetNormalMap(int32_t Index) {
    // The base call comes first, so that TangentsFollowMaps reads the map flags as they stand
    // after the change.
    const bool set = engine::TD3DMD2::SetNormalMap(Index);
    TangentsFollowMaps();
    return set;
}

void TD3DMD2::SetNormalMapByName(const std::string& Name) {
    engine::TD3DMD2::SetNormalMapByName(Name);
    TangentsFollowMaps();
}

} // namespace scene
