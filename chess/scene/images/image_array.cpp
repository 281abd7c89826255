// TImageArray: construction, placement of the billboards, the buffers, settings and the
// debug cubes. The per-frame sway and fade and the drawing are in image_array_frame.cpp.
#include "image_array.h"

#include "colour_value.h"
#include "engine/engine.h"
#include "engine/global_material.h"
#include "engine/scene_factories.h"
#include "engine/scene_random.h"
#include "os/log.h"
#include "scene/scene_device.h"

#include <numbers>

namespace scene {
namespace {

using namespace d3d;

constexpr float kArrayMaterialPower = 50;
constexpr uint32_t kGroundMask = 0x4000000;
constexpr D3DCOLOR kBoundsColour = 0xFFFFFF00;
constexpr int32_t kVerticesPerBillboard = 4;
constexpr int32_t kIndicesPerBillboard = 6;
// Vertices are numbered from 0, so 65536 of them (16384 billboards) end at index 65535, the last a
// 16-bit index holds.
constexpr uint32_t kLargest16BitVertexCount = 65536;

float Random() {
    return engine::SceneRandom().Uniform();
}

} // namespace

// The order matters: the material is set before BuildInstances copies it to the sprite, and the
// members BuildInstances reads are filled by then. As a virtual call in a constructor it runs this
// class's version, not an override.
TImageArray::TImageArray(int32_t Index, const D3DXVECTOR3& AreaMin, const D3DXVECTOR3& AreaMax,
                         const D3DXVECTOR3& SwayVelocity, int32_t CountX, int32_t CountZ,
                         const D3DXVECTOR2& Size, uint8_t Flags, const std::string& TextureName,
                         D3DCOLOR Color, float FadeRange)
    : engine::TImageArray(Index, engine::KIND_IMAGEARRAY), AreaMin(AreaMin), AreaMax(AreaMax),
      SwayVelocity(SwayVelocity), CountX(CountX), CountZ(CountZ), Color(ARGBToColorValue(Color)),
      Flags(Flags), SizeX(Size.x), SizeY(Size.y), FadeRange(FadeRange) {
    Position = (AreaMin + AreaMax) * 0.5f;
    Transparent = true;
    Lighting = (Flags & ARRAY_UNLIT) == 0;
    // The parameter Color hides the member of that name, so this-> is needed to pass the converted
    // floating-point colour.
    SetMaterialColor(this->Color, 1);
    if (engine::Engine)
        TextureIndex = engine::Engine->GetTexture(TextureName, false, -1);
    BuildInstances();
}

// The debug cubes go before the instances are cleared, because their object numbers are kept in
// the instances.
TImageArray::~TImageArray() {
    Sprite.reset();
    RemoveInstanceBounds();
    Instances.clear();
    DrawList.clear();
    ReleaseBuffers();
}

// Specular becomes a grey highlight colour: 0.4 gives (0.4, 0.4, 0.4, 1). The constructor passes
// 1, SetColor 0.4.
void TImageArray::SetMaterialColor(const D3DCOLORVALUE& C, float Specular) {
    const D3DMATERIAL9 m =
        engine::MakeMaterialEx(C, C, engine::MakeColorValue(Specular, Specular, Specular, 1),
                               engine::MakeColorValue(0, 0, 0, 1), kArrayMaterialPower);
    SetMaterial(m);
}

// ---- placement

bool TImageArray::PlaceOnGround(D3DXVECTOR3& P) const {
    // Sets only P.y. On false the height is left as it was and BuildInstances does not place the
    // billboard.
    engine::TEngine* eng = engine::Engine;
    if (!eng)
        return false;
    if (Flags & ARRAY_ON_TERRAIN) {
        const int32_t terrain = eng->FindTerrainAt(P.x, P.z);
        // No terrain at this point counts as success: the billboard stands at the lower height of
        // the area and nothing else is searched.
        if (terrain < 0) {
            P.y = AreaMin.y;
            return true;
        }
        engine::TD3DTerrain* t = eng->Terrains[terrain];
        float height = 0;
        // A terrain that gives no height fails the placement; the search below the point is used
        // only without ARRAY_ON_TERRAIN.
        if (!t || !t->GetHeight(height, P.x, P.z))
            return false;
        P.y = height;
        return true;
    }
    float height = 0;
    if (!eng->GetHeightBelow(height, kGroundMask, P.x, P.z, 0, 0))
        return false;
    P.y = height;
    return true;
}

// The one sprite serves as a calculator for all billboards, so its placement afterwards is that of
// the last instance handled. Its Billboard mode takes part too, which UpdateInstance uses to turn
// billboards to the camera.
void TImageArray::TakeSpriteMatrices(TImageInstance& Instance) {
    Sprite->Position = Instance.Position;
    Sprite->Rotation = Instance.Rotation;
    Sprite->Scale = Instance.Scale;
    Sprite->UpdateMatrix();
    Instance.World = Sprite->WorldMatrix;
    Instance.InverseWorld = Sprite->InvWorldMatrix;
}

// Takes two random numbers, the turn about the vertical axis first and then the size; changing
// their order changes the scene a given random sequence produces.
void TImageArray::PlaceInstance(TImageInstance& Instance, const D3DXVECTOR3& P) {
    Instance.Position = P;
    Instance.Rotation = {0, Random() * 2 * std::numbers::pi_v<float>, 0};
    // One factor serves width and height, so the proportions stay. A random 0.25 gives 0.9, and a
    // SizeX of 2 then becomes 1.8.
    const float s = 0.8f + Random() * 0.4f;
    Instance.Scale = {s * SizeX, s * SizeY, 1};
    TakeSpriteMatrices(Instance);
    // Corners 0 and 2 keep zero velocity, which holds the foot of the billboard in place.
    Instance.CornerVelocity[1] = Instance.CornerVelocity[3] = SwayVelocity;
    Instance.Color = Color;
    Instance.FaceCamera = (Flags & ARRAY_FACE_CAMERA) != 0;
}

// The sprite must exist before the loop, since PlaceInstance takes its matrices from it, and the
// buffers come last because they need every World matrix.
void TImageArray::BuildInstances() {
    Sprite.reset();
    RemoveInstanceBounds();
    Instances.clear();
    const D3DXVECTOR3 zero(0, 0, 0);
    Sprite =
        std::make_unique<TD3DImage>(-1, 1, 1, zero, zero, 0, (Flags & ARRAY_UNLIT) == 0, true, BILLBOARD_NONE,
                                    0xFFFFFFFF, BLEND_ALPHA, ALIGN_ABOVE, engine::KIND_IMAGE);
    Sprite->Pickable = false;
    Sprite->UpdateAtOnce = false;
    Sprite->SetMaterial(Material);
    // The first and last columns lie on the edges of the area: from 0 to 10 with CountX 5 the step
    // is 2.5. A single column has step 0, which avoids dividing by zero and puts it at AreaMin.
    const float dx = CountX >= 2 ? (AreaMax.x - AreaMin.x) / float(CountX - 1) : 0;
    const float dz = CountZ >= 2 ? (AreaMax.z - AreaMin.z) / float(CountZ - 1) : 0;
    for (int32_t j = 0; j < CountX; ++j)
        for (int32_t k = 0; k < CountZ; ++k) {
            // The record is added before the ground is known, so a failed lookup still takes up an
            // index and the array has CountX times CountZ entries.
            TImageInstance& instance = Instances.emplace_back();
            D3DXVECTOR3 p = AreaMin + D3DXVECTOR3(float(j) * dx, 0, float(k) * dz);
            // The counts then only give the number of billboards. The grid position in x and z is
            // replaced, and two more random numbers are used per billboard, before those of
            // PlaceInstance.
            if (Flags & ARRAY_RANDOM) {
                p.x = AreaMin.x + Random() * (AreaMax.x - AreaMin.x);
                p.z = AreaMin.z + Random() * (AreaMax.z - AreaMin.z);
            }
            if (PlaceOnGround(p))
                PlaceInstance(instance, p);
        }
    InstanceCount = int32_t(Instances.size());
    BuildBuffers();
}

// ---- buffers

void TImageArray::ReleaseBuffers() {
    ReleaseRef(VertexBuffer);
    ReleaseRef(IndexBuffer);
}

// Billboard i owns vertices 4i to 4i + 3 and room for six indices. The vertices are made afresh
// from the sprite's corners, so any sway gathered so far is dropped.
void TImageArray::BuildBuffers() {
    ReleaseBuffers();
    IndexCount = 0;
    MinIndex = 0;
    IDirect3DDevice9* device = Device();
    const uint32_t n = uint32_t(Instances.size());
    if (!device || n == 0)
        return;
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    const uint32_t vertexCount = n * kVerticesPerBillboard;
    // More vertices than 16-bit indices reach take 32-bit ones whatever the device says.
    IndexSize =
        caps.MaxVertexIndex >= kLargest16BitVertexCount || vertexCount > kLargest16BitVertexCount ? 4 : 2;
    // Managed buffers survive a device reset, so OnLostDevice and OnResetDevice need not rebuild
    // them.
    if (FAILED(device->CreateVertexBuffer(vertexCount * sizeof(engine::TVertexNormColTex), D3DUSAGE_WRITEONLY,
                                          engine::FVF_VertexNormColTex, D3DPOOL_MANAGED, &VertexBuffer)) ||
        FAILED(device->CreateIndexBuffer(n * kIndicesPerBillboard * uint32_t(IndexSize), D3DUSAGE_WRITEONLY,
                                         IndexSize == 4 ? D3DFMT_INDEX32 : D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                         &IndexBuffer))) {
        os::Log("Image array " + std::to_string(Info.Index) + ": its buffers could not be made");
        ReleaseBuffers();
        return;
    }
    void* data = nullptr;
    if (FAILED(VertexBuffer->Lock(0, 0, &data, 0))) {
        ReleaseBuffers();
        return;
    }
    auto* v = static_cast<engine::TVertexNormColTex*>(data);
    for (TImageInstance& instance : Instances) {
        // Normal, colour and texture coordinates are copied from the sprite; only the position is
        // changed, from the sprite's space to world space.
        for (size_t c = 0; c < 4; ++c, ++v) {
            *v = Sprite->Vertices[c];
            const D3DXVECTOR3 model(v->X, v->Y, v->Z);
            D3DXVECTOR3 world;
            D3DXVec3TransformCoord(&world, &model, &instance.World);
            v->X = world.x, v->Y = world.y, v->Z = world.z;
        }
        instance.InView = true;
        // Every billboard is listed for the moment so that FillDrawIndexes writes a complete index
        // buffer. The list is then emptied, but IndexCount stays at six per billboard until the
        // next update or fill.
        DrawList.push_back(int32_t(&instance - Instances.data()));
    }
    VertexBuffer->Unlock();
    FillDrawIndexes();
    DrawList.clear();
}

// ---- the engine's transparent pass

const TImageInstance& TImageArray::Instance(int32_t Index) const {
    // A static object, so the returned reference stays valid. Its InView is false, so GetInstance
    // reports an unknown index as not visible.
    static const TImageInstance none{};
    return Index >= 0 && Index < int32_t(Instances.size()) ? Instances[size_t(Index)] : none;
}

void TImageArray::GetInstance(int32_t Index, engine::TImageInstance& Out) {
    const TImageInstance& instance = Instance(Index);
    Out.Visible = instance.InView;
    // The squared distance sorts in the same order as the distance itself and saves a square root.
    Out.SortKey = instance.CameraDistanceSq;
}

// The order of the calls becomes the drawing order. The index buffer has room for each billboard
// once, so a caller must not list one twice before the list is cleared.
void TImageArray::AddDrawIndex(int32_t InstanceIndex) {
    if (InstanceIndex >= 0 && InstanceIndex < int32_t(Instances.size()))
        DrawList.push_back(InstanceIndex);
}

void TImageArray::TransformByInstance(int32_t Index, D3DXVECTOR3& V) const {
    const D3DXVECTOR3 in = V;
    D3DXVec3TransformCoord(&V, &in, &Instance(Index).World);
}

// Leaves IndexCount at 0 when there is nothing to list or the lock fails, so the draw that follows
// is skipped.
void TImageArray::FillDrawIndexes() {
    IndexCount = 0;
    MinIndex = 0;
    if (!IndexBuffer || DrawList.empty())
        return;
    void* data = nullptr;
    if (FAILED(IndexBuffer->Lock(0, 0, &data, 0)))
        return;
    // Starts one past the last vertex so that the first listed billboard lowers it.
    MinIndex = int32_t(Instances.size()) * kVerticesPerBillboard;
    for (const int32_t c : DrawList) {
        const uint32_t base = uint32_t(c) * kVerticesPerBillboard;
        // Billboard 3 has base 12 and gives the triangles 12, 13, 14 and 15, 14, 13. They share
        // the edge 13-14 and wind the same way, so culling treats both alike.
        const std::array<uint32_t, 6> quad{base, base + 1, base + 2, base + 3, base + 2, base + 1};
        for (size_t i = 0; i < quad.size(); ++i) {
            // The narrowing below loses nothing, because BuildBuffers picks 2-byte indices only
            // when every vertex number fits in 16 bits.
            if (IndexSize == 4)
                static_cast<uint32_t*>(data)[size_t(IndexCount) + i] = quad[i];
            else
                static_cast<uint16_t*>(data)[size_t(IndexCount) + i] = uint16_t(quad[i]);
        }
        IndexCount += kIndicesPerBillboard;
        MinIndex = std::min(MinIndex, int32_t(base));
    }
    IndexBuffer->Unlock();
}

// ---- settings

void TImageArray::SetImageSize(float LimitX, float LimitZ) {
    SwayLimitX = LimitX;
    SwayLimitZ = LimitZ;
}

// Also undoes the changes of direction BounceSway has made: all upper corners start again in the
// direction of V.
void TImageArray::SetSwayVelocity(const D3DXVECTOR3& V) {
    SwayVelocity = V;
    for (TImageInstance& instance : Instances)
        instance.CornerVelocity[1] = instance.CornerVelocity[3] = V;
}

void TImageArray::SetBillboardSize(const D3DXVECTOR2& Size) {
    SizeX = Size.x;
    SizeY = Size.y;
    // Position and rotation are kept; only the scale and the matrices that follow from it are new.
    for (TImageInstance& instance : Instances) {
        const float s = 0.8f + Random() * 0.4f;
        instance.Scale = {s * SizeX, s * SizeY, 1};
        TakeSpriteMatrices(instance);
    }
    BuildBuffers();
}

// The alpha does reach the billboards at the next update, as UpdateInstance takes it from Color;
// red, green and blue stay as stored in each instance.
void TImageArray::SetColor(const D3DCOLORVALUE& C) {
    Color = C;
    SetMaterialColor(C, 0.4f);
}

// Kept only in the sprite; UpdateInstance writes it into the vertices, so it shows after the next
// update.
void TImageArray::SetTextureRepeat(float U, float V) {
    if (Sprite)
        Sprite->SetTextureRepeat(U, V);
}

void TImageArray::SetTexture(int32_t Index) {
    engine::TImageArray::SetTexture(Index);
    if (Sprite)
        Sprite->SetTexture(Index);
}

void TImageArray::SetWireframe(bool On) {
    engine::TImageArray::SetWireframe(On);
    if (Sprite)
        Sprite->SetWireframe(On);
}

// The sprite has to follow, because Render asks the sprite's Lighting whether to set the material.
void TImageArray::SetArrayLighting(bool On) {
    SetLighting(On);
    if (Sprite)
        Sprite->SetLighting(On);
}

void TImageArray::ClearEffects() {
    engine::TImageArray::ClearEffects();
    if (Sprite)
        Sprite->ClearEffects();
}

HRESULT TImageArray::OnLostDevice() {
    return Sprite ? Sprite->OnLostDevice() : 0;
}

HRESULT TImageArray::OnResetDevice() {
    return Sprite ? Sprite->OnResetDevice() : 0;
}

TImageArray::TParameters TImageArray::GetParameters() const {
    return {AreaMin,
            AreaMax,
            SwayVelocity,
            D3DXVECTOR2(SizeX, SizeY),
            CountX,
            CountZ,
            Sprite ? Sprite->TextureRepeatU : 1,
            Sprite ? Sprite->TextureRepeatV : 1,
            Flags,
            Color,
            SwayLimitX,
            SwayLimitZ};
}

// ---- debug cubes

void TImageArray::RemoveInstanceBounds() {
    // The number is reset even without an engine, so a second call finds nothing to remove.
    for (TImageInstance& instance : Instances)
        if (instance.BoundsObject >= 0) {
            if (engine::Engine)
                engine::Engine->RemoveObject(engine::KIND_SIMPLEOBJECT, instance.BoundsObject);
            instance.BoundsObject = -1;
        }
}

void TImageArray::ShowInstanceBounds(bool Show) {
    // Old cubes go first, so calling this again with Show does not leave two cubes on a billboard.
    RemoveInstanceBounds();
    ShowBounds = Show;
    engine::TEngine* eng = engine::Engine;
    if (!Show || !eng)
        return;
    const D3DXVECTOR3 zero(0, 0, 0);
    for (TImageInstance& instance : Instances) {
        // The cube is made without extent and gets its size from the box below; UpdateInstances
        // later refits it as the billboard sways.
        instance.BoundsObject = eng->CreateCube(zero, zero, zero, kBoundsColour, false);
        engine::TSimpleObj* cube = eng->SimpleObjects[instance.BoundsObject];
        if (!cube) {
            // Marks the billboard as having no cube, so later updates and removals pass it by.
            instance.BoundsObject = -1;
            continue;
        }
        cube->CastShadow = false;
        cube->Pickable = false;
        cube->SetLighting(false);
        if (const auto& fit = engine::SceneFactories().FitSimpleObjToBoxRec)
            fit(cube, instance.Box);
    }
}

} // namespace scene
