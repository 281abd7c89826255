/*
 * Drives a 2D chess board control with synthetic mouse messages and checks both its position array
 * and the pixels it paints. Each piece gets a flat colour of its own, so a single pixel read tells
 * which piece, square or frame is drawn. The Board2D fixture builds a board with such pictures for
 * each test, and its helpers turn square codes into pixels and pixels into messages, following the
 * board's orientation. Owner callbacks set in the tests play the main window, which allows,
 * refuses or completes moves. The set-up state is global to the process, so the fixture and the
 * set-up test clear it before and after use.
 */
#include "rules_vcl/brett.h"

#include "os/paths.h"
#include "os/resources.h"
#include "os_testing/temp_folder.h"
#include "vcl/dialogs.h"
#include "vcl/streams.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rules;
using vcl::TColor;

namespace {

// The colours expected of a fresh board's squares. Both have three equal bytes, so the comparisons
// don't depend on the order of red, green and blue.
constexpr TColor Light = 0xFFFFFF;
constexpr TColor Dark = 0xC0C0C0;

// Square codes are 10 * (rank + 1) + file, with files counted from 1: e4 is 10 * 5 + 5 = 55. One
// rank up adds 10 and one file to the right adds 1, which the loop over the second rank relies on.
constexpr uint8_t A1 = 21, B1 = 22, E1 = 25, F1 = 26, G1 = 27, H1 = 28, A2 = 31, E2 = 35, F3 = 46, E3 = 45,
                  E4 = 55, D5 = 64, E5 = 65, D6 = 74, D7 = 84, A8 = 91, E8 = 95, H8 = 98;

// The colour of picture P (0..11) in the test strip.
TColor PieceColour(int32_t P) {
    // Red grows by 20 and green falls by 10 with each picture, from (10, 200, 60) to (230, 90,
    // 60), so no two pieces share a colour and none matches a square or the blue key.
    return vcl::RGB(static_cast<uint8_t>(20 * P + 10), static_cast<uint8_t>(200 - 10 * P), 60);
}
TColor PieceColourOfCode(int32_t Code) {
    // White codes 1..6 map to pictures 0..5 and black codes -1..-6 to 6..11: -1 gives 5 + 1 = 6.
    // Don't pass 0: it would yield picture 5, a white piece, so callers test for an empty square
    // first.
    return PieceColour(Code > 0 ? Code - 1 : 5 - Code);
}

// 12 cells of 8 x 8: a 4 x 4 block of the piece's colour on pure blue.
void MakeStrip(vcl::TBitmap& Strip) {
    // The two-pixel margin around each block keeps the key colour. On a 32-pixel square the cell
    // is stretched fourfold, so the block covers offsets 8 to 23 and the square must show around
    // it.
    Strip.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    Strip.SetSize(96, 8);
    vcl::TCanvas* c = Strip.Canvas();
    c->Brush()->SetColor(StripKeyColour);
    c->FillRect({0, 0, 96, 8});
    for (int32_t p = 0; p < 12; ++p) {
        c->Brush()->SetColor(PieceColour(p));
        c->FillRect({8 * p + 2, 2, 8 * p + 6, 6});
    }
}

// A picture-and-mask file: cells of F x 2F, the upper half in the piece colours, the mask
// white in the left half of each cell only.
void WritePictureAndMask(const std::string& Path, int32_t Width, int32_t Height) {
    vcl::TBitmap picture;
    picture.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    picture.SetSize(Width, Height);
    vcl::TCanvas* c = picture.Canvas();
    // Integer division leaves odd sizes with a spare line: a height of 41 gives half = 20, the
    // picture in rows 0..19, the mask in rows 21..40 and row 20 black. The mask is placed from the
    // bottom edge for that reason.
    const int32_t half = Height / 2;
    const int32_t cell = Width / 12;
    c->Brush()->SetColor(vcl::clBlack);
    c->FillRect({0, 0, Width, Height});
    for (int32_t p = 0; p < 12; ++p) {
        c->Brush()->SetColor(PieceColour(p));
        c->FillRect({p * cell, 0, p * cell + cell, half});
        c->Brush()->SetColor(vcl::clWhite);
        c->FillRect({p * cell, Height - half, p * cell + cell / 2, Height});
    }
    picture.SaveToFile(Path);
}

// A board with the test strip, and a program folder of its own.
class Board2D : public ::testing::Test {
protected:
    // Declared before the board so that it is destroyed after it: the folder still exists while
    // the board goes away.
    os::testing::TempFolder folder;
    TBrett board{nullptr};
    std::vector<std::string> messages;

    void SetUp() override {
        os::SetProgramFolder(folder.Path());
        // Answers each message box at once, since a real one would wait for a user, and keeps its
        // text for the test to compare.
        vcl::SetMessageBoxHook([this](const vcl::TMessageRequest& r) {
            messages.push_back(r.Text);
            return vcl::mrOk;
        });
        vcl::TBitmap strip;
        MakeStrip(strip);
        board.AssignPieceImages(&strip, TFigurenset::User);
        // Gives each test the same start: all pieces on their first squares and White to move. The
        // redraw brings the bitmap up to date before the first pixel is read.
        board.SetGrundstellung(true);
        board.Redraw();
        LeaveSetupMode();
    }
    void TearDown() override {
        // The hook captures this fixture, so it must be gone before the fixture is destroyed.
        vcl::SetMessageBoxHook(nullptr);
        os::SetProgramFolder("");
        // A test may end with a piece still chosen; left in the globals, it would hang under the
        // mouse of the next test's board.
        LeaveSetupMode();
    }

