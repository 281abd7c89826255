/*
 * Turns a string into a row of letter pictures and draws them either as textured quads in the
 * scene or as sprites at fixed screen positions. Setting the text picks a picture for each
 * character and measures the word, then hands over to the layout, which places the letters about
 * the anchor and refreshes the matrix and, in the scene, the world box. The per-frame update
 * recomputes these, advances a move and settles visibility before drawing relies on them. Unlit
 * scene letters can be gathered between BeginRun and EndRun into one list shared by all texts, so
 * letters with the same picture go out in one draw call.
 */
#include "d2d_text.h"

#include "engine/dx_sprite.h"
#include "engine/engine.h"
#include "engine/global_math.h"
#include "engine/global_system.h"
#include "engine_texture.h"
#include "os/log.h"
#include "scene/scene_device.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace scene {
namespace {

using namespace d3d;

constexpr double kBlinkSeconds = 0.3;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kLetterSpecular = 0x10101010;
// With the test D3DCMP_GREATEREQUAL a texel of alpha 8 is still drawn and one of alpha 7 is
// dropped.
constexpr DWORD kTextAlphaReference = 8;

// The characters of a UTF-8 word: a lead byte with its continuation bytes.
std::vector<std::string> Characters(const std::string& Word) {
    std::vector<std::string> out;
    // A byte of the form 10xxxxxx joins the character before it, and any other byte opens a new
    // one: the bytes C3 A9 give one entry, "a1" gives two. A continuation byte at the very start
    // has nothing to join and becomes an entry of its own.
    for (const char c : Word)
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !out.empty())
            out.back() += c;
        else
            out.emplace_back(1, c);
    return out;
}

bool SameIgnoringCase(const std::string& A, const std::string& B) {
    if (A.size() != B.size())
        return false;
    // Case is folded one byte at a time, so the bytes of a multi-byte character match only as far
    // as the C locale folds them. The casts matter: std::tolower is undefined for a negative char.
    for (size_t i = 0; i < A.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i])))
            return false;
    return true;
}

// The letters of the open run: their world-space triangles by picture, pictures in the order
// they first came. The engine draws one frame at a time on one thread.
struct TLetterRun {
    // Render looks at this flag to choose between collecting a letter and drawing it at once.
    bool Open = false;
    // The texture pointers are kept without taking a reference here, so the textures must stay
    // alive until EndRun has drawn them.
    std::vector<std::pair<IDirect3DTexture9*, std::vector<engine::TVertexColSpecTex>>> Pictures;
};

TLetterRun& LetterRun() {
    static TLetterRun run;
    return run;
}

D3DMATERIAL9 WhiteMaterial() {
    D3DMATERIAL9 m{};
    // The emissive part alone is already full white, so the lights cannot darken a lit letter.
    m.Diffuse = m.Ambient = m.Specular = m.Emissive = {1, 1, 1, 1};
    return m;
}

} // namespace

TD2DText::TD2DText(const std::string& FontSpec, const D3DXVECTOR3& Anchor, float SizeX, float SizeY,
                   bool ScreenFixed, bool Billboard, uint8_t Alignment, uint8_t Alpha)
    : Anchor(Anchor), SizeX(SizeX), SizeY(SizeY), Alpha(Alpha), ScreenFixed(ScreenFixed),
      Billboard(Billboard), Alignment(Alignment) {
    // There are no letters yet, so this only gives World a valid value; the box is first computed
    // when SetText lays out a word.
    UpdateMatrix();
    engine::TStringArray halves;
    engine::SplitString(FontSpec, "|", halves);
    // Only the first two parts are read. With no bar both lists stay empty, and SetText then
    // leaves out every character that is not a space.
    if (halves.size() >= 2) {
        engine::SplitString(halves[0], ",", FontCharacters);
        engine::SplitString(halves[1], ",", FontPictures);
    } else {
        os::Log("Letter text: the font \"" + FontSpec + "\" has no \"|\"; no letter can show");
    }
    Material = WhiteMaterial();
    // Screen letters draw through the engine's one sprite drawer.
    if (ScreenFixed && engine::Engine && engine::Engine->Device && !engine::Engine->DXSpriteObject)
        engine::Engine->DXSpriteObject = std::make_unique<engine::TDXSprite>(engine::Engine->Device);
    CreateStateBlocks();
}

