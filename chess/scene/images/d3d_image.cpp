// TD3DImage: construction, animations, colour and blending, state blocks, matrix, drawing
// and ray tests. The per-frame update is in d3d_image_update.cpp.
#include "d3d_image.h"

#include "colour_value.h"
#include "engine/effect_params.h"
#include "engine/engine.h"
#include "engine/global_material.h"
#include "engine/global_math.h"
#include "engine_texture.h"
#include "os/log.h"
#include "scene/scene_device.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace scene {
namespace {

using namespace d3d;

// The limit keeps every index within 0 to 127, the range of the int8_t that SelectAnimation takes.
constexpr int32_t kMaxAnimations = 128;
constexpr int32_t kQuadPrimitives = 2;
// Render returns this and stores it in PrimitiveCount; a result of 0 means that nothing was drawn.
constexpr int32_t kDrawnQuad = 4;
constexpr DWORD kAlphaReference = 8;
constexpr float kMaterialPower = 50;

// Lower-left corner of the unit quad by alignment.
void QuadOrigin(uint8_t Alignment, float& X0, float& Y0) {
    // The quad has sides of 1 and grows right and up from this corner. ALIGN_LEFT gives x from -1
    // to 0, so the image lies left of its position; ALIGN_ABOVE gives y from 0 to 1. An unknown
    // value centres the quad.
    switch (Alignment) {
    case ALIGN_LEFT:
        X0 = -1, Y0 = -0.5f;
        break;
    case ALIGN_RIGHT:
        X0 = 0, Y0 = -0.5f;
        break;
    case ALIGN_ABOVE:
        X0 = -0.5f, Y0 = 0;
        break;
    case ALIGN_BELOW:
        X0 = -0.5f, Y0 = -1;
        break;
    default:
        X0 = -0.5f, Y0 = -0.5f;
        break;
    }
}

bool InRange(int32_t Value, int32_t Low, int32_t High) {
    return Value >= Low && Value <= High;
}

// The states of a blend mode; recorded once for the block that restores them and once for
// the block that applies them.
void RecordBlendStates(IDirect3DDevice9& Device, uint8_t Mode) {
    Device.SetTexture(0, nullptr);
    Device.SetTexture(1, nullptr);
    // Source times one plus target times zero replaces what is there. The early return leaves
    // alpha test, stencil, texture stages and samplers out of the blocks, so an opaque image uses
    // the caller's.
    if (Mode == BLEND_OPAQUE) {
        Device.SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        Device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        Device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        return;
    }
    Device.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // At stage 0 the current colour is the vertex colour, so the alpha is the texture's times the
    // vertex's.
    Device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    Device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    Device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    if (Mode == BLEND_ALPHA) {
        Device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        Device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        Device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        Device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        Device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    } else if (Mode == BLEND_ADDITIVE) {
        // The source is added in full, so black leaves the target as it was. A mode that is
        // neither alpha nor additive records no blend factors and takes the caller's.
        Device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        Device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    }
    Device.SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    Device.SetRenderState(D3DRS_ALPHAREF, kAlphaReference);
    Device.SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    Device.SetRenderState(D3DRS_STENCILENABLE, FALSE);
    for (DWORD stage = 0; stage < 3; ++stage) {
        Device.SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
        Device.SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        Device.SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
    }
    // Clamping keeps filtering at one edge from mixing in texels of the opposite edge. BeginRender
    // overrides it for repeated pictures.
    Device.SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    Device.SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
}

} // namespace