    // Reads the board's own bitmap, so no window has to be on the screen. P is in board pixels,
    // the same coordinates the mouse messages use.
    TColor At(vcl::TPoint P) { return board.Picture()->Bitmap()->Canvas()->Pixels(P.X, P.Y); }
    // CellRect counts cells as they lie on the screen, from the bottom left, and knows nothing of
    // the orientation. Turning the board by 180 degrees sends index i to 63 - i, so a1 moves from
    // cell 0 at the bottom left to cell 63 at the top right.
    vcl::TRect SquareRect(uint8_t Square) {
        const int32_t index = SquareTo64(Square);
        return board.CellRect(board.Flipped() ? 63 - index : index);
    }
    vcl::TPoint Centre(uint8_t Square) {
        const vcl::TRect r = SquareRect(Square);
        return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
    }
    // A point outside the piece's block, so it shows the square's colour even when a piece stands
    // there.
    vcl::TPoint Corner(uint8_t Square) { return {SquareRect(Square).Left + 1, SquareRect(Square).Top + 4}; }

    // Perform hands the message to the board directly, without the message queue, so its effect is
    // complete when the call returns. Keys adds modifiers such as Ctrl.
    void Press(vcl::TPoint P, vcl::WPARAM Keys = 0) {
        board.Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON | Keys, vcl::MakeLParam(P.X, P.Y));
    }
    // The left button is reported as held in every move, also where a test moves a set-up piece
    // without having pressed.
    void MoveTo(vcl::TPoint P) {
        board.Perform(vcl::WM_MOUSEMOVE, vcl::MK_LBUTTON, vcl::MakeLParam(P.X, P.Y));
    }
    void Release(vcl::TPoint P, vcl::WPARAM Keys = 0) {
        board.Perform(vcl::WM_LBUTTONUP, Keys, vcl::MakeLParam(P.X, P.Y));
    }
    void Click(vcl::TPoint P, vcl::WPARAM Keys = 0) {
        Press(P, Keys);
        Release(P, Keys);
    }
    // One move message straight to the target is enough; the squares between are not visited.
    void Drag(uint8_t From, uint8_t To) {
        Press(Centre(From));
        MoveTo(Centre(To));
        Release(Centre(To));
    }
};

} // namespace

TEST_F(Board2D, DrawsSquaresAndPiecesInBothOrientations) {
    EXPECT_EQ(board.Width(), 256);
    EXPECT_EQ(board.Picture()->Bitmap()->Width(), 256);
    EXPECT_EQ(SquareRect(A1), (vcl::TRect{0, 224, 32, 256}));
    // Each pass ends with a flip, so after two passes White is below again and the flip after the
    // loop is what turns the board for the last checks.
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "white below");
        EXPECT_EQ(At(Corner(A1)), Dark);
        EXPECT_EQ(At(Corner(B1)), Light);
        EXPECT_EQ(At(Corner(H8)), Dark);
        EXPECT_EQ(At(Centre(A1)), PieceColourOfCode(Rook));
        EXPECT_EQ(At(Centre(E8)), PieceColourOfCode(-King));
        EXPECT_EQ(At(Centre(E4)), Light);
        board.FlipBoard();
    }
    board.FlipBoard();
    EXPECT_EQ(SquareRect(A1), (vcl::TRect{224, 0, 256, 32}));
    // The point one past the last pixel (255) still counts as the edge cell, while 257 is off the
    // board. The answer 7 is the bottom right cell on the screen, although the board is flipped
    // and another square than h1 lies there.
    EXPECT_EQ(board.CellAt({256, 256}), 7);
    EXPECT_EQ(board.CellAt({257, 10}), -1);
}

TEST_F(Board2D, TakesSquareSizesFromTenToNinetyNine) {
    struct Case {
        int16_t set;
        int16_t expected;
    };
    // 9 and 100 lie just outside the range and leave the size alone; 10 and 99 are its ends. A
    // negative size is taken by its absolute value, so -20 gives 20.
    for (const Case c : {Case{9, 32}, Case{100, 32}, Case{99, 99}, Case{10, 10}, Case{-20, 20}}) {
        SCOPED_TRACE(c.set);
        // Back to a known size first, so that a refused value shows as 32 and not as the size the
        // previous case left.
        board.SetGroesse(32);
        board.SetGroesse(c.set);
        EXPECT_EQ(board.Groesse(), c.expected);
        EXPECT_EQ(board.Width(), 8 * c.expected);
        EXPECT_EQ(board.Picture()->Bitmap()->Height(), 8 * c.expected);
    }
    // Relies on the last case having left squares of 20 pixels: column 0, row 7 from the top is
    // a1, its centre at (10, 150). The pieces must have been scaled along with the squares.
    EXPECT_EQ(At({20 * 0 + 10, 20 * 7 + 10}), PieceColourOfCode(Rook));
}

