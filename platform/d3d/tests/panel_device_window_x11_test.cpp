// Under a virtual X server: panes shown or raised over the panel that holds the device
// window are stacked above it by the server, so the player sees them.
#include "d3d/panel_device_window.h"

#include "vcl_testing/control_fixtures.h"

#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

// The native child windows of Parent as the server stacks them, the bottom one first.
std::vector<xcb_window_t> StackedChildren(QWidget* parent) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    xcb_query_tree_reply_t* reply =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, xcb_window_t(parent->winId())), nullptr);
    std::vector<xcb_window_t> children;
    if (reply != nullptr) {
        const xcb_window_t* first = xcb_query_tree_children(reply);
        children.assign(first, first + xcb_query_tree_children_length(reply));
        std::free(reply);
    }
    return children;
}

class PanelDeviceWindowStacking : public testing::Test {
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
        const std::vector<xcb_window_t> stack = StackedChildren(form.Widget());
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

} // namespace