TD3DImage::TD3DImage(int32_t Index, float Width, float Height, const D3DXVECTOR3& Position,
                     const D3DXVECTOR3& Rotation, uint8_t Tag, bool Lighting, bool TwoSided,
                     uint8_t Billboard, D3DCOLOR Color, uint8_t BlendMode, uint8_t Alignment, uint8_t Kind)
    : engine::TD3DImage(Index, Kind) {
    // This comes first because it zeroes fields that the lines below fill, such as Tag, Billboard,
    // BlendMode and Alignment.
    SetDefaults();
    Scale = {Width, Height, 0};
    this->Position = Position;
    this->Rotation = Rotation;
    this->Tag = Tag;
    BaseSize = Scale;
    this->Billboard = Billboard;
    this->BlendMode = BlendMode;
    SetLighting(Lighting);
    this->Alignment = Alignment;
    this->TwoSided = TwoSided;
    // The remaining steps depend on their order: BuildVertices reads Alignment and Color,
    // UpdateMatrix reads the corners it builds, and OnResetDevice records the states of BlendMode.
    SetColorARGB(Color, true);
    BuildVertices();
    UpdateMatrix();
    OnResetDevice();
}

TD3DImage::~TD3DImage() {
    Animations.clear();
    ReleaseStateBlocks();
}

void TD3DImage::SetDefaults() {
    // Only plain values are reset here; the state blocks are not touched, so they are neither
    // released nor lost.
    Vertices = {};
    Corners = {};
    TextureRepeatU = TextureRepeatV = 1;
    CurrentAnimation = 0;
    BaseSize = {0, 0, 0};
    SizeMin = SizeMax = SizeRate = 0;
    SizeEffect = SizePulse = 0;
    BaseColor = FadeFrom = FadeTo = Color = {};
    FadePos = FadeRate = 0;
    ColorEffect = ColorPulse = 0;
    SavedCullMode = 0;
    TwoSided = false;
    Alignment = BlendMode = Tag = Billboard = 0;
    HideWhenFinished = OwnerDrawsStates = false;
}

void TD3DImage::BuildVertices() {
    float x0 = 0, y0 = 0;
    QuadOrigin(Alignment, x0, y0);
    const D3DCOLOR colour = ColorValueToARGB(Color);
    // The order is that of a triangle strip: left bottom, left top, right bottom, right top. V
    // runs downwards, so the top edge has v 0.
    const std::array<std::array<float, 4>, 4> corners{{
        {x0, y0, 0, 1},
        {x0, y0 + 1, 0, 0},
        {x0 + 1, y0, 1, 1},
        {x0 + 1, y0 + 1, 1, 0},
    }};
    for (size_t i = 0; i < 4; ++i) {
        const auto& [x, y, u, v] = corners[i];
        // The normal points along -Z, the side the picture is seen from. The bare positions go to
        // Corners for the bounding box and the ray test.
        Vertices[i] = {x, y, 0, 0, 0, -1, colour, u, v};
        Corners[i] = {x, y, 0};
    }
}

// ---- animations

int32_t TD3DImage::AddAnimation(int32_t TextureIndex, uint8_t PlayMode, int32_t Speed, int32_t FrameCount,
                                int32_t Columns, int32_t Rows) {
    if (AnimationCount() >= kMaxAnimations) {
        os::Log("Image " + std::to_string(Info.Index) + ": at most 128 animations; one more was refused");
        return -1;
    }
    // The check precedes the narrowing casts below, which would otherwise change the values
    // silently: a speed of 300 would become 44 as an int8_t.
    if (!InRange(Speed, -128, 127) || !InRange(FrameCount, -32768, 32767) ||
        !InRange(Columns, -32768, 32767) || !InRange(Rows, -32768, 32767)) {
        os::Log("Image " + std::to_string(Info.Index) + ": an animation's speed or counts are out of range");
        return -1;
    }
    std::unique_ptr<TAnimation> animation =
        TAnimation::Make(TextureIndex, int16_t(FrameCount), int16_t(Columns), int16_t(Rows));
    // Nothing has been changed up to here, so a refused animation leaves the image as it was.
    if (!animation)
        return -1;
    animation->SetPlayMode(PlayMode);
    animation->SetSpeed(int8_t(Speed));
    Animations.push_back(std::move(animation));
    // The image takes the texture of the animation just added, though CurrentAnimation stays where
    // it is.
    this->TextureIndex = TextureIndex;
    return AnimationCount() - 1;
}

