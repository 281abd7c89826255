// An MD2 figure drawn by the engine on headless GL: a blended frame lies between its two
// keyframes on screen.
#include "engine_testing/engine_gl_readback.h"
#include "scene/models/md2_object.h"
#include "scene_testing/md2_gl_engine.h"

#include <gtest/gtest.h>

#include <QImage>

namespace scene {
namespace {

using namespace d3d;

// The mean column of the non-background pixels of row y; -1 when there are none.
double MeanColumn(const std::vector<uint32_t>& pixels, UINT width, UINT y, uint32_t background) {
    double sum = 0;
    int count = 0;
    // The mask drops the alpha byte, so a pixel is matched by its colour alone; the background
    // passed in must have a zero top byte.
    for (UINT x = 0; x < width; ++x)
        if ((pixels[y * width + x] & 0xFFFFFF) != background)
            sum += x, ++count;
    return count ? sum / count : -1;
}

// The quad is one unit wide, since its x is scaled by 0.5, and its keyframes lie two units apart,
// so they do not overlap on screen. Placed at x = -1.5, the figure spans -1.5 to -0.5 in the first
// frame, -0.5 to 0.5 half way and 0.5 to 1.5 in the second.
TEST(Md2GL, ABlendedFrameLiesBetweenItsKeyframes) {
    testing::Md2Spec spec;
    for (float x : {0.0f, 2.0f})
        spec.Frames.push_back(
            testing::Md2Frame{{0.5f, 1, 1}, {x, 0, 0}, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}}});
    spec.Lists.push_back(testing::Strip({0, 1, 2, 3}));
    {
        testing::GLSceneEngine scene("quad.md2", spec);
        engine::TEngine& engine = *scene.engine;
        ASSERT_TRUE(engine.DeviceReady);
        const int32_t index =
            engine.CreateMD2Object("quad.md2", "", D3DXVECTOR3(-1.5f, 0, 20), D3DXVECTOR3(0, 0, 0), 1, 0);
        ASSERT_GE(index, 0);
        auto& figure = *static_cast<TD3DMD2*>(engine.MD2Objects[index]);
        figure.Lighting = false; // white vertices, whatever the lights
        double columns[3];
        const float positions[3] = {0, 0.5f, 1};
        for (int i = 0; i < 3; ++i) {
            // Speed 0 keeps the figure from moving on while it is drawn. The position is set
            // afterwards because SetAnimation puts the figure at a start of its own.
            figure.SetAnimation(MD2_HOLD, -1, 0, 1, 0);
            figure.FramePosition = positions[i];
            ASSERT_EQ(engine.Render(), S_OK);
            std::vector<uint32_t> pixels;
            UINT width = 0, height = 0;
            ASSERT_TRUE(engine::testing::ReadBackBuffer(engine, pixels, width, height));
            // Rows count downwards and the quad stands from y = 0 up, so a row 20 above the middle
            // crosses it.
            columns[i] = MeanColumn(pixels, width, height / 2 - 20, 0x336699);
            EXPECT_EQ(pixels[(height / 2 - 20) * width + UINT(columns[i])] & 0xFFFFFF, 0xFFFFFFu);
            if (const char* shots = std::getenv("ENGINE_SCREENSHOT_DIR"))
                QImage(reinterpret_cast<const uchar*>(pixels.data()), int(width), int(height),
                       QImage::Format_ARGB32)
                    .save(QString(shots) + "/md2_frame_" + QString::number(i) + ".png");
        }
        ASSERT_GT(columns[0], 0) << "the figure is seen";
        EXPECT_GT(columns[2], columns[0] + 50) << "the second keyframe lies further right";
        // The poses lie at one depth, where perspective keeps distances in proportion, so the
        // half-way pose is centred between the other two.
        EXPECT_NEAR(columns[1], (columns[0] + columns[2]) / 2, 2);
    }
}

} // namespace
} // namespace scene
