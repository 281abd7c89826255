// The saved-games panel pFile: the list of saved games or PGN files, the name and comment
// of a new save, the load, save, delete and close buttons and the PGN game list.
#include "main_views.h"
#include "umain.h"

#include "game/game_state.h"
#include "game/hud.h"
#include "game/play/turn_flow.h"

#include "engine/frame_loop.h"

#include "rules/game_state.h"
#include "rules/pgn_check.h"
#include "rules/players.h"
#include "rules_vcl/engine_table.h"

#include "os/files.h"
#include "os/log.h"
#include "os/paths.h"

#include "vcl/sysutils.h"

#include <algorithm>

namespace shell {

namespace {

constexpr int PanelWidth = 560;
constexpr int PanelHeight = 440;
constexpr int ButtonHeight = 30;
// The PGN-mode button latches alone.
constexpr int32_t PGNModeGroup = 10;
constexpr int32_t SavedColour = 192 | (192 << 8) | (255 << 16);

// Form goes to the constructor and Parent takes the finished control, so pFile sits straight on
// the form while the controls made for it sit inside pFile. The caller gets a plain pointer to
// keep; nothing in this file deletes it.
template <typename T> T* Make(TFMain* Form, vcl::TWinControl* Parent, const std::string& Name) {
    auto* control = new T(Form);
    control->SetName(Name);
    control->SetParent(Parent);
    return control;
}

// Why a typed name cannot be a file name of the data folder; empty when it can.
std::string NameProblem(const std::string& Name) {
    if (Name.empty())
        return "Please enter a name";
    // The name is joined to the data folder's path, so a separator in it would lead to another
    // folder.
    if (Name.find_first_of("/\\") != std::string::npos)
        return "The name must not contain \"/\" or \"\\\"";
    // The cast is needed where char is signed: the bytes of an accented letter in UTF-8 would be
    // negative there, count as below 32 and be refused.
    if (std::any_of(Name.begin(), Name.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }))
        return "The name must not contain control characters";
    return "";
}

} // namespace