TAnimation* TD3DImage::Animation(int32_t Index) const {
    // The image keeps ownership of what the pointer refers to. An index outside the list, negative
    // ones included, gives null, and the callers rely on that as their range check.
    return Index >= 0 && Index < AnimationCount() ? Animations[size_t(Index)].get() : nullptr;
}

void TD3DImage::SelectAnimation(int8_t Index) {
    TAnimation* animation = Animation(Index);
    // Choosing the running animation again does not restart it.
    if (!animation || Index == CurrentAnimation)
        return;
    animation->Start(0);
    CurrentAnimation = Index;
}

void TD3DImage::SetTexture(int32_t Index) {
    engine::TD3DImage::SetTexture(Index);
    // The first animation gets the same texture, so the two do not drift apart.
    SetAnimationTexture(0, Index);
}

bool TD3DImage::SetAnimationTexture(int32_t Which, int32_t TextureIndex) {
    if (TAnimation* animation = Animation(Which); animation && InRange(TextureIndex, -32768, 32767))
        animation->SetTexture(int16_t(TextureIndex));
    return false;
}

void TD3DImage::SetTextureRepeat(float U, float V) {
    // Only a value of exactly 1 keeps clamping on that axis. Any other makes BeginRender wrap it
    // and stops FootprintCorners from trimming the quad.
    TextureRepeatU = U;
    TextureRepeatV = V;
}

// ---- colour and blending

void TD3DImage::SetColor(const D3DCOLORVALUE& Value, bool Remember) {
    Color = Value;
    // The colour is kept twice: in the vertices, which colour the quad when it is drawn unlit, and
    // in the material. Both must change together. Packing for the vertices rounds to bytes, so 0.5
    // becomes 128, while Color keeps the exact value.
    const D3DCOLOR colour = ColorValueToARGB(Value);
    for (engine::TVertexNormColTex& vertex : Vertices)
        vertex.Diffuse = colour;
    const D3DCOLORVALUE black{0, 0, 0, 1};
    SetMaterial(engine::MakeMaterialEx(Value, Value, black, black, kMaterialPower));
    if (Remember)
        BaseColor = Value;
}

void TD3DImage::SetColorARGB(D3DCOLOR Value, bool Remember) {
    SetColor(ARGBToColorValue(Value), Remember);
}

void TD3DImage::SetAlpha(float Alpha) {
    Color.a = std::clamp(Alpha, 0.0f, 1.0f);
    SetColor(Color, true);
    // An opaque image ignores its alpha, so a value below 1 switches it to alpha blending. Other
    // modes stay, and raising alpha to 1 again does not switch back.
    if (Color.a < 1 && BlendMode == BLEND_OPAQUE)
        SetBlendMode(BLEND_ALPHA);
}

void TD3DImage::SetBlendMode(uint8_t Mode) {
    BlendMode = Mode;
    // The blocks hold the states of the mode they were recorded with, so a new mode needs new
    // blocks.
    CreateStateBlocks();
}

bool TD3DImage::NeedsBlending() {
    return Color.a < 1 || BlendMode != BLEND_OPAQUE;
}

void TD3DImage::SetScale(const D3DXVECTOR3& Size) {
    engine::TD3DImage::SetScale({Size.x, Size.y, 1});
    BaseSize = Size;
}

void TD3DImage::GetVertex(int16_t I, engine::TVertexNormColTex& V) const {
    // An index outside 0 to 3 gives a zeroed vertex instead of reading past the array.
    V = I >= 0 && I < 4 ? Vertices[size_t(I)] : engine::TVertexNormColTex{};
}

// ---- state blocks and device

void TD3DImage::ReleaseStateBlocks() {
    ReleaseRef(ApplyBlock);
    ReleaseRef(RestoreBlock);
}