TEST_F(Board2D, LoadsUserStripsOfValidSizesAndFallsBackOtherwise) {
    struct Case {
        int32_t width, height;
        const char* message; // nullptr: accepted
    };
    // The width must split into 12 equal cells: 240 and 120 give 20 and 10, while 239 doesn't
    // divide. 1212 and 108 do divide, but into cells of 101 and 9 pixels, which are too large and
    // too small. An odd height is accepted.
    const std::vector<Case> cases = {{240, 41, nullptr},
                                     {120, 19, nullptr},
                                     {239, 40, "Ungültige Maße der Bitmap."},
                                     {1212, 202, "Ungültige Maße der Bitmap."},
                                     {108, 18, "Ungültige Maße der Bitmap."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        messages.clear();
        const std::string name = "strip" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".bmp";
        WritePictureAndMask(folder.Path() + "/" + name, c.width, c.height);
        board.SetUserFiguren(name);
        if (c.message == nullptr) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(board.Figuren(), TFigurenset::User);
            EXPECT_EQ(board.UserFiguren(), name);
        } else {
            // Exactly one message: falling back to the built-in set must not raise a second one,
            // although this program folder holds no file for it.
            EXPECT_EQ(messages, std::vector<std::string>{c.message});
            EXPECT_EQ(board.Figuren(), TFigurenset::WinboardF33);
        }
    }
    messages.clear();
    board.SetUserFiguren("missing.bmp");
    // Asked for before and after the file exists: a name that failed once must be tried again, not
    // skipped as already set.
    board.SetUserFiguren("notes.bmp");
    // The stream is a temporary, closed at the end of this statement, so the four bytes are on
    // disk before the board tries to load them as a bitmap.
    vcl::TFileStream(folder.Path() + "/notes.bmp", vcl::fmCreate).WriteBuffer("text", 4);
    board.SetUserFiguren("notes.bmp");
    EXPECT_EQ(messages, (std::vector<std::string>{"File not found.", "File not found.",
                                                  "Bitmap konnte nicht geladen werden."}));
}

TEST_F(Board2D, BuiltInSetsDrawOnlyWhatTheirMaskCovers) {
    std::filesystem::create_directories(folder.Path() + "/data/figuren");
    // 252 x 42 pixels: 12 cells of 21 x 21 with the mask below. The mask is white in the left half
    // of a cell, so on a 32-pixel square offset 4 shows the king and offset 28 the bare square.
    WritePictureAndMask(folder.Path() + "/data/figuren/winboardf21.bmp", 12 * 21, 2 * 21);
    board.SetFiguren(TFigurenset::WinboardF21);
    EXPECT_EQ(board.Figuren(), TFigurenset::WinboardF21);
    const vcl::TRect e1 = SquareRect(E1);
    EXPECT_EQ(At({e1.Left + 4, e1.Top + 16}), PieceColourOfCode(King));
    EXPECT_EQ(At({e1.Right - 4, e1.Top + 16}), Dark); // the mask leaves the square showing
    // A set whose file is missing leaves the pictures as they are.
    board.SetFiguren(TFigurenset::WinboardF80);
    EXPECT_EQ(At({e1.Left + 4, e1.Top + 16}), PieceColourOfCode(King));
}

TEST_F(Board2D, PlaysDraggedMovesOnlyWhenTheOwnerAllowsThem) {
    struct Case {
        const char* name;
        bool handler;
        bool legal;
    };
    for (const Case c :
         {Case{"legal", true, true}, Case{"illegal", true, false}, Case{"no handler", false, false}}) {
        SCOPED_TRACE(c.name);
        board.SetGrundstellung(true);
        TZug asked;
        int done = 0;
        // Drops the previous case's handler. Without a handler nobody allows the move, so the
        // third case must end like a refused one.
        board.OnMoveTry = nullptr;
        if (c.handler)
            board.OnMoveTry = [&](vcl::TObject*, bool& legal) {
                // While the question is open the board's move record holds the move being asked
                // about, which is how an owner learns what to judge.
                board.GetMove(asked);
                legal = c.legal;
            };
        board.OnMoveDone = [&](vcl::TObject*) { ++done; };
        Drag(E2, E4);
        const bool moved = c.handler && c.legal;
        EXPECT_EQ(board.PositionRef()[E4], moved ? Pawn : Empty);
        EXPECT_EQ(board.PositionRef()[E2], moved ? Empty : Pawn);
        EXPECT_EQ(At(Centre(E4)), moved ? PieceColourOfCode(Pawn) : Light);
        EXPECT_EQ(At(Centre(E2)), moved ? Light : PieceColourOfCode(Pawn));
        EXPECT_EQ(done, moved ? 1 : 0);
        EXPECT_EQ(board.DragPiece, 0);
        if (c.handler) {
            EXPECT_EQ(asked.From, E2);
            EXPECT_EQ(asked.To, E4);
        }
    }
    TZug zug;
    board.GetMove(zug);
    EXPECT_EQ(zug.From, 0); // the record is back as it was before the question
}

