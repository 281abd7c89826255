// TFQuery: the open-games window. It asks the lobby for the open games, lists them in a
// grid (name, time created, address, ping), pings every listed host in the background and
// hands the address the user chooses to network play: ChosenHost, then WM_QUERY_CLOSED
// to the main window whenever it closes, with or without a choice. A tool window on top of
// the game, more transparent while another window is active. Main thread only.
#pragma once

#include "lobby_threads.h"

#include "components/image_button.h"
#include "components/string_grid.h"
#include "widgets/controls/vesk_back_panel.h"
#include "widgets/labels/vesk_label.h"

#include "os/log_limiter.h"

#include "vcl/forms.h"
#include "vcl/std_ctrls.h"

#include <memory>
#include <string>
#include <vector>

namespace shell {

// The most games listed (and pinged) from one reply; the status line says when the lobby
// offered more.
constexpr size_t MaxListedGames = 300;

// One listed game, in the order of the grid's rows.
struct TUserData {
    std::string Nick;
    std::string IP;
    std::string Created; // "hh:mm AM/PM", or empty when the lobby's time was unreadable
};

class TFQuery : public vcl::TForm {
public:
    explicit TFQuery(vcl::TComponent* AOwner);
    ~TFQuery() override;

    void FormCreate(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void FormActivate(vcl::TObject* Sender);
    void FormDeactivate(vcl::TObject* Sender);
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    void FormDestroy(vcl::TObject* Sender);
    void gActiveUserClick(vcl::TObject* Sender);
    void gActiveUserDblClick(vcl::TObject* Sender);
    void bConnectClick(vcl::TObject* Sender);
    void bQueryClick(vcl::TObject* Sender);
    // Starts a list request unless one runs.
    void UpdateUser();
    // The header row and one empty row.
    void ClearTable();
    // Fills the empty last row and adds a new empty one.
    void AddRow(const std::string& Nick, const std::string& IP, const std::string& Created);
    // Stops the list request and the ping thread and waits for them.
    void StopThreads();
    // The data module's message picture as the panel's background.
    void ApplyPanelFill();

    // The threads' messages; Serial names the thread that sent it. A message of a thread
    // that was stopped and replaced meanwhile is ignored.
    void WMQueryReply(vcl::LPARAM Serial);
    void WMPingResult(size_t Index, vcl::LPARAM Serial);
    void WMPingDone(vcl::LPARAM Serial);

    widgets::TVeskPanelFill* pNachricht = nullptr;
    components::TOxStringGrid* gActiveUser = nullptr;
    widgets::TVeskLabel* VeskLabel19 = nullptr;
    vcl::TEdit* edIPAdresse = nullptr;
    components::TOxImgBtn* bQuery = nullptr;
    components::TOxImgBtn* bConnect = nullptr;
    vcl::TLabel* lbStatus = nullptr;

    std::unique_ptr<TDBThread> QueryThread;
    std::unique_ptr<TPingThread> PingThread;
    // Looks the listed host names up for the pings (tests put a name server of their own here).
    os::Resolver Resolve;
    std::vector<TUserData> Users;

protected:
    void WndProc(vcl::TMessage& Message) override;

private:
    void CreateControls();
    void ShowStatus(const std::string& Text);
    // A lobby that lists thousands of bad rows gets a few log lines and a count.
    os::LogLimiter refusedRows_{"lobby: ", "refused rows"};
};

// The open-games window, made by the program's main block; nullptr before.
extern TFQuery* FQuery;

} // namespace shell