void TD3DImage::CreateStateBlocks() {
    ReleaseStateBlocks();
    RecordStateBlockPair(RestoreBlock, ApplyBlock,
                         [this](IDirect3DDevice9& Device) { RecordBlendStates(Device, BlendMode); });
}

HRESULT TD3DImage::OnLostDevice() {
    // The collected quads and the footprints refer to textures by pointer, and those may not
    // survive the loss of the device. The quads are dropped undrawn.
    Collected.clear();
    Footprints.Clear();
    ReleaseStateBlocks();
    return 0;
}

HRESULT TD3DImage::OnResetDevice() {
    CreateStateBlocks();
    return 0;
}

// ---- matrix

void TD3DImage::UpdateMatrix() {
    const engine::TEngine* eng = engine::Engine;
    const engine::TKamera* camera = eng ? eng->Cameras[eng->CurrentCamera] : nullptr;
    // Without a camera a billboard keeps the angles it has.
    if (Billboard != BILLBOARD_NONE && camera) {
        const D3DXVECTOR3 toCamera = camera->Position - Position;
        // A camera on the image gives no direction: the angles stay.
        if (engine::Vec3Length(toCamera) > 0) {
            const D3DXVECTOR3 d = engine::Vec3Normalize(toCamera);
            constexpr float halfPi = std::numbers::pi_v<float> / 2;
            // The arctangent covers only half a turn, so the sign of d.x picks the half, and both
            // tests rule out a zero divisor. A camera towards +X gives a yaw of minus a quarter
            // turn, one towards -X plus a quarter turn.
            if (Billboard == BILLBOARD_TURN && d.x > 0)
                Rotation.y = -std::atan(d.z / d.x) - halfPi;
            else if (Billboard == BILLBOARD_TURN && d.x < 0)
                Rotation.y = halfPi - std::atan(d.z / d.x);
            if (Billboard == BILLBOARD_TILT) {
                D3DXQUATERNION q;
                D3DXQuaternionRotationYawPitchRoll(&q, Rotation.y, Rotation.x, Rotation.z);
                D3DXMATRIX r;
                D3DXMatrixRotationQuaternion(&r, &q);
                const D3DXVECTOR3 x = engine::Vec3TransformNormal({1, 0, 0}, r);
                const D3DXVECTOR3 z = engine::Vec3TransformNormal({0, 0, 1}, r);
                const D3DXVECTOR3 n = engine::Vec3Normalize(engine::Vec3Cross(d, x));
                // Rounding can carry the product of two unit vectors slightly past 1, where acos
                // gives not a number; the clamp prevents that.
                const float pitch = std::acos(std::clamp(engine::Vec3Dot(n, z), -1.0f, 1.0f)) - halfPi;
                Rotation.x = n.y > 0 ? -pitch : pitch;
            }
        }
    }
    D3DXQUATERNION q;
    D3DXQuaternionRotationYawPitchRoll(&q, Rotation.y, Rotation.x, Rotation.z);
    // The rotation is kept on its own as well, because CollectQuad turns normals with it and they
    // must not be scaled.
    D3DXMatrixRotationQuaternion(&RotationMatrix, &q);
    D3DXMATRIX s, t, sr;
    // Z is scaled by 1 whatever Scale.z holds. The constructor stores 0 there, and a zero would
    // leave the matrix without an inverse.
    D3DXMatrixScaling(&s, Scale.x, Scale.y, 1);
    D3DXMatrixTranslation(&t, Position.x, Position.y, Position.z);
    // Vectors are rows here, so the leftmost matrix acts first: the quad is scaled, turned, then
    // moved. Another order would skew it or turn it about the world origin.
    D3DXMatrixMultiply(&sr, &s, &RotationMatrix);
    D3DXMatrixMultiply(&WorldMatrix, &sr, &t);
    D3DXMatrixInverse(&InvWorldMatrix, nullptr, &WorldMatrix);
    // Both box corners lie at z 0: the world box is that of the four corners.
    LocalBox = {Corners[0], Corners[3]};
    UpdateBounds();
    MatrixDirty = false;
}

