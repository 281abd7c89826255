// The framework's printer object, as far as the program asks it: the names of the
// printers the system's print service knows.
#pragma once

#include "vcl/string_list.h"

#include <memory>

namespace vcl {

class TPrinter : public TObject {
public:
    TPrinter();
    ~TPrinter() override;
    // The printers' names, read again at every call (empty without a print service).
    TStrings* Printers();

private:
    std::unique_ptr<TStringList> printers_;
};

// The program's printer object, made on first use.
TPrinter* Printer();

// Where prints without a dialog go: the print service's default printer, or, once a file
// is set here (tests), that file as PDF. An empty name gives the print service back.
void SetDefaultPrinterFile(const std::string& File);
const std::string& DefaultPrinterFile();

} // namespace vcl
