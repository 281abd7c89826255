// Fights through the engine's particle list: what each attacker makes, the victim's death,
// the capture beam, and whole captures of the animated sets.
#include "figur_fixture.h"

#include "game/pieces/captured_rows.h"
#include "game/pieces/figur.h"
#include "game/pieces/figur_lookup.h"
#include "game/pieces/figur_types.h"
#include "game/pieces/piece_sets.h"
#include "game/play/fights.h"
#include "game/play/figur_events.h"

#include "engine/scene_factories.h"
#include "rules/game_state.h"
#include "rules/turn_state.h"
#include "scene/particles/particle_system.h"
#include "scene/scene_registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace game::testing {
namespace {

using engine::D3DCOLOR;
using engine::D3DXVECTOR2;
using engine::D3DXVECTOR3;
using engine::TParticleParams;
using rules::TPos;

// One particle system as its factory was asked for it. The preset classes get the record's
// second value before its first (B, A); Values holds them in that order.
struct Made {
    // The label given by the wrapper in RecordFactories, not a C++ type name.
    std::string Class;
    // The index the system was asked to take in the engine's particle list; System() uses it to
    // get at the living object.
    int32_t Index = -1;
    D3DXVECTOR3 Position{0, 0, 0};
    int32_t Count = 0;
    float Values[2] = {0, 0};
    // Holds the X and Y of the cloud classes as well as the extent of the fire and the two canons.
    D3DXVECTOR2 Extent{0, 0};
    D3DCOLOR Colour = 0;
    // Filled for the two canon classes; elsewhere it stays zero.
    D3DXVECTOR3 Direction{0, 0, 0};
    int32_t Texture = -1;
    // Filled for "Std" alone, as are Flags and Mode below. The mode that a cloud is given is not
    // recorded.
    TParticleParams Params;
    uint8_t Flags = 0, Mode = 0;
};

// The defaults let each wrapper pass just what its factory receives. B comes before A here too, so
// arguments can be handed on in the factory's order.
Made Record(const std::string& Class, int32_t Index, const D3DXVECTOR3& Position, int32_t Count = 0,
            float B = 0, float A = 0, int32_t Texture = -1, const D3DXVECTOR2& Extent = {0, 0},
            D3DCOLOR Colour = 0) {
    Made m;
    m.Class = Class;
    m.Index = Index;
    m.Position = Position;
    m.Count = Count;
    m.Values[0] = B;
    m.Values[1] = A;
    m.Texture = Texture;
    m.Extent = Extent;
    m.Colour = Colour;
    return m;
}

// A 1 x 1 uncompressed true-colour TGA (the loader knows a picture by its content, whatever its name).
std::string OnePixelTga() {
    // The 18 zero bytes are the TGA header. The bytes set below are the picture type, the low
    // bytes of width and height, the 32 bits per pixel, and a descriptor for 8 alpha bits and rows
    // from the top.
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = 1;
    tga[14] = 1;
    tga[16] = 32;
    tga[17] = 0x28;
    // The length is given explicitly to append exactly the four bytes of one opaque white pixel,
    // 22 bytes in total.
    return tga + std::string("\xff\xff\xff\xff", 4);
}

// Fixture for the fights. It records each request to a particle factory and then lets the real
// class be made, so a test can check both the arguments asked for and the system that came of
// them.
class FightTest : public FigurTest {
protected:
    void SetUp() override {
        // Sounds and pictures are put in place before the base set-up starts the engine.
        // blitz2.jpg is left out of the pictures; the row of the set-8 king finds its name in the
        // log instead.
        AddSounds({"thunder.wav", "death.wav"});
        for (const char* name : {"shine.tga", "particle5.tga", "particle3.tga", "burning4.tga", "smoke2.tga",
                                 "raindrop.tga", "blitz23.tga", "flame.jpg"})
            folder.Add(std::string("Textures/") + name, OnePixelTga());
        FigurTest::SetUp();
        // Comes after the base set-up, so that the wrappers replace whatever factories that leaves
        // behind.
        RecordFactories();
        SetAnimated(true);
    }

public: // the table rows' checks read these
    using FigurTest::AddPiece;
    using GameTest::logged;
    using GameTest::view;