TEST_F(Board2D, ThePiecePickedUpFloatsWithTheMouse) {
    Press(Centre(E2));
    EXPECT_EQ(At(Centre(E2)), PieceColourOfCode(Pawn)); // raised by two pixels
    // Offset 23 of the square, the last row of the stretched block at rest. Raised by two pixels
    // the block ends at offset 21, so the square shows here.
    EXPECT_EQ(At({Centre(E2).X, SquareRect(E2).Bottom - 9}), Light);
    MoveTo(Centre(E4));
    EXPECT_EQ(At(Centre(E2)), Light);
    EXPECT_EQ(At(Centre(E4)), PieceColourOfCode(Pawn));
    MoveTo(Centre(A1));
    EXPECT_EQ(At(Centre(E4)), Light);
    Release(Centre(A1)); // onto its own side's rook: back it goes
    EXPECT_EQ(At(Centre(E2)), PieceColourOfCode(Pawn));
    EXPECT_EQ(At(Centre(A1)), PieceColourOfCode(Rook));

    // A set-up piece hangs under the mouse from the next move on.
    ChooseSetupPiece(-Queen);
    MoveTo(Centre(E4));
    // The move has taken the pick-up: the waiting ends with the first move, and later moves only
    // carry the piece along.
    EXPECT_FALSE(SetupPickUp);
    EXPECT_EQ(At(Centre(E4)), PieceColourOfCode(-Queen));
    MoveTo(Centre(D5));
    EXPECT_EQ(At(Centre(E4)), Light);
    EXPECT_EQ(At(Centre(D5)), PieceColourOfCode(-Queen));
    // A floating piece is picture only; the position changes with a press.
    EXPECT_EQ(board.PositionRef()[D5], Empty);
    // Off the board (to the set-up's buttons) it leaves no picture on a square; back over
    // the board it floats again.
    board.Perform(vcl::CM_MOUSELEAVE);
    EXPECT_EQ(At(Centre(D5)), Light);
    MoveTo(Centre(E4));
    EXPECT_EQ(At(Centre(E4)), PieceColourOfCode(-Queen));
    EXPECT_EQ(At(Centre(D5)), Light);
}

TEST_F(Board2D, ShowsThePositionTheOwnerCopiesInWhileAnsweringTheMove) {
    // As the game does: it plays the move and copies its board and move record in.
    board.OnMoveTry = [&](vcl::TObject*, bool& legal) {
        TSchachbrett after;
        board.GetPosition(after);
        after[E1] = Empty;
        after[H1] = Empty;
        after[G1] = King;
        after[F1] = Rook;
        board.SetPosition(after);
        TZug played;
        played.Castling = CastleBlackShort | CastleBlackLong;
        // Side names who moves next, so the record after White's castling says Black and keeps
        // just Black's castling rights.
        played.Side = Black;
        played.CastlingKind = 1;
        board.SetMove(played);
        legal = true;
    };
    // Clears the king's path. SetSquare takes the piece first, then the square, and the redraw
    // afterwards brings the picture in line.
    board.SetSquare(Empty, F1);
    board.SetSquare(Empty, G1);
    board.Redraw();
    Drag(E1, G1);
    EXPECT_EQ(At(Centre(G1)), PieceColourOfCode(King));
    EXPECT_EQ(At(Centre(F1)), PieceColourOfCode(Rook));
    EXPECT_EQ(At(Centre(H1)), Light);
    EXPECT_EQ(At(Centre(E1)), Dark);
    TZug zug;
    board.GetMove(zug);
    EXPECT_EQ(zug.Side, Black);
    EXPECT_EQ(zug.Castling, CastleBlackShort | CastleBlackLong);
    // The owner's record set neither From nor To; the board fills them in from the drag.
    EXPECT_EQ(zug.From, E1);
    EXPECT_EQ(zug.To, G1);
}

// The game may copy in the position after the move but not yet its record (the shell's
// board sync runs before the move is recorded): Black is to move all the same.
TEST_F(Board2D, APositionCopiedInWithoutItsRecordLeavesTheOtherSideToMove) {
    board.OnMoveTry = [&](vcl::TObject*, bool& legal) {
        TSchachbrett after;
        board.GetPosition(after);
        after[E4] = Pawn;
        after[E2] = Empty;
        board.SetPosition(after);
        legal = true;
    };
    Drag(E2, E4);
    TZug zug;
    board.GetMove(zug);
    EXPECT_EQ(zug.Side, Black);
    // Black's pawn can be lifted only if the board believes Black is to move, so this second drag
    // tests the side through behaviour, not just through the record.
    board.OnMoveTry = [](vcl::TObject*, bool& legal) { legal = true; };
    Drag(D7, D5);
    EXPECT_EQ(board.PositionRef()[D5], -Pawn) << "Black's piece can be taken up";
}

