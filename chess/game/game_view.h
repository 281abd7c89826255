// TGameView: the 3D game as the rules see it (rules::IGameView). The shell plugs one in
// with rules::SetGameView at start-up. Glyph codes of the rules are items of the data
// module's bitmap list (through the main view); the check glyphs are the check pictures.
#pragma once

#include "rules/neighbours.h"

namespace vcl {
class TBitmap;
}

namespace game {

// Glyph codes for the check pictures of White and Black (beyond the bitmap list's items).
constexpr int32_t CheckGlyphWhite = 900;
constexpr int32_t CheckGlyphBlack = 901;

class TGameView : public rules::IGameView {
public:
    // The rules' order (design, material, white set, new game, black set) onto the look's.
    void ApplyBoardAndPieceLook(int16_t Design, int16_t Material, int32_t WhiteSet, bool NewGame,
                                uint8_t BlackSet) override;
    void AnimateMove3D(const rules::TBoardMove& Move, bool Wait) override;
    void UndoMove3D(int32_t MoveIndex, bool Also2D) override;
    void CaptureFigur(int16_t Index) override;
    int32_t FindFigurAt(rules::TPos Square) override;
    uint8_t BoardCodeToFigurType(int32_t Code) override;
    void SetFigurTypeAt(rules::TPos Square, int32_t FigurType) override;
    void ResetCapturedSlots() override;
    void RefreshBoard3D() override;
    void ApplySoundVolume() override;
    void EndTurn() override;
    int32_t FigurCount() override;
    // Of FigurList[Index]; 6 and 0 for an index outside the list, nothing done then.
    uint8_t FigurType(int32_t Index) override;
    int8_t FigurColour(int32_t Index) override;
    void PlayFigurAnimation(int32_t Index, uint8_t Anim, float Speed) override;
    void ResetFigurToStart(int32_t Index) override;
    bool IsMeshPieceSet(uint8_t PieceSet) override;
    void PlayGameSound(int32_t Sound, int32_t Mode, int32_t Loop) override;
    void PlayMoveSound() override;
    void PlayPromotionSound() override;
    void ClearMessageIds() override;
    // Nothing picked, no move awaited, no turn change pending.
    void ResetPickAndMoveState() override;
    // SetClocks with both at zero, stopped.
    void ResetClocks() override;
    void EmptyContactGroup() override;
    // The death of the piece at that list index; nothing for an index outside the list.
    void PlayDeathEffect(int32_t FigurIndex) override;
    rules::TPieceLook ChosenLook() override;
    void SetShadows(bool On) override;
    void SetPickMode(uint8_t Mode) override;
    void SetThinkingState(bool Busy, const std::string& Text, int32_t Colour, int32_t GlyphIndex) override;
    int32_t ShowHudMessage(const std::string& Text, int32_t Size, int32_t Y, int32_t GlyphIndex,
                           int32_t Duration, int32_t EffectColour, int32_t Colour) override;
    void ShowMove2D(const rules::TBoardMove& Move, bool Animate) override;
    void ShowMoveInfo(const std::string& Text, int32_t Colour, int32_t ShadowColour, bool Show,
                      int32_t GlyphIndex) override;
    void ShowWaitNotice(const std::string& Text) override;
    void EndWaitNotice() override;
    void WaitRendering(int32_t Milliseconds) override;
    void WaitRenderingUntil(int32_t Milliseconds, const std::function<bool()>& Done) override;
    int32_t ViewportHeight() override;
    int32_t CheckGlyph(int32_t CheckingSide) override;
    void PlayCheckSound() override;

    // The bitmap of a glyph code: a check picture or a bitmap-list item; nil for -1 and
    // for codes that name nothing.
    static const vcl::TBitmap* GlyphBitmap(int32_t GlyphIndex);
};

} // namespace game
