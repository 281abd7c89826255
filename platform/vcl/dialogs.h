// Message boxes, file dialogs, the clipboard and the shell's "open". Each dialog can be
// answered by a hook instead of the user, which is how tests (and headless runs) drive them.
#pragma once

#include "vcl/classes.h"
#include "vcl/messages.h"
#include "vcl/string_list.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vcl {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn : uint32_t {
    mbYes = 1 << 0,
    mbNo = 1 << 1,
    mbOK = 1 << 2,
    mbCancel = 1 << 3,
    mbAbort = 1 << 4,
    mbRetry = 1 << 5,
    mbIgnore = 1 << 6,
    mbAll = 1 << 7,
    mbNoToAll = 1 << 8,
    mbYesToAll = 1 << 9,
    mbHelp = 1 << 10,
};
using TMsgDlgButtons = TFlagSet<TMsgDlgBtn>;

// What a message box asks: answered with a modal result (mrOk ...).
struct TMessageRequest {
    std::string Caption;
    std::string Text;
    TMsgDlgType Type = TMsgDlgType::mtCustom;
    TMsgDlgButtons Buttons;
};

// The button Enter presses in a box of Buttons: OK, else Yes, else Retry; std::nullopt when
// the box has none of them.
std::optional<TMsgDlgBtn> DefaultMessageButton(TMsgDlgButtons Buttons);
// The button Esc presses: Cancel, else No, else OK; std::nullopt when the box has none of them
// (Esc then closes the box with mrCancel).
std::optional<TMsgDlgBtn> CancelMessageButton(TMsgDlgButtons Buttons);

// Replaces the user for every message box while set (an empty function restores the real
// boxes). The hook answers with the modal result of the button it "pressed", inside the box's
// vcl::THeldInput as the real box waits.
void SetMessageBoxHook(std::function<int(const TMessageRequest&)> Hook);
bool MessageBoxHookSet();
// The hook's answer to Request in Answer; false (Answer unchanged) while no hook is set.
// Boxes built by other layers ask it before they run their own modal loop.
bool AnswerByMessageBoxHook(const TMessageRequest& Request, int& Answer);

// Shows Msg with an OK button.
void ShowMessage(const std::string& Msg);
// Answers the modal result of the pressed button (mrCancel when the box is closed).
int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);

// MessageBox flags and answers.
enum : uint32_t {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONHAND = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };
// The platform-style box: buttons and icon from Flags; answers IDOK, IDYES ...
int MessageBox(const std::string& Text, const std::string& Caption, uint32_t Flags);
// The system's alert sound.
void Beep();

enum class TOpenOption : uint32_t {
    ofOverwritePrompt = 1 << 0,
    ofHideReadOnly = 1 << 1,
    ofAllowMultiSelect = 1 << 2,
    ofPathMustExist = 1 << 3,
    ofFileMustExist = 1 << 4,
    ofNoChangeDir = 1 << 5,
};
using TOpenOptions = TFlagSet<TOpenOption>;

// The open and save dialogs. Filter is "Description|*.ext;*.ext2|Description|..." and
// FilterIndex counts from 1.
class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
    // True when the user chose a file (FileName, Files and FilterIndex are then set).
    virtual bool Execute();

    std::string FileName;
    std::string Filter;
    int FilterIndex = 1;
    std::string InitialDir;
    std::string DefaultExt;
    std::string Title;
    TOpenOptions Options{TOpenOption::ofHideReadOnly};
    TStringList Files;

    // The Qt form of Filter ("Description (*.ext *.ext2);;...").
    std::string QtFilter() const;

protected:
    virtual bool Saving() const { return false; }
};

class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;

protected:
    bool Saving() const override { return true; }
};

// What a file dialog asks; the hook fills FileName (and may change FilterIndex) and
// answers whether a file was chosen.
struct TFileRequest {
    bool Save = false;
    std::string Title;
    std::string InitialDir;
    std::string Filter;
    int FilterIndex = 1;
    std::string FileName;
};
void SetFileDialogHook(std::function<bool(TFileRequest&)> Hook);

// Plain-text clipboard.
class TClipboard {
public:
    std::string AsText() const;
    void SetAsText(const std::string& Text);
    bool HasText() const;
    void Clear();
};
TClipboard* Clipboard();

// Opens a file or URL with the desktop's handler (xdg-open); answers a value above 32 on
// success, as the original does, and 2 (file not found) or 31 (no handler) otherwise.
intptr_t ShellExecute(HWND Wnd, const std::string& Operation, const std::string& File,
                      const std::string& Parameters, const std::string& Directory, int ShowCmd);
// Replaces the desktop's handler (tests); answers whether the target was opened.
void SetShellOpenHook(std::function<bool(const std::string& Target)> Hook);

} // namespace vcl
