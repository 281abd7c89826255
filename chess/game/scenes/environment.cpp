// The start of a build and the scene's rows; the common end is in environment_end.cpp.
#include "environment.h"

#include "environment_steps.h"
#include "game/active_engine.h"
#include "game/game_sounds.h"
#include "game/game_state.h"
#include "game/main_view.h"
#include "game/pieces/game_physics.h"
#include "game/scenes/scene_lighting.h"
#include "scene_tables.h"
#include "start_view.h"

#include "scene/terrain/d3d_light.h"

namespace game {

int32_t SceneSound = -1;

namespace {

// A clock that stands still must not hold the build: the fade wait ends after this many
// frames at the latest.
constexpr int32_t MaxFadeFrames = 1000;
constexpr double MaxFadeSeconds = 5.0;

// Renders its own frames inside the build, so that the fade moves on before anything is replaced.
// The wait ends at a full fade, after more than 5 seconds of engine time or after 1000 frames,
// whichever comes first.
void FadeOut(engine::TEngine& E) {
    E.StartScreenFade(0, 0.8f);
    const double start = E.EngineTime;
    for (int32_t frames = 0;
         E.GetScreenFade() < 1.0f && E.EngineTime - start <= MaxFadeSeconds && frames < MaxFadeFrames;
         ++frames)
        E.Render();
}

// Needs no engine, so it runs for every build. BoardScale and LightFalloffFactor must be reset
// here: the row steps keep the present value where a row leaves them open, and the previous
// scene's would otherwise carry over.
void SetDefaults(uint8_t Scene, TSceneBuild& Build) {
    SceneNumber = Scene;
    BoardGeometry = TBoardGeometry{};
    MaxAmbient = 100;
    MinAmbient = 50;
    BoardTerrainIndex = -1;
    ScenePieceScale = 1.0f;
    ScenePieceAmbient = 1.0f;
    CapturedRowOffset = 0;
    LightFalloffFactor = 0.5f;
    FloorHeight = -6.4f;
    BoardScale = DefaultBoardScale;
    engine::TGameSurface& surface = engine::GameSurface;
    // Contact values are shared by all scenes. A row with soft ground later overwrites Erp and
    // Cfm, while Mu stays as set here.
    surface.OneBody.Mu = 0.4f;
    surface.OneBody.Erp = 0.6f;
    surface.OneBody.Cfm = 0.1f;
    surface.TwoBody.Mu = 1.0f;
    surface.TwoBody.Erp = 0.2f;
    surface.TwoBody.Cfm = 0.000001f;
    Build = TSceneBuild{};
    Build.Design = BoardTheme;
    Build.Material = PieceTexture;
    Build.WhiteSet = WhitePieceSet;
    Build.BlackSet = BlackPieceSet;
}

// Effect light 0 with the values of the default row: the main light of a scene that keeps
// it unchanged before any scene has set it.
void EnsureMainLight(engine::TEngine& E) {
    if (!E.EffectLights.empty())
        return;
    // The optional is read without a check, so the default row must always hold a main light.
    const TMainLightRow& light = *SceneRow(OtherSceneRow).MainLight;
    E.AddEffectLight(light.Position, light.Ambient, light.Diffuse, light.Specular, light.BaseRange,
                     light.MinRange, light.BaseRange, 1);
}

void RemoveSceneParticles(engine::TEngine& E) {
    for (std::array<int32_t, 2>* slots : {&WhiteTorchEffects, &BlackTorchEffects})
        for (int32_t& index : *slots) {
            if (index >= 0)
                E.RemoveObject(engine::KIND_PARTICLESYSTEM, index);
            // A slot that kept its old index could make the next build remove a particle system it
            // does not own.
            index = -1;
        }
}

// Steps 1 to 10 of the engine's part of the start.
void StartEngineBuild(engine::TEngine& E, TSceneBuild& Build) {
    E.SetFog(false, 0, E.FogStart, E.FogEnd, false);
    E.RemoveLoggedObjects();
    EnsureMainLight(E);
    // Drops the further lights of the previous scene and keeps light 0 with its values.
    // EnsureMainLight has to run first, since resizing an empty list would add a light with none
    // of the default row's values.
    E.EffectLights.resize(1);
    E.EffectLights[0].LightType = 1;
    E.SetFieldOfView(0.261799f);
    // An empty box means "not set". If neither the row nor the scene's own part fills it,
    // BuildBoardAndView computes one around the board.
    engine::WorldBounds = engine::TBoundBox{};
    E.ObjectLogging = true;
    if (engine::TKamera* camera = E.Cameras[E.CurrentCamera]) {
        camera->MinTerrainHeight = 0;
        camera->MaxSpeed = 8.0f;
    }
    SceneSound = -1;
    BoardObjectIndex = -1;
    BoardObjectInfo = engine::TObjectInfo{};
    BoardObjectInfo.Group = 0;
    BoardObjectInfo.Index = -1;
    MainView().SetBrightnessValue(170);
    ApplyLighting();
    RemoveSceneParticles(E);
    SceneLightIndex.fill(-1);
    StartViewBackdrop.reset();
    // Empty also means "not set" here: BuildBoardMesh lays its slab only if the scene's own part
    // has not given one.
    BoardSlab = {};
    Build.Preset = engine::TParticlePreset{};
}

// A field the row leaves open keeps the look that SetDefaults took from the settings. The result
// is applied in FinishBuild, which skips it on the initial build.
void ApplyLook(const TSceneRow& Row, TSceneBuild& Build) {
    Build.Design = Row.Design.value_or(Build.Design);
    Build.Material = Row.Material.value_or(Build.Material);
    Build.WhiteSet = Row.WhiteSet.value_or(Build.WhiteSet);
    Build.BlackSet = Row.BlackSet.value_or(Build.BlackSet);
}

// Runs before ApplyViewRow, which places a world box relative to the BoardPosition set here. Open
// fields fall back to what SetDefaults left in Build and BoardScale.
void ApplyBoardRow(const TSceneRow& Row, TSceneBuild& Build) {
    BoardGeometry.SceneUnit = Row.SceneUnit;
    BoardGeometry.LabelSizeFactor = Row.LabelSizeFactor;
    BoardGeometry.OriginX = Row.OriginX;
    BoardGeometry.OriginZ = Row.OriginZ;
    Build.BoardPosition = Row.BoardPosition.value_or(Build.BoardPosition);
    BoardScale = Row.BoardScale.value_or(BoardScale);
    Build.BuildBoardMesh = Row.Carrier == TBoardCarrier::Mesh;
    Build.StandMesh = Row.StandMesh;
    Build.StandTexture = Row.StandTexture;
    Build.StandNormalMap = Row.StandNormalMap;
    Build.StandPosition = Row.StandPosition.value_or(Build.StandPosition);
    Build.StandScale = Row.StandScale.value_or(Build.StandScale);
    FloorHeight = Row.Floor;
    ScenePieceScale = Row.PieceScale;
    ScenePieceAmbient = Row.PieceAmbient;
    CapturedRowOffset = Row.CapturedRowOffset;
    Build.FarPlane = Row.FarPlane;
}

void ApplyViewRow(engine::TEngine& E, const TSceneRow& Row, TSceneBuild& Build) {
    E.SetFieldOfView(Row.FieldOfView);
    switch (Row.WorldBox) {
    case TWorldBoxRule::Computed:
        // WorldMax is no corner in this case but a margin: ComputeWorldBox widens the box by its x
        // on all four sides and raises the top by its y.
        Build.WorldMargin = Row.WorldMax;
        break;
    case TWorldBoxRule::AroundBoard:
        // Both corners are offsets from the board: with the board at x = 10, a WorldMin.x of -30
        // and a WorldMax.x of 30 give a box from -20 to 40.
        engine::WorldBounds =
            engine::TBoundBox{Build.BoardPosition + Row.WorldMin, Build.BoardPosition + Row.WorldMax};
        break;
    case TWorldBoxRule::Fixed:
        engine::WorldBounds = engine::TBoundBox{Row.WorldMin, Row.WorldMax};
        break;
    }
    if (engine::TKamera* camera = E.Cameras[E.CurrentCamera]) {
        camera->MinTerrainHeight = Row.CameraClearance.value_or(camera->MinTerrainHeight);
        camera->MaxSpeed = Row.CameraSpeed.value_or(camera->MaxSpeed);
    }
    MainView().SetBrightnessValue(Row.Brightness);
    // A row without PhysicsOff leaves PhysicsActive as it stands. Once it is false, FinishBuild
    // destroys the physics.
    if (Row.PhysicsOff)
        PhysicsActive = false;
}

// Relies on StartEngineBuild for light 0. A row without a main light keeps the values that light
// already has.
void ApplyMainLight(engine::TEngine& E, const TSceneRow& Row) {
    engine::TEffectLight& light = E.EffectLights[0];
    if (const std::optional<TMainLightRow>& row = Row.MainLight) {
        if (!row->KeepPosition)
            light.Position = row->Position;
        // With a BaseRange of 60 and a PlainBaseRange of 40 the radius is 60 with pixel lighting
        // and 40 without; if PlainBaseRange is open, it is 60 in both cases.
        light.MaxRadius =
            PixelLightingSupported ? row->BaseRange : row->PlainBaseRange.value_or(row->BaseRange);
        light.MinRadius = row->MinRange;
        light.Radius = light.MaxRadius;
        light.Diffuse = row->Diffuse;
        light.Ambient = row->Ambient;
        light.Specular = row->Specular;
    }
    if (Row.MainLightOn)
        light.Enabled = true;
    if (!Row.SecondMainLight)
        return;
    if (engine::TD3DLight* first = E.LightObjects[0])
        first->Diffuse = engine::D3DCOLORVALUE{1, 1, 0.75f, 1};
    // Appending may move the list's storage and leave the reference light dangling, so the copy is
    // made first and light must not be used after the next line.
    const engine::TEffectLight copy = light;
    E.EffectLights.push_back(copy);
    // The list was cut to one light at the start of the build, so the second main light gets index
    // 1 here.
    SceneLightIndex[5] = int32_t(E.EffectLights.size()) - 1;
}

// SceneSound stays -1 for an empty name and becomes negative when loading fails; only a valid
// index is played.
void StartAmbientSound(engine::TEngine& E, const char* Name) {
    if (*Name == 0)
        return;
    SceneSound = E.LoadSound(Name, 0);
    if (SceneSound >= 0)
        PlayGameSound(SceneSound, true, true);
}

void ApplyFurtherSettings(engine::TEngine& E, const TSceneRow& Row) {
    MaxAmbient = Row.MaxAmbient;
    MinAmbient = Row.MinAmbient;
    LightFalloffFactor = Row.LightFalloffFactor.value_or(LightFalloffFactor);
    if (Row.SoftGround) {
        // Compared with the defaults, Erp falls from 0.6 to 0.1 and Cfm rises from 0.1 to 0.7, so
        // contacts push back more weakly and give way more.
        engine::GameSurface.OneBody.Erp = 0.1f;
        engine::GameSurface.OneBody.Cfm = 0.7f;
        engine::GameSurface.TwoBody.Erp = 0.15f;
        engine::GameSurface.TwoBody.Cfm = 0.007f;
    }
    if (Row.ReleaseMirror)
        MainView().SetButtonDown(TMainButton::MirrorBrett, false);
    E.ClearColour = Row.BlackClearColour ? 0xFF000000 : 0;
}

} // namespace

// Defaults come first, then the row's values, then the scene's own part and last the common end,
// so each step can override the one before. Without an engine only the defaults, the check sound,
// the look and FinishBuild remain.
void BuildEnvironment(uint8_t Scene, bool Initial) {
    engine::TEngine* e = ActiveEngine();
    // At start-up the view has shown nothing yet: fading black into black would only hold
    // the first frame back.
    if (e && Mode3D && !Initial)
        FadeOut(*e);
    TSceneBuild build;
    SetDefaults(Scene, build);
    const TSceneRow& row = SceneRow(Scene);
    CheckSound = GameSounds[row.CheckSound];
    ApplyLook(row, build);
    if (e) {
        // Whatever happens, the objects made from here on stay the build's own.
        struct LoggingOff {
            engine::TEngine& E;
            ~LoggingOff() { E.ObjectLogging = false; }
        } loggingOff{*e};
        StartEngineBuild(*e, build);
        ApplyBoardRow(row, build);
        ApplyViewRow(*e, row, build);
        ApplyFurtherSettings(*e, row);
        ApplyMainLight(*e, row);
        StartAmbientSound(*e, row.AmbientSound);
        // Runs after the row's settings so that it can change them, and before the common end,
        // which creates a board terrain only if BoardTerrainIndex is still negative or the board
        // mesh is wanted.
        if (row.BuildPart)
            row.BuildPart(*e, build);
        BuildBoardAndView(*e, build);
    }
    // Outside the block above, so logging is already off: objects created by the look are not
    // recorded as part of this scene.
    FinishBuild(build, Initial);
}

} // namespace game
