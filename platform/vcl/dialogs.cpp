/*
 * Asks the user through Qt's message boxes and file dialogs, wraps the clipboard, and hands files
 * or URLs to xdg-open. MessageDlg and MessageBox both pack their arguments into a TMessageRequest
 * and meet in ShowBox, which translates the pressed Qt button back into a modal result. A hook
 * kept at file level, when set, gives the answer in place of the Qt dialog or the desktop's
 * handler. File dialogs work on a copy of their settings and take it over only after a choice was
 * made.
 */
#include "vcl/dialogs.h"

#include "vcl/application.h"
#include "vcl/forms.h"
#include "vcl/held_input.h"
#include "vcl/system_icons.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#include <utility>

namespace vcl {

namespace {

// An empty function means the real dialog or handler runs. Each hook stays in force until its
// setter replaces it.
std::function<int(const TMessageRequest&)> messageHook;
std::function<bool(TFileRequest&)> fileHook;
std::function<bool(const std::string&)> shellHook;

// Read in both directions: from flag to Qt button when a box is built, and from pressed Qt button
// to modal result afterwards. A flag without a row would not be shown, and QtButton would answer
// NoButton for it.
constexpr std::pair<TMsgDlgBtn, std::pair<QMessageBox::StandardButton, int>> kButtons[] = {
    {TMsgDlgBtn::mbYes, {QMessageBox::Yes, mrYes}},
    {TMsgDlgBtn::mbNo, {QMessageBox::No, mrNo}},
    {TMsgDlgBtn::mbOK, {QMessageBox::Ok, mrOk}},
    {TMsgDlgBtn::mbCancel, {QMessageBox::Cancel, mrCancel}},
    {TMsgDlgBtn::mbAbort, {QMessageBox::Abort, mrAbort}},
    {TMsgDlgBtn::mbRetry, {QMessageBox::Retry, mrRetry}},
    {TMsgDlgBtn::mbIgnore, {QMessageBox::Ignore, mrIgnore}},
    {TMsgDlgBtn::mbAll, {QMessageBox::YesToAll, mrAll}},
    {TMsgDlgBtn::mbNoToAll, {QMessageBox::NoToAll, mrNoToAll}},
    {TMsgDlgBtn::mbYesToAll, {QMessageBox::YesToAll, mrYesToAll}},
    {TMsgDlgBtn::mbHelp, {QMessageBox::Help, mrNone}},
};

// The first of Choices that Buttons holds.
std::optional<TMsgDlgBtn> FirstOf(TMsgDlgButtons Buttons, std::initializer_list<TMsgDlgBtn> Choices) {
    // The order of Choices decides, not the order of the flag bits: for {mbYes, mbOK},
    // DefaultMessageButton answers mbOK because it is listed first there.
    for (TMsgDlgBtn choice : Choices)
        if (Buttons.Contains(choice))
            return choice;
    return std::nullopt;
}

QMessageBox::StandardButton QtButton(TMsgDlgBtn Button) {
    for (const auto& [flag, qt] : kButtons)
        if (flag == Button)
            return qt.first;
    return QMessageBox::NoButton;
}

// Runs one modal box and answers a modal result, never a raw Qt button value.
int ShowBox(const TMessageRequest& request) {
    RequireMainThread("a message box");
    // What waits for a wait's end waits for the answer too, whoever gives it.
    const THeldInput answerFirst;
    // The hook sees the request as the caller made it: an empty Caption or an empty button set is
    // filled in only further down, for the real box.
    if (messageHook)
        return messageHook(request);
    QMessageBox box;
    box.setWindowTitle(
        QString::fromStdString(request.Caption.empty() ? Application->Title : request.Caption));
    box.setText(QString::fromStdString(request.Text));
    // The framework's own icons, the same on every desktop.
    uintptr_t icon = 0;
    switch (request.Type) {
    case TMsgDlgType::mtWarning:
        icon = IDI_EXCLAMATION;
        break;
    case TMsgDlgType::mtError:
        icon = IDI_HAND;
        break;
    case TMsgDlgType::mtInformation:
        icon = IDI_ASTERISK;
        break;
    case TMsgDlgType::mtConfirmation:
        icon = IDI_QUESTION;
        break;
    default:
        break;
    }
    // mtCustom leaves icon at 0, so such a box has no picture.
    if (icon != 0)
        box.setIconPixmap(QPixmap::fromImage(LoadIcon(0, icon)->Image()));
    QMessageBox::StandardButtons buttons;
    for (const auto& [flag, qt] : kButtons)
        if (request.Buttons.Contains(flag))
            buttons |= qt.first;
    // A box asked for without buttons still gets OK. shown mirrors that, so the Enter and Esc
    // rules below work on what is really on screen.
    const TMsgDlgButtons shown = request.Buttons.Empty() ? TMsgDlgButtons{TMsgDlgBtn::mbOK} : request.Buttons;
    // The buttons must exist before the default and escape buttons are chosen, since Qt looks
    // those up among the buttons already in the box.
    box.setStandardButtons(buttons == QMessageBox::NoButton ? QMessageBox::Ok : buttons);
    // Enter and Esc as the framework's own boxes have them, not by the desktop's guess.
    if (const auto button = DefaultMessageButton(shown))
        box.setDefaultButton(QtButton(*button));
    // With Yes and No, Enter presses Yes and Esc presses No. With Abort, Retry and Ignore, Enter
    // presses Retry and no escape button is set here.
    if (const auto button = CancelMessageButton(shown))
        box.setEscapeButton(QtButton(*button));
    // exec answers the StandardButton value for standard buttons, so it goes back through the
    // table; a value without a row counts as mrCancel.
    const int pressed = box.exec();
    for (const auto& [flag, qt] : kButtons)
        if (pressed == qt.first)
            return qt.second;
    return mrCancel;
}

} // namespace

std::optional<TMsgDlgBtn> DefaultMessageButton(TMsgDlgButtons Buttons) {
    return FirstOf(Buttons, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbYes, TMsgDlgBtn::mbRetry});
}