// Builds the panel hidden, with two views that overlap in the same space: lbFiles from 10 to 260
// with the name and comment fields below it, or HeaderControl, PGN and Panel1 from 10 down to 326.
// btFileClick, btPGNClick and btLoadClick switch between them, so a control added to one view has
// to be shown or hidden in all three.
void TFMain::CreateFilePanel() {
    pFile = Make<vcl::TPanel>(this, this, "pFile");
    pFile->SetBounds(0, 0, PanelWidth, PanelHeight);
    pFile->SetCaption("");
    pFile->SetColor(0x302418);
    pFile->Hide();
    const int inner = PanelWidth - 20;
    HeaderControl = Make<vcl::THeaderControl>(this, pFile, "HeaderControl");
    HeaderControl->SetAlign(vcl::TAlign::alNone);
    HeaderControl->SetBounds(10, 10, inner, 20);
    lbFiles = Make<vcl::TListBox>(this, pFile, "lbFiles");
    lbFiles->SetBounds(10, 10, inner, 250);
    lbFiles->OnClick = [this](vcl::TObject* s) { lbFilesClick(s); };
    lbFiles->OnDblClick = [this](vcl::TObject* s) { lbFilesDblClick(s); };
    PGN = Make<rules::TPGN>(this, pFile, "PGN");
    PGN->SetBounds(10, 30, inner, 270);
    PGN->OnPGNDblClick = [this](vcl::TObject* s, const std::string& text, int32_t id) {
        PGNPGNDblClick(s, text, id);
    };
    // The event hands over the rectangle, the header and then the game number, while the handler
    // takes the game number, the header and then the rectangle; the lambda puts them in order.
    PGN->OnPGNDrawItem = [this](vcl::TWinControl* control, int32_t index, const vcl::TRect& rect,
                                const rules::TEventData& header,
                                int32_t game) { PGNPGNDrawItem(control, index, game, header, rect); };
    Panel1 = Make<vcl::TPanel>(this, pFile, "Panel1");
    Panel1->SetBounds(10, 304, inner, 22);

    Label1 = Make<vcl::TLabel>(this, pFile, "Label1");
    Label1->SetBounds(10, 274, 70, 16);
    Label1->Transparent = true;
    Label1->Font()->SetColor(vcl::clWhite);
    Edit1 = Make<vcl::TEdit>(this, pFile, "Edit1");
    Edit1->SetBounds(90, 270, 200, 22);
    Label3 = Make<vcl::TLabel>(this, pFile, "Label3");
    Label3->SetBounds(10, 304, 70, 16);
    Label3->Transparent = true;
    Label3->Font()->SetColor(vcl::clWhite);
    Edit2 = Make<vcl::TEdit>(this, pFile, "Edit2");
    Edit2->SetBounds(90, 300, inner - 80, 22);
    Edit2->MaxLength = 255;

    // The buttons share one row, with its top at 440 - 30 - 14 = 396; left and width alone differ.
    auto button = [this](const std::string& name, const std::string& caption, int left, int width) {
        auto* made = Make<TSpeedBtn>(this, pFile, name);
        made->SetCaption(caption);
        made->SetBounds(left, PanelHeight - ButtonHeight - 14, width, ButtonHeight);
        return made;
    };
    btLoad = button("btLoad", "Load game", 10, 110);
    btSave = button("btSave", "Save game", 126, 110);
    btDelete = button("btDelete", "Delete game", 242, 110);
    btPGN = button("btPGN", "PGN files", 358, 90);
    btPGN->SetGroupIndex(PGNModeGroup);
    // Without this a second click could not release the latched button, as it is the one member of
    // its group, and the player could not switch back to the saved games with it.
    btPGN->SetAllowAllUp(true);
    btFileClose = button("btFileClose", "Close", PanelWidth - 90, 80);
    btLoad->OnClick = [this](vcl::TObject* s) { btLoadClick(s); };
    btSave->OnClick = [this](vcl::TObject* s) { btSaveClick(s); };
    btDelete->OnClick = [this](vcl::TObject* s) { btDeleteClick(s); };
    btPGN->OnClick = [this](vcl::TObject* s) { btPGNClick(s); };
    btFileClose->OnClick = [this](vcl::TObject* s) { btFileCloseClick(s); };
}

// The button has changed its state before this runs: down means that the panel is to open, up that
// the latched button was clicked again. A non-empty answer from BusyRefusal is the reason to
// refuse, and the button is then released before the player is told.
void TFMain::btFileClick(vcl::TObject*) {
    ButtonSound();
    if (const std::string why = BusyRefusal(true); !why.empty()) {
        btFile->SetPressed(false);
        SayRefused(why);
        return;
    }
    // Opening starts with the saved games, whatever was shown last. btLoad has to be shown again
    // because btLoadClick hides it when it opens a PGN game list.
    btPGN->SetPressed(false);
    btLoad->Show();
    lbFiles->Show();
    ListSavedGames("sav");
    if (btFile->Pressed()) {
        // Centres the panel in the width that pControl leaves. With a form of 1024 and a pControl
        // of 200 the left edge is (1024 - 560 - 200) / 2 = 132; a form of 700 would give -30,
        // which becomes 0.
        pFile->SetLeft(std::max(0, (Width() - pFile->Width() - pControl->Width()) / 2));
        pFile->SetTop((Height() - pFile->Height()) / 2);
        pFile->Show();
        pFile->BringToFront();
        pControl->SetEnabled(false);
    } else {
        // The panel closes only through its close button or Esc.
        btFile->SetPressed(true);
    }
    Panel1->Hide();
    PGN->Hide();
    HeaderControl->Hide();
}

void TFMain::btFileCloseClick(vcl::TObject*) {
    ButtonSound();
    CloseFilePanel();
}

// Undoes what btFileClick did on opening, and also ends a successful save, load or import. The two
// mouse flags are cleared so that code reading them does not go on seeing a held button once the
// panel is gone.
void TFMain::CloseFilePanel() {
    pFile->Hide();
    btFile->SetPressed(false);
    pControl->SetEnabled(true);
    engine::MouseState.Left = false;
    engine::MouseState.Right = false;
}