TD2DText::~TD2DText() {
    ReleaseStateBlocks();
}

int32_t TD2DText::FindCharacter(const std::string& Ch) const {
    // The scan does not stop at a match, so later entries win: in the list "a,b,A" the character
    // "a" gives 2. A result of 0 can mean either a match at the front or no match at all.
    int32_t found = 0;
    for (size_t i = 0; i < FontCharacters.size(); ++i)
        if (SameIgnoringCase(FontCharacters[i], Ch))
            found = int32_t(i);
    return found;
}

void TD2DText::SetText(const std::string& Value) {
    // The letters and the width are rebuilt from nothing in one pass. The layout has to wait until
    // the end, because centring and right alignment need the complete TotalWidth.
    TotalWidth = 0;
    Text = Value;
    Letters.clear();
    // A space before any picture of this call has loaded adds nothing.
    int32_t lastWidth = 0;
    for (const std::string& ch : Characters(Value)) {
        // A space makes no letter and adds the width of the last picture that loaded: after a
        // picture 32 pixels wide, with SizeX 0.5, TotalWidth grows by 16.
        if (ch == " ") {
            TotalWidth += float(lastWidth) * SizeX;
            continue;
        }
        const size_t picture = size_t(FindCharacter(ch));
        // This happens when the font lists fewer pictures than characters, or no pictures at all.
        if (picture >= FontPictures.size()) {
            os::Log("Letter text: no picture for \"" + ch + "\" in the font; the letter is left out");
            continue;
        }
        const std::string name = FontPictures[picture] + ".jpg";
        TD2DLetter letter;
        letter.TextureIndex = engine::Engine ? engine::Engine->GetTexture(name, true, 0) : -1;
        IDirect3DTexture9* texture = TextureOf(letter.TextureIndex);
        // Level 0 is the picture at full size, so the width that spaces the letters does not
        // depend on its smaller mip levels.
        D3DSURFACE_DESC top{};
        if (!texture || FAILED(texture->GetLevelDesc(0, &top))) {
            os::Log("Letter text: the picture \"" + name + "\" did not load; the letter is left out");
            continue;
        }
        letter.Width = int32_t(top.Width);
        letter.Height = int32_t(top.Height);
        lastWidth = letter.Width;
        TotalWidth += float(letter.Width) * SizeX;
        Letters.push_back(letter);
    }
    SetPosition(Anchor);
}

void TD2DText::SetPosition(const D3DXVECTOR3& Point) {
    Anchor = Point;
    // On the screen the offset comes from the whole word: a TotalWidth of 100 gives -50 when
    // centred and -100 when ending at the anchor. In the scene it is measured from the first
    // letter, whose cell runs from -SizeX to SizeX, so adding SizeX puts its left edge on the
    // anchor and subtracting SizeX its right edge.
    float ox = 0, oy = 0;
    switch (Alignment) {
    case WORD_CENTRED:
        ox = ScreenFixed ? -TotalWidth / 2 : 0;
        // Scene letters stand 2 x SizeY high from y 0, so this lowers them until the anchor is at
        // half their height.
        oy = -SizeY;
        break;
    case WORD_FROM_ANCHOR:
        ox = ScreenFixed ? 0 : SizeX;
        break;
    case WORD_TO_ANCHOR:
        ox = ScreenFixed ? -TotalWidth : -SizeX;
        break;
    default:
        break;
    }
    if (ScreenFixed)
        LayOutOnScreen(ox, oy);
    else
        LayOutInScene(ox, oy);
    // This must follow the layout: for a scene text it also rebuilds the world box, from the
    // vertices just written.
    UpdateMatrix();
}

void TD2DText::LayOutOnScreen(float OffsetX, float OffsetY) {
    // The running sum s is the pen position. With the anchor at x 100, no offset, SizeX 0.5 and
    // pictures 20 and 30 pixels wide, the letters start at 100 and 110.
    float s = 0;
    for (TD2DLetter& letter : Letters) {
        letter.ScreenX = OffsetX + Anchor.x + s;
        letter.ScreenY = OffsetY + Anchor.y;
        letter.CentreX = SizeX / 2;
        letter.CentreY = SizeY / 2;
        letter.ScaleX = SizeX;
        letter.ScaleY = SizeY;
        letter.Angle = 0;
        s += float(letter.Width) * SizeX;
    }
}

