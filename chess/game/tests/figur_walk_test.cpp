/*
 * Drives pieces through whole walks frame by frame and checks what happens on the way: the end
 * position, the callbacks, facing, sounds, blinking and attached effects. A walk starts with
 * MoveToSquare or MoveToPoint, is advanced by Frame, and ends when IsWalking turns false. Where
 * exact animation frames matter, the tests call OnModelFrame themselves instead of waiting for the
 * model to reach them.
 */
#include "figur_fixture.h"

#include "game/pieces/piece_sets.h"

#include "media/direct_sound.h"
#include "scene/meshes/d3d_object.h"
#include "scene/models/md2_object.h"
#include "scene/particles/particle_system.h"

#include <cmath>
#include <vector>

namespace game::testing {
namespace {

using engine::D3DXVECTOR3;

// The callbacks are free functions, so they record into file-scope lists. SetUp clears both,
// otherwise counts would carry over from one test to the next.
std::vector<TPos> Reached;
void RecordReach(int32_t, const TPos& Square) {
    Reached.push_back(Square);
}
std::vector<TPos> Arrived;
void RecordArrival(int32_t, const TPos& Square) {
    Arrived.push_back(Square);
}

// Gives each test empty records and a helper that makes a ready piece. The sound helpers read the
// state of the engine's buffers, so they see what is really running.
class FigurWalkTest : public FigurTest {
protected:
    void SetUp() override {
        FigurTest::SetUp();
        Reached.clear();
        Arrived.clear();
    }
    // A piece of PieceSet on Square with its model, speed and callbacks.
    TFigur& Piece(uint8_t PieceSet, uint8_t Type, const TPos& Square) {
        AddSetFiles(PieceSet);
        // The size before the append is the index the new piece gets, which CreateFigurModel needs
        // to find it.
        const int32_t index = int32_t(FigurList.size());
        TFigur& figur = AddPiece(Square, Type);
        EXPECT_TRUE(CreateFigurModel(index, PieceSet, Type, 1));
        figur.OnAttackReach = RecordReach;
        figur.OnArrived = RecordArrival;
        return figur;
    }
    // A missing sound counts as silent rather than failing the test.
    bool Playing(int32_t Sound) {
        engine::TD3DSound* sound = engineObject->Sounds[Sound];
        return sound && (sound->GetStatus() & media::DSBSTATUS_PLAYING);
    }
    // DirectSound reports looping in a bit of its own: a sound played once has the playing bit
    // without this one.
    bool Looping(int32_t Sound) {
        engine::TD3DSound* sound = engineObject->Sounds[Sound];
        return sound && (sound->GetStatus() & media::DSBSTATUS_LOOPING);
    }
};

TEST_F(FigurWalkTest, AStepPastTheTargetEndsTheWalkExactlyOnIt) {
    TFigur& figur = Piece(0, 0, TPos{0, 6});
    // The way is only 2 units, from z = 1.5 to 3.5, so the single step of 2.5 overshoots and must
    // be cut to the target.
    figur.MoveToSquare(engine::TPos{0, 4}, true, 50.0f); // 2.5 units in one 0.05 s frame
    ASSERT_TRUE(figur.IsWalking());
    Frame(0.05);
    EXPECT_FLOAT_EQ(figur.Position.z, 3.5f); // row 4 is 3.5 units from the terrain's edge
    // The position is right after the first frame, but the walk may need up to three more to
    // finish.
    EXPECT_TRUE(FramesUntil([&] { return !figur.IsWalking(); }, 0.05, 3));
    EXPECT_EQ(figur.Square, (TPos{0, 4}));
    EXPECT_FLOAT_EQ(figur.Position.x, 0.5f);
    EXPECT_FLOAT_EQ(figur.Position.z, 3.5f);
    ASSERT_EQ(Arrived.size(), 1u);
    EXPECT_EQ(Arrived[0], (TPos{0, 4}));
}

TEST_F(FigurWalkTest, WithoutABoardTerrainASquareWalkIsRefusedAndLogged) {
    TFigur& figur = Piece(0, 0, TPos{0, 6});
    const D3DXVECTOR3 before = figur.Position;
    ArrangeGameState({.BoardTerrainIndex = -1});
    // Emptied so that any entry below comes from the refused walk.
    logged.clear();
    figur.MoveToSquare(engine::TPos{0, 4}, true, 1.0f);
    EXPECT_FALSE(figur.IsWalking());
    EXPECT_FALSE(logged.empty());
    // The square is still recorded without a terrain, but the piece is not moved and its last
    // board square stays the old one.
    figur.SetSquare(TPos{3, 3});
    EXPECT_EQ(figur.Square, (TPos{3, 3}));
    EXPECT_EQ(figur.LastBoardSquare, (TPos{0, 6}));
    EXPECT_FLOAT_EQ(figur.Position.z, before.z);
}

TEST_F(FigurWalkTest, APointWalkEndsOnThePointAndFollowsTheTerrainOnlyOnIt) {
    TFigur& figur = Piece(0, 1, TPos{0, 7});
    // Height 2 is above the flat terrain at 0, so the walk keeps to the given heights; the second
    // point lies on the terrain and follows it.
    figur.MoveToPoint(D3DXVECTOR3(0.5f, 2.0f, 5.5f), 2.0f);
    EXPECT_FALSE(figur.Walk.FollowTerrain);
    EXPECT_TRUE(FramesUntil([&] { return !figur.IsWalking(); }));
    EXPECT_FLOAT_EQ(figur.Position.y, 2.0f);
    EXPECT_FLOAT_EQ(figur.Position.z, 5.5f);
    figur.MoveToPoint(D3DXVECTOR3(2.5f, 0.0f, 5.5f), 2.0f);
    EXPECT_TRUE(figur.Walk.FollowTerrain);
}

TEST_F(FigurWalkTest, AttackReachIsCalledOncePerWalk) {
    TFigur& figur = Piece(0, 4, TPos{3, 7});
    // The piece stays within the radius for many frames before it arrives, yet only one call may
    // be recorded.
    figur.MoveToSquare(engine::TPos{3, 2}, false, 1.0f);
    EXPECT_TRUE(FramesUntil([&] { return !figur.IsWalking(); }));
    ASSERT_EQ(Reached.size(), 1u);
    EXPECT_EQ(Reached[0], (TPos{3, 2}));
    // A new walk may call again; the first frames stay outside the radius.
    figur.MoveToSquare(engine::TPos{3, 5}, false, 1.0f);
    // The counter starts again with the walk, which is what allows the second call.
    EXPECT_EQ(figur.Walk.NearCount, 0);
    EXPECT_TRUE(FramesUntil([&] { return !figur.IsWalking(); }));
    EXPECT_EQ(Reached.size(), 2u);
}

TEST_F(FigurWalkTest, AttackRadiiByModelKindSetAndType) {
    struct Case {
        uint8_t set, type;
        float radius; // squares are 1 unit
    };
    TBoardGeometry geometry = BoardGeometry;
    geometry.SceneUnit = 0.4f;
    ArrangeGameState({.BoardGeometry = geometry});
    // The radius depends on set and type together: type 1 gets 5 in set 8 but 1 in set 5, and
    // within set 8 type 4 gets only 2.
    const Case cases[] = {
        {0, 2, 0.5f}, {4, 1, 0.5f}, {5, 2, 5.0f}, {7, 2, 5.0f}, {8, 2, 5.0f},
        {6, 4, 2.0f}, {8, 4, 2.0f}, {8, 1, 5.0f}, {5, 1, 1.0f}, {9, 2, 1.0f},
    };
    for (const Case& c : cases) {
        TFigur& figur = Piece(c.set, c.type, TPos{0, 7});
        // The radius is chosen when the walk starts, so no frame has to run.
        figur.MoveToSquare(engine::TPos{0, 3}, false, -1);
        EXPECT_FLOAT_EQ(figur.Walk.NearDistance, c.radius) << int(c.set) << "/" << int(c.type);
    }
    TFigur& figur = Piece(5, 0, TPos{1, 7});
    // A walk to a point has a radius too, here 1.
    figur.MoveToPoint(D3DXVECTOR3(1, 1, 1), 1.0f);
    EXPECT_FLOAT_EQ(figur.Walk.NearDistance, 1.0f);
}

TEST_F(FigurWalkTest, AnAnimatedWalkFacesItsWayAndTurnsBackOnArrival) {
    SetAnimated(true);
    TFigur& figur = Piece(5, 0, TPos{2, 6});
    // Read before the walk, because arrival has to bring back exactly this yaw.
    const float rest = figur.Rotation.y;
    figur.MoveToSquare(engine::TPos{5, 6}, false, 2.0f); // along +x
    EXPECT_EQ(figur.CurrentAnim, AnimWalk);
    Frame(0.05);
    // Yaw 0 faces along +x, the direction of this walk.
    EXPECT_NEAR(figur.Rotation.y, 0.0f, 1e-5f);
    EXPECT_TRUE(FramesUntil([&] { return !figur.IsWalking(); }));
    EXPECT_FLOAT_EQ(figur.Rotation.y, rest);
    EXPECT_EQ(figur.CurrentAnim, AnimStand);
}

TEST_F(FigurWalkTest, WaitRenderingHoldsWalkingPieces) {
    TFigur& figur = Piece(0, 0, TPos{0, 6});
    figur.MoveToSquare(engine::TPos{0, 4}, false, 1.0f);
    ArrangeGameState({.WaitRenderingActive = true});
    Frame(0.1);
    // Row 6 lies at 8 - 6 - 0.5 = 1.5; the held frame must leave the piece there, and the next one
    // without the hold moves it.
    EXPECT_FLOAT_EQ(figur.Position.z, 1.5f);
    ArrangeGameState({.WaitRenderingActive = false});
    Frame(0.1);
    EXPECT_GT(figur.Position.z, 1.5f);
}

TEST_F(FigurWalkTest, SoundModesLoopPlayOnceOrStep) {
    SetAnimated(true);
    AddSounds({"r5d5m.wav", "witchm.wav", "goblinm.wav"});
    struct Case {
        uint8_t set, type, mode;
    };
    // One piece for each mode: 0 loops while walking, 1 plays once, 2 sounds only at footsteps.
    for (const Case& c : {Case{8, 0, 0}, Case{9, 4, 1}, Case{5, 0, 2}}) {
        TFigur& figur = Piece(c.set, c.type, TPos{c.type, 6});
        ASSERT_EQ(figur.MoveSoundMode, c.mode);
        ASSERT_GE(figur.MoveSound, 0);
        figur.MoveToSquare(engine::TPos{c.type, 3}, false, 1.0f);
        // In mode 2 nothing is heard yet, since starting the walk is not a step.
        EXPECT_EQ(Playing(figur.MoveSound), c.mode != 2) << int(c.mode);
        EXPECT_EQ(Looping(figur.MoveSound), c.mode == 0) << int(c.mode);
        // Standing still ends the loop, but the sound played once in mode 1 runs on.
        figur.PlayAnimation(AnimStand, 5.0f);
        EXPECT_EQ(Playing(figur.MoveSound), c.mode == 1) << int(c.mode);
        // Silences the sound that mode 1 leaves running.
        engineObject->StopSound(figur.MoveSound);
    }
}

TEST_F(FigurWalkTest, FootstepsSoundEnteringAndLeavingTheStepWindow) {
    SetAnimated(true);
    AddSounds({"goblinm.wav"});
    TFigur& figur = Piece(5, 0, TPos{0, 6});
    figur.PlayAnimation(AnimWalk, 4.0f);
    std::vector<int32_t> steps;
    // Two passes of the walk animation (frames 10..15), the second after a wrap.
    for (const float frame : {10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 10.0f, 11.5f, 13.5f}) {
        // Stopped before each frame, so that a playing sound must have been started by this very
        // frame.
        engineObject->StopSound(figur.MoveSound);
        // The wrap flag is true only for the second 10.0: at the first one no step has been
        // recorded yet.
        figur.OnModelFrame(frame == 10.0f && !steps.empty(), frame);
        if (Playing(figur.MoveSound))
            steps.push_back(int32_t(frame));
    }
    // Entering the window at 10 and leaving it at 13 each sound once, while 11, 12 and 14 are
    // silent. In the second pass 13.5 is the first frame outside and is recorded as 13.
    EXPECT_EQ(steps, (std::vector<int32_t>{10, 13, 10, 13}));
    EXPECT_EQ(figur.LoopCount, 1);
    // A window open upwards steps once per pass.
    figur.FootstepLast = -1;
    figur.PlayAnimation(AnimWalk, 4.0f);
    steps.clear();
    // Frame 9 is before the window, 10 enters it, 14 is still inside, and the wrap back to 10
    // counts as entering again.
    for (const float frame : {9.0f, 10.0f, 14.0f, 10.0f}) {
        engineObject->StopSound(figur.MoveSound);
        // InStepWindow is still false at the first 10 and true at the second, so only the second
        // is passed as a wrap.
        figur.OnModelFrame(frame == 10.0f && figur.InStepWindow, frame);
        if (Playing(figur.MoveSound))
            steps.push_back(int32_t(frame));
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{10, 10}));
}

TEST_F(FigurWalkTest, TheSet5RookRaisesADustPuffAtEveryStep) {
    SetAnimated(true);
    TFigur& figur = Piece(5, 1, TPos{0, 7});
    const int32_t before = LiveParticleSystems();
    figur.PlayAnimation(AnimWalk, 4.0f);
    // Frame 10 enters the step window and 13 leaves it, which makes two steps and so two puffs.
    figur.OnModelFrame(false, 10.0f);
    figur.OnModelFrame(false, 13.0f);
    EXPECT_EQ(LiveParticleSystems(), before + 2);
    EXPECT_TRUE(figur.Effects.empty()); // the puffs stay where they were made
}

TEST_F(FigurWalkTest, WithoutAnimationsAModelWalksSilentlyAndItsEffectsStay) {
    AddSounds({"slingshotm.wav"});
    TFigur& figur = Piece(8, 3, TPos{1, 7});
    const int32_t system = AddParticles();
    engineObject->ParticleSystems[system]->Visible = false; // kept out of the draw
    figur.AttachEffect(engine::KIND_PARTICLESYSTEM, system, D3DXVECTOR3(0, 0, 0), "glow", true);
    // Read after attaching, which has already put the system at the piece.
    const D3DXVECTOR3 placed = engineObject->ParticleSystems[system]->Position;
    figur.MoveToSquare(engine::TPos{1, 4}, false, 1.0f);
    EXPECT_EQ(figur.CurrentAnim, AnimStand);
    EXPECT_EQ(figur.MD2Model()->PlayMode, scene::MD2_STOPPED);
    EXPECT_FALSE(Playing(figur.MoveSound));
    EXPECT_EQ(figur.Effects.size(), 1u); // no smoke trail
    Frame(0.1);
    // The piece has moved, but without animations its effects are not carried along.
    EXPECT_FLOAT_EQ(engineObject->ParticleSystems[system]->Position.z, placed.z);

    SetAnimated(true);
    // Starts while the first walk is still under way. With animations on, the same call adds the
    // smoke trail as a second effect, starts the sound and lets the effects follow.
    figur.MoveToSquare(engine::TPos{1, 2}, false, 1.0f);
    EXPECT_EQ(figur.Effects.size(), 2u);
    EXPECT_EQ(figur.Effects[1].Name, "p0");
    EXPECT_TRUE(Playing(figur.MoveSound));
    Frame(0.1);
    EXPECT_GT(engineObject->ParticleSystems[system]->Position.z, placed.z);
}

TEST_F(FigurWalkTest, BlinkingTogglesAfterMoreThanASecond) {
    TFigur& figur = Piece(0, 5, TPos{4, 7});
    auto* model = figur.XModel();
    // Time passes before blinking starts. If it counted, the next frame would reach 1.5 s and
    // toggle too early.
    Frame(0.5);
    figur.SetBlinking(true);
    EXPECT_TRUE(model->Highlighted);
    // Exactly 1 s is not yet more than a second; the next 0.05 s makes it 1.05 and toggles.
    Frame(1.0);
    EXPECT_TRUE(model->Highlighted);
    Frame(0.05);
    EXPECT_FALSE(model->Highlighted);
    Frame(1.05);
    EXPECT_TRUE(model->Highlighted);
    // Switching off clears the highlight at once, and the 2 s that follow must not bring it back.
    figur.SetBlinking(false);
    EXPECT_FALSE(model->Highlighted);
    Frame(2.0);
    EXPECT_FALSE(model->Highlighted);
}

TEST_F(FigurWalkTest, EffectsRideAlongAndRunOutWhenRemoved) {
    TFigur& figur = Piece(0, 0, TPos{0, 6});
    const int32_t a = AddParticles();
    const int32_t b = AddParticles();
    // The three names differ only in case, and the image between the two particle systems shows
    // that removal also looks at the kind.
    figur.AttachEffect(engine::KIND_PARTICLESYSTEM, a, D3DXVECTOR3(1, 0, 0), "Spark", true);
    figur.AttachEffect(engine::KIND_IMAGE, 0, D3DXVECTOR3(0, 0, 0), "spark", true);
    figur.AttachEffect(engine::KIND_PARTICLESYSTEM, b, D3DXVECTOR3(0, 0, 0), "SPARK", false);
    // The offset turns with the piece: a white mesh piece faces pi, so +x of the offset
    // lies along z (rotation about y by pi + pi/2).
    const D3DXVECTOR3 at = engineObject->ParticleSystems[a]->Position;
    EXPECT_NEAR(at.x, figur.Position.x, 1e-5f);
    EXPECT_NEAR(std::fabs(at.z - figur.Position.z), 1.0f, 1e-5f);

    // Index 1 is the image, which is not removed, and index 7 does not exist; both report false
    // and leave the list alone.
    EXPECT_FALSE(figur.RemoveEffect(1));
    EXPECT_FALSE(figur.RemoveEffect(7));
    EXPECT_EQ(figur.Effects.size(), 3u);
    // A system whose particles live for ever is taken away; an emitter runs out.
    engineObject->ParticleSystems[b]->EndMode = 0;
    // Takes both particle systems despite the different spelling and leaves the image, although
    // its name matches as well.
    figur.RemoveEffectByName("sPaRk");
    ASSERT_EQ(figur.Effects.size(), 1u);
    EXPECT_EQ(figur.Effects[0].Kind, engine::KIND_IMAGE);
    EXPECT_TRUE(engineObject->ParticleSystems[b]->Expired);
    // Params belongs to the scene class, not to the engine type held in the list, hence the cast.
    auto* system = dynamic_cast<scene::TParticlesystem*>(engineObject->ParticleSystems[a]);
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->Expired);
    // The emitter gets a short remaining duration and loses its target, so it stops soon and its
    // last particles can fade out.
    EXPECT_FLOAT_EQ(system->Params.Duration, 0.1f);
    EXPECT_EQ(system->Params.TargetId, -1);
    // Particles live 1 s, so the 10 s allowed here are ample. The old pointer is only compared,
    // because the object is gone once its slot changes.
    EXPECT_TRUE(FramesUntil([&] { return engineObject->ParticleSystems[a] != system; }, 0.1, 100));
}