void TFMain::btSaveClick(vcl::TObject*) {
    ButtonSound();
    std::string name = Edit1->GetText();
    // A name of spaces alone is safe to trim: the search finds nothing, the erase takes the whole
    // text, and the next line then erases from position 0 of an empty string.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    // Cuts at the first dot, so a typed extension is not doubled: "open.v2.sav" becomes "open". A
    // lone ".sav" becomes empty and is refused just below.
    if (const size_t dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    if (const std::string problem = NameProblem(name); !problem.empty()) {
        ShowNotice(problem);
        return;
    }
    // The question comes up only when the file exists. Answering no leaves the panel open with the
    // typed name, as a failed save does.
    if (os::FileExists(os::DataFolder() + "/" + name + ".sav") &&
        !AskYesNo("File already exists", "Override existing game?"))
        return;
    std::string error;
    if (!SaveGameFile(name, Edit2->GetText(), error)) {
        ShowNotice("The game could not be saved: " + error);
        return;
    }
    // PGN mode ends here, so that the released button matches the list of saved games filled next,
    // with the new file in it.
    btPGN->SetPressed(false);
    ListSavedGames("sav");
    game::ShowHudMessage("Game saved!", 16, (game::Mode3D ? pOut->Height() : p2D->Height()) / 2, SavedColour,
                         0, 3, nullptr);
    CloseFilePanel();
}

// Serves the button and the double click in lbFiles. A saved game is loaded and closes the panel;
// a PGN file opens its game list in the panel, and one of its games is then taken through
// PGNPGNDblClick.
void TFMain::btLoadClick(vcl::TObject*) {
    ButtonSound();
    // In a network game a load is taken only while a human side is to move; otherwise the click
    // does nothing.
    if (game::NetworkGame && !game::IsHumanSide(rules::TurnSide))
        return;
    const int index = lbFiles->ItemIndex();
    // The row number is used directly as an index into FileInfos, so list and vector must stay in
    // step. A negative index means that no row is chosen.
    if (index < 0 || index >= static_cast<int>(FileInfos.size()))
        return;
    const std::string name = FileInfos[static_cast<size_t>(index)].Name;
    if (!btPGN->Pressed()) {
        if (!LoadGameFile(name))
            return;
        SetBoard2DSide(!rules::Players[0].Computer);
        CloseFilePanel();
        return;
    }
    if (PGN->Visible())
        return;
    const std::string path = os::DataFolder() + "/" + name;
    try {
        PGN->LoadPGNFile(path);
    } catch (const std::exception& error) {
        ShowNotice("The PGN file could not be read: " + std::string(error.what()));
        return;
    }
    // A file that is no PGN text is not taken, and the list would show the one before.
    if (PGN->FileName() != path || PGN->Games().empty()) {
        os::Log("importing \"" + name + "\": no game found");
        ShowNotice("No game found in " + name);
        return;
    }
    // Reached only with at least one game read, so the file list stays in view after a failure.
    // btLoad goes because the choice is now made by a double click in PGN.
    lbFiles->Hide();
    HeaderControl->Show();
    Panel1->Show();
    PGN->Show();
    btLoad->Hide();
}

void TFMain::lbFilesDblClick(vcl::TObject* Sender) {
    btLoadClick(Sender);
}

// Offers the chosen game's name for saving over it. The last four characters are the extension:
// "match.sav" has nine, so five remain and "match" is shown. In PGN mode the name field is left
// alone.
void TFMain::lbFilesClick(vcl::TObject*) {
    const int index = lbFiles->ItemIndex();
    if (btPGN->Pressed() || index < 0 || index >= static_cast<int>(FileInfos.size()))
        return;
    const std::string& name = FileInfos[static_cast<size_t>(index)].Name;
    Edit1->SetText(name.size() > 4 ? name.substr(0, name.size() - 4) : "");
}

void TFMain::btDeleteClick(vcl::TObject*) {
    ButtonSound();
    const int index = lbFiles->ItemIndex();
    if (index < 0 || index >= static_cast<int>(FileInfos.size()))
        return;
    const std::string path = os::DataFolder() + "/" + FileInfos[static_cast<size_t>(index)].Name;
    // The file may have gone since the list was filled; then nothing is asked.
    if (!os::FileExists(path) || !AskYesNo("", "Delete marked game?"))
        return;
    if (!os::DeleteFile(path))
        ShowNotice("The game could not be deleted.");
    ListSavedGames("sav");
}

// The new state of the button picks the kind of file to list. An open PGN game list is closed in
// either case, so the click also leads back from the games to the files.
void TFMain::btPGNClick(vcl::TObject*) {
    ButtonSound();
    lbFiles->Show();
    ListSavedGames(btPGN->Pressed() ? "pgn" : "sav");
    HeaderControl->Hide();
    Panel1->Hide();
    PGN->Hide();
}

// The game is read on a record of its own first: one the reader refuses leaves the current
// game as it was, and the player learns why.
void TFMain::PGNPGNDblClick(vcl::TObject*, const std::string& PGNGame, int32_t) {
    // Stays empty when the text is empty, because the check is then skipped, or when the check
    // gives no reason; the general wording below covers both.
    std::string reason;
    if (PGNGame.empty() || !rules::CheckPGNGame(PGNGame, reason)) {
        if (reason.empty())
            reason = "the file holds no game";
        os::Log("importing a game: " + reason);
        ShowNotice("The game could not be imported: " + reason);
        return;
    }
    ReachQuietPoint();
    ReplayNotation(PGNGame);
    CloseFilePanel();
    // Both sides pass to people, so that no computer player moves while the game is stepped
    // through. The engine is stopped first, while the player's record still names it.
    for (int32_t player = 0; player < 2; ++player) {
        rules::StopEngineProcess(rules::Players[static_cast<size_t>(player)].EngineIndex);
        rules::SetComputerPlays(player, false);
    }
    TakeReplacedGame(0, 0, false); // the file keeps no clocks
    // After the game-start step, which finds and records the end of the whole game; the
    // player then steps through it from its first position.
    Notation->GotoStart();
}

void TFMain::PGNPGNDrawItem(vcl::TWinControl*, int32_t, int32_t GameIndex,
                            const rules::TEventData& GameHeader, const vcl::TRect& Rect) {
    vcl::TCanvas* canvas = PGN->Canvas();
    const bool selected = GameIndex == PGN->ItemIndex();
    canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    canvas->Brush()->SetColor(selected ? vcl::clHighlight : vcl::clWindow);
    // The whole row is painted before the cells, since the header's sections may be narrower than
    // the row.
    canvas->FillRect(Rect);
    canvas->Font()->SetStyle({});
    canvas->Font()->SetColor(selected ? vcl::clHighlightText : vcl::clWindowText);
    auto known = [](const std::string& text) { return !text.empty() && text != "?"; };
    // Joins event and site, leaving out what is empty or "?", the PGN mark for unknown: "Cup" and
    // "Berlin" give "Cup, Berlin", while "?" and "Berlin" give "Berlin" with no stray comma.
    std::string source = known(GameHeader.Event) ? GameHeader.Event : "";
    if (known(GameHeader.Site))
        source += (source.empty() ? "" : ", ") + GameHeader.Site;
    // The game number is shown from 1, right-aligned to six places, so index 41 reads 42. A year
    // of 0 stands for none and leaves the cell blank.
    const std::string columns[5] = {
        vcl::Format("%6d", GameIndex + 1), GameHeader.White + " - " + GameHeader.Black, source,
        GameHeader.Year == 0 ? "" : std::to_string(GameHeader.Year), GameHeader.Result};
    int left = Rect.Left;
    // The cells follow the header's current widths: sections of 50 and 200 start the first three
    // columns at 0, 50 and 250 from the row's left edge. With fewer than five sections the
    // remaining columns are left out.
    for (size_t column = 0; column < 5 && column < HeaderControl->Sections.size(); ++column) {
        const int width = HeaderControl->Sections[column].Width;
        const vcl::TRect cell{left, Rect.Top, left + width, Rect.Bottom};
        canvas->TextRect(cell, left + (column == 0 ? 5 : 2), Rect.Top + 1, columns[column]);
        left += width;
    }
}

} // namespace shell