std::optional<TMsgDlgBtn> CancelMessageButton(TMsgDlgButtons Buttons) {
    return FirstOf(Buttons, {TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK});
}

void SetMessageBoxHook(std::function<int(const TMessageRequest&)> Hook) {
    messageHook = std::move(Hook);
}

bool MessageBoxHookSet() {
    return static_cast<bool>(messageHook);
}

// Keeps ShowBox's order: thread check, then hook test, then held input for as long as the hook
// runs. Without a hook nothing is held.
bool AnswerByMessageBoxHook(const TMessageRequest& Request, int& Answer) {
    RequireMainThread("a message box");
    if (!messageHook)
        return false;
    const THeldInput answerFirst; // as the box's own loop holds
    Answer = messageHook(Request);
    return true;
}

void ShowMessage(const std::string& Msg) {
    MessageDlg(Msg, TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK});
}

// The empty caption makes ShowBox use the application's title. The help context is accepted but
// not used.
int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int) {
    return ShowBox({"", Msg, DlgType, Buttons});
}

// The low four bits of Flags choose the buttons and the next four the icon: 0x24 is MB_YESNO with
// MB_ICONQUESTION, so Yes and No with mtConfirmation. Unknown button codes give a lone OK, unknown
// icon codes no icon.
int MessageBox(const std::string& Text, const std::string& Caption, uint32_t Flags) {
    TMessageRequest request{Caption, Text, TMsgDlgType::mtCustom, {}};
    switch (Flags & 0x0F) {
    case MB_OKCANCEL:
        request.Buttons = {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel};
        break;
    case MB_ABORTRETRYIGNORE:
        request.Buttons = {TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbIgnore};
        break;
    case MB_YESNOCANCEL:
        request.Buttons = {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel};
        break;
    case MB_YESNO:
        request.Buttons = {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};
        break;
    case MB_RETRYCANCEL:
        request.Buttons = {TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbCancel};
        break;
    default:
        request.Buttons = {TMsgDlgBtn::mbOK};
        break;
    }
    switch (Flags & 0xF0) {
    case MB_ICONHAND:
        request.Type = TMsgDlgType::mtError;
        break;
    case MB_ICONQUESTION:
        request.Type = TMsgDlgType::mtConfirmation;
        break;
    case MB_ICONEXCLAMATION:
        request.Type = TMsgDlgType::mtWarning;
        break;
    case MB_ICONASTERISK:
        request.Type = TMsgDlgType::mtInformation;
        break;
    default:
        break;
    }
    // Modal results and the box's answers share their numbers (mrOk = IDOK ...).
    const int result = ShowBox(request);
    // The ID answers have no zero, so mrNone, which a hook may give, becomes IDCANCEL.
    return result == mrNone ? IDCANCEL : result;
}

