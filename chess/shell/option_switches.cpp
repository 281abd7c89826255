// The switches and sliders of the options panel: most act at once; teaching mode, physics
// and the move speed wait for the panel to close.
#include "init_graphics.h"
#include "main_views.h"
#include "settings.h"
#include "umain.h"

#include "game/game_objects.h"
#include "game/game_sounds.h"
#include "game/game_state.h"
#include "game/hud.h"
#include "game/overlay_2d.h"
#include "game/pieces/piece_sets.h"
#include "game/scenes/board_look.h"
#include "game/scenes/environment.h"
#include "game/scenes/scene_lighting.h"

#include "engine/engine.h"
#include "engine/frame_loop.h"
#include "rules/game_state.h"
#include "rules/neighbours.h"
#include "rules_vcl/engine_log_window.h"

#include "os/paths.h"

#include "vcl/rounding.h"

#include <memory>

namespace shell {

namespace {

constexpr const char* UnsupportedText = "This effect is not supported by your graphics card";

bool HasDevice() {
    return engine::Engine != nullptr && engine::Engine->DeviceReady;
}

int32_t MusicHundredths() {
    // Turns the slider's 0 to 50 into the engine's volume argument: 50 gives 0, 30 gives -2000 and
    // 0 gives -5000.
    return MusicVolume * 100 - 5000;
}

// A switch the device cannot follow is released again, with a word beside the panel while it
// shows.
void RefuseEffect(TFMain& Form, TSpeedBtn* Button) {
    if (Form.pOptionen->Visible())
        game::ShowHudMessage(UnsupportedText, 14, WordHeightBesideOptions(Form), vcl::clWhite, 0, 3, nullptr);
    Button->SetPressed(false);
}

} // namespace

void TFMain::btMirrorBrettClick(vcl::TObject*) {
    ButtonSound();
    // The board mirror is attempted at once and its result decides. Without a ready device the
    // refusal is skipped too, so the button keeps the state the user gave it.
    if (HasDevice() && !game::ApplyBoardMirror())
        RefuseEffect(*this, btMirrorBrett);
}

void TFMain::btReflexionClick(vcl::TObject*) {
    ButtonSound();
    if (!HasDevice())
        return;
    // Stays false when the button is released or the device refuses, so the calls below then take
    // reflections off. The board and piece look is applied again in either case, with -1 (no
    // texture chosen) raised to 0 for the pieces.
    bool reflections = false;
    if (btReflexion->Pressed()) {
        reflections = DeviceDrawsReflections();
        if (!reflections)
            RefuseEffect(*this, btReflexion);
    }
    game::SetPieceReflections(reflections);
    rules::Neighbours().GameView->ApplyBoardAndPieceLook(
        static_cast<int16_t>(cbDarstellungBrett->ItemIndex()),
        static_cast<int16_t>(std::max(0, cbDarstellungFigurenTex->ItemIndex())), game::WhitePieceSet, false,
        game::BlackPieceSet);
}

void TFMain::btSchattenClick(vcl::TObject*) {
    if (engine::Engine == nullptr)
        return;
    engine::Engine->SetShadows(btSchatten->Pressed());
    // The engine's flag after the request tells whether it was followed. A mismatch releases the
    // button, so it doesn't claim shadows that are not drawn.
    if (engine::Engine->ShadowsOn != btSchatten->Pressed())
        RefuseEffect(*this, btSchatten);
}

void TFMain::btSchriftClick(vcl::TObject*) {
    ButtonSound();
    ShowCoordinates = btSchrift->Pressed();
    game::UpdateBoardLabels();
    for (vcl::TImage* frame : {ImgBorderl, ImgBorderO, ImgBorderR, ImgBorderu})
        frame->SetVisible(ShowCoordinates);
}

void TFMain::btAnimMD2Click(vcl::TObject*) {
    // The game reads the animated-pieces flag from the button.
    ButtonSound();
}

void TFMain::btWindowedClick(vcl::TObject*) {
    ButtonSound();
    // Further clicks before the hold is given up share the one object. The mode change is posted,
    // not called, so it runs after this click handler has returned.
    if (!windowModeHold_)
        windowModeHold_ = std::make_unique<vcl::THeldInput>();
    vcl::PostMessage(MessageWindow(), WM_APPLY_WINDOW_MODE, 0, 0);
}

void TFMain::btOpenLibClick(vcl::TObject*) {
    // The computer reads the book option from the button.
    ButtonSound();
    if (btOpenLib->Pressed() && OpeningBook() != nullptr)
        OpeningBook()->BookReopen();
}

// btOptionsCloseClick reads this button, passes it to SetTeachingMode and then refreshes the
// teaching marks.
void TFMain::btLernClick(vcl::TObject*) {
    ButtonSound();
}

// SyncOptionsPanel puts physics to rest while the panel is open. btOptionsCloseClick hands this
// button to ChoosePhysics and then creates or destroys the physics.
void TFMain::btUseODEClick(vcl::TObject*) {
    ButtonSound();
}

void TFMain::btStatistikClick(vcl::TObject*) {
    rules::UpdateEngineLogWindow();
}

void TFMain::bt2DViewClick(vcl::TObject*) {
    ButtonSound();
    if (bt2DView->Pressed())
        game::ShowOverlay2D(Brett2D->Picture()->Bitmap(), vcl::Screen->Width(), vcl::Screen->Height());
    else
        game::HideOverlay2D();
}

void TFMain::btSoundOnClick(vcl::TObject*) {
    ButtonSound();
    SoundOn = btSoundOn->Pressed();
    // A negative SceneSound means there is no scene sound to start or stop; SoundOn has been
    // updated by then all the same.
    if (game::SceneSound < 0 || engine::Engine == nullptr)
        return;
    if (SoundOn)
        engine::Engine->PlaySound(game::SceneSound, true, true, 0, 0);
    else
        engine::Engine->StopSound(game::SceneSound);
}

void TFMain::btMusikOnClick(vcl::TObject*) {
    ButtonSound();
    MusicOn = btMusikOn->Pressed();
    // The track list follows the switch even without an engine, hence before the null test. An
    // ItemIndex of -1, no track chosen, leads to StopMusic.
    cbMusik->SetEnabled(MusicOn);
    engine::TEngine* engine = engine::Engine;
    if (engine == nullptr)
        return;
    engine->SetMusicVolume(MusicHundredths());
    if (MusicOn && cbMusik->ItemIndex() >= 0)
        engine->PlayMusic(ProgramFolder + "/Music/" + cbMusik->GetText(), MusicHundredths(), true);
    else
        engine->StopMusic();
}

void TFMain::cbMusikChange(vcl::TObject*) {
    engine::TEngine* engine = engine::Engine;
    if (!MusicOn || engine == nullptr)
        return;
    // The old track stops first, so an empty choice leaves silence.
    engine->StopMusic();
    if (!cbMusik->GetText().empty())
        engine->PlayMusic(ProgramFolder + "/Music/" + cbMusik->GetText(), MusicHundredths(), true);
}

void TFMain::SliderMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState, int X, int) {
    if (Button != vcl::TMouseButton::mbLeft)
        return;
    // The engine's left-button flag doubles as the drag flag: SliderMouseMove follows the mouse
    // while it is set, SliderMouseUp clears it, and so does closing the panel. The cast requires
    // that these handlers be bound to TVeskProgress controls.
    engine::MouseState.Left = true;
    SliderAt(static_cast<widgets::TVeskProgress*>(Sender), X);
}