    // The real particle classes (the fixture's fire has none), each recorded.
    void RecordFactories() {
        // Registration must come first: each wrapper below copies the factory it finds and calls
        // that copy.
        scene::RegisterSceneClasses();
        auto& f = engine::SceneFactories();
        // Taken by value. A lambda that called f.ParticleStd itself would reach its own wrapper
        // again and recurse without end.
        auto standard = f.ParticleStd;
        f.ParticleStd = [this, standard](int32_t I, const TParticleParams& P, uint8_t Flags, uint8_t Mode) {
            // Recorded before failStd is looked at, so a request that is made to fail still
            // appears in the list.
            Made m = Record("Std", I, P.Position);
            m.Params = P;
            m.Texture = P.Texture;
            m.Flags = Flags;
            m.Mode = Mode;
            made.push_back(m);
            // A null result stands for a system that could not be made; the real factory is then
            // not called at all.
            return failStd ? nullptr : standard(I, P, Flags, Mode);
        };
        auto magic = f.ParticleMagic;
        f.ParticleMagic = [this, magic](int32_t I, const D3DXVECTOR3& P, int32_t Count, float B, float A,
                                        int32_t Texture) {
            made.push_back(Record("Magic", I, P, Count, B, A, Texture));
            return magic(I, P, Count, B, A, Texture);
        };
        auto fire = f.ParticleFire;
        f.ParticleFire = [this, fire](int32_t I, const D3DXVECTOR3& P, int32_t Count, float B, float A,
                                      const D3DXVECTOR2& Extent, D3DCOLOR Colour, int32_t Texture,
                                      int32_t Second) {
            made.push_back(Record("Fire", I, P, Count, B, A, Texture, Extent, Colour));
            return fire(I, P, Count, B, A, Extent, Colour, Texture, Second);
        };
        // Both cloud factories share one signature, so one lambda makes a wrapper for either.
        // Class and Make are captured by value because the returned function outlives this call.
        auto cloud = [this](const char* Class, engine::TSceneFactories::CloudMake Make) {
            return
                [this, Class, Make](int32_t I, const D3DXVECTOR3& P, int32_t Count, float B, float A, float X,
                                    float Y, float C, int32_t Texture, D3DCOLOR Colour, uint8_t Mode) {
                    made.push_back(Record(Class, I, P, Count, B, A, Texture, D3DXVECTOR2(X, Y), Colour));
                    return Make(I, P, Count, B, A, X, Y, C, Texture, Colour, Mode);
                };
        };
        // The argument is evaluated before the assignment, so the wrapper gets the real factory
        // and not itself.
        f.ParticleCloud = cloud("Cloud", f.ParticleCloud);
        f.ParticleMagicCloud = cloud("MagicCloud", f.ParticleMagicCloud);
        auto beam = f.ParticleBeam;
        f.ParticleBeam = [this, beam](int32_t I, const D3DXVECTOR3& P, float B, float A, int32_t Texture,
                                      D3DCOLOR Colour) {
            made.push_back(Record("Beam", I, P, 0, B, A, Texture, D3DXVECTOR2(0, 0), Colour));
            return beam(I, P, B, A, Texture, Colour);
        };
        // The same scheme for the laser and the plasma. Record has no parameter for the direction,
        // so it is set afterwards; the target box is handed on without being recorded.
        auto canon = [this](const char* Class, engine::TSceneFactories::CanonMake Make) {
            return [this, Class, Make](int32_t I, const D3DXVECTOR3& P, const D3DXVECTOR3& Direction,
                                       const D3DXVECTOR2& Extent, int32_t Texture,
                                       const engine::TBoundBox& Target, D3DCOLOR Colour) {
                Made m = Record(Class, I, P, 0, 0, 0, Texture, Extent, Colour);
                m.Direction = Direction;
                made.push_back(m);
                return Make(I, P, Direction, Extent, Texture, Target, Colour);
            };
        };
        f.ParticleLaserCanon = canon("Laser", f.ParticleLaserCanon);
        f.ParticlePlasmaCanon = canon("Plasma", f.ParticlePlasmaCanon);
    }