// ---- drawing

void TD3DImage::BeginRender() {
    // When OwnerDrawsStates is set, Render calls neither this nor EndRender, so the owner has to
    // call both around the images it draws. Besides setting states, this notes the view, the
    // viewport and the alpha test, which FootprintCorners needs later.
    IDirect3DDevice9* device = Device();
    if (!device)
        return;
    device->SetFVF(engine::FVF_VertexNormColTex);
    D3DXMATRIX view, projection;
    D3DVIEWPORT9 viewport{};
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    device->GetViewport(&viewport);
    D3DXMatrixMultiply(&ViewProjection, &view, &projection);
    ViewportWidth = float(viewport.Width);
    ViewportHeight = float(viewport.Height);
    // The caller's values have to be captured before Apply overwrites them.
    if (RestoreBlock)
        RestoreBlock->Capture();
    if (ApplyBlock)
        ApplyBlock->Apply();
    // This follows Apply, whose blending states include clamping; a repeated picture needs
    // wrapping on its axis.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, TextureRepeatU != 1 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, TextureRepeatV != 1 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
    // The cull mode is not among the recorded states, so it is saved by hand and put back in
    // EndRender.
    device->GetRenderState(D3DRS_CULLMODE, &SavedCullMode);
    if (TwoSided && SavedCullMode != D3DCULL_NONE)
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // A blended quad that wrote depth would hide whatever is drawn behind it later.
    if (BlendMode != BLEND_OPAQUE)
        device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    if (Wireframe) {
        // The wires should show whole, also where the picture is transparent.
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
    // The test is read back from the device, because for an opaque image it is the caller's and a
    // wireframe has just switched it off.
    DWORD test = FALSE, func = D3DCMP_ALWAYS, reference = 0;
    device->GetRenderState(D3DRS_ALPHATESTENABLE, &test);
    device->GetRenderState(D3DRS_ALPHAFUNC, &func);
    device->GetRenderState(D3DRS_ALPHAREF, &reference);
    // This is the smallest alpha that passes: 8 for "greater or equal 8" and 9 for "greater 8".
    // Without a test, or with another comparison, it is 0, meaning that the test hides nothing
    // that could be trimmed.
    const DWORD least = !test                         ? 0
                        : func == D3DCMP_GREATEREQUAL ? reference
                        : func == D3DCMP_GREATER      ? reference + 1
                                                      : 0;
    // "Greater 255" would give 256, which does not fit a byte, hence the limit.
    AlphaTestLeast = uint8_t(std::min<DWORD>(least, 255));
}

void TD3DImage::EndRender() {
    IDirect3DDevice9* device = Device();
    if (!device)
        return;
    // The waiting quads were collected for the states still in force, so they are drawn before
    // those are undone.
    DrawCollected();
    if (RestoreBlock)
        RestoreBlock->Apply();
    // SavedCullMode is valid only after BeginRender. The lines after it set fixed values over the
    // restored ones: depth writing on, alpha test off and wrapping, whatever the caller had.
    device->SetRenderState(D3DRS_CULLMODE, SavedCullMode);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetTexture(0, nullptr);
}

bool TD3DImage::DrawQuad() {
    // The caller must have found a device and set the vertex format, the matrix or effect, and the
    // texture.
    return SUCCEEDED(Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, kQuadPrimitives, Vertices.data(),
                                               sizeof(engine::TVertexNormColTex)));
}

