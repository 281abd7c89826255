// The default run: plays the start of a game against the program's own search the way a
// person does. It drags four white pieces on the 2D board with the mouse (XTest), waits for
// each reply by copying the game to the clipboard, checks the PGN text, saves the game, starts
// a new one and loads the saved game again, refuses a damaged saved game, saves screenshots
// (the options panel among them) and quits through the quit question's keys: Esc keeps the
// program, Return ends it.
#include "scenarios.h"

#include <X11/keysym.h>

#include <cstdio>
#include <utility>

namespace smoke {

namespace {

constexpr int TotalLimitMs = 90000;

void OpenSavedGames(const Layout& L) {
    if (!KeyAndWaitAt(XK_F4, L.LoadButton()))
        Fail("F4 opened no saved-games panel");
}

// F4, the first saved game, "Load game".
void LoadFirstSavedGame(const Layout& L) {
    OpenSavedGames(L);
    ClickAt(L.FirstListLine());
    ClickAt(L.LoadButton());
}

// Waits until the copied game is Pgn; false after the time-out.
bool WaitForGame(const Layout& L, const std::string& Pgn) {
    return PollUntil([&] { return CopiedGame(L) == Pgn; }, ReplyTimeoutMs, CopyClickStepMs);
}

// Saves the game under a name, starts a new game, loads the saved one and compares the
// copied game; then a damaged file must be refused with the game kept. The saved games
// lie in the program folder (the data folder when it is writable).
void CheckSavedGames(const Layout& L, const QString& Folder, const std::string& Pgn) {
    const QString saved = Folder + "/a0smoke.sav";
    const QString damaged = Folder + "/a1damaged.sav";
    QFile::remove(saved);
    OpenSavedGames(L);
    ClickAt(L.NameEdit());
    TypeText("a0smoke");
    WaitUntil([&] { return ShowsText(QRect(L.NameEdit() - QPoint(100, 7), QSize(100, 14))); }, 10000,
              "the name typed for the saved game did not show");
    Shot("saved-games");
    ClickAt(L.SaveButton());
    WaitUntil([&] { return QFileInfo::exists(saved); }, 10000,
              "\"Save game\" wrote no file " + saved.toStdString());

    if (!KeyAndWaitAt(XK_F1, L.YesButton()))
        Fail("F1 asked no question");
    AnswerYes(L); // "Start a new game?"
    // A message box would hold back the copy button's click: the game is copied only once
    // the new game stands with nothing to say.
    const bool cleared = PollUntil(
        [&] {
            const std::string pgn = CopiedGame(L);
            return !pgn.empty() && Plies(pgn) == 0;
        },
        ReplyTimeoutMs, CopyClickStepMs);
    // The opening book lies in the program folder: a new game has nothing to say.
    if (ShowsNotice(L))
        Fail("the new game showed a message (no opening book?)");
    if (!cleared)
        Fail("the new game has moves");

    LoadFirstSavedGame(L);
    const bool loaded = WaitForGame(L, Pgn);
    Shot("loaded");
    if (!loaded)
        Fail("the loaded game differs:\n" + CopiedGame(L));

    QFile::remove(saved);
    QFile file(damaged);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(300, 'x')) != 300)
        Fail("cannot write the damaged file");
    file.close();
    LoadFirstSavedGame(L);
    WaitUntil([&] { return ShowsNotice(L); }, 10000, "a damaged saved game was refused without a message");
    Shot("damaged");
    // Clicks, not keys: without a window manager the closed message box hands no
    // activation back, and the main window takes keys only while it is active.
    DismissNotice(L);
    ClickAt(L.FilePanelClose());
    QFile::remove(damaged);
    if (CopiedGame(L) != Pgn)
        Fail("a damaged file changed the game");
}

} // namespace

void RunDefault(const Layout& L, QProcess& Game) {
    WaitFor2DBoard(L);
    Shot("start");
    // The options on the 2D board: switches on and off, the 3D ones and their sliders disabled.
    if (!ClickAndWaitAt(OptionsButton(L), OptionsOk(L)))
        Fail("\"Options\" opened no panel");
    Shot("options");
    CloseOptions(L);

    // Each white move with alternatives, in case the reply took a square or gave check.
    const std::vector<std::vector<std::pair<std::string, std::string>>> moves = {
        {{"e2", "e4"}, {"d2", "d4"}},
        {{"g1", "f3"}, {"b1", "c3"}, {"d2", "d3"}},
        {{"b1", "c3"}, {"f1", "e2"}, {"d2", "d3"}, {"g1", "f3"}},
        {{"f1", "e2"}, {"d2", "d3"}, {"a2", "a3"}, {"h2", "h3"}, {"b1", "c3"}},
    };
    int plies = 0;
    for (size_t turn = 0; turn < moves.size(); ++turn) {
        bool moved = false;
        for (const auto& [from, to] : moves[turn]) {
            Drag(L, from, to);
            // A loaded machine can take seconds to show a taken move: wait for it before
            // trying the next one, or both would be played.
            if (WaitForPlies(L, plies + 1, 5000)) {
                moved = true;
                break;
            }
            // A refused move may have left a message box open. Without one, Return would
            // fold the side panel away and move the board under the next drag.
            if (ShowsNotice(L))
                PressKey(XK_Return);
            if (WaitForPlies(L, plies + 1, 1000)) {
                moved = true;
                break;
            }
        }
        if (!moved)
            Fail("move " + std::to_string(turn + 1) + " was not taken");
        if (!WaitForPlies(L, plies + 2, ReplyTimeoutMs))
            Fail("no reply to move " + std::to_string(turn + 1));
        plies += 2;
        Shot("move" + std::to_string(turn + 1));
    }

    const std::string pgn = CopiedGame(L);
    if (Plies(pgn) != 8 || (pgn.find("1.e4") == std::string::npos && pgn.find("1.d4") == std::string::npos))
        Fail("the clipboard holds no game of eight half-moves:\n" + pgn);
    std::printf("smoke: the game on the clipboard:\n%s\n", pgn.c_str());
    CheckSavedGames(L, ProgramFolder, pgn);
    if (!ClickAndWaitAt(L.HelpButton(), L.HelpClose()))
        Fail("\"?\" opened no help window");
    Shot("help");
    if (!ClickAndWaitAt(L.HelpClose(), L.HelpClose()))
        Fail("the help window did not close");

    if (!ClickAndWaitAt(L.ExitButton(), L.YesButton()))
        Fail("\"Exit\" asked no question");
    Shot("quit-question");
    // The keys answer the question: Esc "No", and the program asks again; Return "Yes".
    PressKey(XK_Escape);
    WaitUntil([&] { return !ShowsNotice(L); }, 10000, "Esc did not close the quit question");
    if (!ClickAndWaitAt(L.ExitButton(), L.YesButton()))
        Fail("\"Exit\" asked no question after Esc");
    PressKey(XK_Return);
    RequireCleanEnd(Game, 15000, "Return");
    if (runClock.elapsed() > TotalLimitMs)
        Fail("the whole run took " + std::to_string(runClock.elapsed()) + " ms");
    std::printf("smoke: passed in %lld ms\n", static_cast<long long>(runClock.elapsed()));
}

} // namespace smoke