// Every letter takes one cell of 2 x SizeX, whatever its picture's width.
void TD2DText::LayOutInScene(float OffsetX, float OffsetY) {
    for (size_t i = 0; i < Letters.size(); ++i) {
        TD2DLetter& letter = Letters[i];
        // Neighbouring cells share an edge: with SizeX 1 the first letter spans -1 to 1 and the
        // second 1 to 3.
        const float left = (2 * float(i) - 1) * SizeX, right = (2 * float(i) + 1) * SizeX, top = 2 * SizeY;
        // Left bottom, left top, right bottom, right top.
        const std::array<std::array<float, 4>, 4> corners{{
            {left, 0, 0, 1},
            {left, top, 0, 0},
            {right, 0, 1, 1},
            {right, top, 1, 0},
        }};
        // Both vertex sets get the same positions, whichever of them Lit selects for drawing. They
        // are relative to the anchor, which comes in only through the translation in World.
        for (size_t k = 0; k < 4; ++k) {
            const auto& [x, y, u, v] = corners[k];
            letter.Vertices[k] = {x + OffsetX, y + OffsetY, 0, kWhite, kLetterSpecular, u, v};
            letter.LitVertices[k] = {x + OffsetX, y + OffsetY, 0, x, y, 1, u, v};
        }
    }
}

void TD2DText::SetRotation(const D3DXVECTOR3& Value) {
    Rotation = Value;
    UpdateMatrix();
}

void TD2DText::SetDrawIn3D(bool On) {
    Lit = On;
    SetPosition(Anchor);
}

void TD2DText::StartMove(const D3DXVECTOR3& Target, float Speed) {
    Move = {};
    Move.Active = true;
    // The start is kept because Update takes the direction from Start to Target, which stays the
    // same while the anchor itself moves.
    Move.Start = Anchor;
    Move.Target = Target;
    Move.Speed = Speed;
}

void TD2DText::SetBlinking(bool On) {
    Blinking = On;
    // Restarting the clock makes the first toggle come a full interval after the call.
    BlinkTime = 0;
}

void TD2DText::UpdateMatrix() {
    D3DXMatrixIdentity(&World);
    // Screen letters carry their own positions, so they keep the identity matrix and have no world
    // box.
    if (ScreenFixed)
        return;
    const engine::TEngine* eng = engine::Engine;
    const engine::TKamera* camera = eng ? eng->Cameras[eng->CurrentCamera] : nullptr;
    // Without a camera, or with the camera exactly on the anchor, the vector is zero; a billboard
    // then skips both branches and is placed without rotation.
    const D3DXVECTOR3 toCamera = camera ? camera->Position - Anchor : D3DXVECTOR3(0, 0, 0);
    if (Billboard && engine::Vec3Length(toCamera) > 0) {
        const D3DXVECTOR3 d = engine::Vec3Normalize(toCamera);
        constexpr float halfPi = std::numbers::pi_v<float> / 2;
        const float slope = d.x != 0 ? std::atan(d.z / d.x) : std::copysign(halfPi, d.z);
        // The arctangent covers only half a turn, so the sign of d.x picks the other half. A
        // camera towards +X gives a slope of 0 and an angle of minus a quarter turn, which brings
        // the letters' -Z side round to face it.
        D3DXMatrixRotationY(&World, d.x > 0 ? -slope - halfPi : halfPi - slope);
    } else if (!Billboard) {
        D3DXQUATERNION q;
        // The function takes yaw, pitch and roll, while Rotation holds pitch, yaw and roll, hence
        // the order y, x, z.
        D3DXQuaternionRotationYawPitchRoll(&q, Rotation.y, Rotation.x, Rotation.z);
        D3DXMatrixRotationQuaternion(&World, &q);
    }
    // The rotation calls above write the whole matrix, so the translation has to be put in after
    // them.
    World._41 = Anchor.x;
    World._42 = Anchor.y;
    World._43 = Anchor.z;
    UpdateBox();
}

