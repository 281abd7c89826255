// Under a virtual X server: panes shown or raised over the panel that holds the device
// window are stacked above it by the server, so the player sees them.
#include "d3d/panel_device_window.h"

#include "vcl_testing/control_fixtures.h"
#include "vcl_testing/message_wait.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

xcb_connection_t* Connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The child windows of Parent as the server stacks them, the bottom one first.
std::vector<xcb_window_t> StackedChildren(xcb_window_t parent) {
    xcb_connection_t* connection = Connection();
    xcb_query_tree_reply_t* reply =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
    std::vector<xcb_window_t> children;
    if (reply != nullptr) {
        const xcb_window_t* first = xcb_query_tree_children(reply);
        children.assign(first, first + xcb_query_tree_children_length(reply));
        std::free(reply);
    }
    return children;
}

class PanelDeviceWindowStacking : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 160, 80);
        view = new Pane(&form, &form, {0, 0, 160, 80}, clBlack);
        early = new Pane(&form, &form, {10, 10, 40, 40}, clRed);
        early->Hide();
        form.Show();
        ASSERT_NE(d3d::PanelDeviceWindow(view->Handle()), nullptr);
    }

    // Every pane is a window of its own that the server stacks above the view.
    void ExpectAboveView(std::initializer_list<Pane*> panes) {
        QCoreApplication::processEvents();
        const std::vector<xcb_window_t> stack = StackedChildren(xcb_window_t(form.Widget()->winId()));
        const auto place = [&](TWinControl* c) {
            return std::find(stack.begin(), stack.end(), xcb_window_t(c->Widget()->internalWinId())) -
                   stack.begin();
        };
        ASSERT_LT(place(view), std::ssize(stack));
        for (Pane* pane : panes) {
            ASSERT_LT(place(pane), std::ssize(stack)) << "the pane has no window of its own";
            EXPECT_GT(place(pane), place(view));
        }
    }

    TForm form{nullptr};
    Pane* view = nullptr;
    Pane* early = nullptr;
};

TEST_F(PanelDeviceWindowStacking, APaneMadeBeforeTheDeviceWindowIsShownAboveIt) {
    early->Show();
    early->BringToFront();
    ExpectAboveView({early});
}

TEST_F(PanelDeviceWindowStacking, APaneMadeAfterTheDeviceWindowIsShownAboveIt) {
    auto* late = new Pane(&form, &form, {50, 10, 80, 40}, clBlue);
    late->Show();
    ExpectAboveView({late});
}

TEST_F(PanelDeviceWindowStacking, PanesStayAboveAViewBroughtBackToTheFrontAndShownAgain) {
    early->Show();
    view->Hide();
    view->BringToFront();
    view->Show();
    early->BringToFront();
    ExpectAboveView({early});
}

// A modal form shown over a form whose panel holds the device window: the server maps it as
// the form's dialog, above the form and with the keys, so that its clicks are its own.
TEST(ModalFormOverTheDeviceWindow, IsTheFormsDialogAboveItWithTheKeys) {
    TForm form(nullptr), dialog(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* view = new Pane(&form, &form, {0, 0, 300, 200}, clBlack);
    form.Show();
    ASSERT_NE(d3d::PanelDeviceWindow(view->Handle()), nullptr);
    form.Widget()->activateWindow();
    ASSERT_TRUE(vcl::testing::PumpUntil([&] { return form.Active(); }));
    dialog.SetBorderStyle(TFormBorderStyle::bsDialog); // as the promotion dialog and the message boxes
    dialog.SetBounds(50, 50, 120, 80);

    xcb_connection_t* connection = Connection();
    const auto id = [](TForm& f) { return xcb_window_t(f.Widget()->winId()); };
    xcb_window_t transientFor = 0, focus = 0;
    std::vector<xcb_window_t> stack;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(vcl::testing::PumpUntil([&] { return dialog.Active(); }));
        if (xcb_get_property_reply_t* property = xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, id(dialog), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
                nullptr)) {
            if (xcb_get_property_value_length(property) == 4)
                transientFor = *static_cast<xcb_window_t*>(xcb_get_property_value(property));
            std::free(property);
        }
        if (xcb_get_input_focus_reply_t* reply =
                xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)) {
            focus = reply->focus;
            std::free(reply);
        }
        stack = StackedChildren(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root);
        dialog.ModalResult = mrOk;
    });
    dialog.ShowModal();
    EXPECT_EQ(transientFor, id(form)) << "the form's dialog";
    EXPECT_EQ(focus, id(dialog)) << "with the keys";
    const auto place = [&](xcb_window_t w) {
        return std::find(stack.begin(), stack.end(), w) - stack.begin();
    };
    ASSERT_LT(place(id(dialog)), std::ssize(stack));
    EXPECT_GT(place(id(dialog)), place(id(form))) << "above the form";
}

} // namespace