void TD3DImage::CollectQuad(IDirect3DTexture9* Texture) {
    // A batch has a single texture. Drawing the old batch when the texture changes keeps the quads
    // in the order they came, which blending depends on.
    if (!Collected.empty() && Texture != CollectedTexture)
        DrawCollected();
    CollectedTexture = Texture;
    // Unlit quads: the normal only keeps the image's facing for the fixed pipeline.
    std::array<engine::TVertexNormColTex, 4> world = Vertices;
    // Quads of one batch may come from different placements of the image, so each is moved to
    // world space here. Positions take the full matrix, normals only the rotation, so that the
    // image's size does not stretch them.
    for (engine::TVertexNormColTex& vertex : world) {
        D3DXVECTOR3 at(vertex.X, vertex.Y, vertex.Z), normal(vertex.NX, vertex.NY, vertex.NZ);
        D3DXVec3TransformCoord(&at, &at, &WorldMatrix);
        D3DXVec3TransformNormal(&normal, &normal, &RotationMatrix);
        vertex.X = at.x, vertex.Y = at.y, vertex.Z = at.z;
        vertex.NX = normal.x, vertex.NY = normal.y, vertex.NZ = normal.z;
    }
    std::vector<engine::TVertexNormColTex> corners;
    if (!FootprintCorners(Texture, world, corners)) {
        // The strip 0 1 2 3 as the triangles 0 1 2 and 2 1 3: the same faces, the same winding.
        for (const size_t corner : {0, 1, 2, 2, 1, 3})
            Collected.push_back(world[corner]);
        return;
    }
    // The polygon is drawn as a fan from its first corner: five corners give the triangles 0 1 2,
    // 0 2 3 and 0 3 4. Fewer than three corners add nothing, so such a quad is not drawn at all.
    for (size_t i = 2; i < corners.size(); ++i)
        for (const size_t corner : {size_t(0), i - 1, i})
            Collected.push_back(corners[corner]);
}