void Beep() {
    QApplication::beep();
}

// Turns "Text|*.txt;*.log|All|*.*" into "Text (*.txt *.log);;All (*.*)". A last description
// without patterns is dropped.
std::string TOpenDialog::QtFilter() const {
    const QStringList parts = QString::fromStdString(Filter).split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << parts[i] + " (" + patterns + ")";
    }
    return filters.join(";;").toStdString();
}

bool TOpenDialog::Execute() {
    TFileRequest request{Saving(), Title, InitialDir, Filter, FilterIndex, FileName};
    bool chosen = false;
    if (fileHook) {
        chosen = fileHook(request);
    } else {
        const QString filter = QString::fromStdString(QtFilter());
        const QStringList filters = filter.split(";;");
        // FilterIndex counts from 1, hence the minus one; an index out of range preselects
        // nothing.
        QString selected =
            FilterIndex >= 1 && FilterIndex <= filters.size() ? filters[FilterIndex - 1] : QString();
        // A FileName already set wins over InitialDir as the starting point.
        const QString start = QString::fromStdString(FileName.empty() ? InitialDir : FileName);
        const QString title = QString::fromStdString(Title);
        const QString name = Saving()
                                 ? QFileDialog::getSaveFileName(nullptr, title, start, filter, &selected)
                                 : QFileDialog::getOpenFileName(nullptr, title, start, filter, &selected);
        chosen = !name.isEmpty();
        request.FileName = name.toStdString();
        request.FilterIndex = static_cast<int>(filters.indexOf(selected)) + 1;
    }
    // Up to here only the request changed, so a cancelled dialog leaves every field as it was.
    if (!chosen)
        return false;
    FileName = request.FileName;
    // Saving "report" with DefaultExt "txt" gives "report.txt", while "report.dat" stays. This
    // applies to names from the hook too.
    if (Saving() && !DefaultExt.empty() && QFileInfo(QString::fromStdString(FileName)).suffix().isEmpty())
        FileName += "." + DefaultExt;
    // A filter that was not found gives indexOf -1 and so 0 here, which is raised to 1.
    FilterIndex = std::max(request.FilterIndex, 1);
    Files.Clear();
    Files.Add(FileName);
    return true;
}

void SetFileDialogHook(std::function<bool(TFileRequest&)> Hook) {
    fileHook = std::move(Hook);
}

std::string TClipboard::AsText() const {
    return QGuiApplication::clipboard()->text().toStdString();
}

void TClipboard::SetAsText(const std::string& Text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(Text));
}

bool TClipboard::HasText() const {
    return !QGuiApplication::clipboard()->text().isEmpty();
}

void TClipboard::Clear() {
    QGuiApplication::clipboard()->clear();
}

// The object is shared and belongs to this function; callers must not delete it. It keeps no text
// itself, as each call goes to Qt's clipboard.
TClipboard* Clipboard() {
    static TClipboard clipboard;
    Application.operator->(); // the clipboard needs the GUI application
    return &clipboard;
}

void SetShellOpenHook(std::function<bool(const std::string&)> Hook) {
    shellHook = std::move(Hook);
}

intptr_t ShellExecute(HWND, const std::string& Operation, const std::string& File, const std::string&,
                      const std::string& Directory, int) {
    if (!Operation.empty() && Operation != "open")
        return 31;
    QString target = QString::fromStdString(File);
    const QUrl url(target);
    // A one-letter scheme is taken for a drive letter, so "C:/a.txt" is treated as a path and
    // "mailto:x" as a URL.
    const bool isUrl = url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1;
    if (!isUrl) {
        QFileInfo info(target);
        if (info.isRelative() && !Directory.empty())
            info = QFileInfo(QString::fromStdString(Directory) + "/" + target);
        if (!info.exists())
            return 2;
        // The absolute path frees the handler from depending on the current directory.
        target = info.absoluteFilePath();
    }
    // Without a hook, true means that xdg-open could be started, not that it has finished with the
    // target.
    const bool opened =
        shellHook ? shellHook(target.toStdString()) : QProcess::startDetached("xdg-open", {target});
    return opened ? 42 : 31;
}

} // namespace vcl