TEST_F(Board2D, SquarePatternsReplaceTheSquareColours) {
    vcl::TBitmap* pattern = board.WhiteSquarePattern();
    // A pattern with a size takes the place of the plain colour on light squares; the dark squares
    // have their own and keep their grey. Redraw is needed because painting on the pattern doesn't
    // repaint the board.
    pattern->SetSize(2, 2);
    pattern->Canvas()->Brush()->SetColor(vcl::clGreen);
    pattern->Canvas()->FillRect({0, 0, 2, 2});
    board.Redraw();
    EXPECT_EQ(At(Corner(B1)), vcl::clGreen);
    EXPECT_EQ(At(Corner(A1)), Dark);
    EXPECT_EQ(At(Centre(B1)), PieceColourOfCode(Knight));
}

TEST_F(Board2D, ADropOnAPieceOfItsOwnSideIsRefusedAlsoInEditMode) {
    int asked = 0;
    // Counts the questions and allows every one, so a refusal below can come only from the board
    // itself, before the owner is asked.
    board.OnMoveTry = [&](vcl::TObject*, bool& legal) { legal = ++asked > 0; };
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit mode" : "game");
        board.SetEditMode(edit);
        Drag(A1, A2);
        EXPECT_EQ(board.PositionRef()[A1], Rook);
        EXPECT_EQ(board.PositionRef()[A2], Pawn);
        EXPECT_EQ(At(Centre(A1)), PieceColourOfCode(Rook));
    }
    EXPECT_EQ(asked, 0);
    // In edit mode a black piece moves while White is to move, without asking the owner.
    Drag(D7, D5);
    EXPECT_EQ(board.PositionRef()[D5], -Pawn);
    EXPECT_EQ(asked, 0);
}

TEST_F(Board2D, ClickModeMovesTheSelectedPieceToTheClickedSquare) {
    board.SetShowSelection(true);
    board.OnMoveTry = [](vcl::TObject*, bool& legal) { legal = true; };
    Press(Centre(E2));
    Release(Centre(E2));
    EXPECT_EQ(board.SelectedSquare(), E2);
    const vcl::TRect e2 = SquareRect(E2);
    // A point on the frame's left edge, outside the piece's block, so it shows the frame colour
    // when the square is selected and the square's colour when it isn't.
    EXPECT_EQ(At({e2.Left + 1, e2.Top + 10}), board.FrameColour);
    Press(Centre(E4));
    Release(Centre(E4));
    EXPECT_EQ(board.PositionRef()[E4], Pawn);
    EXPECT_EQ(board.SelectedSquare(), 0);
    EXPECT_EQ(At({e2.Left + 1, e2.Top + 10}), Light);
}

TEST_F(Board2D, InDragModeAClickHoldsAPieceOfTheSideToMoveForAClickOnItsTarget) {
    int asked = 0;
    bool legal = false;
    // Reads the outer flag at each question, so the test can turn the owner from refusing to
    // allowing without a new handler.
    board.OnMoveTry = [&](vcl::TObject*, bool& Legal) {
        ++asked;
        Legal = legal;
    };
    const auto framed = [&](uint8_t Square) {
        return At({SquareRect(Square).Left + 1, SquareRect(Square).Top + 10}) == board.FrameColour;
    };
    Click(Centre(D7)); // Black's pawn while White is to move: nothing is held
    Click(Centre(D5));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(framed(D7));

    Click(Centre(E2));
    EXPECT_TRUE(framed(E2));
    Click(Centre(E5)); // the owner refuses: nothing moves, nothing stays held
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(board.PositionRef()[E2], Pawn);
    EXPECT_FALSE(framed(E2));

    Click(Centre(E2));
    // A click on another piece of the same side changes the hold and is no attempted move: the
    // count of questions stays at 1.
    Click(Centre(G1)); // another piece of the side to move takes the hold
    EXPECT_FALSE(framed(E2));
    EXPECT_TRUE(framed(G1));
    EXPECT_EQ(asked, 1);
    legal = true;
    Click(Centre(F3));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(board.PositionRef()[F3], Knight);
    EXPECT_EQ(board.PositionRef()[G1], Empty);
    EXPECT_FALSE(framed(G1));
}