// Replaces the quad by a polygon around the texels that can show, so that fewer invisible pixels
// are processed. A false result is no failure: CollectQuad then uses the whole quad.
bool TD3DImage::FootprintCorners(IDirect3DTexture9* Texture,
                                 const std::array<engine::TVertexNormColTex, 4>& World,
                                 std::vector<engine::TVertexNormColTex>& Corners) {
    // Only the alpha test (or blending by alpha) hides texels, and a repeated picture would
    // need its footprint in every repeat. Under the test a texel must reach the alpha that
    // passes it at the quad's own alpha; blending by alpha hides only the empty ones.
    if (!Texture || BlendMode == BLEND_OPAQUE || Wireframe || TextureRepeatU != 1 || TextureRepeatV != 1)
        return false;
    // All four corners have the same colour, so the alpha of the first stands for the quad.
    const auto vertexAlpha = uint8_t(World[0].Diffuse >> 24);
    const uint8_t minAlpha = AlphaTestLeast > 0         ? LeastPassingAlpha(AlphaTestLeast, vertexAlpha)
                             : BlendMode == BLEND_ALPHA ? 1
                                                        : 0;
    // At 0 every texel counts as visible, so there is nothing to trim.
    if (minAlpha == 0)
        return false;
    D3DSURFACE_DESC desc{};
    if (FAILED(Texture->GetLevelDesc(0, &desc)))
        return false;
    std::array<D3DXVECTOR2, 4> screen, texel, uv;
    for (size_t i = 0; i < 4; ++i) {
        const engine::TVertexNormColTex& v = World[i];
        D3DXVECTOR4 clip;
        const D3DXVECTOR3 at(v.X, v.Y, v.Z);
        D3DXVec3Transform(&clip, &at, &ViewProjection);
        // A corner behind the eye has no place on screen: any level may be read.
        const float w = clip.w > 0 ? clip.w : std::numeric_limits<float>::quiet_NaN();
        // Clip coordinates from -1 to 1 become pixels: at x/w 0 a viewport 800 wide gives 400. Y
        // is turned over because screen rows run downwards.
        screen[i] =
            D3DXVECTOR2((clip.x / w + 1) * 0.5f * ViewportWidth, (1 - clip.y / w) * 0.5f * ViewportHeight);
        uv[i] = D3DXVECTOR2(v.Tu, v.Tv);
        texel[i] = D3DXVECTOR2(v.Tu * float(desc.Width), v.Tv * float(desc.Height));
    }
    // Comparing the quad's size in pixels with its size in texels tells how coarse a mip level may
    // be read. Coarser levels spread visible texels outwards, so the bound has to allow for them.
    const TTexelBound* bound = Footprints.Bound(Texture, CoarsestSampledLevel(screen, texel), minAlpha);
    if (!bound)
        return false;
    // World = W0 + (W2 - W0) a + (W1 - W0) b where uv = T0 + (T2 - T0) a + (T1 - T0) b.
    const D3DXVECTOR2 du = uv[2] - uv[0], dv = uv[1] - uv[0];
    const float det = du.x * dv.y - du.y * dv.x;
    // Written as a negation so that not a number is refused along with 0. Either would spoil the
    // divisions by det below.
    if (!(std::fabs(det) > 0))
        return false;
    // Three corners are enough for a rectangle upright in the texture: the fourth repeats a u and
    // a v already seen.
    const float u0 = std::min({uv[0].x, uv[1].x, uv[2].x}), u1 = std::max({uv[0].x, uv[1].x, uv[2].x});
    const float v0 = std::min({uv[0].y, uv[1].y, uv[2].y}), v1 = std::max({uv[0].y, uv[1].y, uv[2].y});
    const std::vector<D3DXVECTOR2> polygon = BoundPolygon(*bound, u0, v0, u1, v1);
    const engine::TVertexNormColTex& origin = World[0];
    const D3DXVECTOR3 w0(origin.X, origin.Y, origin.Z),
        wa = D3DXVECTOR3(World[2].X, World[2].Y, World[2].Z) - w0,
        wb = D3DXVECTOR3(World[1].X, World[1].Y, World[1].Z) - w0;
    // The fan keeps the strip's winding: the polygon runs the other way round in the quad's
    // texture coordinates when they are mirrored against its sides.
    const bool reversed = det > 0;
    // This is the caller's list; the parameter hides the member of the same name, which must keep
    // the unit quad for the ray test.
    Corners.clear();
    for (size_t n = 0; n < polygon.size(); ++n) {
        const D3DXVECTOR2& p = polygon[reversed ? polygon.size() - 1 - n : n];
        const D3DXVECTOR2 d = p - uv[0];
        // For an unmirrored picture du is (1, 0), dv is (0, -1) and det is -1. The point (0.25,
        // 0.75) then gives a = 0.25 and b = 0.25: a quarter of the way across and a quarter of the
        // way up.
        const float a = (d.x * dv.y - d.y * dv.x) / det, b = (du.x * d.y - du.y * d.x) / det;
        const D3DXVECTOR3 at = w0 + wa * a + wb * b;
        // Starting from the first corner carries over the colour and normal, which are the same
        // across the quad; only position and texture coordinates differ.
        engine::TVertexNormColTex corner = origin;
        corner.X = at.x, corner.Y = at.y, corner.Z = at.z;
        corner.Tu = p.x, corner.Tv = p.y;
        Corners.push_back(corner);
    }
    return true;
}

void TD3DImage::DrawCollected() {
    IDirect3DDevice9* device = Device();
    if (Collected.empty() || !device)
        return;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The vertices are already in world space. Format, lighting, material and texture are set here
    // too, since an effect's quad may have been drawn since BeginRender.
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetFVF(engine::FVF_VertexNormColTex);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetMaterial(&Material);
    device->SetTexture(0, CollectedTexture);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(Collected.size() / 3), Collected.data(),
                            sizeof(engine::TVertexNormColTex));
    // Emptying the list is what keeps these quads from being drawn twice, as this is called from
    // several places.
    Collected.clear();
}

