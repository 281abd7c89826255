/*
 * Runs TAnimation frame by frame under a scripted clock and compares the frame and state it lands
 * on. FrameTime sets how long the next Update calls believe a frame lasted, Texture supplies a
 * picture whose size fixes the cells, and random.Numbers scripts the draws of the random mode. The
 * order is Make, SetPlayMode, Start, then Update, since the mode decides which frame Start shows.
 * Tests without a mode set or drive Frame and Changed directly.
 */
#include "scene/images/animation.h"

#include "image_fixture.h"

#include <vector>

namespace scene {
namespace {

using AnimationTest = testing::ImageTest;

struct Step {
    int frame;
    int state;
};

// Speed 5 at 0.25 s a step: every step is due and advances at most one frame.
TEST_F(AnimationTest, PlayModesRunTheirSequences) {
    struct Case {
        const char* name;
        uint8_t mode;
        int16_t frames, start;
        int startFrame, startState;
        std::vector<Step> steps;
    };
    // Start frames follow the mode: a loop from 1 wraps to 1 and not to 0, the two backward modes
    // begin at the last frame (4 of 5, 2 of 3), and mode 7 shows frame 0 although 2 was asked for.
    // A one-shot keeps its running state on the last frame and changes it one step later.
    const std::vector<Case> cases{
        {"once, hold", ANIM_ONCE_HOLD, 4, 0, 0, 3, {{1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 2}}},
        {"once, report", ANIM_ONCE_REPORT, 3, 0, 0, 3, {{1, 3}, {2, 3}, {2, 1}}},
        {"loop from 1", ANIM_LOOP, 4, 1, 1, 3, {{2, 3}, {3, 3}, {1, 0}, {2, 3}}},
        {"back and forth", ANIM_PING_PONG, 3, 0, 0, 5, {{1, 5}, {2, 5}, {1, 4}, {0, 4}, {1, 5}}},
        {"back to the start frame", ANIM_BACK_TO_START, 5, 2, 4, 3, {{3, 3}, {2, 3}, {2, 1}}},
        {"back to 0", ANIM_BACK_TO_ZERO, 3, 1, 2, 3, {{1, 3}, {0, 3}, {0, 2}}},
        {"hold", 7, 4, 2, 0, 0, {{0, 0}, {0, 0}}},
    };
    const int32_t strip = Texture(128, 32);
    FrameTime(0.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto animation = TAnimation::Make(strip, c.frames, c.frames, 1);
        ASSERT_NE(animation, nullptr);
        animation->SetPlayMode(c.mode);
        animation->Start(c.start);
        EXPECT_EQ(animation->Frame, c.startFrame);
        EXPECT_EQ(animation->State, c.startState);
        for (const Step& step : c.steps) {
            animation->Update();
            EXPECT_EQ(animation->Frame, step.frame);
            EXPECT_EQ(animation->State, step.state);
        }
    }
}

// The wait is compared strictly: 0.1 + 0.1 equals 1/5 and is not yet enough, so the third update
// at 0.3 s brings the frame.
TEST_F(AnimationTest, AFrameIsDueOnlyAfterMoreThanOneOverSpeedSeconds) {
    auto animation = TAnimation::Make(Texture(64, 16), 4, 4, 1);
    animation->SetPlayMode(ANIM_LOOP);
    animation->Start(0);
    FrameTime(0.1f);
    animation->Update();
    animation->Update();
    EXPECT_EQ(animation->Frame, 0) << "0.2 s is not more than 1/5 s";
    // Changed is true on a new animation, so false here shows that a playing one has lowered it by
    // itself.
    EXPECT_FALSE(animation->Changed);
    animation->Update();
    EXPECT_EQ(animation->Frame, 1);
    EXPECT_TRUE(animation->Changed);
    EXPECT_EQ(animation->Elapsed, 0) << "the remainder is dropped";

    // At speed 5 one second is worth five frames, yet the step is not made up for.
    FrameTime(1.0f);
    animation->Update();
    EXPECT_EQ(animation->Frame, 2) << "a long frame still advances one frame";

    animation->SetSpeed(0);
    for (int i = 0; i < 3; ++i)
        animation->Update();
    EXPECT_EQ(animation->Frame, 2) << "speed 0 never advances";
}

TEST_F(AnimationTest, StillAnimationLeavesChangedToItsOwner) {
    auto animation = TAnimation::Make(Texture(64, 16), 4, 4, 1);
    FrameTime(1.0f);
    animation->Update();
    EXPECT_TRUE(animation->Changed) << "true from creation";
    EXPECT_EQ(animation->State, ANIM_RUNNING);
    animation->Changed = false;
    animation->Update();
    EXPECT_FALSE(animation->Changed);
    EXPECT_EQ(animation->Frame, 0);
}

TEST_F(AnimationTest, RandomModeDrawsAnotherFrameAndOneFrameStays) {
    auto animation = TAnimation::Make(Texture(64, 16), 4, 4, 1);
    animation->SetPlayMode(ANIM_RANDOM);
    animation->Start(0);
    FrameTime(0.25f);
    // 0.1 x 3 rounds to the shown frame 0 and is drawn again; 0.5 x 3 = 1.5 rounds to 2.
    random.Numbers = {0.1f, 0.5f};
    animation->Update();
    EXPECT_EQ(animation->Frame, 2);
    // An empty script proves that the first number was rejected and a second one drawn.
    EXPECT_TRUE(random.Numbers.empty());

    auto single = TAnimation::Make(Texture(16, 16), 1, 1, 1);
    single->SetPlayMode(ANIM_RANDOM);
    single->Start(0);
    single->Update();
    EXPECT_EQ(single->Frame, 0) << "no other frame to draw";
    EXPECT_EQ(single->State, ANIM_RUNNING);

    // A source that repeats the shown frame for ever does not hang the frame.
    animation->Update();
    EXPECT_EQ(animation->Frame, 0) << "the exhausted script answers 0, and 0 differs from 2";
    // Now the source's 0 equals the shown frame 0, so redrawing has to give up and keep it.
    animation->Update();
    EXPECT_EQ(animation->Frame, 0);
}

TEST_F(AnimationTest, FrameCellAndStripRectangle) {
    // With four columns frame 5 is column 5 % 4 = 1 of row 5 / 4 = 1.
    auto grid = TAnimation::Make(Texture(128, 64), 8, 4, 2);
    EXPECT_EQ(grid->FrameWidth, 32);
    EXPECT_EQ(grid->FrameHeight, 32);
    grid->Frame = 5;
    EXPECT_EQ(grid->GetFrameCell().Column, 1);
    EXPECT_EQ(grid->GetFrameCell().Row, 1);

    auto strip = TAnimation::Make(Texture(128, 64), 4, 4, 1);
    strip->Frame = 2;
    d3d::RECT r;
    strip->GetFrameRect(r);
    EXPECT_EQ(r.left, 64);
    EXPECT_EQ(r.top, 0);
    // The right edge is exclusive: frame 2 of 32-pixel cells covers 64 up to 96.
    EXPECT_EQ(r.right, 96);
    EXPECT_EQ(r.bottom, 64);
}

TEST_F(AnimationTest, RefusesWhatItCannotShow) {
    const int32_t picture = Texture(64, 64);
    struct Case {
        const char* name;
        int32_t texture;
        int16_t frames, columns, rows;
        bool made;
    };
    // The 16 x 16 grid has room for 129 frames, so that case is refused by the limit of 128 and
    // not for lack of cells.
    for (const Case& c :
         {Case{"a picture that did not load", -1, 1, 1, 1, false},
          Case{"an index past the list", picture + 5, 1, 1, 1, false},
          Case{"129 frames", picture, 129, 16, 16, false}, Case{"no frame", picture, 0, 1, 1, false},
          Case{"no column", picture, 1, 0, 1, false}, Case{"128 frames", picture, 128, 16, 8, true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TAnimation::Make(c.texture, c.frames, c.columns, c.rows) != nullptr, c.made);
    }
}

TEST_F(AnimationTest, SetTextureSwitchesOnlyToALoadedPicture) {
    auto animation = TAnimation::Make(Texture(64, 64), 4, 2, 2);
    animation->Frame = 3;
    animation->Changed = false;
    const int32_t wide = Texture(256, 64);
    // The result is false even though the switch happens; the index and Changed tell of it. The 2
    // x 2 grid is kept, so the cells become 256 / 2 by 64 / 2.
    EXPECT_FALSE(animation->SetTexture(int16_t(wide)));
    EXPECT_EQ(animation->GetTexture(), wide);
    EXPECT_EQ(animation->FrameWidth, 128);
    EXPECT_EQ(animation->FrameHeight, 32);
    EXPECT_TRUE(animation->Changed);
    EXPECT_EQ(animation->Frame, 3);

    animation->Changed = false;
    animation->SetTexture(-1);
    animation->SetTexture(int16_t(wide + 7));
    EXPECT_EQ(animation->GetTexture(), wide);
    EXPECT_FALSE(animation->Changed);
}

} // namespace
} // namespace scene