TEST_F(Board2D, SetUpPlacesAndRemovesPiecesWithinTheLimits) {
    board.ClearBoard();
    board.SetEditMode(true);
    EnterSetupMode();
    // A rook lifted and put back: the press of that lift is the board's last.
    board.SetSquare(Rook, H8);
    Click(Centre(H8));
    ASSERT_EQ(board.PositionRef()[H8], Rook);
    std::vector<int16_t> refused;
    board.OnSetupRefused = [&](vcl::TObject*, int16_t Piece) { refused.push_back(Piece); };
    ChooseSetupPiece(Pawn);
    // Squares 31 to 38, a2 to h2: eight pawns, the limit for one side. The next pawn must be
    // refused.
    for (uint8_t square = A2; square < A2 + 8; ++square)
        Click(Centre(square));
    EXPECT_TRUE(refused.empty());
    // A ninth pawn: the picture under the mouse stood on E4; nothing is left there to look
    // placed, and the owner hears of the refusal.
    MoveTo(Centre(E4));
    ASSERT_EQ(At(Centre(E4)), PieceColourOfCode(Pawn));
    Click(Centre(E4));
    EXPECT_EQ(board.PositionRef()[E4], Empty);
    EXPECT_EQ(At(Centre(E4)), Light);
    EXPECT_EQ(At(Centre(E2)), PieceColourOfCode(Pawn));
    EXPECT_EQ(refused, std::vector<int16_t>{Pawn});
    // The owner puts the pawn away, as the main window does: the release moves no piece.
    board.OnSetupRefused = [&](vcl::TObject*, int16_t Piece) {
        refused.push_back(Piece);
        ChooseSetupPiece(Empty);
        // A zeroed DragPiece is also how an owner cancels a drag, and in set-up mode a cancelled
        // drag deletes the piece from the square it was lifted from. The refused press must
        // therefore not leave h8, the last square lifted from, to be emptied by the release.
        board.DragPiece = 0;
    };
    MoveTo(Centre(D5));
    Click(Centre(D5));
    EXPECT_EQ(board.PositionRef()[D5], Empty);
    EXPECT_EQ(board.PositionRef()[H8], Rook) << "the last press's rook stays";
    EXPECT_EQ(At(Centre(D5)), Light);
    // The refusal handler has put the pawn away, so it has to be chosen anew.
    ChooseSetupPiece(Pawn);

    // At the limit a press that takes a pawn away is no refusal.
    Click(Centre(E2));
    EXPECT_EQ(board.PositionRef()[E2], Empty);
    // With Ctrl a press empties the square, here one that is empty already. Neither this nor the
    // click before it, which took the pawn count from 8 to 7, may call the refusal handler, so the
    // count stays at 2.
    Click(Centre(E2), vcl::MK_CONTROL);
    EXPECT_EQ(refused.size(), 2u);
    Click(Centre(E2));
    EXPECT_EQ(board.PositionRef()[E2], Pawn);

    ChooseSetupPiece(-Knight);
    Click(Centre(E4));
    EXPECT_EQ(board.PositionRef()[E4], -Knight);
    EXPECT_EQ(At(Centre(E4)), PieceColourOfCode(-Knight));
    Click(Centre(E4)); // the square holds the set-up piece: emptied
    EXPECT_EQ(board.PositionRef()[E4], Empty);

    ChooseSetupPiece(King);
    Click(Centre(E1));
    Click(Centre(G1), vcl::MK_CONTROL); // Ctrl empties instead of placing
    Click(Centre(H1));                  // a second king
    EXPECT_EQ(board.PositionRef()[E1], King);
    EXPECT_EQ(board.PositionRef()[G1], Empty);
    EXPECT_EQ(board.PositionRef()[H1], Empty);
    // The limit is kept per colour: White's king is on e1, so a second one is refused while
    // Black's may still be placed.
    EXPECT_TRUE(board.CanPlacePiece(-King));
    EXPECT_FALSE(board.CanPlacePiece(King));
}

TEST_F(Board2D, SetUpDeletesOnlyAPieceWhoseDragTheOwnerCancelled) {
    board.SetEditMode(true);
    EnterSetupMode();
    // The owner cancels a drag that leaves the board.
    board.OnMouseUp = [&](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int x, int y) {
        // The board is 256 pixels wide, so the release at 300 counts as outside. Zeroing DragPiece
        // here makes the board empty a1 instead of putting the rook back.
        if (x > board.Width() || y > board.Height())
            board.DragPiece = 0;
    };
    Press(Centre(A1));
    MoveTo({300, 300});
    Release({300, 300});
    EXPECT_EQ(board.PositionRef()[A1], Empty);
    EXPECT_EQ(At(Centre(A1)), Dark);

    // A drag put back, then a click on an empty square: nothing is lost.
    Drag(B1, A2);
    Click(Centre(E4));
    EXPECT_EQ(board.PositionRef()[B1], Knight);
    EXPECT_EQ(At(Centre(B1)), PieceColourOfCode(Knight));
}

TEST_F(Board2D, PrepareMoveRecordsAndShowsTheMoveFromThePositionBefore) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint8_t, int32_t>> pieces; // on an empty board
        uint8_t from, to;
        int8_t side;
        std::vector<std::pair<uint8_t, int32_t>> after;
        uint8_t castling, kind, victim;
        int8_t enPassant, captured;
    };
    // Castling starts as CastleAll in each case. Pawn moves leave it at 30. White's castling
    // leaves 24, Black's share, and the black rook's move from a8 with a capture on h8 costs Black
    // both rights and leaves 6, White's share.
    const std::vector<Case> cases = {
        {"white O-O",
         {{E1, King}, {H1, Rook}},
         E1,
         G1,
         White,
         {{G1, King}, {F1, Rook}, {H1, 0}, {E1, 0}},
         24,
         1,
         0,
         0,
         0},
        {"double step", {{E2, Pawn}}, E2, E4, White, {{E4, Pawn}, {E2, 0}}, 30, 0, 0, E3, 0},
        {"en passant",
         {{E5, Pawn}, {D5, -Pawn}},
         E5,
         D6,
         White,
         {{D6, Pawn}, {D5, 0}, {E5, 0}},
         30,
         0,
         D5,
         0,
         0},
        {"rook takes on h8", {{A8, -Rook}, {H8, Rook}}, A8, H8, Black, {{H8, -Rook}}, 6, 0, 0, 0, Rook},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board.ClearBoard();
        for (const auto& [square, piece] : c.pieces)
            board.SetSquare(static_cast<int16_t>(piece), square);
        // Paints the position before the move, so the pixels checked below can't be left over from
        // the previous case.
        board.Redraw();
        TZug zug;
        zug.Castling = CastleAll;
        zug.Side = c.side;
        board.SetMove(zug);
        // The record handed in sets only the castling rights and the side. The board works out the
        // rest from the position: the pawn going from e5 to the empty d6 takes the pawn on d5, one
        // rank below its target.
        board.PrepareMove(c.from, c.to, false);
        board.GetMove(zug);
        for (const auto& [square, piece] : c.after) {
            EXPECT_EQ(board.PositionRef()[square], piece) << SquareName(square);
            // An empty square is compared with its own corner, because PieceColourOfCode has no
            // colour for 0.
            EXPECT_EQ(At(Centre(square)), piece == 0 ? At(Corner(square)) : PieceColourOfCode(piece));
        }
        EXPECT_EQ(zug.Castling, c.castling);
        EXPECT_EQ(zug.CastlingKind, c.kind);
        EXPECT_EQ(zug.EnPassantVictim, c.victim);
        EXPECT_EQ(zug.EnPassant, c.enPassant);
        EXPECT_EQ(zug.Captured, c.captured);
        EXPECT_EQ(zug.Side, -c.side);
    }
}