void TD2DText::UpdateBox() {
    if (Letters.empty())
        return;
    const auto corner = [&](const TD2DLetter& Letter, size_t K) {
        return Lit ? D3DXVECTOR3(Letter.LitVertices[K].X, Letter.LitVertices[K].Y, 0)
                   : D3DXVECTOR3(Letter.Vertices[K].X, Letter.Vertices[K].Y, 0);
    };
    // The letters run left to right, so the left edge of the first and the right edge of the last
    // enclose the whole word.
    const std::array<D3DXVECTOR3, 4> corners{corner(Letters.front(), 0), corner(Letters.front(), 1),
                                             corner(Letters.back(), 2), corner(Letters.back(), 3)};
    for (size_t k = 0; k < corners.size(); ++k) {
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &corners[k], &World);
        // The first point starts the box afresh; extending the old box would keep places the text
        // has left.
        if (k == 0)
            WorldBox = {p, p};
        else
            engine::ExtendBox(WorldBox.Min, WorldBox.Max, p);
    }
}

void TD2DText::Update() {
    const engine::TEngine* eng = engine::Engine;
    const float dt = eng ? eng->FrameTime : 0;
    // The camera may have moved since the last frame, so billboards turn and the box is refreshed
    // before the visibility test reads it.
    UpdateMatrix();
    // The step is speed times frame time: speed 2 over 0.05 s moves the anchor by 0.1 units.
    if (Move.Active)
        SetPosition(Anchor + engine::Vec3Normalize(Move.Target - Move.Start) * (Move.Speed * dt));
    if (!ScreenFixed && RemoveWhenHidden && eng)
        Visible = eng->IsBoxVisible(WorldBox);
    if (Blinking) {
        BlinkTime += dt;
        if (BlinkTime > kBlinkSeconds) {
            Visible = !Visible;
            // The excess over the interval is dropped, so the real period depends on the frame
            // time: frames of 0.04 s toggle after the eighth, at 0.32 s.
            BlinkTime = 0;
        }
    }
}

// ---- drawing

void TD2DText::ReleaseStateBlocks() {
    ReleaseRef(ApplyBlock);
    ReleaseRef(RestoreBlock);
}

void TD2DText::CreateStateBlocks() {
    ReleaseStateBlocks();
    // One list of states serves both blocks, so a state added here is also put back by
    // EndDrawStates.
    RecordStateBlockPair(RestoreBlock, ApplyBlock, [](IDirect3DDevice9& Device) {
        Device.SetTexture(0, nullptr);
        Device.SetTexture(1, nullptr);
        Device.SetRenderState(D3DRS_LIGHTING, FALSE);
        Device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        Device.SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        Device.SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        // The source is multiplied by itself and added to what is there: black adds nothing and a
        // channel of 0.5 adds 0.25.
        Device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
        Device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        Device.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        Device.SetRenderState(D3DRS_ALPHAREF, kTextAlphaReference);
        Device.SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        Device.SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    });
}

void TD2DText::OnLostDevice() {
    // Direct3D 9 cannot reset a device while state blocks made on it still exist.
    ReleaseStateBlocks();
}

HRESULT TD2DText::OnResetDevice() {
    CreateStateBlocks();
    return 0;
}

void TD2DText::BeginRun() {
    TLetterRun& run = LetterRun();
    run.Pictures.clear();
    run.Open = true;
}

void TD2DText::EndRun() {
    TLetterRun& run = LetterRun();
    // The run closes before the early return, so later letters draw directly even when there is no
    // device now.
    run.Open = false;
    IDirect3DDevice9* device = Device();
    if (!device || run.Pictures.empty())
        return;
    // The collected vertices are already in world space, so the world matrix must not move them
    // again.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    BeginDrawStates(*device, identity);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetFVF(engine::FVF_VertexColSpecTex);
    for (const auto& [texture, triangles] : run.Pictures) {
        device->SetTexture(0, texture);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(triangles.size() / 3), triangles.data(),
                                sizeof(engine::TVertexColSpecTex));
    }
    EndDrawStates(*device);
    run.Pictures.clear();
}

void TD2DText::BeginDrawStates(IDirect3DDevice9& Device, const D3DXMATRIX& WorldMatrix) {
    Device.SetTransform(D3DTS_WORLD, &WorldMatrix);
    // The capture has to come before Apply, or it would save the text's own states instead of the
    // caller's.
    if (RestoreBlock)
        RestoreBlock->Capture();
    if (ApplyBlock)
        ApplyBlock->Apply();
    // Set outside the block as well, so the letters blend even when no block could be recorded.
    Device.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
}

