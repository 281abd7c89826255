// Setting up a position on the 2D board, the 2D board's events during play and the
// picture of the board.
#include "init_graphics.h"
#include "main_views.h"
#include "umain.h"

#include "game/active_engine.h"
#include "game/game_sounds.h"
#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/hud.h"
#include "game/pieces/captured_rows.h"
#include "game/pieces/figur.h"
#include "game/pieces/pick_mode.h"
#include "game/play/move_3d.h"
#include "game/play/threat_marks.h"
#include "game/play/turn_flow.h"

#include "engine/frame_loop.h"
#include "rules/board.h"
#include "rules/game_state.h"
#include "rules/legality.h"
#include "rules/move_entry.h"
#include "rules/players.h"
#include "rules/position_edit.h"
#include "rules_vcl/game_controller.h"
#include "rules_vcl/setup_state.h"

#include "os/files.h"
#include "os/log.h"
#include "os/paths.h"

#include <array>
#include <cstdlib>
#include <filesystem>

namespace shell {

namespace {

constexpr int32_t RefusalColour = 166 | (202 << 8) | (240 << 16);
constexpr std::array<const char*, 7> KindNames = {"", "pawn", "rook", "bishop", "knight", "queen", "king"};

// "white pawn", "black king".
std::string ColouredKind(int16_t Piece) {
    return std::string(Piece > 0 ? "white " : "black ") + KindNames[static_cast<size_t>(std::abs(Piece))];
}

// Why the 2D board takes no more of Piece.
std::string LimitRefusal(int16_t Piece) {
    const int32_t limit = rules::TBrett::PieceLimit(Piece);
    if (limit == 1)
        return "Only one " + ColouredKind(Piece) + " may stand on the board";
    return "Only " + std::to_string(limit) + " " + ColouredKind(Piece) + "s may stand on the board";
}

// Why the 3D board has no Piece to hand.
std::string ReserveRefusal(int16_t Piece) {
    return "No " + ColouredKind(Piece) + " is left beside the board";
}

// A refused set-up piece, said briefly in the message line.
void ShowSetupRefusal(const std::string& Text) {
    game::ShowHudMessage(Text, 14, game::ViewportHeight() / 2, RefusalColour, 0, 3, nullptr);
}

// The reason first and short: the player sees at once what to mend.
std::string SetupRefusal(std::string Reason) {
    if (!Reason.empty() && Reason[0] >= 'a' && Reason[0] <= 'z')
        Reason[0] = static_cast<char>(Reason[0] - 'a' + 'A');
    return Reason + ". The position cannot be played.";
}

// Every piece on the board goes into the reserve beside it and shows there.
void TakeFigursOffBoard() {
    const bool stepPhysics = Has3DDevice() && game::PhysicsActive;
    for (size_t i = 0; i < game::FigurList.size(); ++i) {
        game::TFigur& figur = *game::FigurList[i];
        if (!figur.IsOnBoard())
            continue;
        game::CaptureFigur(static_cast<int16_t>(i));
        if (stepPhysics)
            engine::Engine->StepPhysics();
        figur.SetVisible(true);
    }
}

// The piece hanging on the 3D cursor gets its body back and returns into the reserve.
void ReturnPickedFigur() {
    if (game::PickedFigur < 0 || static_cast<size_t>(game::PickedFigur) >= game::FigurList.size())
        return;
    game::FigurList[static_cast<size_t>(game::PickedFigur)]->SetPhysicsBody(true);
    game::CaptureFigur(static_cast<int16_t>(game::PickedFigur));
    game::SetPickMode(0);
}

// A piece of the board code Piece from the reserve onto the 3D cursor, without its body
// while it hangs there; false when none is left.
bool TakeFigurIntoHand(int16_t Piece) {
    if (!game::TakeFigurFromReserve(21, Piece, true) || game::PickedFigur < 0)
        return false;
    game::FigurList[static_cast<size_t>(game::PickedFigur)]->SetPhysicsBody(false);
    return true;
}

} // namespace

void TFMain::bSetPosClick(vcl::TObject*) {
    ButtonSound();
    if (const std::string why = BusyRefusal(true); !why.empty()) {
        bSetPos->SetPressed(false);
        SayRefused(why);
        return;
    }
    if (!bSetPos->Pressed()) {
        SetupMode = false;
        return;
    }
    const int32_t toMove = rules::PlayerIndex;
    const bool wasComputer = rules::Players[static_cast<size_t>(toMove)].Computer;
    rules::SetComputerPlays(toMove, false);
    if (game::ClocksRunning && !AskYesNo("Start new game", "End active game?")) {
        // "No" keeps the game as it was, its computer player included.
        rules::SetComputerPlays(toMove, wasComputer);
        bSetPos->SetPressed(false);
        return;
    }
    game::DropPick(true);
    ReachQuietPoint();
    SetupMode = true;
    game::StopClocks();
    if (Has3DDevice()) {
        ClearBoardMarks();
        game::RefreshBoard3D();
    }
    TakeFigursOffBoard();

    rules::BeginSetup();
    Brett2D->ClearBoard();
    rules::EnterSetupMode();
    Brett2D->SetEditMode(true);
    game::MarkOverlay2DDirty();

    for (TSpeedBtn* button : SetupButtons)
        button->SetPressed(false);
    btWeiss->SetEnabled(true);
    btSchwarz->SetEnabled(true);
    if (game::NetworkGame) {
        const bool white = rules::TurnSide == rules::White;
        (white ? btWeiss : btSchwarz)->SetPressed(true);
        (white ? btSchwarz : btWeiss)->SetEnabled(false);
    }
    pSetFigures->Show();
    pSetFigures->BringToFront();
    RedrawBoard2D();
}

void TFMain::bSetFigureClick(vcl::TObject* Sender) {
    ButtonSound();
    auto it = std::find(SetupButtons.begin(), SetupButtons.end(), Sender);
    if (it == SetupButtons.end())
        return;
    TSpeedBtn* button = *it;
    rules::ChooseSetupPiece(rules::Empty);
    Brett2D->DragPiece = 0;
    ReturnPickedFigur();
    if (!button->Pressed())
        return;
    const auto piece = static_cast<int16_t>(button->Tag);
    if (game::Mode3D && Has3DDevice()) {
        if (!TakeFigurIntoHand(piece)) {
            button->SetPressed(false);
            ShowSetupRefusal(ReserveRefusal(piece));
        }
        return;
    }
    if (!Brett2D->CanPlacePiece(piece)) {
        button->SetPressed(false);
        ShowSetupRefusal(LimitRefusal(piece));
        return;
    }
    // The chosen piece follows the mouse from its next move on.
    rules::ChooseSetupPiece(piece);
    Brett2D->DragPiece = piece;
    RedrawBoard2D();
}

void TFMain::PutSetupPieceAway() {
    rules::ChooseSetupPiece(rules::Empty);
    Brett2D->DragPiece = 0;
    for (TSpeedBtn* button : SetupButtons)
        button->SetPressed(false);
}

void TFMain::Board2DSetupRefused(vcl::TObject*, int16_t Piece) {
    // No further one of it fits: the choice goes with the refusal.
    PutSetupPieceAway();
    ShowSetupRefusal(LimitRefusal(Piece));
}

void TFMain::bSetPosOkClick(vcl::TObject*) {
    ButtonSound();
    if (game::MoveAnimationWait) {
        bSetPos->SetPressed(true);
        SayRefused(BusyRefusal(false));
        return;
    }
    ReachQuietPoint();
    if (game::Mode3D && Has3DDevice()) {
        // The 3D drops have filled the game board already.
        SyncBoardViews(true, false);
        rules::RecountBoard();
    } else {
        TakeSetupFromBoard2D();
        SyncBoardViews(false, true);
    }
    rules::SetSetupSideToMove(btWeiss->Pressed() ? rules::White : rules::Black);

    if (std::string reason; !rules::IsSetupPositionValid(&reason)) {
        ShowNotice(SetupRefusal(reason));
        bSetPos->SetPressed(true);
        return;
    }
    // Only the rights whose king and rook stand at home; the moved flags match them.
    rules::TZug start;
    start.Castling = rules::CastlingRightsOnBoard();
    start.Side = static_cast<int8_t>(rules::TurnSide);
    rules::ApplyCastlingRights(start.Castling);
    Notation->Record().SetStartPosition(rules::GameBoard, start, 1);
    Brett2D->SetPosition(rules::GameBoard);
    Brett2D->SetMove(start);
    FinishSetup();
    game::MarkThreatenedFigurs(static_cast<int8_t>(rules::SideToMove));
    TakeReplacedGame(0, 0, false);

    // A position that is already mate or stalemate has been announced: nobody moves in it.
    if (!rules::GameOver && rules::Players[static_cast<size_t>(rules::PlayerIndex)].Computer) {
        game::DropTurnChange();
        rules::BeginTurn(false);
    }
    game::SendGameStateAtNextTurn();
}

void TFMain::FinishSetup() {
    pSetFigures->Hide();
    for (TSpeedBtn* button : SetupButtons)
        button->SetPressed(false);
    Brett2D->DragPiece = 0;
    Brett2D->SetEditMode(false);
    rules::LeaveSetupMode();
    SetupMode = false;
    bSetPos->SetPressed(false);
    RedrawBoard2D();
}

void TFMain::bSetPosCancelClick(vcl::TObject*) {
    ButtonSound();
    FinishSetup();
    btNeuClick(btNeu);
}

bool TFMain::DropSetupForPeer() {
    if (!SetupMode)
        return false;
    ReachQuietPoint();
    ReturnPickedFigur();
    FinishSetup();
    // The set-up emptied the board; the notation still holds the game the peer plays in.
    const double white = game::WhiteClock, black = game::BlackClock;
    const bool running = rules::GameStarted;
    std::string pgn;
    Notation->Record().GetPGNText(pgn);
    ReplayNotation(pgn);
    game::DropGameStateSend(); // the peer has this game: the set-up sent nothing
    TakeReplacedGame(white, black, running);
    return true;
}

void TFMain::Board2DMoveTry(vcl::TObject*, bool& Legal) {
    if (SetupMode) {
        Legal = true;
        return;
    }
    rules::TZug zug;
    Brett2D->GetMove(zug);
    Legal = rules::EnterMove(zug.From, zug.To, false, -1);

    if (!Legal)
        return;
    rules::TSearchMove move;
    move.From = zug.From;
    move.To = zug.To;
    rules::MoveToBookSquares(move);
    if (OpeningBook() != nullptr)
        OpeningBook()->BookFollowMove(move);
    game::PlayMoveSound();
    game::EndTurn();
}

void TFMain::Brett2DMoveDone(vcl::TObject*) {
    if (SetupMode) {
        game::UpdateMovePermission();
        return;
    }
    const rules::TBoardMove& last = rules::LastBoardMove;
    if (last.Promotion != 0) {
        Brett2D->SetSquare(last.Promotion, last.To);
        Brett2D->DrawSquare(last.To);
    }
}

void TFMain::Brett2DMouseDown(vcl::TObject*, vcl::TMouseButton Button, vcl::TShiftState, int, int) {
    // The main loop does not redraw the board under a dragged piece.
    if (Button == vcl::TMouseButton::mbLeft)
        engine::MouseState.Left = true;
    else if (Button == vcl::TMouseButton::mbRight)
        engine::MouseState.Right = true;
    if (SetupMode) {
        if (Button == vcl::TMouseButton::mbRight)
            PutSetupPieceAway();
    } else if (game::TeachingMode) {
        const int32_t square = Brett2D->SelectedSquare();
        const int32_t piece = square != 0 ? rules::GameBoard[static_cast<size_t>(square)] : 0;
        if (piece != 0 && piece != rules::Border && (piece > 0) == (rules::TurnSide == rules::White)) {
            Brett2D->ClearMarkedSquares();
            rules::CollectLegalTargets(piece, square);
            for (const rules::TPos& target : rules::TargetSquares)
                Brett2D->AddMarkedSquare(91 + target.X - 10 * target.Y);
        }
    }
    if (Button == vcl::TMouseButton::mbLeft)
        engine::MouseState.Left = true;
    else if (Button == vcl::TMouseButton::mbRight)
        engine::MouseState.Right = true;
}

void TFMain::Brett2DMouseUp(vcl::TObject*, vcl::TMouseButton Button, vcl::TShiftState, int X, int Y) {
    if (Button == vcl::TMouseButton::mbLeft)
        engine::MouseState.Left = false;
    else if (Button == vcl::TMouseButton::mbRight)
        engine::MouseState.Right = false;
    Brett2D->ClearMarkedSquares();
    if (Button == vcl::TMouseButton::mbLeft && SetupMode && rules::SetupPiece == 0 &&
        Brett2D->DragPiece != 0) {
        const bool outside = X < 0 || Y < 0 || X >= Brett2D->Width() || Y >= Brett2D->Height();
        if (outside)
            Brett2D->DragPiece = 0;
    }
}

void TFMain::btSavePicClick(vcl::TObject*) {
    SyncBoardViews(true, false);
    game::MarkThreatenedFigurs(static_cast<int8_t>(rules::SideToMove));
    RedrawBoard2D();
    DlgSavePic->Title = "Aktuelle Stellung speichern";
    DlgSavePic->Filter = "Bitmaps (*.bmp)|*.bmp";
    const std::string folder = os::JoinPath(os::DataFolder(), "Bilder");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    DlgSavePic->InitialDir = folder;
    if (!DlgSavePic->Execute())
        return;
    // Saved where the user chose, always as a bitmap file.
    std::filesystem::path target(DlgSavePic->FileName);
    target.replace_extension(".bmp");
    try {
        Brett2D->Picture()->Bitmap()->SaveToFile(target.string());
    } catch (const std::exception& failure) {
        ShowNotice("The picture could not be saved: " + std::string(failure.what()));
    }
}

} // namespace shell
