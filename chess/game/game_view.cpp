/*
 * Carries out what the rules ask of the 3D game, mostly by passing each call to the free function
 * of the same name in namespace game. The game:: prefix is needed there, because inside a member
 * the bare name would find the member itself. The object has no fields: it reads and changes the
 * game's globals, such as FigurList and the pick and turn state. Messages take their picture as a
 * glyph code, which GlyphBitmap turns into a bitmap before the call goes on. Piece indexes are
 * positions in FigurList and are checked here where a piece is used directly.
 */
#include "game_view.h"

#include "active_engine.h"
#include "game/pieces/captured_rows.h"
#include "game/pieces/figur.h"
#include "game/pieces/figur_lookup.h"
#include "game/pieces/game_physics.h"
#include "game/pieces/pick_mode.h"
#include "game/pieces/piece_sets.h"
#include "game/play/fights.h"
#include "game/play/move_2d.h"
#include "game/play/move_3d.h"
#include "game/play/turn_flow.h"
#include "game/scenes/board_look.h"
#include "game_sounds.h"
#include "game_state.h"
#include "game_tick.h"
#include "hud.h"
#include "main_view.h"

#include "rules_vcl/engine_table.h"
#include "vcl/bitmap.h"

namespace game {

// Resolves a code in a fixed order: check pictures, engine logos, then the main view's bitmap
// list. The bitmap stays with its owner, so callers must not delete it, and they must expect null.
const vcl::TBitmap* TGameView::GlyphBitmap(int32_t GlyphIndex) {
    if (GlyphIndex == CheckGlyphWhite)
        return CheckPictureWhite.get();
    if (GlyphIndex == CheckGlyphBlack)
        return CheckPictureBlack.get();
    // Codes from EngineLogoGlyph upwards are engine table positions: EngineLogoGlyph + 2 gives
    // entry 2. The comparison comes first so that the subtraction cannot go negative and wrap in
    // size_t.
    if (GlyphIndex >= rules::EngineLogoGlyph) {
        const size_t engineIndex = size_t(GlyphIndex - rules::EngineLogoGlyph);
        if (engineIndex < rules::EngineTable.size() && rules::EngineTable[engineIndex])
            return rules::EngineTable[engineIndex]->Logo.get();
        // A code past the table or at an empty entry ends here and is not tried as a bitmap list
        // item.
        return nullptr;
    }
    return GlyphIndex >= 0 ? MainView().BmpListItem(GlyphIndex) : nullptr;
}

void TGameView::ApplyBoardAndPieceLook(int16_t Design, int16_t Material, int32_t WhiteSet, bool NewGame,
                                       uint8_t BlackSet) {
    // The black set moves ahead of NewGame, and the white set is narrowed to 8 bits, so it must
    // lie within 0 to 255.
    game::ApplyBoardAndPieceLook(Design, Material, uint8_t(WhiteSet), BlackSet, NewGame);
}

void TGameView::AnimateMove3D(const rules::TBoardMove& Move, bool Wait) {
    game::AnimateMove3D(Move, Wait);
}

void TGameView::UndoMove3D(int32_t MoveIndex, bool Also2D) {
    game::UndoMove3D(MoveIndex, Also2D);
}

void TGameView::CaptureFigur(int16_t Index) {
    game::CaptureFigur(Index);
}

// The rules need only the list index, so the rest of the lookup record is dropped.
int32_t TGameView::FindFigurAt(rules::TPos Square) {
    TFigurOnSquare info;
    game::FindFigurAt(Square, info);
    return info.Index;
}

uint8_t TGameView::BoardCodeToFigurType(int32_t Code) {
    return game::BoardCodeToFigurType(Code);
}

void TGameView::SetFigurTypeAt(rules::TPos Square, int32_t FigurType) {
    game::SetFigurTypeAt(Square, FigurType);
}

void TGameView::ResetCapturedSlots() {
    game::ResetCapturedSlots();
}

void TGameView::RefreshBoard3D() {
    game::RefreshBoard3D();
}

void TGameView::ApplySoundVolume() {
    game::ApplySoundVolume();
}

void TGameView::EndTurn() {
    game::EndTurn();
}

int32_t TGameView::FigurCount() {
    return int32_t(FigurList.size());
}

uint8_t TGameView::FigurType(int32_t Index) {
    const TFigur* figur = FigurAt(Index);
    return figur ? figur->GetType() : NoFigurType;
}

// Sides are 1 and -1, so 0 can stand for no piece.
int8_t TGameView::FigurColour(int32_t Index) {
    const TFigur* figur = FigurAt(Index);
    return figur ? figur->GetColour() : 0;
}

void TGameView::PlayFigurAnimation(int32_t Index, uint8_t Anim, float Speed) {
    if (TFigur* figur = FigurAt(Index))
        figur->PlayAnimation(Anim, Speed);
}

void TGameView::ResetFigurToStart(int32_t Index) {
    if (TFigur* figur = FigurAt(Index))
        figur->ResetToStart();
}

bool TGameView::IsMeshPieceSet(uint8_t PieceSet) {
    return game::IsMeshPieceSet(PieceSet);
}

// The rules pass Mode and Loop as numbers; any value other than 0 counts as true.
void TGameView::PlayGameSound(int32_t Sound, int32_t Mode, int32_t Loop) {
    game::PlayGameSound(Sound, Mode != 0, Loop != 0);
}

void TGameView::PlayMoveSound() {
    game::PlayMoveSound();
}

void TGameView::PlayPromotionSound() {
    game::PlayGameSound(GameSounds[SoundPromotion], true, false);
}

// Only forgets the ids and takes nothing off the screen. FadeOutHudMessage uses an id of 0 or more
// as a sprite index, so one left from an earlier game could reach the wrong sprite.
void TGameView::ClearMessageIds() {
    HudMessageId = -1;
    MoveInfoId = -1;
}

void TGameView::EmptyContactGroup() {
    game::EmptyContactGroup();
}

// The range is checked before the cast, since -1 as size_t would become a huge index.
void TGameView::PlayDeathEffect(int32_t FigurIndex) {
    if (FigurIndex >= 0 && FigurIndex < int32_t(FigurList.size()))
        game::PlayDeathEffect(*FigurList[size_t(FigurIndex)]);
}

void TGameView::ResetClocks() {
    SetClocks(0, 0, false);
}

void TGameView::ResetPickAndMoveState() {
    PickMode = 0;
    PickedFigur = -1;
    AwaitedFigur = 255;
    AwaitedKind = 0;
    MoveAnimationWait = false;
    MoveMade = false; // a move of the old game no longer changes the turn
    // With MoveMade false the frame tick no longer reaches ChangeTurn, which would have taken the
    // hold, so the input has to be released here.
    ReleaseTurnChangeInput();
}

// A snapshot by value: later changes of the settings do not reach a look already handed out.
rules::TPieceLook TGameView::ChosenLook() {
    rules::TPieceLook look;
    look.BoardTheme = BoardTheme;
    look.PieceTexture = PieceTexture;
    look.WhiteSet = WhitePieceSet;
    look.BlackSet = BlackPieceSet;
    return look;
}

// Without an engine the request is dropped, not remembered.
void TGameView::SetShadows(bool On) {
    if (engine::Engine)
        engine::Engine->SetShadows(On);
}

void TGameView::SetPickMode(uint8_t Mode) {
    game::SetPickMode(Mode);
}

void TGameView::SetThinkingState(bool Busy, const std::string& Text, int32_t Colour, int32_t GlyphIndex) {
    game::SetThinkingState(Busy, Text, Colour, GlyphBitmap(GlyphIndex));
}

int32_t TGameView::ShowHudMessage(const std::string& Text, int32_t Size, int32_t Y, int32_t GlyphIndex,
                                  int32_t Duration, int32_t EffectColour, int32_t Colour) {
    // Colour and EffectColour swap places and the bitmap goes last; all the numbers are int32_t,
    // so the compiler would not notice a mix-up.
    return game::ShowHudMessage(Text, Size, Y, Colour, EffectColour, Duration, GlyphBitmap(GlyphIndex));
}

void TGameView::ShowMove2D(const rules::TBoardMove& Move, bool Animate) {
    game::ShowMove2D(Move, Animate);
}

void TGameView::ShowMoveInfo(const std::string& Text, int32_t Colour, int32_t ShadowColour, bool Show,
                             int32_t GlyphIndex) {
    game::ShowMoveInfo(Text, Colour, ShadowColour, GlyphBitmap(GlyphIndex), Show);
}

void TGameView::ShowWaitNotice(const std::string& Text) {
    game::ShowWaitNotice(Text);
}

void TGameView::EndWaitNotice() {
    game::EndWaitNotice();
}

void TGameView::WaitRendering(int32_t Milliseconds) {
    game::WaitRendering(Milliseconds);
}

void TGameView::WaitRenderingUntil(int32_t Milliseconds, const std::function<bool()>& Done) {
    game::WaitRendering(Milliseconds, Done);
}

int32_t TGameView::ViewportHeight() {
    return game::ViewportHeight();
}

// Side 1 gives 900, side -1 gives 901, and anything else gives -1, which shows no picture.
int32_t TGameView::CheckGlyph(int32_t CheckingSide) {
    return CheckingSide == 1 ? CheckGlyphWhite : CheckingSide == -1 ? CheckGlyphBlack : -1;
}

void TGameView::PlayCheckSound() {
    // A CheckSound of 0 or more takes precedence; a negative one falls back to the standard check
    // sound.
    game::PlayGameSound(CheckSound >= 0 ? CheckSound : GameSounds[SoundCheck], true, false);
}

} // namespace game