TEST_F(Board2D, GrundstellungLoadsTheStartOrAnEmptyBoardAndANewMoveRecord) {
    std::vector<int32_t> fired;
    board.OnNewPosition = [&](vcl::TObject*, const TSchachbrett& position, const TZug& zug, int32_t z) {
        fired.push_back(z);
        EXPECT_EQ(zug.Castling, CastleAll);
        EXPECT_EQ(zug.Side, White);
        // The property already has its new value when the event fires, so the handler may read it
        // to tell the two positions apart.
        EXPECT_EQ(position[E1], board.Grundstellung() ? King : Empty);
    };
    board.SetGrundstellung(false);
    EXPECT_EQ(At(Centre(E1)), Dark);
    board.SetEditMode(true);
    TZug zug;
    board.GetMove(zug);
    // The event reported CastleAll, but once edit mode is on the record holds no castling rights.
    // Loading the start position afterwards, still in edit mode, reports CastleAll again.
    EXPECT_EQ(zug.Castling, 0);
    board.SetGrundstellung(true);
    EXPECT_EQ(At(Centre(E1)), PieceColourOfCode(King));
    // One event for each of the two SetGrundstellung calls; switching edit mode on fires none.
    EXPECT_EQ(fired, (std::vector<int32_t>{1, 1}));
}

namespace {

// Counts the steps of move animations instead of waiting.
class CountingBoard : public TBrett {
public:
    using TBrett::TBrett;
    int steps = 0;

protected:
    // Takes the place of the pause between two steps, so an animated move runs through at once and
    // the count tells whether it was animated.
    void PauseAnimationStep(uint32_t) override { ++steps; }
};

} // namespace

TEST(Board2DAnimation, AnimatesOnlyMovesItIsToldToWithAPause) {
    CountingBoard board(nullptr);
    board.OnMoveTry = [](vcl::TObject*, bool& legal) { legal = true; };
    TZug zug;
    // Makes White the side to move, so e2-e4 and then d7-d5 come in turn and White may drag the
    // knight at the end.
    zug.Side = White;
    board.SetMove(zug);
    board.PrepareMove(E2, E4, false);
    EXPECT_EQ(board.steps, 0);
    board.Animation = 5;
    board.PrepareMove(D7, D5, false);
    EXPECT_GT(board.steps, 0);
    EXPECT_EQ(board.PositionRef()[D5], -Pawn);
    // The board must accept input again once the animation is over, or the drag below would do
    // nothing.
    EXPECT_TRUE(board.Enabled());

    // The user's own moves are never animated.
    board.steps = 0;
    // CellRect can be used directly because this board isn't flipped; 16 is half of a 32-pixel
    // square. Square 46 is f3.
    const vcl::TRect g1 = board.CellRect(SquareTo64(G1));
    const vcl::TRect f3 = board.CellRect(SquareTo64(46));
    board.Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, vcl::MakeLParam(g1.Left + 16, g1.Top + 16));
    board.Perform(vcl::WM_MOUSEMOVE, vcl::MK_LBUTTON, vcl::MakeLParam(f3.Left + 16, f3.Top + 16));
    board.Perform(vcl::WM_LBUTTONUP, 0, vcl::MakeLParam(f3.Left + 16, f3.Top + 16));
    EXPECT_EQ(board.PositionRef()[46], Knight);
    EXPECT_EQ(board.steps, 0);
}

