// Every switch of the options panel, on the 2D board and in the 3D scene: pressed on and off
// as the player does, each time followed by a move of each side (the own search answers) and
// a restart that reads the switch back with its effect.
#include "shell/init_graphics.h"
#include "shell/settings.h"
#include "shell_testing/shell_3d_fixture.h"

#include "engine/d3d_screen.h"
#include "engine/engine.h"
#include "game/game_state.h"
#include "game/pieces/figur.h"
#include "game/pieces/game_physics.h"
#include "game/play/turn_flow.h"
#include "game/scenes/board_look.h"
#include "rules/board.h"
#include "rules/game_state.h"
#include "rules/neighbours.h"
#include "rules/players.h"
#include "rules_testing/board_fixtures.h"
#include "rules_vcl/engine_log_window.h"
#include "rules_vcl/engine_table.h"
#include "rules_vcl/game_controller.h"
#include "rules_vcl_testing/message_pump.h"

#include "vcl/forms.h"

#include <functional>
#include <optional>
#include <tuple>

namespace shell::testing {
namespace {

constexpr const char* UnsupportedText = "This effect is not supported by your graphics card";
// Squares of the 10x12 board.
constexpr uint8_t E2 = 35, E4 = 55, G1 = 27, F3 = 46;

struct SwitchCase {
    const char* name;
    TSpeedBtn* TFMain::*button;
    // Whether the switch's effect is on in the game as it stands.
    std::function<bool(TFMain&)> effect;
    // The 3D effects rest on the 2D board: their switches are disabled there.
    bool only3D = false;
    // The switch after a restart when the settings do not keep it: the music starts off in
    // every run, the sound on while its volume is above 0.
    std::optional<bool> afterRestart = std::nullopt;
};

bool MirrorShown(TFMain&) {
    return engine::Engine != nullptr && engine::Engine->Mirror != nullptr;
}

bool ShadowsShown(TFMain&) {
    return engine::Engine != nullptr && engine::Engine->ShadowsOn;
}

bool CoordinatesShown(TFMain& Form) {
    return ShowCoordinates && Form.ImgBorderl->Visible();
}

bool Windowed(TFMain& Form) {
    return Form.BorderStyle() == vcl::TFormBorderStyle::bsSizeable;
}

bool EngineLogShown(TFMain&) {
    return rules::FCEngine != nullptr && rules::FCEngine->Visible();
}

const SwitchCase switchCases[] = {
    {"BoardMirror", &TFMain::btMirrorBrett, MirrorShown, true},
    // The null device has not the blend operation the reflections need: they are refused.
    {"Reflections", &TFMain::btReflexion, [](TFMain&) { return game::PieceReflections; }, true},
    {"Shadows", &TFMain::btSchatten, ShadowsShown, true},
    {"Animations", &TFMain::btAnimMD2, [](TFMain&) { return rules::Neighbours().Shell->AnimMD2ButtonDown(); },
     true},
    {"Coordinates", &TFMain::btSchrift, CoordinatesShown},
    {"View2D", &TFMain::bt2DView, [](TFMain&) { return game::Overlay2DSprite >= 0; }, true},
    {"Physics", &TFMain::btUseODE, [](TFMain&) { return game::PhysicsActive; }, true},
    {"TeachingMode", &TFMain::btLern, [](TFMain&) { return game::TeachingMode; }},
    {"OpeningLibrary", &TFMain::btOpenLib, [](TFMain&) { return rules::Neighbours().Shell->BookOption(); }},
    {"Windowed", &TFMain::btWindowed, Windowed},
    {"EngineLog", &TFMain::btStatistik, EngineLogShown},
    {"Sound", &TFMain::btSoundOn, [](TFMain&) { return SoundOn; }, false, true},
    {"Music", &TFMain::btMusikOn, [](TFMain&) { return MusicOn; }, false, false},
};

enum class View { Board2D, Scene3D };

class OptionSwitchTest : public Shell3DTest,
                         public ::testing::WithParamInterface<std::tuple<SwitchCase, View>> {
protected:
    void SetUp() override {
        // The own search answers at its first level, so that each move is quick.
        const bool in3D = std::get<View>(GetParam()) == View::Scene3D;
        folder.Add("Brastel.ini",
                   std::string("[General]\nLevelBlack=1\nEnvironment=") + (in3D ? "1" : "0") + "\n");
        Shell3DTest::SetUp();
        ASSERT_EQ(game::Mode3D, in3D);
    }

    const SwitchCase& Case() const { return std::get<SwitchCase>(GetParam()); }
    TSpeedBtn& Button() const { return *(form->*Case().button); }
    bool Effect() const { return Case().effect(*form); }

    // The word that the device cannot show an effect, where the player sees it: on the 2D
    // board's label, or as a screen text of the 3D view that the open options panel leaves free.
    bool SaysUnsupported() const {
        if (!game::Mode3D)
            return form->lb2DMessage->Visible() && form->lb2DMessage->Caption() == UnsupportedText;
        const vcl::TPoint panel = form->pOut->ScreenToClient(form->pOptionen->ClientToScreen({0, 0}));
        for (int32_t i = 0; i < engine::Engine->Sprites.Count(); ++i)
            if (auto* text = dynamic_cast<engine::TScreenText*>(engine::Engine->Sprites[i]))
                if (text->Visible && text->TextInfo.Text == UnsupportedText) {
                    const engine::TFloatRect word = text->GetScreenRect();
                    const bool underThePanel = word.MaxY > float(panel.Y) &&
                                               word.MinY < float(panel.Y + form->pOptionen->Height()) &&
                                               word.MaxX > float(panel.X) &&
                                               word.MinX < float(panel.X + form->pOptionen->Width());
                    return !underThePanel;
                }
        return false;
    }

    // The switch as the options panel shows it.
    bool ShownInThePanel() {
        form->bOptionenClick(form->bOptionen);
        EXPECT_TRUE(form->pOptionen->Visible()) << "the options open";
        const bool down = Button().Pressed();
        form->btOptionsCloseClick(form->btOptionsClose);
        return down;
    }

    // The player opens the options, clicks the switch until it shows Down (or is released
    // again with the word that the device cannot show its effect) and closes them; false when
    // it was released.
    bool Press(bool Down) {
        form->bOptionenClick(form->bOptionen);
        EXPECT_TRUE(form->pOptionen->Visible()) << "the options open";
        if (Button().Pressed() == Down) {
            ClickWithMouse(Button());
            // A switch the device cannot follow does not come on: it stays off, with the word.
            if (!Down && !Button().Pressed()) {
                EXPECT_TRUE(SaysUnsupported()) << "a released switch says why";
                form->btOptionsCloseClick(form->btOptionsClose);
                return true;
            }
        }
        EXPECT_NE(Button().Pressed(), Down);
        ClickWithMouse(Button());
        const bool refused = Down && !Button().Pressed();
        if (refused) {
            EXPECT_TRUE(SaysUnsupported()) << "a released switch says why";
        }
        form->btOptionsCloseClick(form->btOptionsClose);
        return !refused;
    }

    // White moves From-To as the player does in the view of the game; true once the own
    // search has answered and white is to move again.
    bool PlayAMoveEachSide(uint8_t From, uint8_t To) {
        if (game::Mode3D)
            EnterWalkingMove(From, To);
        else
            Drag2D(From, To);
        if (rules::GameBoard[To] <= 0) {
            ADD_FAILURE() << "white's move " << int(From) << "-" << int(To) << " was not played";
            return false;
        }
        const rules::TSchachbrett afterWhite = rules::GameBoard;
        const bool answered = rules::testing::PumpUntil([&] {
            form->RunFrame();
            return rules::GameBoard != afterWhite && !game::MoveMade && rules::TurnSide == rules::White;
        });
        if (!answered)
            ADD_FAILURE() << "no answer: black " << (rules::Players[1].Computer ? "computer" : "person")
                          << ", thinking " << game::IsComputerThinking() << ", move made " << game::MoveMade
                          << ", turn " << rules::TurnSide << ", side to move " << int(rules::SideToMove)
                          << ", animation wait " << game::MoveAnimationWait;
        return answered;
    }

    // The program ends and starts again on the settings the options panel kept.
    void Restart() {
        rules::FreeThinkThread();
        rules::FreeAllEngines();
        game::DestroyGamePhysics();
        ReleaseGraphics();
        delete engine::Engine;
        engine::Engine = nullptr;
        game::FreeAllFigurs(engine::Engine);
        rules::FreeEngineLogWindow();
        delete form;
        form = nullptr;
        game::ResetGameState();
        rules::testing::ResetGameState();
        ResetOptionValues();

        CreateMainWindow();
        ASSERT_TRUE(InitGraphics());
        ASSERT_TRUE(Has3DDevice());
        ASSERT_EQ(game::FigurList.size(), 32u);
        TakeQuestions();
    }

    // On or off, a move of each side (white's From-To), a restart and e4 in its new game: the
    // switch and its effect as they were left.
    void SwitchAndPlay(bool Down, uint8_t From, uint8_t To) {
        const std::string when = Down ? "switched on" : "switched off";
        const bool followed = Press(Down);
        const bool expected = Down && followed;
        EXPECT_EQ(Effect(), expected) << when;
        EXPECT_TRUE(PlayAMoveEachSide(From, To)) << "both sides play " << when;
        EXPECT_EQ(Effect(), expected) << when << ", after the moves";

        Restart();
        const bool restarted = Case().afterRestart.value_or(expected);
        EXPECT_EQ(Effect(), restarted) << when << ", restarted";
        EXPECT_EQ(ShownInThePanel(), restarted) << when << ", restarted";
        EXPECT_TRUE(PlayAMoveEachSide(E2, E4)) << "both sides play " << when << ", restarted";
    }
};

TEST_P(OptionSwitchTest, OnAndOffTheGameGoesOnAndARestartKeepsTheSwitch) {
    if (Case().only3D && !game::Mode3D) {
        form->bOptionenClick(form->bOptionen);
        EXPECT_FALSE(Button().Enabled()) << "a 3D effect rests on the 2D board";
        form->btOptionsCloseClick(form->btOptionsClose);
        EXPECT_TRUE(PlayAMoveEachSide(E2, E4));
        return;
    }
    // The switch turned from what the panel shows and back, with e4 and then Nf3 played.
    const bool startsOn = ShownInThePanel();
    EXPECT_EQ(Effect(), startsOn) << "at the start";
    SwitchAndPlay(!startsOn, E2, E4);
    SwitchAndPlay(startsOn, G1, F3);
    ExpectBoard2DShowsTheGame("at the end");
}

INSTANTIATE_TEST_SUITE_P(Switches, OptionSwitchTest,
                         ::testing::Combine(::testing::ValuesIn(switchCases),
                                            ::testing::Values(View::Board2D, View::Scene3D)),
                         [](const auto& info) {
                             return std::string(std::get<SwitchCase>(info.param).name) +
                                    (std::get<View>(info.param) == View::Scene3D ? "In3D" : "In2D");
                         });

} // namespace
} // namespace shell::testing
