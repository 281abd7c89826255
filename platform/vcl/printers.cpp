/*
 * Reads printer names through Qt and keeps a print file name, with the printer object and the name
 * in function-local statics made on first use.
 */
#include "vcl/printers.h"

#include <QPrinterInfo>

namespace vcl {

TPrinter::TPrinter() : printers_(std::make_unique<TStringList>()) {}

TPrinter::~TPrinter() = default;

TStrings* TPrinter::Printers() {
    // One list is reused: a pointer from an earlier call sees the refilled names.
    printers_->Clear();
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        printers_->Add(name.toStdString());
    return printers_.get();
}

TPrinter* Printer() {
    static TPrinter printer;
    return &printer;
}

namespace {

std::string& PrinterFile() {
    static std::string file;
    return file;
}

} // namespace

void SetDefaultPrinterFile(const std::string& File) {
    PrinterFile() = File;
}

const std::string& DefaultPrinterFile() {
    return PrinterFile();
}

} // namespace vcl
