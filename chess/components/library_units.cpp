/*
 * Holds one ordered table of library units and walks it forwards to start the library and
 * backwards to end it. Each unit brings a version record and, where needed, a start-up or
 * shut-down function. A call counter lets several users share the library: only the first start
 * and the matching last end do any work. The order of the table is therefore the order of
 * dependence, and moving an entry changes both walks.
 */
#include "library_units.h"

#include "char_tables.h"
#include "data_provider.h"
#include "drag_cursors.h"
#include "image_button.h"
#include "mapped_file_list.h"
#include "property_engine_list.h"
#include "rich_edit_library.h"
#include "string_grid.h"
#include "system_version.h"
#include "type_info_list.h"
#include "unit_version_registry.h"

#include "vcl/class_registry.h"

namespace components {

namespace {

constexpr const char* UtilityFolder = "OXU\\source";
constexpr const char* ControlFolder = "OXCL\\source";

// The controls that form resources name.
void StartUpImageButtons() {
    vcl::RegisterClass<TOxImgBtn>();
}

void StartUpStringGrid() {
    vcl::RegisterClass<TOxStringGrid>();
}

// Fills in the version record shared by all units; a unit without work of its own leaves both
// function pointers null, and the walks test for that.
TLibraryUnit Unit(const std::string& name, const char* folder, void (*startUp)() = nullptr,
                  void (*shutDown)() = nullptr) {
    return {name, TUnitVersionInfo{"chess/components/" + name, "1.0", "2026-12-12", folder, "", nullptr},
            startUp, shutDown};
}

std::vector<TLibraryUnit> MakeUnits() {
    // The registry unit has to stay first. The backward walk then reaches it last, after the other
    // units have finished with the registry.
    return {
        Unit("OxuUnitVersioning", UtilityFolder, nullptr, FinalizeUnitVersionRegistry),
        Unit("OXCLVer", ControlFolder),
        Unit("OxuBase", UtilityFolder),
        Unit("OxuResources", UtilityFolder),
        Unit("OxuWin32", UtilityFolder),
        Unit("OxuSysInfo", UtilityFolder, StartUpSystemInfo),
        Unit("OxuStrings", UtilityFolder, StartUpCharTables),
        Unit("OxuWideStrings", UtilityFolder),
        Unit("OxuLogic", UtilityFolder),
        Unit("Oxu8087", UtilityFolder),
        Unit("OxuMath", UtilityFolder),
        Unit("OxuDateTime", UtilityFolder),
        Unit("OxuSecurity", UtilityFolder),
        Unit("OxuShell", UtilityFolder),
        Unit("OxuSysUtils", UtilityFolder, nullptr, ShutDownSysUtils),
        Unit("OxuFileUtils", UtilityFolder),
        Unit("OxuConsole", UtilityFolder),
        Unit("OxuIniFiles", UtilityFolder),
        Unit("OxuRegistry", UtilityFolder),
        Unit("OxuSynch", UtilityFolder),
        Unit("OxuRTTI", UtilityFolder, nullptr, ShutDownTypeInfo),
        Unit("OxuMime", UtilityFolder),
        Unit("OxWin32", ControlFolder),
        Unit("OxConsts", ControlFolder),
        Unit("OxResources", ControlFolder),
        Unit("OxTypes", ControlFolder),
        Unit("OxComponentBase", ControlFolder),
        Unit("OxStrings", ControlFolder),
        Unit("OxPropertyStore", ControlFolder),
        Unit("OxAppStorage", ControlFolder, nullptr, ShutDownAppStorage),
        Unit("OxOXUUtils", ControlFolder),
        Unit("OxOXCLUtils", ControlFolder, StartUpDragCursors),
        Unit("OxProgressUtils", ControlFolder),
        Unit("OxTranslateString", ControlFolder),
        Unit("OxThemes", ControlFolder),
        Unit("OxExControls", ControlFolder),
        Unit("OxExStdCtrls", ControlFolder),
        Unit("OxExForms", ControlFolder),
        Unit("OxComponent", ControlFolder),
        Unit("OxCaret", ControlFolder),
        Unit("OxMemo", ControlFolder),
        Unit("OxFixedEditPopUp", ControlFolder),
        Unit("OxButton", ControlFolder),
        Unit("OxCtrls", ControlFolder, StartUpImageButtons, FreeDefaultImgBtnGlyphs),
        Unit("OxRichEdit", ControlFolder, StartUpRichEdit, ShutDownRichEdit),
        Unit("OxDataProviderIntf", ControlFolder),
        Unit("OxDataProvider", ControlFolder, RegisterDataProviderClasses),
        Unit("OxItemsSearchs", ControlFolder),
        Unit("OxListBox", ControlFolder),
        Unit("OxExGrids", ControlFolder),
        Unit("OxStringGrid", ControlFolder, StartUpStringGrid),
    };
}

// The number of starts not yet balanced by an end. It is a plain int without a lock, so both
// functions must be called from one thread at a time.
int entries = 0;

} // namespace

const std::vector<TLibraryUnit>& LibraryUnits() {
    // Start-up passes the address of each unit's Info to the registry, so the vector must neither
    // change nor move afterwards; being static and const ensures that.
    static const std::vector<TLibraryUnit> units = MakeUnits();
    return units;
}

void InitializeComponentLibrary() {
    // The count goes up even when the work is skipped, because each call needs its own matching
    // end.
    if (entries++ > 0)
        return;
    for (const TLibraryUnit& unit : LibraryUnits()) {
        // The record is added before the unit's own start-up runs.
        AddUnitVersionRecord(HInstance(), &unit.Info);
        if (unit.StartUp)
            unit.StartUp();
    }
}

void FinalizeComponentLibrary() {
    // After two starts the counter is 2: the first end lowers it to 1 and returns, the second
    // reaches 0 and does the work. The test for 0 comes first so that an extra end cannot push the
    // counter below zero.
    if (entries == 0 || --entries > 0)
        return;
    const std::vector<TLibraryUnit>& units = LibraryUnits();
    for (auto unit = units.rbegin(); unit != units.rend(); ++unit) {
        // Removal comes before the unit's own shut-down. For the registry unit this means the
        // registry is still there when its records are taken out.
        RemoveUnitVersionRecord(HInstance());
        if (unit->ShutDown)
            unit->ShutDown();
    }
}

} // namespace components