void TD2DText::EndDrawStates(IDirect3DDevice9& Device) {
    if (RestoreBlock)
        RestoreBlock->Apply();
    // Blending ends switched off, whatever value the block has just restored.
    Device.SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void TD2DText::CollectLetter(const TD2DLetter& Letter) {
    auto& pictures = LetterRun().Pictures;
    IDirect3DTexture9* texture = TextureOf(Letter.TextureIndex);
    auto picture = std::find_if(pictures.begin(), pictures.end(),
                                [texture](const auto& entry) { return entry.first == texture; });
    // A new picture goes to the end, which keeps the drawing order by first use.
    if (picture == pictures.end())
        picture = pictures.insert(pictures.end(), {texture, {}});
    // The strip 0, 1, 2, 3 as the triangles 0, 1, 2 and 2, 1, 3, which keep its winding.
    for (const size_t k : {0, 1, 2, 2, 1, 3}) {
        // The vertex is a copy: the letter keeps its local position for the next frame. Texts in
        // one run have different matrices, so each corner is transformed here instead of by the
        // device.
        engine::TVertexColSpecTex v = Letter.Vertices[k];
        const D3DXVECTOR3 local(v.X, v.Y, v.Z);
        D3DXVECTOR3 world;
        D3DXVec3TransformCoord(&world, &local, &World);
        v.X = world.x;
        v.Y = world.y;
        v.Z = world.z;
        picture->second.push_back(v);
    }
}

void TD2DText::Render() {
    if (!Visible) {
        if (RemoveWhenHidden)
            Finished = true;
        return;
    }
    IDirect3DDevice9* device = Device();
    if (!device || !SeenInReflection())
        return;
    // A run holds only coloured vertices with one set of states. Screen sprites and lit letters
    // need other ones, so they draw at once even while a run is open.
    if (LetterRun().Open && !ScreenFixed && !Lit) {
        for (const TD2DLetter& letter : Letters)
            CollectLetter(letter);
        return;
    }
    BeginDrawStates(*device, World);
    for (const TD2DLetter& letter : Letters)
        DrawLetter(letter);
    EndDrawStates(*device);
}

bool TD2DText::SeenInReflection() const {
    const engine::TEngine* eng = engine::Engine;
    if (!eng || (eng->RenderFlags & engine::RENDER_REFLECTION) == 0)
        return true;
    // Culled as the passes cull objects: the board's labels lie beside the squares, out of
    // the mirror's view, and each would cost the pass a draw and its state changes for
    // nothing. A text fixed to the screen has no place in a reflection at all.
    if (ScreenFixed || Letters.empty())
        return false;
    // A pass with a clip plane is tested against that plane, any other against the view. Either
    // way WorldBox must be current, which Update sees to.
    return eng->ClipPlane ? engine::BoxInFrontOfPlane(WorldBox, *eng->ClipPlane)
                          : eng->IsBoxVisible(WorldBox);
}

void TD2DText::DrawLetter(const TD2DLetter& Letter) {
    IDirect3DDevice9* device = Device();
    IDirect3DTexture9* texture = TextureOf(Letter.TextureIndex);
    if (ScreenFixed) {
        engine::TDXSprite* drawer = engine::Engine->DXSpriteObject.get();
        if (!drawer)
            return;
        // The centre and the position are read from the letter's record three floats at a
        // time: (centre x, centre y, scale x) and (screen x, screen y, centre x).
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        // The sprite drawer is shared, so a transform left by another user is replaced first.
        drawer->SetTransform(identity);
        // Alpha goes into the top byte over white: 128 gives 0x80FFFFFF, which fades the picture
        // without tinting it.
        drawer->Draw(texture, nullptr, D3DXVECTOR3(Letter.CentreX, Letter.CentreY, Letter.ScaleX),
                     D3DXVECTOR3(Letter.ScreenX, Letter.ScreenY, Letter.CentreX),
                     D3DCOLOR(Alpha) << 24 | 0x00FFFFFF);
        return;
    }
    device->SetTexture(0, texture);
    if (Lit) {
        // Lighting is switched for each letter; it is one of the recorded states, so EndDrawStates
        // undoes it.
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetFVF(engine::FVF_VertexNormTex);
        device->SetMaterial(&Material);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, Letter.LitVertices.data(),
                                sizeof(engine::TVertexNormTex));
    } else {
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetFVF(engine::FVF_VertexColSpecTex);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, Letter.Vertices.data(),
                                sizeof(engine::TVertexColSpecTex));
    }
}

} // namespace scene
