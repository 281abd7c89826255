// The hosted browser of the help window: HTML pages from files through QTextBrowser,
// with history and printing.
#pragma once

#include "vcl/win_control.h"

class QTextBrowser;

namespace vcl {

class TWebBrowser : public TWinControl {
public:
    explicit TWebBrowser(TComponent* AOwner);
    ~TWebBrowser() override;
    // A file path or a file: URL; raises EInvalidOperation for a file that does not exist.
    void Navigate(const std::string& Url);
    void GoBack();
    void GoForward();
    void Refresh();
    bool CanGoBack() const;
    bool CanGoForward() const;
    // The file: URL of the page shown, empty before the first page.
    std::string LocationURL() const;
    // The page's text without markup (the help window's search uses it; tests read it).
    std::string DocumentText() const;
    // Prints the page through the printer dialog; false when it was cancelled.
    bool Print();
    // Prints the page on the default printer without asking (DefaultPrinterFile in
    // printers.h); false, with Error saying why, when there is none or printing failed.
    bool PrintWithoutPrompt(std::string& Error);
    TNotifyEvent OnDocumentComplete;

protected:
    QWidget* CreateWidget(QWidget* Parent, const TCreateParams& Params) override;
    void DestroyWnd() override;

private:
    QTextBrowser* browser_;
};

} // namespace vcl
