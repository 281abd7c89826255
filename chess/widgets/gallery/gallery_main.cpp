// widget_gallery FOLDER: writes the library's contact sheets as PNG files into FOLDER.
#include "component_sheets.h"
#include "gallery_sheets.h"

#include "vcl/held_input.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

// Returns 2 for a wrong argument count, 1 when the folder cannot be made or a sheet cannot be
// saved, and 0 otherwise. The lists of sheets are joined first; drawing starts only in the last
// loop.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: widget_gallery FOLDER\n");
        return 2;
    }
    // The last argument 0 keeps a platform the caller has already set. The variable must be set
    // before QApplication is constructed, because Qt picks its platform plugin there.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);      // the component sheets draw real controls
    const vcl::TTopLevelPass topLevel; // the sheets' own passes are the program's top level
    const std::filesystem::path folder = argv[1];
    // With an error code the call reports failure instead of throwing. A folder that already
    // exists is not an error.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "widget_gallery: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    int failures = 0;
    auto sheets = widgets::gallery::AllSheets();
    for (auto& sheet : widgets::gallery::ComponentSheets())
        sheets.push_back(std::move(sheet));
    for (auto& sheet : widgets::gallery::ListSheets())
        sheets.push_back(std::move(sheet));
    for (auto& sheet : widgets::gallery::FillSheets())
        sheets.push_back(std::move(sheet));
    for (auto& sheet : widgets::gallery::LabelSheets())
        sheets.push_back(std::move(sheet));
    for (auto& sheet : widgets::gallery::ComboSheets())
        sheets.push_back(std::move(sheet));
    for (auto& sheet : widgets::gallery::EditSheets())
        sheets.push_back(std::move(sheet));
    for (auto& sheet : widgets::gallery::ButtonSheets())
        sheets.push_back(std::move(sheet));
    for (auto& sheet : widgets::gallery::PanelSheets())
        sheets.push_back(std::move(sheet));
    for (auto& sheet : widgets::gallery::DialogSheets())
        sheets.push_back(std::move(sheet));
    for (const auto& sheet : sheets) {
        const auto file = folder / (sheet.name + ".png");
        // The bitmap that draw returns is a temporary that lives until the save is done, so one
        // sheet at a time is held. A failed save is counted and the loop goes on to the next
        // sheet.
        if (!sheet.draw()->Image().save(QString::fromStdString(file.string()), "PNG")) {
            std::fprintf(stderr, "widget_gallery: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
