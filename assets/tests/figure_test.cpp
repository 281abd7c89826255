// The animated pieces as the game will read them: every model file reads back with the
// frames the manifest asks for and holds each action where the game's rows play it, its
// faces turned outward through the loader's reversal, a walk that loops, an attack that
// reaches forward, a death that ends on the ground and an idle figure that stands on its
// square at its piece's height. The game's rows are the oracle: a range changed there
// changes what is made and what is expected.
#include "assets/figure_models.h"
#include "assets/figure_parts.h"
#include "assets/picture_files.h"
#include "md2_checks.h"

#include "game/pieces/piece_set_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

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

// The frames the game plays animation Anim of the model's piece on, from its set's rows.
FrameRange Played(const Read& r, uint8_t Anim) {
    const game::TFigurAnimation a =
        game::FigurAnimations(uint8_t(r.design->set), uint8_t(r.design->type))[Anim];
    return {a.FirstFrame, a.LastFrame};
}

float Height(const Read& r) {
    return Box(r.world[static_cast<size_t>(Played(r, game::AnimIdle).first)]).max.y;
}

std::string TwoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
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

// Each frame holds the action the game's rows play there, numbered from the range's first
// frame (a king's cheer on his death's frames is his death's); frames no range plays stand.
TEST(Figures, EachFrameHoldsTheActionTheRowsPlayThere) {
    for (const Read& r : Models()) {
        SCOPED_TRACE(r.design->file);
        const uint8_t set = uint8_t(r.design->set), type = uint8_t(r.design->type);
        ASSERT_EQ(r.file.frames.size(), size_t(game::FigurModelFrames(set, type)));
        std::vector<std::string> expected(r.file.frames.size());
        for (size_t f = 0; f < expected.size(); ++f)
            expected[f] = "stand" + TwoDigits(int(f));
        const struct {
            uint8_t anim;
            const char* name;
        } played[] = {{game::AnimIdle, "idle"},
                      {game::AnimWalk, "walk"},
                      {game::AnimAttack, "attack"},
                      {game::AnimDie, "death"},
                      {game::AnimVictory, "cheer"}};
        const FrameRange death = Played(r, game::AnimDie);
        for (const auto& p : played) {
            const FrameRange range = Played(r, p.anim);
            const bool ownCheer =
                type == game::King && !(range.first == death.first && range.last == death.last);
            if (p.anim == game::AnimVictory && !ownCheer)
                continue;
            ASSERT_LT(size_t(range.last), expected.size()) << p.name;
            for (int f = range.first; f <= range.last; ++f)
                expected[size_t(f)] = p.name + TwoDigits(f - range.first + 1);
        }
        for (size_t f = 0; f < expected.size(); ++f)
            EXPECT_EQ(r.file.frames[f].name, expected[f]) << "frame " << f;
    }
}

// What the frames' names cannot show: the footstep window the walk plants its foot at and
// the model scale are the row's.
TEST(Figures, EachLayoutTakesItsRowsFootstepsAndScale) {
    for (const FigureDesign& d : FigureDesigns()) {
        SCOPED_TRACE(d.file);
        const game::TFigurSetRow* row = game::FigurSetRow(uint8_t(d.set), uint8_t(d.type));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(d.layout.stepFirst, row->FootstepFirst);
        EXPECT_EQ(d.layout.stepLast, row->FootstepLast);
        EXPECT_EQ(d.layout.modelScale, game::FigurModelScale(uint8_t(d.set), uint8_t(d.type)));
    }
}

// A repeated attack's last frame leads into its first as smoothly as its frames follow
// each other; a single attack starts and ends in the same ready pose.
TEST(Figures, RepeatedAttacksLoopWithoutAJump) {
    for (const Read& r : Models()) {
        SCOPED_TRACE(r.design->file);
        const FrameRange a = Played(r, game::AnimAttack);
        const auto& first = r.world[static_cast<size_t>(a.first)];
        const auto& last = r.world[static_cast<size_t>(a.last)];
        float largest = 0;
        for (int f = a.first; f < a.last; ++f)
            largest =
                std::max(largest, Step(r.world[static_cast<size_t>(f)], r.world[static_cast<size_t>(f + 1)]));
        const uint8_t set = uint8_t(r.design->set), type = uint8_t(r.design->type);
        if (game::FigurAnimations(set, type)[game::AnimAttack].PlayMode == game::FigurPlayLoop) {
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
                                 r.file, {Played(r, game::AnimIdle).first, Played(r, game::AnimDie).last});
    }
}

TEST(Figures, TheWalkLoopsWithoutAJumpAndMovesEveryFrame) {
    for (const Read& r : Models()) {
        SCOPED_TRACE(r.design->file);
        const FrameRange walk = Played(r, game::AnimWalk);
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
        const FrameRange idle = Played(r, game::AnimIdle), attack = Played(r, game::AnimAttack);
        float idleReach = -1, attackReach = -1;
        for (int f = idle.first; f <= idle.last; ++f)
            idleReach = std::max(idleReach, Box(r.world[static_cast<size_t>(f)]).max.x);
        for (int f = attack.first; f <= attack.last; ++f)
            attackReach = std::max(attackReach, Box(r.world[static_cast<size_t>(f)]).max.x);
        EXPECT_GT(attackReach, idleReach + 0.02f);
        const MeshBox dead = Box(r.world[static_cast<size_t>(Played(r, game::AnimDie).last)]);
        EXPECT_LT(dead.max.y, 0.4f * Height(r));
        EXPECT_NEAR(dead.min.y, 0, 0.005f) << "lies above or below the ground";
    }
}

TEST(Figures, TheIdleFigureStandsOnItsSquareAtItsPiecesHeight) {
    std::map<int, std::map<int, float>> heights; // set, type
    for (const Read& r : Models()) {
        SCOPED_TRACE(r.design->file);
        const FrameRange idle = Played(r, game::AnimIdle);
        for (int f = idle.first; f <= idle.last; ++f) {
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
