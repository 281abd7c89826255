/*
 * Builds the game's objects in one fixed sequence and later redoes single parts of them: the
 * mirror, the side panel's layout and the coordinates frame. CreateGameObjects wraps the sequence
 * and turns an exception into a logged and shown error and a false result. The results go into the
 * globals of the game state, and GameObjectsReady is set last to open the game to the frame tick.
 * The later operations read the main window's buttons and orientation afresh, so they can be
 * called again after each change.
 */
#include "game_objects.h"

#include "active_engine.h"
#include "game/board_terrain.h"
#include "game/pieces/figur_types.h"
#include "game/pieces/game_physics.h"
#include "game/pieces/piece_sets.h"
#include "game/play/figur_events.h"
#include "game/scenes/camera_room.h"
#include "game/scenes/environment.h"
#include "game/scenes/scene_lighting.h"
#include "game_sounds.h"
#include "game_state.h"
#include "main_view.h"

#include "engine/engine_log.h"
#include "engine/picture_loading.h"
#include "os/date_time.h"
#include "rules/new_game.h"
#include "scene/meshes/env_mirror.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"

#include <exception>

namespace game {

namespace {

using engine::D3DXVECTOR3;

// The order must match TGameSound, because file i is loaded into slot i: check5.wav, the seventh
// name, lands in SoundCheck5. A new sound needs its place in both lists.
constexpr const char* GameSoundFiles[GameSoundCount] = {
    "move1.wav",  "move2.wav",   "move3.wav",  "check.wav",  "check2.wav", "check3.wav",  "check5.wav",
    "button.wav", "capture.wav", "lazer.wav",  "impact.wav", "plasma.wav", "umwandl.wav", "collision2.wav",
    "envhr1.wav", "envhr2.wav",  "envhr3.wav", "envhr4.wav", "envhr5.wav", "spider.wav",
};

constexpr vcl::TColor CheckPictureKey = 0xFF0000; // pure blue

std::unique_ptr<vcl::TBitmap> LoadCheckPicture(const std::string& Name) {
    auto picture = std::make_unique<vcl::TBitmap>();
    // A failed load gives an empty pointer instead of an exception, so the build goes on without
    // that picture.
    if (!engine::LoadPictureFile(*picture, Name, true, CheckPictureKey))
        return nullptr; // the loader has logged it
    return picture;
}

void LoadGameSounds(engine::TEngine& E) {
    // Read before the loop, so the sounds are loaded at the volume the player has set.
    const int32_t volume = SoundVolumeHundredths();
    for (int32_t i = 0; i < GameSoundCount; ++i)
        GameSounds[size_t(i)] = E.LoadSound(GameSoundFiles[i], volume);
}

// Reads the whole settings and writes them back with one field changed, which keeps the other
// formats.
void SetLongTimeFormat() {
    os::FormatSettings settings = os::GetFormatSettings();
    settings.longTimeFormat = "hh:mm:ss";
    os::SetFormatSettings(settings);
}

// The steps of CreateGameObjects; an exception leaves the rest undone.
// The 32 pieces in their fixed list order: black pawns, black's back row (knights, bishops,
// queen, king, rooks), then white the same way.
void CreateFigurs() {
    struct TBackRowPiece {
        uint8_t Type;
        int32_t File;
    };
    static constexpr TBackRowPiece backRow[] = {{Knight, 1}, {Knight, 6}, {Bishop, 2}, {Bishop, 5},
                                                {Queen, 3},  {King, 4},   {Rook, 0},   {Rook, 7}};
    // The order fixes the indices into FigurList: black's pawns are 0 to 7 and its back row 8 to
    // 15, white's pawns 16 to 23 and its back row 24 to 31. The white king, sixth in backRow, is
    // therefore 29.
    for (const int8_t colour : {int8_t(-1), int8_t(1)}) {
        // Row 0 is black's back rank and row 7 white's, so the pawns stand on rows 1 and 6.
        const int32_t pawnRow = colour == 1 ? 6 : 1, backRank = colour == 1 ? 7 : 0;
        for (int32_t file = 0; file < 8; ++file)
            AddFigur(Pawn, colour, rules::TPos{file, pawnRow});
        for (const TBackRowPiece& piece : backRow)
            AddFigur(piece.Type, colour, rules::TPos{piece.File, backRank});
    }
}

void BuildGameObjects(IMainView& View) {
    View.SelectScene(SceneNumber);
    SetLongTimeFormat();
    BoardObjectInfo = engine::TObjectInfo{};
    BoardObjectInfo.Group = 0;
    // Index -1 marks that there is no board stand yet.
    BoardObjectInfo.Index = -1;
    engine::WorldBounds = engine::TBoundBox{D3DXVECTOR3(-25, 0.2f, -25), D3DXVECTOR3(25, 30, 25)};
    // Without an active engine the light, the pieces, the coordinates and the camera reset are
    // left out, but the steps below still run.
    if (engine::TEngine* e = ActiveEngine()) {
        e->CreateLight("Light1");
        PixelLightingSupported = e->IsEffectSupported(2);
        CreateFigurs();
        DrawBoardCoordinatesBitmap();
        if (View.IsButtonDown(TMainButton::View2D))
            Overlay2DDirty = true;
        ResetCameraView();
    }
    CheckPictureWhite = LoadCheckPicture("schachw.bmp");
    CheckPictureBlack = LoadCheckPicture("schachs.bmp");
    // The sounds belong to engine::Engine, not to the active engine, because PlayGameSound plays
    // these indices there.
    if (engine::Engine && engine::Engine->SoundSystem)
        LoadGameSounds(*engine::Engine);
    BuildEnvironment(SceneNumber, true);
    rules::InitNewGameData();
    // One mesh set on either side is enough, and so is a released AnimMD2 button.
    const bool meshPieces = IsMeshPieceSet(WhitePieceSet) || IsMeshPieceSet(BlackPieceSet) ||
                            !View.IsButtonDown(TMainButton::AnimMD2);
    // With mesh pieces either setting turns the physics on, otherwise only UseODEAnim does.
    // UseODEStatic alone thus gives physics to a mesh set but none when both sides are animated.
    PhysicsActive = meshPieces ? (UseODEStatic || UseODEAnim) : UseODEAnim;
    CreateGamePhysics();
    View.MirrorBrettClick();
    ApplyLighting();
    // Must stay last: the frame tick does nothing while this is false, so it does not run on a
    // game whose build an exception cut short.
    GameObjectsReady = true;
}

void ReportCreationError(IMainView& View, const std::string& Reason) {
    engine::TEngineLog().WriteLog("Error in CreateGameObjects: " + Reason);
    View.ShowError("Error in CreateGameObjects\n" + Reason);
}

} // namespace

// Nothing is rolled back on failure; what was built before the exception stays in place.
bool CreateGameObjects() {
    IMainView& view = MainView();
    try {
        BuildGameObjects(view);
        return true;
    } catch (const std::exception& e) {
        ReportCreationError(view, e.what());
    } catch (...) {
        ReportCreationError(view, "unknown exception");
    }
    return false;
}

bool ApplyBoardMirror() {
    engine::TEngine* e = ActiveEngine();
    if (!e)
        return false;
    IMainView& view = MainView();
    // The old mirror goes first in either case, so with the button up nothing is left to do.
    e->FreeMirror();
    bool result = false;
    if (!view.IsButtonDown(TMainButton::MirrorBrett)) {
        // Without a box the result stays false, which releases the button below. For a top of 1.0
        // the quad's far edge lies at 1.008 and its near edge at 1.005, just clear of the highest
        // square.
        result = true;
    } else if (engine::TBoundBox box; BoardSquaresBox(box)) {
        // Over the squares only: where the board is part of a landscape, a quad over the
        // whole terrain at its highest point would cover the pieces and the ground's
        // shadows, and reflect hills that no square shows.
        const float top = box.Max.y;
        // The far edge, then the near edge with each corner facing its far one: so the
        // quad is whole and faces up, towards the camera that looks at the board.
        result = e->CreateMirror(D3DXVECTOR3(box.Min.x, top + 0.008f, box.Max.z),
                                 D3DXVECTOR3(box.Max.x, top + 0.008f, box.Max.z),
                                 D3DXVECTOR3(box.Min.x, top + 0.005f, box.Min.z),
                                 D3DXVECTOR3(box.Max.x, top + 0.005f, box.Min.z), "");
    }
    // The cast gives null when there is no mirror or it is of another class, and the blending is
    // then left alone.
    if (auto* mirror = dynamic_cast<scene::TD3DEnvMirror*>(e->Mirror.get())) {
        mirror->SetSrcBlend(10); // inverse destination colour
        mirror->SetDestBlend(7); // destination alpha
    }
    if (!result)
        view.SetButtonDown(TMainButton::MirrorBrett, false);
    return result;
}

void ToggleControlPanel() {
    IMainView& view = MainView();
    view.SetControlPanelWidth(view.ControlPanelWidth() == 0 ? 166 : 0);
    view.LayoutBoard2D();
    // The 3D view needs its device reset now; the 2D view only marks the change, which the return
    // to 3D applies.
    if (Mode3D) {
        if (engine::TEngine* e = ActiveEngine())
            e->ResetDevice();
    } else {
        Layout2DDirty = true;
    }
}

void DrawBoardCoordinatesBitmap() {
    constexpr int32_t Size = 510, Border = 15;
    // Each call replaces the bitmap, so it can be drawn again after the board is flipped.
    CoordinatesBitmap = std::make_unique<vcl::TBitmap>();
    vcl::TCanvas& canvas = *CoordinatesBitmap->Canvas();
    canvas.Brush()->SetColor(vcl::clBlack);
    CoordinatesBitmap->SetSize(Size, Size);
    canvas.FillRect(vcl::TRect{0, 0, Size, Size});
    vcl::TFont& font = *canvas.Font();
    font.SetName("Arial");
    font.SetSize(14);
    font.SetColor(0xFFFFFF);
    font.SetStyle(vcl::TFontStyles{vcl::TFontStyle::fsBold});
    font.SetCharset(vcl::DEFAULT_CHARSET);
    font.SetQuality(vcl::TFontQuality::fqNonAntialiased);
    // Set only after the fill, which needs the solid brush; from here the text is drawn without a
    // background.
    canvas.Brush()->SetStyle(vcl::TBrushStyle::bsClear);

    // (510 - 2 * 15) / 8 = 60 pixels.
    const int32_t cell = (Size - 2 * Border) / 8;
    const bool flipped = MainView().Board2DFlipped();
    // The first column's centre is 60 / 2 + 15 = 45 and the last one's 45 + 7 * 60 = 465.
    int32_t x = cell / 2 + Border;
    for (int32_t i = 0; i < 8; ++i, x += cell) {
        const std::string letter(1, char(flipped ? 'H' - i : 'A' + i));
        canvas.TextOut(x - canvas.TextWidth(letter) / 2, Size - 20, letter);
    }
    // Starts at 25. A digit 20 pixels high is drawn from 25 + 10 = 35, so its middle is at 45, the
    // centre of the first row.
    int32_t y = cell / 2 - 5;
    for (int32_t i = 0; i < 8; ++i, y += cell) {
        const std::string digit(1, char(flipped ? '1' + i : '8' - i));
        canvas.TextOut(5, y + canvas.TextHeight(digit) / 2, digit);
    }
}

} // namespace game
