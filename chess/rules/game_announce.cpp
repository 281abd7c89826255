/*
 * Tells the player about check, mate, draws and engine failure through the neighbour interfaces,
 * choosing the message from the game state. AnnounceGameEnd stops a running match, shows the
 * outcome, records it and then ends the busy state. GameEndText words the same outcome for later
 * attempts to play on.
 */
#include "game_announce.h"

#include "game_state.h"
#include "legality.h"
#include "neighbours.h"

namespace rules {

namespace {

constexpr int32_t AnnouncementColour = 0x80FFFF;
constexpr size_t MateTextLimit = 54;
constexpr uint8_t FigurKing = 5; // type of a king among the 3D pieces

// Lies 20 above the middle of the view: a viewport height of 600 gives 280.
int32_t AnnouncementY() {
    return Neighbours().GameView->ViewportHeight() / 2 - 20;
}

std::string MateText(int32_t PlayerNo) {
    return Players[PlayerNo == 0 ? 0 : 1].Name + " is checkmate";
}

} // namespace

void ShowCheck(int32_t InCheckSide) {
    IGameView& view = *Neighbours().GameView;
    const bool whiteInCheck = InCheckSide == White;
    // The glyph is that of the side giving check, hence the negated side, while the text colours
    // follow the side in check.
    view.ShowHudMessage("Check", 28, 30, view.CheckGlyph(-InCheckSide), 0, whiteInCheck ? 0x303030 : 0xFFFFFF,
                        whiteInCheck ? 0xFFFFFF : 0x000000);
    view.PlayCheckSound();
}

bool AnnounceCheck() {
    const int32_t checked = TurnSide == White ? Black : White;
    const int32_t king = checked == White ? WhiteKingSquare : BlackKingSquare;
    if (!IsSquareAttacked(king, -checked))
        return false;
    ShowCheck(checked);
    return true;
}

void AnnounceGameEnd() {
    if (!GameOver)
        return;
    const TNeighbours& n = Neighbours();
    n.Shell->StopComputerMatch();
    if (n.Shell->StopButtonVisible())
        n.Shell->StopClick();
    // A draw held by the record may stand in check (a perpetual check): no mate.
    const bool mate = !DrawAgreed && KingInCheck(static_cast<int8_t>(TurnSide));
    // The side to move is the one mated, so White in check is recorded as "0-1".
    if (mate)
        AnnounceMate(PlayerIndex);
    else
        n.GameView->ShowHudMessage("The game is a draw!", 18, AnnouncementY(), -1, 0, 0, AnnouncementColour);
    // The heads-up text goes after a while: the game record keeps the end.
    n.Notation->RecordGameEnd(mate ? (TurnSide == White ? "0-1" : "1-0") : "1/2-1/2", mate);
    n.GameView->SetThinkingState(false, "", 0, -1);
    n.Shell->SetNotationEnabled(true);
    n.GameView->ShowMoveInfo("", 0, 0, false, -1);
}

// The agreed draw is tested first because the side to move may stand in check then, which would
// read as mate. If no case fits, the sentence ends without a reason.
std::string GameEndText() {
    if (!GameOver)
        return "";
    std::string how;
    if (DrawAgreed)
        how = ": a draw by repetition";
    else if (KingInCheck(static_cast<int8_t>(TurnSide)))
        how = ": " + MateText(PlayerIndex);
    else if (!SideToMoveCanMove())
        how = ": a draw by stalemate";
    return "The game is over" + how;
}

void SayGameIsOver() {
    if (GameOver)
        Neighbours().GameView->ShowHudMessage(GameEndText(), 18, AnnouncementY(), -1, 0, 0,
                                              AnnouncementColour);
}

void AnnounceMate(int32_t PlayerNo) {
    IGameView& view = *Neighbours().GameView;
    const std::string text = MateText(PlayerNo) + "!";
    // A name of 40 characters plus the 14 of " is checkmate!" just fits the limit of 54; a longer
    // text loses its end.
    view.ShowHudMessage(text.substr(0, MateTextLimit), 24, AnnouncementY(), -1, 0, 0, AnnouncementColour);
    const int8_t matedColour = PlayerNo == 0 ? White : Black;
    // Every king on the 3D board is animated: number 4 for the mated colour, 7 for the other.
    for (int32_t i = 0; i < view.FigurCount(); ++i)
        if (view.FigurType(i) == FigurKing)
            view.PlayFigurAnimation(i, view.FigurColour(i) == matedColour ? 4 : 7, 5.0f);
}

void AnnounceEngineFailure() {
    const TNeighbours& n = Neighbours();
    n.GameView->ShowHudMessage("[Chess Engine]: The engine could not be started", 18, AnnouncementY(), -1, 0,
                               0, AnnouncementColour);
    if (n.Shell->IsComputerMatch())
        n.Shell->StopComputerMatch();
    n.Widgets->SetPressed(TShellButton::Suggest, false);
    n.GameView->SetThinkingState(false, "", 0, -1);
    n.Shell->SetNotationEnabled(true);
}

void ShowThinkingText(const std::string& Text, int32_t Glyph) {
    if (OwnSearchOnly)
        return;
    Neighbours().GameView->SetThinkingState(true, Text, TurnSide == White ? 0xFFFFFF : 0x000000, Glyph);
}

} // namespace rules
