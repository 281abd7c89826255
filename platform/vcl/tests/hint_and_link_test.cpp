/*
 * Checks two notification paths: the hint a control may alter before it is shown, and the change
 * links of an image list. The fixture hooks the pane's WindowProc, so a tooltip request sent to
 * the Qt widget comes back as CM_HINTSHOW, where the hook records the proposal, recolours it and
 * may refuse it. The link test destroys one link and then the list, so that both directions of
 * unregistering are exercised.
 */
#include "vcl_testing/control_fixtures.h"

#include "vcl/application.h"
#include "vcl/bitmap.h"
#include "vcl/img_list.h"

#include <QHelpEvent>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

class Hints : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 200, 100);
        form.Show();
        pane = new Pane(&form, &form, {10, 10, 110, 60}, clWhite);
        pane->Hint = "Open games|The list of open games";
        pane->ShowHint = true;
        // Kept so that the hook can pass on the messages it does not answer itself.
        previous = pane->WindowProc;
        pane->WindowProc = [this](TMessage& m) {
            if (m.Msg == CM_HINTSHOW) {
                auto* info = reinterpret_cast<THintInfo*>(m.LParam);
                // Copied before HintColor is changed, so the test sees the colour the application
                // proposed.
                seen = *info;
                info->HintColor = clAqua;
                // A nonzero Result refuses the hint.
                m.Result = veto ? 1 : 0;
                return;
            }
            previous(m);
        };
    }
    void AskForTooltip() {
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 6), pane->Widget()->mapToGlobal(QPoint(5, 6)));
        QCoreApplication::sendEvent(pane->Widget(), &event);
    }
    TForm form{nullptr};
    Pane* pane = nullptr;
    TWndMethod previous;
    THintInfo seen;
    bool veto = false;
};

TEST_F(Hints, ControlSeesItsHintFirstAndMayRecolourOrRefuseIt) {
    Application->HintColor = clYellow;
    AskForTooltip();
    EXPECT_EQ(seen.HintControl, pane);
    EXPECT_EQ(seen.HintStr, "Open games") << "the short hint";
    EXPECT_EQ(seen.HintColor, clYellow) << "starts as the application's colour";
    EXPECT_EQ(seen.CursorPos, (TPoint{5, 6}));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0, 255, 255))
        << "the control's colour";

    veto = true;
    AskForTooltip();
    EXPECT_FALSE(QToolTip::isVisible());
    // Application outlives this test, so its colour is set back for later ones.
    Application->HintColor = clInfoBk;
}

TEST(ImageListLinks, EveryLinkHearsChangesUntilOneSideGoes) {
    auto list = std::make_unique<TImageList>(nullptr);
    list->SetSize(2, 2);
    TBitmap picture;
    picture.SetSize(2, 2);
    int first = 0, second = 0;
    TChangeLink a;
    a.OnChange = [&](TObject*) { ++first; };
    auto b = std::make_unique<TChangeLink>();
    b->OnChange = [&](TObject*) { ++second; };
    list->RegisterChanges(&a);
    list->RegisterChanges(b.get());
    list->RegisterChanges(&a); // once only
    list->AddMasked(&picture, clOlive);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    b.reset(); // a link that goes unregisters itself
    // Had the list kept a pointer to the destroyed link, this change would call into freed memory.
    list->Clear();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(a.Sender(), list.get());
    list.reset();
    EXPECT_EQ(a.Sender(), nullptr) << "the list forgot its links";
}

} // namespace
