/*
 * Turns calls from the rules into lines of text for tests to compare. A fake's method hands its
 * name and arguments to Record, which has Append write them one after another and stores the
 * finished line in that object's own Calls list. The order is therefore kept within one fake, but
 * not between two of them. Nothing is carried out: the methods return at once and leave the fields
 * behind the fakes' queries as they were.
 */
#include "fake_neighbours.h"

#include <sstream>

namespace rules::testing {

namespace {

// Ends the recursion when no argument is left. It has to stand before the template, whose last
// step calls Append with the stream alone and would not find a later overload.
void Append(std::ostringstream&) {}

// Writes one argument with a leading space and recurses for the rest. The choice is made at
// compile time, so members such as X are touched for the matching type alone. A move from 35 to 55
// with its other values 0 reads " 35-55 p0 x0 ep0 a0".
template <typename First, typename... Rest>
void Append(std::ostringstream& line, const First& first, const Rest&... rest) {
    // Tested before the one-byte integers, because bool is one too and would otherwise be written
    // as 0 or 1.
    if constexpr (std::is_same_v<First, bool>)
        line << ' ' << (first ? "true" : "false");
    else if constexpr (std::is_same_v<First, TPos>)
        line << " (" << first.X << ',' << first.Y << ')';
    else if constexpr (std::is_same_v<First, TBoardMove>)
        line << ' ' << first.From << '-' << first.To << " p" << first.Promotion << " x" << first.Captured
             << " ep" << first.CaptureSquare << " a" << int(first.AnimMode);
    else if constexpr (sizeof(First) == 1 && std::is_integral_v<First>)
        line << ' ' << int(first);
    else
        line << ' ' << first;
    Append(line, rest...);
}

// The name gets no leading space and the values bring their own, so SetShadows(true) gives
// "SetShadows true". Strings are not quoted: an empty one shows as two spaces in a row, which an
// expected line must repeat.
template <typename... Args>
void Record(std::vector<std::string>& calls, const char* name, const Args&... args) {
    std::ostringstream line;
    line << name;
    Append(line, args...);
    calls.push_back(line.str());
}

} // namespace

void RecordingGameView::AnimateMove3D(const TBoardMove& Move, bool Wait) {
    Record(Calls, "AnimateMove3D", Move, Wait);
}
void RecordingGameView::ApplyBoardAndPieceLook(int16_t BoardTheme, int16_t PieceTexture, int32_t WhiteSet,
                                               bool NewGame, uint8_t BlackSet) {
    Record(Calls, "ApplyBoardAndPieceLook", BoardTheme, PieceTexture, WhiteSet, NewGame, BlackSet);
}
void RecordingGameView::ApplySoundVolume() {
    Record(Calls, "ApplySoundVolume");
}
void RecordingGameView::CaptureFigur(int16_t Index) {
    Record(Calls, "CaptureFigur", Index);
}
void RecordingGameView::EndTurn() {
    Record(Calls, "EndTurn");
}
void RecordingGameView::ResetFigurToStart(int32_t Index) {
    Record(Calls, "ResetFigurToStart", Index);
}
void RecordingGameView::ResetCapturedSlots() {
    Record(Calls, "ResetCapturedSlots");
}
void RecordingGameView::ResetPickAndMoveState() {
    Record(Calls, "ResetPickAndMoveState");
}

void RecordingGameView::ResetClocks() {
    Record(Calls, "ResetClocks");
}
void RecordingGameView::EmptyContactGroup() {
    Record(Calls, "EmptyContactGroup");
}
void RecordingGameView::PlayDeathEffect(int32_t FigurIndex) {
    Record(Calls, "PlayDeathEffect", FigurIndex);
}
void RecordingGameView::PlayGameSound(int32_t Sound, int32_t Mode, int32_t Loop) {
    Record(Calls, "PlayGameSound", Sound, Mode, Loop);
}
void RecordingGameView::PlayMoveSound() {
    Record(Calls, "PlayMoveSound");
}
void RecordingGameView::PlayPromotionSound() {
    Record(Calls, "PlayPromotionSound");
}
void RecordingGameView::ClearMessageIds() {
    Record(Calls, "ClearMessageIds");
}
void RecordingGameView::SetShadows(bool On) {
    Record(Calls, "SetShadows", On);
}
void RecordingGameView::RefreshBoard3D() {
    Record(Calls, "RefreshBoard3D");
}
// The square is written as column and row, so e4 appears as "(4,4)".
void RecordingGameView::SetFigurTypeAt(TPos Square, int32_t FigurType) {
    Record(Calls, "SetFigurTypeAt", Square, FigurType);
}
// Mode is a one-byte integer, which a stream would print as a character; Append converts it, so
// mode 2 reads "SetPickMode 2".
void RecordingGameView::SetPickMode(uint8_t Mode) {
    Record(Calls, "SetPickMode", Mode);
}
void RecordingGameView::SetThinkingState(bool Busy, const std::string& Text, int32_t Colour,
                                         int32_t GlyphIndex) {
    Record(Calls, "SetThinkingState", Busy, Text, Colour, GlyphIndex);
}
int32_t RecordingGameView::ShowHudMessage(const std::string& Text, int32_t Size, int32_t Y,
                                          int32_t GlyphIndex, int32_t Duration, int32_t EffectColour,
                                          int32_t Colour) {
    Record(Calls, "ShowHudMessage", Text, Size, Y, GlyphIndex, Duration, EffectColour, Colour);
    // Returns the current id and then advances it, so the first message gets 1 and the second 2.
    // The id is not part of the recorded line.
    return NextHudMessageId++;
}
void RecordingGameView::ShowMove2D(const TBoardMove& Move, bool Animate) {
    Record(Calls, "ShowMove2D", Move, Animate);
}
void RecordingGameView::ShowMoveInfo(const std::string& Text, int32_t Colour, int32_t ShadowColour, bool Show,
                                     int32_t GlyphIndex) {
    Record(Calls, "ShowMoveInfo", Text, Colour, ShadowColour, Show, GlyphIndex);
}
void RecordingGameView::UndoMove3D(int32_t MoveIndex, bool Also2D) {
    Record(Calls, "UndoMove3D", MoveIndex, Also2D);
}
// Does not wait; the requested time is found in the line alone.
void RecordingGameView::WaitRendering(int32_t Milliseconds) {
    Record(Calls, "WaitRendering", Milliseconds);
}
// Speed is written in the stream's default format: 1.0 becomes "1" and 0.5 stays "0.5".
void RecordingGameView::PlayFigurAnimation(int32_t Index, uint8_t Anim, float Speed) {
    Record(Calls, "PlayFigurAnimation", Index, Anim, Speed);
}
void RecordingGameView::PlayCheckSound() {
    Record(Calls, "PlayCheckSound");
}

void RecordingShell::SetGameSaved(bool Saved) {
    Record(Calls, "SetGameSaved", Saved);
}
// ComputerMatch keeps its value, so IsComputerMatch answers as before until the test changes the
// field.
void RecordingShell::StopComputerMatch() {
    Record(Calls, "StopComputerMatch");
}
void RecordingShell::SyncBoardViews(bool Update2D, bool Rebuild3D) {
    Record(Calls, "SyncBoardViews", Update2D, Rebuild3D);
}
void RecordingShell::StopClick() {
    Record(Calls, "StopClick");
}
// StopVisible is not changed either; a test that needs StopButtonVisible to follow sets it itself.
void RecordingShell::SetStopButtonVisible(bool Visible) {
    Record(Calls, "SetStopButtonVisible", Visible);
}
void RecordingShell::SetSetupPanelVisible(bool Visible) {
    Record(Calls, "SetSetupPanelVisible", Visible);
}
void RecordingShell::SetNotationEnabled(bool Enabled) {
    Record(Calls, "SetNotationEnabled", Enabled);
}

void RecordingShell::ShowMessage(const std::string& Text) {
    Record(Calls, "ShowMessage", Text);
}
void RecordingShell::ShowWarning(const std::string& Text) {
    Record(Calls, "ShowWarning", Text);
}
void RecordingShell::ResetBoard2D() {
    Record(Calls, "ResetBoard2D");
}

void RecordingEngineHost::NewGame(int32_t EngineIndex) {
    Record(Calls, "NewGame", EngineIndex);
}
void RecordingEngineHost::ClearLog() {
    Record(Calls, "ClearLog");
}
void RecordingEngineHost::StartThinking(int32_t EngineIndex, const std::string& Fen) {
    Record(Calls, "StartThinking", EngineIndex, Fen);
}

void RecordingWidgetHooks::SetPressed(TShellButton Button, bool Pressed) {
    // SetPosition is written as "bSetPos" and any other button as "btSuggest", so expected lines
    // use these texts and not the enumerator names.
    Record(Calls, "SetPressed", Button == TShellButton::SetPosition ? "bSetPos" : "btSuggest", Pressed);
}

} // namespace rules::testing
