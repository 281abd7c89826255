#include "rules_vcl/promote.h"

#include "rules/tests/fake_neighbours.h"

#include "vcl/application.h"
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

#include <functional>

using namespace rules;

namespace {

// Answers the modal dialog from inside its message loop: Action runs when the loop takes
// the posted message.
class Answer {
public:
    explicit Answer(std::function<void()> action) : action_(std::move(action)) {
        handle_ = vcl::AllocateHWnd([this](vcl::TMessage&) { action_(); });
        vcl::PostMessage(handle_, vcl::WM_USER, 0, 0);
    }
    ~Answer() { vcl::DeallocateHWnd(handle_); }

private:
    std::function<void()> action_;
    vcl::HWND handle_;
};

class PromotionDialog : public ::testing::Test {
protected:
    rules::testing::RecordingGameView view;
    TFWandleUm dialog{nullptr};
    uint32_t now = 1000;

    void SetUp() override {
        SetGameView(&view);
        vcl::SetTickCountSource([this] { return now; });
    }
    void TearDown() override {
        vcl::SetTickCountSource(nullptr);
        SetGameView(nullptr);
    }
};

} // namespace

TEST_F(PromotionDialog, ReturnsThePieceOfTheClickedButtonOfTheSideShown) {
    struct Case {
        bool white;
        int32_t button;
        int32_t piece;
    };
    for (const Case c : {Case{true, 1, 5}, Case{true, 4, 4}, Case{false, 6, -2}, Case{false, 7, -3}}) {
        SCOPED_TRACE(c.button);
        std::vector<bool> visible;
        Answer click([&] {
            for (int32_t b = 1; b <= 8; ++b)
                visible.push_back(dialog.SpeedButton(b)->Visible());
            dialog.SpeedButton(c.button)->Click();
        });
        EXPECT_EQ(dialog.WandleUm(c.white), c.piece);
        const bool w = c.white;
        EXPECT_EQ(visible, (std::vector<bool>{w, w, w, w, !w, !w, !w, !w}));
    }
    EXPECT_EQ(dialog.Caption(), "Umwandlung");
    EXPECT_EQ(dialog.ClientWidth(), 231);
}

TEST_F(PromotionDialog, ClosingWithoutAChoiceAnswersZero) {
    Answer close([&] { dialog.Close(); });
    IPromotionChooser& chooser = dialog;
    EXPECT_EQ(chooser.WandleUm(Black), 0);
    EXPECT_FALSE(dialog.Visible());
}

TEST_F(PromotionDialog, RendersTheSceneAtEveryTimerTickWhileOpen) {
    Answer tick([&] {
        EXPECT_TRUE(dialog.Timer1()->Enabled());
        now += 100;
        vcl::Application->ProcessMessages();
        now += 100;
        vcl::Application->ProcessMessages();
        dialog.SpeedButton(2)->Click();
    });
    EXPECT_EQ(dialog.WandleUm(true), Rook);
    EXPECT_EQ(view.Calls, (std::vector<std::string>{"WaitRendering 5", "WaitRendering 5"}));
    EXPECT_FALSE(dialog.Timer1()->Enabled());
}