TEST_F(FigurWalkTest, ResumingShowsHiddenEffectsAndRemovesVisibleOnes) {
    TFigur& figur = Piece(5, 2, TPos{2, 7});
    const int32_t hidden = AddParticles();
    const int32_t shown = AddParticles();
    figur.AttachEffect(engine::KIND_PARTICLESYSTEM, hidden, D3DXVECTOR3(0, 0, 0), "hidden", true);
    figur.AttachEffect(engine::KIND_PARTICLESYSTEM, shown, D3DXVECTOR3(0, 0, 0), "shown", true);
    engineObject->ParticleSystems[hidden]->Visible = false;
    figur.MoveToSquare(engine::TPos{2, 3}, false, 1.0f);
    figur.SetPaused(true);
    Frame(0.2);
    // Row 7 lies at 8 - 7 - 0.5 = 0.5, and the paused piece has not left it.
    EXPECT_FLOAT_EQ(figur.Position.z, 0.5f);
    // Resuming treats the two effects in opposite ways: the hidden one becomes visible and stays
    // attached, the visible one is dropped from the list. The walk then goes on from where it
    // stopped.
    figur.SetPaused(false);
    ASSERT_EQ(figur.Effects.size(), 1u);
    EXPECT_EQ(figur.Effects[0].Name, "hidden");
    EXPECT_TRUE(engineObject->ParticleSystems[hidden]->Visible);
    Frame(0.2);
    EXPECT_GT(figur.Position.z, 0.5f);
}

} // namespace
} // namespace game::testing
