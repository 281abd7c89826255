/*
 * Hosts a QTextBrowser inside a windowed control: Qt supplies the page, history and printing, the
 * control supplies the window. The browser is created once in the constructor and outlives the
 * window handles; CreateWidget puts it into the current window and DestroyWnd takes it out again.
 * Navigation calls go straight to the browser, so they need no handle.
 */
#include "vcl/web_browser.h"

#include "vcl/control_widget.h"
#include "vcl/held_input.h"
#include "vcl/printers.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBrowser>
#include <QUrl>

namespace vcl {

TWebBrowser::TWebBrowser(TComponent* AOwner) : TWinControl(AOwner), browser_(new QTextBrowser) {
    SetBounds(0, 0, 300, 150);
    browser_->setOpenLinks(true);
    // The handler is tested when the signal arrives, so OnDocumentComplete may be assigned or
    // cleared long after construction.
    QObject::connect(browser_, &QTextBrowser::sourceChanged, [this](const QUrl&) {
        if (OnDocumentComplete)
            OnDocumentComplete(this);
    });
}

TWebBrowser::~TWebBrowser() {
    // Must run here, while the virtual DestroyWnd still resolves to this class and can release the
    // browser; the base destructor would run the base version.
    DestroyHandle();
    delete browser_;
}

QWidget* TWebBrowser::CreateWidget(QWidget* Parent, const TCreateParams&) {
    return HostWidget(Parent, browser_); // the page and history survive a recreated window
}

void TWebBrowser::DestroyWnd() {
    // Released before the base deletes the widget, because Qt deletes child widgets along with
    // their parent.
    ReleaseHosted(browser_);
    TWinControl::DestroyWnd();
}

void TWebBrowser::Navigate(const std::string& Url) {
    QUrl url(QString::fromStdString(Url));
    // For example "C:/help/a.htm" parses with the scheme "c" and "a.htm" with none; both become
    // absolute local file URLs.
    if (url.scheme().size() <= 1) // a plain path (or a drive letter)
        url = QUrl::fromLocalFile(QFileInfo(QString::fromStdString(Url)).absoluteFilePath());
    // Checked before setSource, so a failed call leaves the current page and history as they were.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        throw EInvalidOperation("The page \"" + Url + "\" does not exist");
    browser_->setSource(url);
}

void TWebBrowser::GoBack() {
    browser_->backward();
}

void TWebBrowser::GoForward() {
    browser_->forward();
}

void TWebBrowser::Refresh() {
    browser_->reload();
}

bool TWebBrowser::CanGoBack() const {
    return browser_->isBackwardAvailable();
}

bool TWebBrowser::CanGoForward() const {
    return browser_->isForwardAvailable();
}

std::string TWebBrowser::LocationURL() const {
    return browser_->source().toString().toStdString();
}

std::string TWebBrowser::DocumentText() const {
    return browser_->toPlainText().toStdString();
}

bool TWebBrowser::Print() {
    QPrinter printer;
    QPrintDialog dialog(&printer, Widget());
    const THeldInput answerFirst; // the dialog's loop; its own input is never held
    if (dialog.exec() != QDialog::Accepted)
        return false;
    browser_->document()->print(&printer);
    return true;
}

bool TWebBrowser::PrintWithoutPrompt(std::string& Error) {
    QPrinter printer;
    // A configured file takes precedence and is written as PDF, so this branch needs no installed
    // printer.
    if (const std::string& file = DefaultPrinterFile(); !file.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file));
    } else {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            Error = "there is no default printer";
            return false;
        }
        printer.setPrinterName(info.printerName());
    }
    browser_->document()->print(&printer);
    if (printer.printerState() == QPrinter::Error) {
        Error = "the printer reported an error";
        return false;
    }
    return true;
}

} // namespace vcl