void TFMain::SliderMouseMove(vcl::TObject* Sender, vcl::TShiftState, int X, int) {
    // Left of the slider X is negative; the last value then stays.
    if (engine::MouseState.Left && X >= 0)
        SliderAt(static_cast<widgets::TVeskProgress*>(Sender), X);
}

void TFMain::SliderMouseUp(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
    engine::MouseState.Left = false;
}

void TFMain::SliderAt(widgets::TVeskProgress* Slider, int X) {
    // A double keeps the divisions below fractional, and the minimum of 1 prevents a division by
    // zero.
    const double width = std::max(1, Slider->Width());
    const int32_t min = Slider->MinValue();
    const int32_t max = Slider->MaxValue();
    if (Slider == pgAnimSpeed) {
        // Runs from 1 at the left edge to 11 at the full width; at width 200, X = 100 gives 6.
        // Nothing else happens here because closing the panel reads the value.
        Slider->SetUserValue(vcl::Round(X * 10 / width + 1));
        return;
    }
    if (Slider == pgVolumeSnd || Slider == pgVolumeMusic)
        Slider->SetUserValue(vcl::Round(X * 50 / width));
    else if (Slider == pgBrightness)
        Slider->SetUserValue(vcl::Round(X * (max - min) / width + min));
    else
        Slider->SetUserValue(vcl::Round(X * (max - min) / width) + min);

    if (Slider == pgVolumeSnd) {
        game::SetSoundVolume(static_cast<int8_t>(Slider->UserValue()));
        // Moving the volume presses the sound button again, while SoundOn still goes false at
        // volume 0. btOptionsCloseClick combines the two in the same way.
        btSoundOn->SetPressed(true);
        SoundOn = game::SoundVolume > 0;
    } else if (Slider == pgVolumeMusic) {
        MusicVolume = static_cast<int8_t>(Slider->UserValue());
        if (engine::Engine != nullptr)
            engine::Engine->SetMusicVolume(MusicHundredths());
    } else if (Slider == pgBrightness) {
        game::ApplyLighting();
    } else if (Slider == pgFigureSize) {
        ApplyPieceScale();
    }
}

} // namespace shell
