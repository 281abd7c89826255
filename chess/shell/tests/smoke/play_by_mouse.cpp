// Play by mouse: "promotion-mate" sets up a position by mouse and mates with a pawn promoted
// through the promotion dialog; "two-persons" and "two-persons-3d" play a mate between two
// persons by mouse on the 2D board (drags and clicks) and in scene 1;
// "new-game-while-thinking" presses F1 and Return for a new game while Black's own search
// thinks at level 9, then plays the new game's first move; "new-game-after-mate" mates by
// persons, starts a new game and sees the own search chosen for White in the options move;
// "draw-by-repetition" repeats the knights' moves, answers the draw question "Yes" and tries
// 5.e4, which the finished game refuses; "move-list-while-walking" clicks "1.e4" in the move list while
// Black's answer walks in 3D, and the game goes on.
#include "scenarios.h"

#include <X11/keysym.h>

namespace smoke {

namespace {

// The side panel's "Set up position" and a point of the set-up panel that then covers the
// side panel, in its own coordinates.
QPoint SetupButton(const Layout& L) {
    return OptionsButton(L) - QPoint(0, 30);
}

QPoint SetupPanel(const Layout& L, int X, int Y) {
    return {L.width - SidePanelWidth + X, Y};
}

// The set-up panel's button of a piece: White's column left, Black's right, pawn (1) to
// king (6) downwards.
QPoint SetupPieceButton(const Layout& L, bool White, int Piece) {
    return SetupPanel(L, White ? 46 : 118, 32 + (Piece - 1) * 48);
}

// "OK" of the set-up panel, below the side-to-move buttons.
QPoint SetupOk(const Layout& L) {
    return SetupPanel(L, 45, 389);
}

// The promotion dialog's queen, its first button, in the middle of the screen.
QPoint PromotionQueen(const Layout& L) {
    return {L.width / 2 - 231 / 2 + 32, L.height / 2 - 68 / 2 + 32};
}

// True when the 2D board's square changed between the two screens: a piece's picture is
// thin at the square's centre, wide at its foot.
bool SquareChanged2D(const Layout& L, const QImage& Before, const QImage& After, const std::string& Square) {
    for (int quarter = 0; quarter < 2; ++quarter)
        if (PatchDifference(Before, After, L.Square(Square) + QPoint(0, quarter * L.square / 4)) >= 30)
            return true;
    return false;
}

// The game's end in the 2D view's light yellow heads-up text above the board.
bool ShowsAnnouncement(const Layout& L) {
    return CountPixels(QRect(0, 5, L.width - SidePanelWidth, 50),
                       [](QRgb P) { return qRed(P) > 200 && qGreen(P) > 200 && qBlue(P) < 170; }) > 20;
}

// The inside of the side panel's move list, above the copy button: within its frame, left of
// its scroll bar.
QRect MoveList(const Layout& L) {
    const QPoint copy = L.CopyButton();
    return QRect(L.width - SidePanelWidth + 12, 72, SidePanelWidth - 40, copy.y() - 30 - 72);
}

bool IsText(QRgb P) {
    return qRed(P) + qGreen(P) + qBlue(P) < 200;
}

// Where the text of Area's first line stands (the marked move's dark box included); empty
// when it shows none.
QRect FirstLineText(QRect Area) {
    const QImage screen = GrabScreen();
    QRect box;
    for (int y = Area.top(); y <= Area.bottom(); ++y) {
        bool any = false;
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (IsText(screen.pixel(x, y))) {
                box |= QRect(x, y, 1, 1);
                any = true;
            }
        if (!any && !box.isEmpty())
            break; // the line has ended
    }
    return box;
}

// The light face of the Stop button over the dark side panel: the computer thinks or its
// move is on its way.
bool ShowsStop(const Layout& L) {
    const QRect stop(L.StopButton() - QPoint(12, 6), QSize(24, 12));
    return CountPixels(stop, [](QRgb P) { return qRed(P) + qGreen(P) + qBlue(P) > 500; }) > 100;
}

// A move by mouse in the 3D view: the animated piece is clicked on its body and the click on
// its target sends it walking.
void Move3D(const FrameReport& Report, const std::string& From, const std::string& To) {
    const QPoint grip = BodyOf(Report, From);
    Click(grip.x(), grip.y());
    WaitForFrames(2);
    Carry3D(Report, grip, To);
}

} // namespace

// White Kg6, Pa7 and Black Kh8 set up by mouse, White to move; a7-a8 dragged and the queen
// chosen in the promotion dialog mates: the mate is announced and the game keeps it.
void RunPromotionMate(const Layout& L, QProcess&, int) {
    WaitFor2DBoard(L);
    if (!ClickAndWaitAt(SetupButton(L), SetupPieceButton(L, true, 6)))
        Fail("promotion: \"Set up position\" showed no set-up panel");
    const struct {
        bool white;
        int piece;
        const char* square;
    } pieces[] = {{true, 6, "g6"}, {true, 1, "a7"}, {false, 6, "h8"}};
    for (const auto& p : pieces) {
        // The program takes the clicks in order: the piece is chosen before the square's click.
        ClickAt(SetupPieceButton(L, p.white, p.piece));
        const QImage before = GrabScreen();
        ClickAt(L.Square(p.square));
        WaitUntil([&] { return SquareChanged2D(L, before, GrabScreen(), p.square); }, ReplyTimeoutMs,
                  std::string("promotion: no piece was set on ") + p.square);
    }
    // "OK": the side panel comes back in place of the set-up panel.
    if (!ClickAndWaitAt(SetupOk(L), SetupPieceButton(L, true, 6)))
        Fail("promotion: \"OK\" did not close the set-up panel");
    Save("promotion-set-up");
    if (!ActAndWaitAt([&] { Drag(L, "a7", "a8"); }, PromotionQueen(L)))
        Fail("promotion: a7-a8 showed no promotion dialog");
    Save("promotion-dialog");
    ClickAt(PromotionQueen(L));
    WaitUntil([&] { return ShowsAnnouncement(L); }, ReplyTimeoutMs, "promotion: the mate was not announced");
    Save("promotion-mate");
    const std::string pgn = CopiedGame(L);
    if (pgn.find("1.a8=Q#") == std::string::npos || pgn.find("[Result \"1-0\"]") == std::string::npos)
        Fail("promotion: the game does not keep the mate:\n" + pgn);
}

namespace {

const PersonMove FoolsMate[] = {
    {"f2", "f3", true}, {"e7", "e5", false}, {"g2", "g4", true}, {"d8", "h4", false}};

// The game on the clipboard ends in Black's mate, as the game found it.
void CheckFoolsMate(const Layout& L, const std::string& Where) {
    const std::string pgn = CopiedGame(L);
    if (pgn.find("2.g4 Qh4#") == std::string::npos || pgn.find("[Result \"0-1\"]") == std::string::npos)
        Fail(Where + ": the game does not keep the mate:\n" + pgn);
}

} // namespace

// A new game by F1 and Return while Black's own search thinks deep: the program goes on with
// the new game, shows no box of the search and takes the new game's first move.
void RunNewGameWhileThinking(const Layout& L, QProcess& Game, int) {
    WaitFor2DBoard(L);
    if (!MoveByHand2D(L, {"e2", "e4", true}, 1))
        Fail("new game while thinking: 1.e4 was not taken");
    // The light face of the Stop button over the dark side panel: Black's search runs.
    const QRect stop(L.StopButton() - QPoint(12, 6), QSize(24, 12));
    WaitUntil(
        [&] { return CountPixels(stop, [](QRgb P) { return qRed(P) + qGreen(P) + qBlue(P) > 500; }) > 100; },
        10000, "new game while thinking: Black's search did not begin");
    Shot("new-game-while-thinking-1");
    PressKey(XK_F1);
    // Return answers the question's default button, "Yes".
    WaitUntil([&] { return ShowsNotice(L); }, 10000, "new game while thinking: F1 asked nothing");
    PressKey(XK_Return);
    WaitUntil([&] { return !ShowsNotice(L); }, 10000, "new game while thinking: the question stayed");
    WaitUntil([&] { return Plies(CopiedGame(L)) == 0; }, 10000,
              "new game while thinking: the game did not start over");
    if (ShowsNotice(L))
        Fault("new game while thinking: a box came up after the new game");
    if (!MoveByHand2D(L, {"d2", "d4", true}, 1))
        Fail("new game while thinking: the new game's 1.d4 was not taken");
    const std::string pgn = CopiedGame(L);
    if (pgn.find("1.d4") == std::string::npos || pgn.find("e4") != std::string::npos)
        Fault("new game while thinking: the new game is not 1.d4 alone:\n" + pgn);
    Shot("new-game-while-thinking-2");
    if (Game.state() != QProcess::Running)
        Fail("new game while thinking: the program ended");
    for (const char* breach : {"Out of bounds", "Timers cannot", "called off the main thread"})
        if (ProgramLogHas(breach))
            Fault(std::string("new game while thinking: the program said \"") + breach + "\"");
}

// In the marble room with the Medieval pieces, "1.e4" is clicked in the move list the moment
// Black's answer shows there, while its piece walks: the click waits for the walk, the game
// jumps back to 1.e4 and frames go on; back at the end of the line White's next move is taken.
void RunMoveListWhileWalking(const Layout& L, QProcess& Game, int) {
    const FrameReport report = WaitForFirstFrame(Game, "move list while walking");
    WaitForFadeIn(Game);
    const QRect list = MoveList(L);
    Move3D(report, "e2", "e4");
    // "1.e4" stands once two looks at the first line agree.
    QRect e4;
    WaitUntil(
        [&] {
            const QRect before = e4;
            e4 = FirstLineText(list);
            return !e4.isEmpty() && e4 == before;
        },
        MoveTimeoutMs, "move list while walking: 1.e4 did not show in the move list");
    // Black's answer is written beside it.
    WaitUntil([&] { return FirstLineText(list).right() > e4.right() + 4; }, ReplyTimeoutMs + MoveTimeoutMs,
              "move list while walking: Black's answer did not show");
    const bool walking = ShowsStop(L);
    ClickAt(e4.center());
    Shot("move-list-while-walking-1");
    if (!walking)
        std::fprintf(stderr, "smoke: move list while walking: Black's move had landed before the click\n");
    // The program draws on and answers: nothing hangs.
    WaitForFrames(10);
    if (CopiedGame(L).find("1.e4") == std::string::npos)
        Fail("move list while walking: the game lost 1.e4");
    // Back at 1.e4 the game waits, as after every jump in the move list; a click on Black's
    // answer at the end of the line brings White's turn, which is taken by mouse.
    const QRect line = FirstLineText(list);
    ClickAt(QPoint(line.right() - 4, line.center().y()));
    WaitForFrames(5);
    Move3D(report, "d2", "d4");
    WaitUntil([&] { return CopiedGame(L).find("d4") != std::string::npos; }, MoveTimeoutMs,
              "move list while walking: White's next move was not taken");
    Shot("move-list-while-walking-2");
    WaitForFrames(5);
    if (Game.state() != QProcess::Running)
        Fail("move list while walking: the program ended");
    if (ProgramLogHas("called off the main thread"))
        Fault("move list while walking: a worker touched a window");
}

// Two persons on the 2D board: White drags, Black clicks its piece and then the target; each
// move is taken on its own turn, and the game records the mate.
void RunTwoPersons2D(const Layout& L, QProcess&, int) {
    WaitFor2DBoard(L);
    int plies = 0;
    for (const PersonMove& move : FoolsMate)
        if (!MoveByHand2D(L, move, ++plies))
            Fail("two persons: " + MoveName(move) + (move.drag ? " dragged" : " clicked") + " was not taken");
    Save("two-persons-mate");
    CheckFoolsMate(L, "two persons");
}

// After a mate between two persons on the 2D board, F1 starts a new game and the options
// give White to the own search at level 1 (the book off): White's move comes by itself.
void RunNewGameAfterMate(const Layout& L, QProcess& Game, int) {
    WaitFor2DBoard(L);
    int plies = 0;
    for (const PersonMove& move : FoolsMate)
        if (!MoveByHand2D(L, move, ++plies))
            Fail("new game after mate: " + MoveName(move) + " was not taken");
    CheckFoolsMate(L, "new game after mate");
    Shot("new-game-after-mate-1");
    // The clocks stopped at the mate: the new game asks nothing.
    PressKey(XK_F1);
    WaitUntil([&] { return Plies(CopiedGame(L)) == 0; }, ReplyTimeoutMs,
              "new game after mate: F1 did not start a new game");
    if (ShowsNotice(L))
        Fail("new game after mate: F1 asked a question after a finished game");
    const QPoint whiteList = OptionsPanel(L, 105, 35);
    if (!ClickAndWaitAt(OptionsButton(L), OptionsOk(L)))
        Fail("new game after mate: \"Options\" opened no panel");
    ChooseInOptionsList(whiteList, XK_b, "new game after mate: White's player"); // "Brastel standard"
    Shot("new-game-after-mate-2");
    CloseOptions(L);
    if (!WaitForPlies(L, 1, ReplyTimeoutMs))
        Fail("new game after mate: White's computer did not move:\n" + CopiedGame(L));
    Shot("new-game-after-mate-3");
    const std::string pgn = CopiedGame(L);
    if (Plies(pgn) != 1 || pgn.find("1.") == std::string::npos || pgn.find("Qh4") != std::string::npos)
        Fault("new game after mate: the new game is not White's one move:\n" + pgn);
    if (Game.state() != QProcess::Running)
        Fail("new game after mate: the program ended");
}

// Two persons on the 2D board bring the start position back a third time; "Yes" to the
// question draws the game, and a move dragged after it is refused with the game's end said.
void RunDrawByRepetition(const Layout& L, QProcess& Game, int) {
    WaitFor2DBoard(L);
    const PersonMove dance[] = {{"g1", "f3", true},  {"g8", "f6", false}, {"f3", "g1", true},
                                {"f6", "g8", false}, {"g1", "f3", true},  {"g8", "f6", false},
                                {"f3", "g1", true}};
    int plies = 0;
    for (const PersonMove& move : dance)
        if (!MoveByHand2D(L, move, ++plies))
            Fail("draw by repetition: " + MoveName(move) + " was not taken");
    // The last move brings the question, which keeps the copy button from answering.
    const QRgb beforeQuestion = GrabScreen().pixel(L.YesButton());
    ClickAt(L.Square("f6"));
    ClickAt(L.Square("g8"));
    WaitUntil([&] { return GrabScreen().pixel(L.YesButton()) != beforeQuestion; }, ReplyTimeoutMs,
              "draw by repetition: the third repetition asked nothing");
    Shot("draw-by-repetition-1");
    AnswerYes(L);
    WaitUntil([&] { return CopiedGame(L).find("[Result \"1/2-1/2\"]") != std::string::npos; }, ReplyTimeoutMs,
              "draw by repetition: \"Yes\" did not draw the game:\n" + CopiedGame(L));
    Drag(L, "e2", "e4");
    WaitUntil([&] { return ShowsAnnouncement(L); }, ReplyTimeoutMs,
              "draw by repetition: the move tried after the draw was not answered");
    Shot("draw-by-repetition-2");
    const std::string pgn = CopiedGame(L);
    if (Plies(pgn) != 8 || pgn.find("[Result \"1/2-1/2\"]") == std::string::npos)
        Fault("draw by repetition: the drawn game went on:\n" + pgn);
    if (Game.state() != QProcess::Running)
        Fail("draw by repetition: the program ended");
}

// Two persons in scene 1: each piece is clicked on its body, carried and put down by a click.
void RunTwoPersons3D(const Layout& L, QProcess& Game, int) {
    const FrameReport report = WaitForFirstFrame(Game, "two persons 3D");
    WaitForFadeIn(Game);
    int plies = 0;
    for (const PersonMove& move : FoolsMate) {
        const QImage before = GrabScreen();
        const QPoint grip = BodyOf(report, move.from);
        Click(grip.x(), grip.y());
        WaitForFrames(2);
        CarryFollowing3D(report, move.from, grip, move.to, before);
        if (!WaitForPlies(L, ++plies, MoveTimeoutMs))
            Fail("two persons 3D: " + MoveName(move) + " by mouse was not taken");
        WaitForFrames(3); // the turn changes with a frame
    }
    Save("two-persons-3d-mate");
    CheckFoolsMate(L, "two persons 3D");
}

void PrepareTwoPersons(int) {
    WriteSettings("[General]\nEnvironment=0\nPWhite=0\nPBlack=0\n");
}

void PrepareNewGameAfterMate(int) {
    WriteSettings("[General]\nEnvironment=0\nPWhite=0\nPBlack=0\nLevelWhite=1\nUseOpenLib=0\n");
}

void PrepareTwoPersons3D(int) {
    WriteSettings("[General]\nAskLowFrameRate=0\nEnvironment=1\nPWhite=0\nPBlack=0\n");
}

void PrepareMoveListWhileWalking(int) {
    WriteSettings("[General]\nAskLowFrameRate=0\nEnvironment=1\nSetFigW=7\nSetFigS=7\nAnimated=1\nPWhite=0\n"
                  "PBlack=1\nLevelBlack=1\nUseOpenLib=0\n");
}

void PrepareNewGameWhileThinking(int) {
    WriteSettings("[General]\nEnvironment=0\nPWhite=0\nPBlack=1\nLevelBlack=9\n");
}

} // namespace smoke