    // A piece of Set and Type on Square with an MD2 figure (its model file need not exist) of
    // size S.
    TFigur& Piece(uint8_t Set, uint8_t Type, int8_t Colour, TPos Square, float S = 2.0f) {
        // The piece comes first because the MD2 object is created at its position.
        TFigur& figur = AddPiece(Square, Type, Colour);
        const int32_t md2 =
            engineObject->CreateMD2Object("none.md2", "", figur.Position, D3DXVECTOR3(0, 0, 0), 1, 0);
        figur.BindModel(2, Set, md2);
        // Many expected values are multiples of this size: with the default of 2, a count of 15 S
        // is 30 and a radius of 3 S is 6.
        figur.Scale = S;
        return figur;
    }
    // A white attacker of Set and Type on e2 that walks to e6, where a black set-5 pawn stands.
    TFigur& Attacker(uint8_t Set, uint8_t Type) {
        // Y counts from the eighth rank, so the rank is 8 - Y: {4, 2} is e6 and {4, 6} is e2. The
        // victim is placed before the walk towards its square begins.
        victim = &Piece(5, Pawn, -1, TPos{4, 2});
        TFigur& attacker = Piece(Set, Type, 1, TPos{4, 6});
        // Starts the walk without running a frame. The attacker still stands on e2 when the test
        // calls Attack, but its target is already known.
        attacker.MoveToSquare(engine::TPos{4, 2}, true, -1);
        return attacker;
    }
    // Counts by effect name, so other effects a piece carries, such as the smoke trail of a
    // walking set-8 knight, are left out.
    int32_t Attached(const TFigur& Figur) {
        int32_t count = 0;
        for (const TFigurEffect& effect : Figur.Effects)
            count += effect.Name == FightEffectName ? 1 : 0;
        return count;
    }
    std::string TextureName(int32_t Index) {
        // An unused index gives an empty name, so a wrong texture fails the comparison instead of
        // crashing the test.
        return engineObject->Textures.IsUsed(Index) ? engineObject->Textures[Index]->Name : "";
    }
    std::vector<std::string> Classes() {
        std::vector<std::string> classes;
        for (const Made& m : made)
            classes.push_back(m.Class);
        return classes;
    }
    scene::TParticlesystem* System(int32_t Index) {
        // The engine's list holds the engine's own base type; the cast gives access to Move,
        // Params and MoveNotify of the real class, and null for anything else.
        return dynamic_cast<scene::TParticlesystem*>(engineObject->ParticleSystems[Index]);
    }
    // The loaded sound of that file name; -1 none.
    int32_t Sound(const std::string& Name) {
        for (int32_t i = 0; i < engineObject->Sounds.Count(); ++i)
            if (engineObject->Sounds.IsUsed(i) && engineObject->Sounds[i]->GetName() == Name)
                return i;
        return -1;
    }
    bool SoundPlaying(const std::string& Name) {
        const int32_t index = Sound(Name);
        // The status is a set of bits, hence the mask. A sound that was not loaded counts as not
        // playing.
        return index >= 0 && (engineObject->Sounds[index]->GetStatus() & media::DSBSTATUS_PLAYING);
    }

