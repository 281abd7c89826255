// The game program: sets up the application, creates its windows and runs the message
// loop until the main window has closed.
#include "chat.h"
#include "dmodul.h"
#include "help_window.h"
#include "query_window.h"
#include "umain.h"

#include "rules/neighbours.h"
#include "rules_vcl/promote.h"
#include "scene/editor/d3d_edit.h"
#include "scene/scene_registration.h"
#include "widgets/foundation/widget_library.h"

#include "d3d/panel_device_window.h"

#include "os/heap_pages.h"

#include "vcl/application.h"
#include "vcl/forms.h"

#include <QApplication>

int main(int argc, char** argv) {
    os::UseLargeHeapPages();
    // Qt needs its application object before the first widget is made, and this one lives until
    // main returns, so the forms deleted below still have it.
    QApplication qt(argc, argv);
    vcl::Application->Title = "Brastel";
    widgets::InitializeWidgetLibrary();
    scene::RegisterSceneClasses();
    scene::RegisterEditorClasses(); // made by the engine only under its debug switch
    shell::RegisterProgramResources();
    d3d::InstallWindowBackend();

    vcl::CreateForm<shell::TFMain>(nullptr);
    auto* help = vcl::CreateForm<shell::TFHelp>(nullptr);
    auto* promotion = vcl::CreateForm<rules::TFWandleUm>(nullptr);
    rules::SetPromotionChooser(promotion);
    shell::FChat = vcl::CreateForm<shell::TFChat>(nullptr);
    shell::FQuery = vcl::CreateForm<shell::TFQuery>(nullptr);
    shell::DModul = vcl::CreateForm<shell::TDModul>(nullptr);
    shell::FMain->ApplySidePanelFill();
    shell::FQuery->ApplyPanelFill();
    // Creating the forms may already have ended the program; then no window is shown and no loop
    // runs, but the clean-up below still does.
    if (!vcl::Application->Terminated()) {
        shell::FMain->Show();
        vcl::Application->Run();
    }

    // The rules let go of the chooser before the form behind it is deleted.
    rules::SetPromotionChooser(nullptr);
    delete shell::FMain;
    delete promotion;
    delete shell::FChat;
    // Cleared because other code tests it for null, as the F6 key and the chat hand-over do.
    shell::FChat = nullptr;
    delete shell::FQuery;
    shell::FQuery = nullptr;
    delete help;
    delete shell::DModul;
    // BmpListItem tests this pointer before it reads the picture list.
    shell::DModul = nullptr;
    widgets::FinalizeWidgetLibrary();
    return 0;
}
