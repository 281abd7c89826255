// The animated pieces as the game will read them: every model file reads back with the
// frames the manifest asks for, its faces turned outward through the loader's reversal, a
// walk that loops, an attack that reaches forward, a death that ends on the ground and an
// idle figure that stands on its square at its piece's height.
#include "assets/figure_models.h"
#include "assets/figure_parts.h"
#include "assets/picture_files.h"
#include "md2_checks.h"

#include "game/pieces/piece_set_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace assets {
namespace {

using d3d::D3DXVECTOR3;

// One model read back, positions in world units at the game's default piece size.
struct Read {
    const FigureDesign* design;
    Md2Model model;
    Md2Read file;
    std::vector<std::vector<D3DXVECTOR3>> world;
};

const std::vector<Read>& Models() {
    static const std::vector<Read> models = [] {
        std::vector<Read> all;
        for (const FigureDesign& d : FigureDesigns()) {
            Read r{&d, FigureModel(d), {}, {}};
            r.file = ReadMd2(Md2FileBytes(r.model));
            for (const Md2Frame& f : r.file.frames)
                r.world.push_back(Scaled(f, d.layout.WorldScale()));
            all.push_back(std::move(r));
        }
        return all;
    }();
    return models;
}

float Height(const Read& r) {
    return Box(r.world[static_cast<size_t>(r.design->layout.idle.first)]).max.y;
}

TEST(Figures, EveryModelReadsBackWithTheManifestsFrames) {
    ASSERT_FALSE(Models().empty());
    for (const Read& r : Models()) {
        SCOPED_TRACE(r.design->file);
        ExpectReadsBackAsListed(r.design->file, r.file);
    }
}

// Every piece of the game's animated sets has one design, and a piece of a mesh set none.
TEST(Figures, OneDesignForEachAnimatedPieceOfTheGameRows) {
    size_t animated = 0;
    for (uint8_t set = 0; set < game::PieceSetCount; ++set)
        for (uint8_t type = 0; type < game::FigurTypeCount; ++type) {
            const auto designs =
                std::count_if(FigureDesigns().begin(), FigureDesigns().end(),
                              [&](const FigureDesign& d) { return d.set == set && d.type == type; });
            const bool isAnimated = game::FigurSetRow(set, type) != nullptr;
            EXPECT_EQ(designs, isAnimated ? 1 : 0) << "set " << int(set) << " type " << int(type);
            animated += isAnimated;
        }
    EXPECT_EQ(FigureDesigns().size(), animated);
    EXPECT_THROW(Design(0, game::Pawn, {}, nullptr), std::out_of_range);
}

// The frames hold the actions where each piece's row plays them; frames no range uses stand.
TEST(Figures, FramesFollowEachPiecesRanges) {
    const struct {
        const char* file;
        int frame;
        const char* name;
    } cases[] = {
        {"goblin.md2", 9, "idle10"},    {"goblin.md2", 10, "walk01"},   {"goblin.md2", 33, "death10"},
        {"hogman.md2", 4, "walk01"},    {"hogman.md2", 9, "stand09"},   {"hogman.md2", 19, "death01"},
        {"hogman.md2", 30, "stand30"},  {"dogotaur.md2", 0, "stand00"}, {"dogotaur.md2", 12, "idle01"},
        {"sorceres.md2", 27, "walk18"}, {"viking.md2", 23, "cheer01"},  {"viking.md2", 29, "attack01"},
        {"wraith.md2", 27, "cheer04"},  {"wraith.md2", 28, "death01"},  {"angle.md2", 24, "stand24"},
        {"angle.md2", 40, "death16"},   {"sman.md2", 24, "death01"},    {"minotaur.md2", 37, "death04"},
    };
    for (const auto& c : cases) {
        const Read* read = nullptr;
        for (const Read& r : Models())
            if (r.design->file == c.file)
                read = &r;
        ASSERT_NE(read, nullptr) << c.file;
        EXPECT_EQ(read->file.frames.at(static_cast<size_t>(c.frame)).name, c.name)
            << c.file << " " << c.frame;
    }
}

// Each piece's row of the game's per-set animation table: frame count, the idle, walk,
// attack, death and cheer ranges, the footstep window, a repeated attack and a cheer on the
// death frames.
struct Row {
    const char* file;
    int frames;
    FrameRange idle, walk, attack, death, victory;
    int stepFirst, stepLast;
    bool attackLoops, victoryShared;
};

constexpr FrameRange Idle{0, 9}, Walk{10, 15}, Attack{16, 23}, Death{24, 33}, None{};

const Row Rows[] = {
    {"goblin.md2", 34, Idle, Walk, Attack, Death, None, 10, 13, false, false},
    {"ogro.md2", 34, Idle, Walk, Attack, Death, None, 10, 13, false, false},
    {"moench.md2", 34, Idle, Walk, Attack, Death, None, 10, 13, false, false},
    {"centaur.md2", 34, Idle, Walk, Attack, Death, None, 10, 13, false, false},
    {"hydra.md2", 34, Idle, Walk, Attack, Death, None, 10, 13, false, false},
    {"wraith.md2", 34, {0, 9}, {10, 15}, {16, 23}, {28, 33}, {24, 27}, 10, 13, false, false},
    {"hogman.md2", 34, {0, 3}, {4, 7}, {12, 18}, {19, 24}, None, 5, 7, false, false},
    {"berzerka.md2", 34, {0, 3}, {4, 7}, {12, 18}, {19, 24}, None, 5, 7, false, false},
    {"minotaur.md2", 38, {0, 3}, {4, 7}, {30, 33}, {34, 37}, None, 5, 7, false, false},
    {"dogotaur.md2", 46, {12, 15}, {20, 25}, {30, 34}, {35, 45}, None, 20, 23, false, false},
    {"sorceres.md2", 56, {0, 9}, {10, 27}, {28, 45}, {46, 55}, None, 15, 20, false, false},
    {"viking.md2", 41, {0, 6}, {7, 10}, {29, 31}, {32, 40}, {23, 28}, 8, 10, false, false},
    {"avatar.md2", 34, Idle, Walk, Attack, Death, None, 10, 13, false, false},
    {"turm.md2", 34, Idle, Walk, Attack, Death, None, 10, 13, false, false},
    {"zauberer.md2", 34, Idle, Walk, Attack, Death, None, 10, 13, false, false},
    {"khorse.md2", 34, Idle, Walk, Attack, Death, None, 10, 13, false, false},
    {"angle.md2", 41, Idle, Walk, Attack, {25, 40}, None, 10, 13, false, false},
    {"sman.md2", 34, Idle, Walk, Attack, Death, None, 10, 13, false, true},
    {"r5d5.md2", 34, Idle, Walk, Attack, Death, None, 10, 13, true, false},
    {"devestator.md2", 34, Idle, Walk, Attack, Death, None, 10, 13, true, false},
    {"fstorm.md2", 34, Idle, Walk, Attack, Death, None, 10, 13, false, false},
    {"slingshot.md2", 34, Idle, Walk, Attack, Death, None, 10, 13, false, false},
    {"spider.md2", 34, Idle, Walk, Attack, Death, None, 10, 13, true, false},
    {"ontra.md2", 34, Idle, Walk, Attack, Death, None, 10, 13, false, true},
    {"pig.md2", 91, {76, 90}, {0, 12}, {13, 31}, {50, 74}, None, 3, 7, false, false},
    {"zombie.md2", 82, {50, 64}, {0, 17}, {41, 46}, {27, 33}, None, 2, 6, false, false},
    {"skeleton.md2", 34, Idle, Walk, Attack, Death, None, 10, 13, false, false},
    {"sukubus.md2", 74, {0, 39}, {40, 45}, {46, 53}, {66, 73}, None, 41, 43, false, false},
    {"witch.md2", 34, Idle, Walk, Attack, Death, None, 10, 13, false, false},
    {"belzebub.md2", 91, {0, 39}, {40, 45}, {46, 53}, {83, 90}, {54, 70}, 10, 13, false, false},
    {"hellhound.md2", 111, {0, 25}, {26, 51}, {52, 77}, {89, 110}, None, 31, 42, false, false},
    {"corpse.md2", 90, {0, 39}, {40, 45}, {46, 53}, {84, 89}, None, 41, 44, false, false},
    {"mummy.md2", 140, {0, 25}, {26, 42}, {52, 77}, {89, 139}, None, 41, 43, false, false},
    {"mutant.md2", 140, {0, 25}, {32, 48}, {52, 77}, {89, 139}, None, 41, 43, false, false},
    {"spectre.md2", 135, {0, 25}, {26, 46}, {47, 72}, {84, 134}, None, 41, 43, false, false},
    {"drfreak.md2", 112, {0, 39}, {40, 45}, {46, 53}, {106, 111}, {60, 71}, 10, 13, false, false},
};

bool operator==(FrameRange a, FrameRange b) {
    return (a.Empty() && b.Empty()) || (a.first == b.first && a.last == b.last);
}

TEST(Figures, EachLayoutIsItsPiecesRow) {
    for (const FigureDesign& d : FigureDesigns()) {
        SCOPED_TRACE(d.file);
        const Row* row = nullptr;
        for (const Row& r : Rows)
            if (d.file == r.file)
                row = &r;
        ASSERT_NE(row, nullptr) << "no row";
        const FrameLayout& l = d.layout;
        EXPECT_EQ(l.frames, row->frames);
        EXPECT_TRUE(l.idle == row->idle && l.walk == row->walk && l.attack == row->attack &&
                    l.death == row->death && l.victory == row->victory);
        EXPECT_EQ(l.stepFirst, row->stepFirst);
        EXPECT_EQ(l.stepLast, row->stepLast);
        EXPECT_EQ(l.attackLoops, row->attackLoops);
        EXPECT_EQ(l.victoryShared, row->victoryShared);
    }
}

// A repeated attack's last frame leads into its first as smoothly as its frames follow
// each other; a single attack starts and ends in the same ready pose.
TEST(Figures, RepeatedAttacksLoopWithoutAJump) {
    for (const Read& r : Models()) {
        SCOPED_TRACE(r.design->file);
        const FrameRange a = r.design->layout.attack;
        const auto& first = r.world[static_cast<size_t>(a.first)];
        const auto& last = r.world[static_cast<size_t>(a.last)];
        float largest = 0;
        for (int f = a.first; f < a.last; ++f)
            largest =
                std::max(largest, Step(r.world[static_cast<size_t>(f)], r.world[static_cast<size_t>(f + 1)]));
        if (r.design->layout.attackLoops) {
            EXPECT_GT(Step(last, first), 0.002f) << "the loop shows its ready pose twice";
            EXPECT_LE(Step(last, first), largest * 1.05f);
        } else {
            EXPECT_LT(Step(last, first), 0.002f);
        }
    }
}

// Standing and dead, every face the loader builds points away from its part.
TEST(Figures, TheLoaderGetsEveryFaceTurnedAwayFromItsPart) {
    for (const Read& r : Models()) {
        SCOPED_TRACE(r.design->file);
        const Figure figure = r.design->build();
        ExpectFacesTurnedOutward(figure, LayoutFrames(figure, r.design->motion, r.design->layout), r.model,
                                 r.file, {r.design->layout.idle.first, r.design->layout.death.last});
    }
}

TEST(Figures, TheWalkLoopsWithoutAJumpAndMovesEveryFrame) {
    for (const Read& r : Models()) {
        SCOPED_TRACE(r.design->file);
        const FrameRange walk = r.design->layout.walk;
        float largest = 0;
        for (int f = walk.first; f < walk.last; ++f) {
            const float step = Step(r.world[static_cast<size_t>(f)], r.world[static_cast<size_t>(f + 1)]);
            EXPECT_GT(step, 0.005f) << "frames " << f << " and " << f + 1 << " are alike";
            largest = std::max(largest, step);
        }
        const float seam =
            Step(r.world[static_cast<size_t>(walk.last)], r.world[static_cast<size_t>(walk.first)]);
        EXPECT_LE(seam, largest * 1.05f) << "the last frame does not lead into the first";
    }
}

TEST(Figures, AttackReachesForwardAndDeathEndsOnTheGround) {
    for (const Read& r : Models()) {
        SCOPED_TRACE(r.design->file);
        const FrameLayout& l = r.design->layout;
        float idleReach = -1, attackReach = -1;
        for (int f = l.idle.first; f <= l.idle.last; ++f)
            idleReach = std::max(idleReach, Box(r.world[static_cast<size_t>(f)]).max.x);
        for (int f = l.attack.first; f <= l.attack.last; ++f)
            attackReach = std::max(attackReach, Box(r.world[static_cast<size_t>(f)]).max.x);
        EXPECT_GT(attackReach, idleReach + 0.02f);
        const MeshBox dead = Box(r.world[static_cast<size_t>(l.death.last)]);
        EXPECT_LT(dead.max.y, 0.4f * Height(r));
        EXPECT_NEAR(dead.min.y, 0, 0.005f) << "lies above or below the ground";
    }
}

TEST(Figures, TheIdleFigureStandsOnItsSquareAtItsPiecesHeight) {
    std::map<int, std::map<int, float>> heights; // set, type
    for (const Read& r : Models()) {
        SCOPED_TRACE(r.design->file);
        const FrameLayout& l = r.design->layout;
        for (int f = l.idle.first; f <= l.idle.last; ++f) {
            const MeshBox box = Box(r.world[static_cast<size_t>(f)]);
            EXPECT_LE(std::max(-box.min.x, box.max.x), 0.27f) << "frame " << f;
            EXPECT_LE(std::max(-box.min.z, box.max.z), 0.27f) << "frame " << f;
            EXPECT_GE(box.min.y, -0.001f);
        }
        const float height = Height(r);
        EXPECT_GE(height, 0.45f);
        EXPECT_LE(height, 0.9f);
        heights[r.design->set][r.design->type] = height;
    }
    for (auto& [set, types] : heights) {
        SCOPED_TRACE("set " + std::to_string(set));
        ASSERT_EQ(types.size(), 6u);
        for (int middle : {1, 2, 3}) {
            EXPECT_LT(types[0], types[middle]) << "the pawn is not the smallest";
            EXPECT_GT(std::min(types[4], types[5]), types[middle]) << "queen and king are not the tallest";
        }
    }
}

TEST(Figures, SkinsDifferClearlyBetweenTheSides) {
    for (const FigureDesign& d : FigureDesigns()) {
        SCOPED_TRACE(d.file);
        bool white = false;
        const FigureDesign* wearer = FindSkinDesign("md2" + d.skinName + "w.jpg", white);
        EXPECT_TRUE(white);
        if (d.borrowsSkin) {
            // The skin is painted for the other design's coats: this one's must lie in the
            // same cells.
            ASSERT_NE(wearer, nullptr);
            EXPECT_NE(wearer, &d);
            const std::vector<Coat> own = d.build().Coats(), worn = wearer->build().Coats();
            ASSERT_EQ(own.size(), worn.size());
            for (size_t i = 0; i < own.size(); ++i)
                EXPECT_TRUE(own[i].kind == worn[i].kind && own[i].white == worn[i].white &&
                            own[i].black == worn[i].black)
                    << "coat " << i;
            continue;
        }
        EXPECT_EQ(wearer, &d);
        const Image light = FigureSkin(d, true);
        ASSERT_EQ(light.Width(), SkinSize);
        if (d.sharedSkin) {
            EXPECT_EQ(FindSkinDesign("md2" + d.skinName + "b.jpg", white), nullptr);
            continue;
        }
        const Image dark = FigureSkin(d, false);
        double difference = 0;
        for (size_t i = 0; i < light.Pixels().size(); ++i) {
            const Pixel a = light.Pixels()[i], b = dark.Pixels()[i];
            difference += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
        // On average more than 40 of the 765 steps of red, green and blue added up.
        EXPECT_GT(difference / static_cast<double>(light.Pixels().size()), 40.0);
    }
}

// A part laid flat wears its coat's cell like a decal: every corner's texture coordinates
// follow its place on the part, however wide its faces (no seam to mend behind it).
TEST(FigureKit, AFlatPartWearsItsCellLikeADecal) {
    Figure f;
    f.AddJoint("root", -1, {0, 0, 0});
    f.AddCoat({CoatKind::Hull});
    const int sail = f.AddCoat({CoatKind::Sail});
    f.AddPart("root", figures::Plate({{-1, 0}, {1, 0}, {0, 2}}, 0.05f), Place({0, 0, 0}), sail, LaidFlat);
    const Md2Model m = BuildModel(f, {{"still", f.Rest(), 0}}, 1, "sail.jpg");
    const float cell = 1.0f / SkinCells, margin = static_cast<float>(SkinMargin) / SkinSize;
    for (const Md2Triangle& t : m.triangles)
        for (int k = 0; k < 3; ++k) {
            const D3DXVECTOR3 p = m.frames[0].positions[t.vertex[k]];
            const Md2TexCoord c = m.texCoords[t.texCoord[k]];
            EXPECT_NEAR(c.s, cell + margin + (p.x + 1) / 2 * (cell - 2 * margin), 0.002f);
            EXPECT_NEAR(c.t, margin + (2 - p.y) / 2 * (cell - 2 * margin), 0.002f);
        }
}

} // namespace
} // namespace assets