TEST_F(Board2D, ASuggestionCompletesAClickIntoAMove) {
    struct Case {
        const char* name;
        uint8_t pressed, suggested;
    };
    // The owner suggests a target for a piece, or the piece for an empty target.
    for (const Case c : {Case{"target for the pawn", E2, E4}, Case{"pawn for the square", E4, E2}}) {
        SCOPED_TRACE(c.name);
        // The first case has moved the pawn to e4, so the second needs the start position again.
        board.SetGrundstellung(true);
        board.ZugVorschlagen = true;
        board.OnMovePart = [&](vcl::TObject*, uint8_t square, uint8_t& suggestion) {
            // 0 means no suggestion. In the first case the press on e2 is answered with e4, in the
            // second the press on e4 with e2.
            suggestion = square == c.pressed ? c.suggested : 0;
        };
        std::vector<std::pair<int, int>> tried;
        board.OnMoveTry = [&](vcl::TObject*, bool& legal) {
            tried.emplace_back(board.MoveRef().From, board.MoveRef().To);
            legal = true;
        };
        Click(Centre(c.pressed));
        // Both cases must ask for the same move, from the pawn to the empty square, whichever was
        // clicked, and just once for the press and release together.
        EXPECT_EQ(tried, (std::vector<std::pair<int, int>>{{E2, E4}}));
        EXPECT_EQ(board.PositionRef()[E4], Pawn);
        EXPECT_EQ(At(Centre(E4)), PieceColourOfCode(Pawn));
        EXPECT_EQ(At(Centre(E2)), Light);
    }
}

TEST_F(Board2D, MarkedSquaresShowTheMarkerUntilCleared) {
    vcl::TBitmap dot;
    dot.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    dot.SetSize(6, 6);
    dot.Canvas()->Brush()->SetColor(vcl::clWhite);
    dot.Canvas()->FillRect({0, 0, 6, 6});
    dot.Canvas()->Brush()->SetColor(vcl::clGreen);
    dot.Canvas()->FillRect({1, 1, 5, 5});
    vcl::TMemoryStream bytes;
    dot.SaveToStream(bytes);
    os::RegisterResource("dot", bytes.Bytes());

    // Made after the resource is registered, unlike the fixture's board, so it can find the marker
    // whenever it reads it.
    TBrett marked(nullptr);
    marked.Redraw();
    marked.AddMarkedSquare(E4);
    const vcl::TRect e4 = marked.CellRect(SquareTo64(E4));
    vcl::TCanvas* canvas = marked.Picture()->Bitmap()->Canvas();
    // The 6 x 6 marker is centred in the 32-pixel square and covers offsets 13 to 18. Offset 16
    // falls in its green middle and offset 13 on its white rim.
    EXPECT_EQ(canvas->Pixels(e4.Left + 16, e4.Top + 16), vcl::clGreen);
    EXPECT_EQ(canvas->Pixels(e4.Left + 13, e4.Top + 13), Light); // white is transparent
    marked.ClearMarkedSquares();
    EXPECT_EQ(canvas->Pixels(e4.Left + 16, e4.Top + 16), Light);
}

// The set-up state's three values change together; a code that is no piece changes nothing.
TEST(SetupState, OperationsKeepModePieceAndPickUpTogether) {
    // One operation with the answer it must give and the three globals it must leave. The steps
    // form one sequence, each starting from what the step before left, so their order can't be
    // changed freely.
    struct Step {
        const char* name;
        std::function<bool()> operation;
        bool result;
        int16_t piece;
        bool pickUp;
        bool active;
    };
    const auto enter = [] {
        EnterSetupMode();
        return true;
    };
    const auto leave = [] {
        LeaveSetupMode();
        return true;
    };
    // A refused code must leave a waiting pick-up waiting, and choosing Empty ends it along with
    // the piece. A piece can also be chosen while set-up mode is off, which is why entering the
    // mode has to clear it.
    const Step steps[] = {
        {"enter", enter, true, 0, false, true},
        {"choose", [] { return ChooseSetupPiece(-Queen); }, true, -Queen, true, true},
        {"no piece above the king", [] { return ChooseSetupPiece(King + 1); }, false, -Queen, true, true},
        {"no piece below the black king", [] { return ChooseSetupPiece(-King - 1); }, false, -Queen, true,
         true},
        {"the border is no piece", [] { return ChooseSetupPiece(Border); }, false, -Queen, true, true},
        {"picked up", [] { return TakeSetupPickUp(); }, true, -Queen, false, true},
        {"picked up only once", [] { return TakeSetupPickUp(); }, false, -Queen, false, true},
        {"another piece waits again", [] { return ChooseSetupPiece(Knight); }, true, Knight, true, true},
        {"put away before its pick-up", [] { return ChooseSetupPiece(Empty); }, true, 0, false, true},
        {"nothing to pick up", [] { return TakeSetupPickUp(); }, false, 0, false, true},
        {"chosen again", [] { return ChooseSetupPiece(Pawn); }, true, Pawn, true, true},
        {"leave drops it", leave, true, 0, false, false},
        {"chosen outside set-up mode", [] { return ChooseSetupPiece(Rook); }, true, Rook, true, false},
        {"enter starts without it", enter, true, 0, false, true},
    };
    LeaveSetupMode();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The operation runs here, before the globals are compared.
        EXPECT_EQ(step.operation(), step.result);
        EXPECT_EQ(SetupPiece, step.piece);
        EXPECT_EQ(SetupPickUp, step.pickUp);
        EXPECT_EQ(SetupActive, step.active);
    }
    LeaveSetupMode();
}
