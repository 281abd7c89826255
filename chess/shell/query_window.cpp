/*
 * Shows a window of open network games, from which the user picks or types a host address. A query
 * thread fetches the list and a ping thread tests the listed hosts; both report by window messages
 * that WndProc hands to the main thread's handlers. Each message carries its thread's serial, so
 * that late ones from a replaced thread are dropped. Users, PingList and the grid run in step:
 * entry i belongs to grid row i + 1, below the title row. Connecting stores the address in
 * ChosenHost and closes the window, which stops both threads and notifies the main window.
 */
#include "query_window.h"

#include "dmodul.h"
#include "lobby.h"
#include "make_control.h"
#include "network.h"
#include "umain.h"

#include "vcl/colors.h"

#include <QLineEdit>

#include <algorithm>
#include <cassert>

namespace shell {

TFQuery* FQuery = nullptr;

namespace {

constexpr int32_t WindowClientWidth = 389;
constexpr int32_t WindowClientHeight = 256;
// Alpha runs from 0, invisible, to 255, opaque: the window is nearly solid while active and
// see-through when another window has the focus.
constexpr uint8_t ListAlphaAtStart = 200;
constexpr uint8_t ListAlphaActive = 250;
constexpr uint8_t ListAlphaInactive = 100;
constexpr int32_t RowHeight = 18;
// Bytes of a refused lobby row that its log line shows.
constexpr size_t RefusedRowShown = 80;
constexpr vcl::TColor EditColour = 19351; // dark brown
constexpr int32_t PanelPicture = 2;       // of the data module's BmpList

struct TColumn {
    const char* Title;
    int32_t Width;
};
// The order is that of the grid's columns: AddRow writes cells 0 to 2 by number and PingColumn
// must remain the index of "Ping".
constexpr TColumn Columns[] = {{"Game", 110}, {"created", 80}, {" IP-Adress", 100}, {"Ping", 50}};
constexpr int32_t PingColumn = 3;

// Stops Thread (resumed first when it never ran), waits for it and frees it.
// The framework's edit shows the system's colours and font; this field has its own.
void ApplyEditLook(vcl::TEdit& Edit) {
    auto* line = dynamic_cast<QLineEdit*>(Edit.Widget());
    // If the edit is backed by another kind of widget, its look is left as it is.
    if (line == nullptr)
        return;
    // ColorToRGB first resolves system colour constants, which hold no red, green and blue parts
    // of their own.
    auto qt = [](vcl::TColor Colour) {
        const vcl::COLORREF rgb = vcl::ColorToRGB(Colour);
        return QColor(vcl::GetRValue(rgb), vcl::GetGValue(rgb), vcl::GetBValue(rgb));
    };
    QPalette palette = line->palette();
    palette.setColor(QPalette::Base, qt(Edit.Color()));
    palette.setColor(QPalette::Text, qt(Edit.Font()->Color()));
    line->setPalette(palette);
    line->setFont(Edit.Font()->QtFont());
}

template <typename T> void StopThread(std::unique_ptr<T>& Thread) {
    if (Thread == nullptr)
        return;
    // A thread still suspended could never finish, so WaitFor would block for good. The wait must
    // also precede the reset, as the thread may be using its object until it ends. Afterwards the
    // pointer is null, so a second call does nothing.
    if (Thread->Suspended())
        Thread->Start();
    Thread->Stop();
    Thread->WaitFor();
    Thread.reset();
}

} // namespace

TFQuery::TFQuery(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetName("FQuery");
    SetBorderStyle(vcl::TFormBorderStyle::bsSizeToolWin);
    SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    Position = vcl::TPosition::poMainFormCenter;
    Font()->SetName("Tahoma");
    Font()->SetHeight(-11);
    SetClientWidth(WindowClientWidth);
    SetClientHeight(WindowClientHeight);
    SetAlphaBlend(true);
    SetAlphaBlendValue(ListAlphaAtStart);
    CreateControls();

    // Bound after CreateControls, because FormCreate sets the buttons' captions and fills the
    // grid's title row.
    OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
    OnShow = [this](vcl::TObject* s) { FormShow(s); };
    OnActivate = [this](vcl::TObject* s) { FormActivate(s); };
    OnDeactivate = [this](vcl::TObject* s) { FormDeactivate(s); };
    OnClose = [this](vcl::TObject* s, vcl::TCloseAction& action) { FormClose(s, action); };
    OnDestroy = [this](vcl::TObject* s) { FormDestroy(s); };
}

TFQuery::~TFQuery() {
    DoDestroy(); // the threads go before the members they report to
}

void TFQuery::CreateControls() {
    pNachricht = Make<widgets::TVeskPanelFill>(this, this, "pNachricht");
    pNachricht->SetAlign(vcl::TAlign::alClient);

    gActiveUser = Make<components::TOxStringGrid>(this, pNachricht, "gActiveUser");
    gActiveUser->SetBounds(22, 15, 345, 154);
    gActiveUser->Options.Include(vcl::TGridOption::goRangeSelect);
    gActiveUser->Options.Include(vcl::TGridOption::goRowSelect);
    gActiveUser->SetFixedCols(0);
    gActiveUser->SetDefaultRowHeight(RowHeight);
    gActiveUser->FixedFont()->SetName("Tahoma");
    gActiveUser->FixedFont()->SetHeight(-11);
    gActiveUser->OnClick = [this](vcl::TObject* s) { gActiveUserClick(s); };
    gActiveUser->OnDblClick = [this](vcl::TObject* s) { gActiveUserDblClick(s); };

    VeskLabel19 = Make<widgets::TVeskLabel>(this, pNachricht, "VeskLabel19");
    VeskLabel19->SetBounds(22, 169, 25, 21);
    VeskLabel19->SetCaption("IP");
    VeskLabel19->Font()->SetColor(vcl::clYellow);
    VeskLabel19->Font()->SetStyle({vcl::TFontStyle::fsBold});
    VeskLabel19->FontFX()->SetStyle(widgets::tdRaised);

    edIPAdresse = Make<vcl::TEdit>(this, pNachricht, "edIPAdresse");
    edIPAdresse->SetBounds(47, 171, 320, 21);
    edIPAdresse->SetColor(EditColour);
    edIPAdresse->Font()->SetColor(vcl::clWhite);
    edIPAdresse->Font()->SetStyle({vcl::TFontStyle::fsBold});

    bQuery = Make<components::TOxImgBtn>(this, pNachricht, "bQuery");
    bQuery->SetBounds(86, 198, 90, 29);
    bQuery->OnClick = [this](vcl::TObject* s) { bQueryClick(s); };
    bConnect = Make<components::TOxImgBtn>(this, pNachricht, "bConnect");
    bConnect->SetBounds(201, 198, 90, 29);
    bConnect->OnClick = [this](vcl::TObject* s) { bConnectClick(s); };
    for (components::TOxImgBtn* button : {bQuery, bConnect}) {
        button->HotTrackFont()->SetName("Tahoma");
        button->HotTrackFont()->SetHeight(-11);
    }

    lbStatus = Make<vcl::TLabel>(this, pNachricht, "lbStatus");
    lbStatus->SetBounds(22, 230, 335, 19);
    lbStatus->Transparent = true;
    lbStatus->Font()->SetName("Tahoma");
    lbStatus->Font()->SetHeight(-13);
    lbStatus->Font()->SetColor(vcl::clSilver);
    lbStatus->Font()->SetStyle({vcl::TFontStyle::fsBold});
}

void TFQuery::ApplyPanelFill() {
    if (DModul != nullptr)
        ApplyPanelPicture(*pNachricht, DModul->BmpList, PanelPicture);
}

void TFQuery::FormCreate(vcl::TObject*) {
    ClearOpenGameUID();
    SetCaption("Open games");
    bQuery->SetCaption("Update list");
    bConnect->SetCaption("Connect");
    ClearTable();
}

void TFQuery::ClearTable() {
    gActiveUser->ClearColumns();
    gActiveUser->SetColCount(static_cast<int>(std::size(Columns)));
    // One title row and one blank row. The count is set before the fixed row, since a grid needs
    // at least one row that is not fixed. AddRow fills the blank row and appends a new one.
    gActiveUser->SetRowCount(2);
    gActiveUser->SetFixedRows(1);
    gActiveUser->SetRowHeights(0, RowHeight);
    gActiveUser->SetRowHeights(1, RowHeight);
    for (int col = 0; col < static_cast<int>(std::size(Columns)); ++col) {
        gActiveUser->SetCells(col, 0, Columns[col].Title);
        gActiveUser->SetColWidths(col, Columns[col].Width);
    }
}

void TFQuery::FormShow(vcl::TObject*) {
    ApplyEditLook(*edIPAdresse);
    // Cleared on each showing, so closing the window without connecting leaves no host from an
    // earlier visit.
    ChosenHost.clear();
    // Must come before UpdateUser, which empties Users: on a repeated showing the address of the
    // selected old row can still be taken over.
    gActiveUserClick(gActiveUser);
    UpdateUser();
}

void TFQuery::bQueryClick(vcl::TObject*) {
    UpdateUser();
}

void TFQuery::UpdateUser() {
    // One query at a time: further presses are ignored until WMQueryReply has released the thread.
    if (QueryThread != nullptr)
        return;
    // The grid keeps its old rows until the reply arrives, but with Users empty a click on them no
    // longer changes the address.
    Users.clear();
    lbStatus->SetCaption("Looking for open games....");
    lbStatus->Repaint();
    QueryThread = std::make_unique<TDBThread>(ListRequest(), Handle());
    QueryThread->Start();
}

namespace {

// A message of another thread than Current (which runs) is a stale one.
template <typename T> bool IsStale(const std::unique_ptr<T>& Current, vcl::LPARAM Serial) {
    // Without a current thread the result is false, so WMQueryReply and WMPingDone test the
    // pointer again before they use it.
    return Current != nullptr && Current->Serial != Serial;
}

} // namespace

void TFQuery::WMQueryReply(vcl::LPARAM Serial) {
    if (IsStale(QueryThread, Serial))
        return;
    StopThread(PingThread); // the ping list changes below
    Users.clear();
    PingList.clear();
    std::string reply;
    if (QueryThread != nullptr) {
        // The message can arrive while the thread is still finishing; after the wait the reply can
        // be read and the object freed. With no thread the reply stays empty and the list comes
        // out empty.
        QueryThread->WaitFor();
        reply = QueryThread->GetReply();
        QueryThread.reset();
    }
    ClearTable();
    const std::vector<TListedGame> games =
        ParseGameList(reply, [this](const std::string& Row, const std::string& Why) {
            refusedRows_.Log("lobby: row \"" + os::CutForLog(Row, RefusedRowShown) + "\" refused: " + Why);
        });
    const size_t listed = std::min(games.size(), MaxListedGames);
    for (size_t i = 0; i < listed; ++i)
        AddRow(games[i].Nick, games[i].IP, games[i].Created);
    // Started after the last AddRow, because resizing PingList could move its entries while the
    // ping thread works with them.
    if (!PingList.empty()) {
        PingThread = std::make_unique<TPingThread>(Handle(), Resolve);
        PingThread->Start();
    }
    if (Users.empty()) {
        ShowStatus("No open games found");
        return;
    }
    gActiveUserClick(gActiveUser);
    if (listed < games.size())
        ShowStatus("The first " + std::to_string(listed) + " of " + std::to_string(games.size()) +
                   " open games are listed");
    else
        lbStatus->SetVisible(false);
}

void TFQuery::ShowStatus(const std::string& Text) {
    lbStatus->SetCaption(Text);
    lbStatus->SetVisible(true);
}

void TFQuery::AddRow(const std::string& Nick, const std::string& IP, const std::string& Created) {
    // The last row is the blank one. In a fresh table RowCount is 2, so the first game gets row 1
    // and index 0 and the grid grows to 3 rows; the next gets row 2 and index 1. One blank row
    // remains at the end.
    const int row = gActiveUser->RowCount() - 1;
    const int index = gActiveUser->RowCount() - 2;
    if (index < 0)
        return;
    gActiveUser->SetRowCount(gActiveUser->RowCount() + 1);
    const std::string created = FormatCreatedTime(Created);
    Users.resize(index + 1);
    Users[index] = {Nick, IP, created};
    gActiveUser->SetRowHeights(row, RowHeight);
    gActiveUser->SetCells(0, row, Nick);
    gActiveUser->SetCells(1, row, created);
    gActiveUser->SetCells(2, row, IP);
    PingList.resize(index + 1);
    // The result starts at 0, which WMPingResult shows as "-"; from 1 upwards it shows "Ok".
    PingList[index] = {IP, 0, ""};
}

void TFQuery::WMPingResult(size_t Index, vcl::LPARAM Serial) {
    if (IsStale(PingThread, Serial))
        return;
    assert(Index < PingList.size()); // the list stays as it is while its ping thread runs
    // Repeats the bound in builds where assert is compiled out, and also keeps the row, Index + 1
    // because of the title row, within the grid.
    if (Index >= PingList.size() || static_cast<int>(Index) + 1 >= gActiveUser->RowCount())
        return;
    gActiveUser->SetCells(PingColumn, static_cast<int>(Index) + 1, PingList[Index].Result < 1 ? "-" : "Ok");
}

void TFQuery::WMPingDone(vcl::LPARAM Serial) {
    if (IsStale(PingThread, Serial))
        return;
    if (PingThread != nullptr) {
        // The thread announces its end before it has fully ended, so it is waited for before being
        // freed.
        PingThread->WaitFor();
        PingThread.reset();
    }
}

void TFQuery::gActiveUserClick(vcl::TObject*) {
    // Row 1 is Users[0]. The blank last row gives an index equal to Users.size() and fails the
    // test, so an address typed by hand survives a click there.
    const int index = gActiveUser->Row() - 1;
    if (index >= 0 && index < static_cast<int>(Users.size()))
        edIPAdresse->SetText(Users[index].IP);
}

void TFQuery::gActiveUserDblClick(vcl::TObject* Sender) {
    bConnectClick(Sender);
}

void TFQuery::bConnectClick(vcl::TObject*) {
    // Takes the field's text, whether copied from a row or typed. It is set before Close, whose
    // FormClose posts the message that tells the main window.
    ChosenHost = edIPAdresse->GetText();
    Close();
}

void TFQuery::FormClose(vcl::TObject*, vcl::TCloseAction&) {
    // Both threads have ended before the main window hears of the closing. The message is posted,
    // so it is handled after this handler returns.
    StopThreads();
    if (FMain != nullptr)
        vcl::PostMessage(FMain->MessageWindow(), WM_QUERY_CLOSED, 0, 0);
}

void TFQuery::StopThreads() {
    StopThread(QueryThread);
    StopThread(PingThread);
}

void TFQuery::FormDestroy(vcl::TObject*) {
    // Reached through DoDestroy in the destructor. The threads stop first because the ping thread
    // works with the list cleared next; after a normal close both pointers are already null.
    StopThreads();
    PingList.clear();
    Users.clear();
}

void TFQuery::FormActivate(vcl::TObject*) {
    SetAlphaBlendValue(ListAlphaActive);
}

void TFQuery::FormDeactivate(vcl::TObject*) {
    SetAlphaBlendValue(ListAlphaInactive);
}

void TFQuery::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case WM_QUERY_REPLY:
        WMQueryReply(Message.LParam);
        return;
    case WM_PING_RESULT:
        // WParam carries the entry's index and LParam the sending thread's serial; the other two
        // messages need just the serial.
        WMPingResult(Message.WParam, Message.LParam);
        return;
    case WM_PING_DONE:
        WMPingDone(Message.LParam);
        return;
    default:
        vcl::TForm::WndProc(Message);
    }
}

} // namespace shell
