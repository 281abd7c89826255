// Letter-picture texts (KIND_D2DTEXT): a short word whose every letter is a picture named by a
// letter table, drawn as its own textured quad in the scene or as a sprite on the
// screen. The game labels the board's files and ranks with them.
//
// A letter table is "characters|pictures", each half a comma-separated list (each half
// needs a comma: a half without one gives no entries); the n-th picture belongs to the n-th
// character, and its file is the name with ".jpg" appended, loaded keyed on black.
#pragma once

#include "engine/scene_classes.h"

#include <array>
#include <string>
#include <vector>

namespace scene {

using engine::D3DXVECTOR3;
using engine::HRESULT;

struct TD2DLetter {
    int32_t TextureIndex = -1;
    float Angle = 0;
    float ScreenX = 0, ScreenY = 0;
    float CentreX = 0, CentreY = 0;
    float ScaleX = 0, ScaleY = 0;
    std::array<engine::TVertexNormTex, 4> LitVertices{};
    std::array<engine::TVertexColSpecTex, 4> Vertices{};
    int32_t Width = 0, Height = 0; // the picture's pixels
};

// Word layouts: centred on the anchor, starting at it, ending at it.
enum : uint8_t { WORD_CENTRED = 1, WORD_FROM_ANCHOR = 4, WORD_TO_ANCHOR = 8 };

class TD2DText : public engine::TD2DText {
public:
    // In the scene a letter is 2 x SizeX wide and 2 x SizeY high; on the screen the sizes
    // scale the pictures' widths for the layout. Alpha (0..255) is the screen sprites'.
    TD2DText(const std::string& FontSpec, const D3DXVECTOR3& Anchor, float SizeX, float SizeY,
             bool ScreenFixed, bool Billboard, uint8_t Alignment, uint8_t Alpha);
    ~TD2DText() override;

    // One letter per character but spaces; a character the font lacks takes the first
    // picture. A letter whose picture is not in the font or does not load is left out,
    // logged; the rest of the word shows.
    void SetText(const std::string& Text) override;
    // Lays the word out around Point.
    void SetPosition(const D3DXVECTOR3& Point);
    void SetRotation(const D3DXVECTOR3& Value);
    // Lit := On, and the word laid out again.
    void SetDrawIn3D(bool On) override;
    const D3DXVECTOR3& GetBasePoint() const { return Anchor; }
    // The index of the last font character equal to Ch ignoring case; 0 when none is.
    int32_t FindCharacter(const std::string& Ch) const;

    // Moves the word from its anchor towards Target at Speed units per second, without end.
    void StartMove(const D3DXVECTOR3& Target, float Speed);
    // Toggles Visible every 0.3 s while on.
    void SetBlinking(bool On);

    // Matrix, move, the hidden test of RemoveWhenHidden (scene only) and blinking.
    void Update() override;
    // Draws the letters; a hidden text with RemoveWhenHidden sets Finished instead. In a run,
    // unlit letters in the scene are only collected, in world space.
    void Render() override;
    // One run at a time (a second BeginRun drops what the first collected). EndRun draws the
    // collected letters with the texts' states: one draw per picture, in the order the
    // pictures first came, every letter's quad as the two triangles of its strip.
    void BeginRun() override;
    void EndRun() override;
    void OnLostDevice() override;
    HRESULT OnResetDevice() override;

    std::vector<TD2DLetter> Letters;
    D3DXVECTOR3 Anchor{0, 0, 0};
    D3DXVECTOR3 Rotation{0, 0, 0}; // pitch, yaw, roll
    float SizeX = 1, SizeY = 1;
    uint8_t Alpha = 255;
    engine::TMove Move;
    bool ScreenFixed = false;
    bool Billboard = false;
    bool Lit = false;
    engine::TBoundBox WorldBox{};
    d3d::D3DXMATRIX World;
    std::string Text;
    d3d::D3DMATERIAL9 Material{};
    float TotalWidth = 0;
    uint8_t Alignment = 0;
    engine::TStringArray FontCharacters, FontPictures;
    double BlinkTime = 0;
    bool Visible = true;
    bool Blinking = false;

private:
    void UpdateMatrix();
    void UpdateBox();
    void LayOutOnScreen(float OffsetX, float OffsetY);
    void LayOutInScene(float OffsetX, float OffsetY);
    void CreateStateBlocks();
    void ReleaseStateBlocks();
    // The text's drawing states over the caller's (saved), with WorldMatrix as the world matrix;
    // EndDrawStates puts the caller's back.
    void BeginDrawStates(d3d::IDirect3DDevice9& Device, const d3d::D3DXMATRIX& WorldMatrix);
    void EndDrawStates(d3d::IDirect3DDevice9& Device);
    void DrawLetter(const TD2DLetter& Letter);
    void CollectLetter(const TD2DLetter& Letter);
    // True outside the engine's reflection passes; in them, whether the pass can see the text.
    bool SeenInReflection() const;

    d3d::IDirect3DStateBlock9* ApplyBlock = nullptr;   // owned reference
    d3d::IDirect3DStateBlock9* RestoreBlock = nullptr; // owned reference
};

} // namespace scene