int32_t TD3DImage::DrawWithEffect() {
    engine::TEngine& eng = *engine::Engine;
    // Only the first effect is used, and Effects must not be empty. Each early return below gives
    // 0, on which Render draws the quad without the effect.
    engine::TEffectFile* file = eng.EffectFiles[Effects.front()];
    ID3DXEffect* effect = file ? file->GetEffect() : nullptr;
    if (!effect)
        return 0;
    // The next two steps read the shared engine::EffectParams, the second for the technique's
    // name, so it has to be prepared for this image first.
    PrepareEffectParams();
    eng.ApplyEffectParams(engine::EffectParams, {}, false);
    const D3DXHANDLE technique = effect->GetTechniqueByName(engine::EffectParams.EffectName.c_str());
    if (!technique || FAILED(effect->SetTechnique(technique)))
        return 0;
    UINT passes = 0;
    if (FAILED(effect->Begin(&passes, 0)))
        return 0;
    int32_t drawn = 0;
    for (UINT pass = 0; pass < passes; ++pass) {
        // A pass that did not begin must not be ended, so it is skipped. After a successful Begin
        // nothing returns early, so End is reached in every case.
        if (FAILED(effect->BeginPass(pass)))
            continue;
        // One pass that draws is enough; the result counts the quad once, not once for each pass.
        if (DrawQuad())
            drawn = kDrawnQuad;
        effect->EndPass();
    }
    effect->End();
    return drawn;
}

int32_t TD3DImage::Render() {
    IDirect3DDevice9* device = Device();
    // Cleared first, so a call without a device does not leave the count of the last frame.
    PrimitiveCount = 0;
    if (!device)
        return 0;
    if (!OwnerDrawsStates)
        BeginRender();
    // The quad is only queued here yet is reported as drawn. It reaches the screen when the
    // texture changes, before an effect's quad, or in EndRender.
    if (OwnerDrawsStates && !UsesEffect()) {
        CollectQuad(TextureOf(TextureIndex));
        PrimitiveCount = kDrawnQuad;
        return kDrawnQuad;
    }
    DrawCollected(); // the effect's quad comes after the collected ones
    int32_t drawn = UsesEffect() ? DrawWithEffect() : 0;
    // This is both the normal path of an image without an effect and the fallback for an effect
    // that drew nothing.
    if (drawn == 0) {
        device->SetTransform(D3DTS_WORLD, &WorldMatrix);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetMaterial(&Material);
        device->SetTexture(0, TextureOf(TextureIndex));
        if (DrawQuad())
            drawn = kDrawnQuad;
    }
    if (!OwnerDrawsStates)
        EndRender();
    PrimitiveCount = drawn;
    return drawn;
}

// ---- picking

bool TD3DImage::IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& U, float& V,
                             float& Distance, D3DXVECTOR3& HitPoint, D3DXVECTOR3& FrontPoint, uint8_t& Flag) {
    Flag = 0;
    D3DXVECTOR3 a, dir;
    // The ray is taken into the image's own space, where the quad is the fixed unit square in
    // Corners. The picture plays no part, so its transparent areas are hit too.
    RayToObject(From, To, a, dir);
    float t = 0;
    // The second triangle is tried only when the first is missed. U and V are relative to
    // whichever was hit and do not tell which one it was.
    if (!D3DXIntersectTri(&Corners[0], &Corners[1], &Corners[2], &a, &dir, &U, &V, &t) &&
        !D3DXIntersectTri(&Corners[1], &Corners[2], &Corners[3], &a, &dir, &U, &V, &t))
        return false;
    // HitPoint stays in the image's own space, unlike FrontPoint, which is returned in world
    // space.
    HitPoint = a + dir * t;
    // This point lies nine tenths of the way to the hit, just in front of the image: for t = 10 it
    // is taken at 9.
    const D3DXVECTOR3 front = a + dir * (0.9f * t);
    D3DXVec3TransformCoord(&FrontPoint, &front, &WorldMatrix);
    D3DXVECTOR3 worldHit;
    D3DXVec3TransformCoord(&worldHit, &HitPoint, &WorldMatrix);
    // The length is measured in world space, because t belongs to the scaled space of the image
    // and is not comparable between images.
    Distance = engine::Vec3Length(worldHit - From);
    return true;
}

} // namespace scene