    // Grows with each factory call. Tests clear it right before the action they check, because
    // setting a piece walking can make systems of its own.
    std::vector<Made> made;
    bool failStd = false;
    // Set by Attacker(). FreeAllFigurs removes the piece behind it, so it is good until the end of
    // the case that made it.
    TFigur* victim = nullptr;
};

void ExpectNear(const D3DXVECTOR3& A, const D3DXVECTOR3& B, const std::string& What) {
    EXPECT_NEAR(A.x, B.x, 1e-4f) << What;
    EXPECT_NEAR(A.y, B.y, 1e-4f) << What;
    EXPECT_NEAR(A.z, B.z, 1e-4f) << What;
}

// Every row of the attack table with the values that tell it apart; S is 2.
TEST_F(FightTest, EachAttackerMakesItsEffect) {
    struct Case {
        // The attacker's set and type; the victim is a black set-5 pawn in each row.
        uint8_t set, type;
        std::vector<std::string> classes;
        // How many of the effects end up in the attacker's own effect list under FightEffectName.
        // Shots that fly on their own and effects on the victim give 0.
        int32_t attached;
        // Row-specific checks; null where the row expects no particle system.
        std::function<void(FightTest&, TFigur&)> check;
    };
    const std::vector<Case> cases = {
        {8,
         Pawn,
         {"Magic"},
         1,
         [](FightTest& t, TFigur& a) {
             EXPECT_EQ(t.made[0].Count, 30) << "15 S";
             EXPECT_FLOAT_EQ(t.made[0].Values[0], 1.0f) << "Size2 0.5 S";
             EXPECT_FLOAT_EQ(t.made[0].Values[1], 1.6f) << "Size1 0.8 S";
             ExpectNear(t.made[0].Position, a.Walk.Target, "at the victim's square");
         }},
        {8,
         Rook,
         {"Plasma", "Plasma"},
         2,
         [](FightTest& t, TFigur&) {
             EXPECT_EQ(t.made[0].Colour, d3d::D3DCOLOR_ARGB(255, 240, 160, 255));
             EXPECT_EQ(t.made[0].Extent, D3DXVECTOR2(0.6f, 0.6f));
             // The direction must be a unit vector, whatever the distance to the victim.
             EXPECT_NEAR(std::hypot(t.made[1].Direction.x, t.made[1].Direction.y, t.made[1].Direction.z), 1,
                         1e-5);
             EXPECT_NE(t.made[0].Position, t.made[1].Position) << "from both sides";
         }},
        {5,
         Bishop,
         {"Std"},
         0,
         [](FightTest& t, TFigur& a) {
             EXPECT_EQ(t.TextureName(t.made[0].Texture), "shine.tga");
             EXPECT_EQ(t.made[0].Flags, 35);
             EXPECT_FLOAT_EQ(t.made[0].Params.StartColor.r, 0.95f) << "a white attacker's glow";
             scene::TParticlesystem* glow = t.System(t.made[0].Index);
             // The target is named by the victim's model index, not by its place in the list of
             // pieces.
             EXPECT_EQ(glow->Params.TargetId, t.victim->ModelId);
             EXPECT_EQ(glow->MoveNotify, engine::NOTIFY_TIME_UP | engine::NOTIFY_TARGET_REACHED);
             // The link from the shot back to its attacker. OnProjectileHit starts from the shot's
             // index and needs it to find out whose sparks to make.
             EXPECT_EQ(ProjectileAttacker(t.made[0].Index), a.ListIndex);
             EXPECT_FALSE(a.OnBoard) << "off the board while the shot flies";
         }},
        {7,
         Bishop,
         {"Fire"},
         0,
         [](FightTest& t, TFigur& a) {
             EXPECT_EQ(t.made[0].Colour, d3d::D3DCOLOR_ARGB(255, 255, 160, 0));
             // The size goes with the root of S, about 1.41 for S = 2, and so does the speed
             // below: 5 x 1.41 is about 7.07.
             EXPECT_FLOAT_EQ(t.made[0].Extent.x, std::sqrt(2.0f));
             scene::TParticlesystem* ball = t.System(t.made[0].Index);
             EXPECT_TRUE(ball->Move.Active) << "flies to the victim";
             EXPECT_FLOAT_EQ(ball->Move.Speed, 5 * std::sqrt(2.0f));
             EXPECT_EQ(ball->MoveNotify, engine::NOTIFY_ARRIVED);
             EXPECT_EQ(ProjectileAttacker(t.made[0].Index), a.ListIndex);
             EXPECT_FALSE(a.OnBoard);
         }},
        {8,
         Bishop,
         {"Laser", "Laser"},
         2,
         [](FightTest& t, TFigur&) {
             EXPECT_EQ(t.made[1].Colour, d3d::D3DCOLOR_ARGB(255, 255, 240, 255));
             EXPECT_EQ(t.made[1].Extent, D3DXVECTOR2(0.2f, 0.2f));
         }},
        {8,
         Knight,
         {"Std"},
         1,
         [](FightTest& t, TFigur& a) {
             // Effects[0] is the trail that the walk attached before the attack. It stays in the
             // list and is merely made invisible, so it does not add to the attached count of 1.
             EXPECT_FALSE(t.System(a.Effects[0].ObjectIndex)->Visible) << "the walk's smoke trail is hidden";
             EXPECT_EQ(t.TextureName(t.made[0].Texture), "particle5.tga");
             EXPECT_EQ(t.made[0].Flags, 67);
             EXPECT_FLOAT_EQ(t.made[0].Params.Spin, 10);
             EXPECT_EQ(t.made[0].Params.TargetId, t.victim->ModelId) << "homes on the victim";
         }},
        {9,
         Knight,
         {"MagicCloud"},
         0,
         [](FightTest& t, TFigur&) {
             EXPECT_EQ(t.made[0].Colour, 0xFFFFFFFFu) << "a white attacker";
             EXPECT_FLOAT_EQ(t.made[0].Values[1], 6) << "Size1 3 S";
         }},
        {6,
         Queen,
         {"Magic"},
         1,
         [](FightTest& t, TFigur&) { EXPECT_EQ(t.made[0].Count, 30) << "round((1 + 2) x 5) + 15"; }},
        {7,
         Queen,
         {"Std", "Std", "Std"},
         0,
         [](FightTest& t, TFigur&) {
             // The three systems of the storm are checked in the order they are made: smoke, rain,
             // lightning.
             EXPECT_EQ(t.TextureName(t.made[0].Texture), "smoke2.tga");
             EXPECT_EQ(t.TextureName(t.made[1].Texture), "raindrop.tga");
             EXPECT_FLOAT_EQ(t.made[1].Params.Acceleration.y, -22);
             EXPECT_EQ(t.TextureName(t.made[2].Texture), "blitz23.tga");
             EXPECT_EQ(t.made[2].Mode, 13);
             EXPECT_TRUE(t.SoundPlaying("thunder.wav"));
         }},
        {8,
         Queen,
         {"Std"},
         1,
         [](FightTest& t, TFigur&) {
             EXPECT_EQ(t.TextureName(t.made[0].Texture), "particle3.tga");
             EXPECT_EQ(t.made[0].Params.TargetId, t.victim->ModelId);
         }},
        {9,
         Queen,
         {"Std"},
         0,
         [](FightTest& t, TFigur&) {
             EXPECT_EQ(t.TextureName(t.made[0].Texture), "burning4.tga");
             EXPECT_EQ(t.made[0].Params.EmitterId, t.victim->ModelId) << "burns on the victim";
             EXPECT_FLOAT_EQ(t.made[0].Params.Acceleration.y, 8);
         }},
        {10,
         Queen,
         {"Std"},
         0,
         [](FightTest& t, TFigur&) {
             EXPECT_EQ(t.TextureName(t.made[0].Texture), "smoke2.tga");
             // The emitter is the victim's model, so the smoke rises from the piece under attack
             // and not from the queen.
             EXPECT_EQ(t.made[0].Params.EmitterId, t.victim->ModelId);
             EXPECT_FLOAT_EQ(t.made[0].Params.Duration, 20);
         }},
        {8,
         King,
         {"Magic"},
         0,
         [](FightTest& t, TFigur&) {
             EXPECT_EQ(t.made[0].Count, 55) << "round((1 + 1) x 20) + 15";
             // This picture is not in the test folder, so the message that names it in the log is
             // the evidence that it was asked for.
             EXPECT_TRUE(std::any_of(t.logged.begin(), t.logged.end(), [](const std::string& l) {
                 return l.find("blitz2.jpg") != std::string::npos;
             })) << "the record's picture is asked for";
         }},
        {9, King, {"Cloud"}, 0, [](FightTest& t, TFigur&) { EXPECT_EQ(t.made[0].Count, 20); }},
        {5, Pawn, {}, 0, nullptr},
        {10, King, {}, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("set " + std::to_string(c.set) + " type " + std::to_string(c.type));
        TFigur& attacker = Attacker(c.set, c.type);
        // Drops what the start of the walk has made, so that made[0] is the first system of the
        // attack.
        made.clear();
        attacker.Attack();
        EXPECT_EQ(Classes(), c.classes);
        EXPECT_EQ(Attached(attacker), c.attached);
        EXPECT_EQ(attacker.CurrentAnim, AnimAttack) << "every animated attacker strikes";
        // The checks index into made without looking at its size. With the wrong number of systems
        // they are skipped, and the comparison of the classes above has already failed.
        if (c.check && made.size() == c.classes.size())
            c.check(*this, attacker);
        // Frees e2 and e6 for the next row, and with them the pieces that attacker and victim
        // refer to.
        FreeAllFigurs(nullptr);
    }
}

TEST_F(FightTest, TheAttackerFacesItsVictim) {
    const float pi = std::numbers::pi_v<float>;
    struct Case {
        TPos target;
        float yaw;
    };
    // From e4: +x (towards the h file) is angle 0, +z (towards the eighth rank) negative.
    for (const Case& c : {Case{{6, 4}, 0}, Case{{4, 1}, -pi / 2}, Case{{4, 6}, pi / 2}, Case{{2, 4}, pi}}) {
        // The attacker stands on e4 and the victims on g4, e7, e2 and c4, one for each direction
        // along the axes. For c4 the test asks for +pi, although -pi would point the same way.
        Piece(5, Pawn, -1, c.target);
        TFigur& attacker = Piece(5, Pawn, 1, TPos{4, 4});
        attacker.MoveToSquare(engine::TPos{c.target.X, c.target.Y}, true, -1);
        attacker.Attack();
        EXPECT_NEAR(attacker.Rotation.y, c.yaw, 1e-4f) << c.target.X << "," << c.target.Y;
        FreeAllFigurs(nullptr);
    }
}

// In each case Attack must return before it turns the piece, changes its animation or makes a
// particle system.
TEST_F(FightTest, AttacksThatDoNothingAtAll) {
    struct Case {
        std::string what;
        std::function<TFigur&(FightTest&)> make;
    };
    const std::vector<Case> cases = {
        {"no victim on the square",
         [](FightTest& t) -> TFigur& {
             // Walks to e6 like the other attackers, but no piece was placed there.
             TFigur& a = t.Piece(8, Queen, 1, TPos{4, 6});
             a.MoveToSquare(engine::TPos{4, 2}, true, -1);
             return a;
         }},
        {"an attacker without an MD2 figure",
         [](FightTest& t) -> TFigur& {
             t.Piece(5, Pawn, -1, TPos{4, 2});
             // Uses AddPiece and not Piece, so no MD2 object is bound. The set is written by hand
             // to rule out that a missing set is what stops the attack.
             TFigur& a = t.AddPiece(TPos{4, 6}, Queen, 1);
             a.PieceSet = 8;
             a.MoveToSquare(engine::TPos{4, 2}, true, -1);
             return a;
         }},
        {"animations switched off",
         [](FightTest& t) -> TFigur& {
             TFigur& a = t.Attacker(8, Queen);
             // Switched off after the attacker is ready, so the switch is the one thing that
             // differs from an attack that works.
             t.view.Down[TMainButton::AnimMD2] = false;
             return a;
         }},
    };
    for (const Case& c : cases) {
        TFigur& attacker = c.make(*this);
        // Puts the piece into a known animation, since the walk may have started another; a change
        // to AnimAttack is then visible.
        attacker.PlayAnimation(AnimStand, 5);
        const D3DXVECTOR3 rotation = attacker.Rotation;
        made.clear();
        attacker.Attack();
        EXPECT_TRUE(made.empty()) << c.what;
        EXPECT_EQ(attacker.CurrentAnim, AnimStand) << c.what;
        EXPECT_EQ(attacker.Rotation, rotation) << c.what;
        FreeAllFigurs(nullptr);
        // The last case turns animations off; the switch is restored here so that the order of the
        // cases does not matter.
        view.Down[TMainButton::AnimMD2] = true;
    }
}

TEST_F(FightTest, TheThunderObeysTheSoundSwitch) {
    view.SoundOn = false;
    // The set-7 queen is the attacker whose row plays the thunder.
    Attacker(7, Queen).Attack();
    EXPECT_EQ(made.size(), 3u) << "the storm still rages";
    EXPECT_FALSE(SoundPlaying("thunder.wav"));
}

TEST_F(FightTest, AShotThatCannotBeMadeLeavesTheAttackerOnTheBoard) {
    // Makes the factory of the bishop's glowing shot return null.
    failStd = true;
    TFigur& attacker = Attacker(5, Bishop);
    attacker.Attack();
    // With a shot in the air the bishop is off the board until the shot ends. Without one nothing
    // would bring it back, so it must not be taken off in the first place.
    EXPECT_TRUE(attacker.OnBoard);
    EXPECT_EQ(attacker.CurrentAnim, AnimAttack);
}

// The classes are expected in the order they are made: for set 8 the beam comes first and the
// plume second.
TEST_F(FightTest, TheVictimDiesBySetAndType) {
    struct Case {
        uint8_t set, type;
        std::vector<std::string> classes;
        bool sound;
    };
    for (const Case& c :
         {Case{8, Pawn, {"Beam", "Std"}, true}, Case{5, Rook, {"Std"}, true}, Case{7, Rook, {"Std"}, true},
          Case{7, Queen, {"Beam"}, true}, Case{6, Queen, {"Beam"}, true}, Case{9, Pawn, {}, true},
          Case{9, King, {}, false}}) {
        SCOPED_TRACE("set " + std::to_string(c.set) + " type " + std::to_string(c.type));
        TFigur& figur = Piece(c.set, c.type, -1, TPos{3, 3});
        // -1 stands for a piece without a death sound; the set-9 king must still play its dying
        // animation.
        figur.DeathSound = c.sound ? engineObject->LoadSound("death.wav", 0) : -1;
        made.clear();
        PlayDeathEffect(figur);
        EXPECT_EQ(Classes(), c.classes);
        EXPECT_EQ(figur.CurrentAnim, AnimDie);
        EXPECT_EQ(SoundPlaying("death.wav"), c.sound);
        if (!made.empty()) {
            ExpectNear(made[0].Position, figur.Position, "where it stands");
        }
        if (c.set == 8 && made.size() == 2) {
            EXPECT_EQ(made[1].Params.EmitterId, figur.ModelId) << "the plume follows the piece";
        }
        // Silences this case's sound. The silent king comes last and would otherwise find the
        // sound of the case before it still playing.
        engineObject->StopSound(Sound("death.wav"));
        FreeAllFigurs(nullptr);
    }
    // The same set-8 pawn that gave a beam and a plume above must now give nothing and keep its
    // animation.
    view.Down[TMainButton::AnimMD2] = false;
    TFigur& figur = Piece(8, Pawn, -1, TPos{3, 3});
    made.clear();
    PlayDeathEffect(figur);
    EXPECT_TRUE(made.empty()) << "nothing without animations";
    EXPECT_NE(figur.CurrentAnim, AnimDie);
}

// A shot that hits a piece leaves the sparks of its attacker's row; a shot whose attacker has
// gone leaves plain ones.
TEST_F(FightTest, AShotThatHitsAPieceSparksAsItsAttackersRowSays) {
    struct Case {
        const char* name;
        uint8_t set, type; // the attacker's; NoPieceSet: none
        // The attacker is white in each row, so the two set-5 bishop rows show that the sparks
        // depend on the side to move: glowing with Black to move, plain with White.
        int16_t sideToMove;
        size_t sparks;
        float startAlpha; // 0.5 plain, 0.8 glowing
    };
    const Case cases[] = {
        {"set-5 bishop while Black moves", 5, Bishop, rules::Black, 1, 0.8f},
        {"set-5 bishop while White moves", 5, Bishop, rules::White, 1, 0.5f},
        {"set-7 bishop", 7, Bishop, rules::Black, 1, 0.5f},
        {"set-8 bishop", 8, Bishop, rules::Black, 0, 0},
        {"set-5 rook", 5, Rook, rules::Black, 0, 0},
        {"no attacker", NoPieceSet, Bishop, rules::Black, 1, 0.5f},
    };
    // Just a key that links the shot to its attacker. No system is made for it, because
    // OnProjectileHit is called directly.
    constexpr int32_t Shot = 99;
    for (const Case& c : cases) {
        // Also removes the attacker of the round before. In the last row no new one is set for the
        // shot, which gives the case of an attacker that has gone.
        FreeAllFigurs(nullptr);
        const TFigur& target = Piece(0, Pawn, -1, TPos{4, 2});
        if (c.set != NoPieceSet)
            SetProjectileAttacker(Shot, Piece(c.set, c.type, 1, TPos{4, 6}).ListIndex);
        rules::HandTurnTo(c.sideToMove);
        // Carries the point of impact alone; the remaining fields keep their defaults.
        engine::TCollisionInfo hit;
        hit.HitPoint = target.Position;
        made.clear();
        OnProjectileHit(1, Shot, &hit);
        ASSERT_EQ(made.size(), c.sparks) << c.name;
        // A row without sparks has no made[0] to look at.
        if (c.sparks > 0) {
            EXPECT_FLOAT_EQ(made[0].Params.StartColor.a, c.startAlpha) << c.name;
        }
    }
    // The turn is shared by the whole program, so it goes back to White for the tests that follow.
    rules::HandTurnTo(rules::White);
}

TEST_F(FightTest, TheCaptureBeamStandsWhereThePieceWillGo) {
    struct Case {
        uint8_t set, type;
        bool beam;
    };
    for (const Case& c :
         {Case{5, Pawn, false}, Case{8, Pawn, true}, Case{7, Queen, true}, Case{7, Rook, false}}) {
        TFigur& figur = Piece(c.set, c.type, 1, TPos{3, 3});
        made.clear();
        // Returns the index of the beam's system, or a negative number when this set and type has
        // no beam.
        const int32_t index = PlayCaptureBeam(figur);
        EXPECT_EQ(index >= 0, c.beam) << int(c.set) << "/" << int(c.type);
        if (c.beam) {
            ASSERT_EQ(Classes(), std::vector<std::string>{"Beam"});
            D3DXVECTOR3 slot;
            // Asked after the beam was made, the rows must still name the place the beam stands
            // on.
            ReserveCapturedSlot(int16_t(figur.ListIndex), false, slot);
            ExpectNear(made[0].Position, slot, "the captured place");
            EXPECT_EQ(made[0].Index, index);
        } else {
            EXPECT_TRUE(made.empty());
        }
        FreeAllFigurs(nullptr);
    }
}

// A capture by a bishop and by a queen of every animated set, each a piece of its set with
// its sounds and frames: the walk, the fight, the victim's death and the capture run to the end.
TEST_F(FightTest, ACaptureByEachAnimatedSetRunsItsFightToTheEnd) {
    // The clock has to advance inside those waits as well, or they would not come to an end.
    services.OnPump = [this] { ticks += 20; }; // the fight's waits render frames of their own
    for (uint8_t set = 0; set < PieceSetCount; ++set) {
        // Sets made of plain meshes have no animated figures to fight with.
        if (IsMeshPieceSet(set))
            continue;
        AddSetFiles(set);
        for (const uint8_t type : {Bishop, Queen}) {
            SCOPED_TRACE("set " + std::to_string(set) + " type " + std::to_string(type));
            ArrangeGameState({.WhitePieceSet = set, .BlackPieceSet = set});
            // The attacker goes from d2 to d6, where the black pawn stands. AddFigur returns
            // indices into FigurList, not pointers.
            const int32_t a = AddFigur(type, 1, TPos{3, 6}), v = AddFigur(Pawn, -1, TPos{3, 2});
            ASSERT_TRUE(CreateFigurModel(a, set, type, 1));
            ASSERT_TRUE(CreateFigurModel(v, set, Pawn, -1));
            TFigur& attacker = *FigurList[size_t(a)];
            TFigur& victim = *FigurList[size_t(v)];
            attacker.MoveToSquare(engine::TPos{3, 2}, true, -1);
            // Both conditions are needed, because the attacker's arrival and the victim's removal
            // need not fall in the same frame. The limit of 2000 frames of 0.05 s turns a fight
            // that hangs into a failure.
            EXPECT_TRUE(
                FramesUntil([&] { return !attacker.IsWalking() && !victim.IsOnBoard(); }, 0.05, 2000));
            EXPECT_EQ(attacker.Square, (TPos{3, 2}));
            // A bishop that left the board while its shot flew must be back at the end.
            EXPECT_TRUE(attacker.IsOnBoard());
            // {-1, -1} is the square of a captured piece. The victim can still be read here
            // because a capture moves it to the captured rows and does not free it.
            EXPECT_EQ(victim.Square, (TPos{-1, -1}));
            FreeAllFigurs(nullptr);
        }
    }
}

// The full walk and capture with the failing shot: no hit will ever be reported, so the capture
// has to finish without one.
TEST_F(FightTest, AShotThatCannotBeMadeStillEndsWithTheCapture) {
    services.OnPump = [this] { ticks += 20; };
    AddSetFiles(5);
    ArrangeGameState({.WhitePieceSet = 5, .BlackPieceSet = 5});
    // Set before the move, so the bishop's shot fails when the fight starts in the middle of the
    // walk.
    failStd = true;
    const int32_t a = AddFigur(Bishop, 1, TPos{3, 6}), v = AddFigur(Pawn, -1, TPos{3, 2});
    ASSERT_TRUE(CreateFigurModel(a, 5, Bishop, 1));
    ASSERT_TRUE(CreateFigurModel(v, 5, Pawn, -1));
    TFigur& attacker = *FigurList[size_t(a)];
    attacker.MoveToSquare(engine::TPos{3, 2}, true, -1);
    // Waits for the attacker alone; the victim must then be off the board already, which is
    // checked below.
    EXPECT_TRUE(FramesUntil([&] { return !attacker.IsWalking(); }, 0.05, 2000));
    EXPECT_EQ(attacker.Square, (TPos{3, 2}));
    EXPECT_FALSE(FigurList[size_t(v)]->IsOnBoard());
}

} // namespace
} // namespace game::testing
