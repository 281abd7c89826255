// A sprite and a screen text drawn over a frame on the headless GL device, read back.
#include "screen_fakes.h"

#include "d3d/gl_device.h"
#include "d3d/gl_direct3d.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>

namespace engine {
namespace {

using namespace d3d;

class ScreenGLTest : public ::testing::Test {
protected:
    // The canvas paints text with Qt's fonts, which need the GUI application.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "engine_gl_test";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
    }
    ScreenGLTest() {
        SceneFactories() = {};
        SceneFactories().Animation = [](int32_t texture, int16_t, int16_t columns, int16_t rows) {
            return std::make_unique<testing::FakeAnimation>(texture, columns, rows);
        };
        InstallHeadlessGLBackend();
        engine = std::make_unique<TEngine>();
        Engine = engine.get();
        engine->ClearColour = 0xFF203040;
        engine->InitDevice(nullptr);
    }
    ~ScreenGLTest() override {
        engine.reset();
        Engine = nullptr;
        SceneFactories() = {};
        InstallDirect3DBackend({});
    }
    std::unique_ptr<TEngine> engine;
};

TEST_F(ScreenGLTest, ASpriteAndAScreenTextShowOverTheFrame) {
    ASSERT_TRUE(engine->DeviceReady);
    vcl::TBitmap red(32, 32);
    red.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    red.Canvas()->Brush()->SetColor(0x0000FF);
    red.Canvas()->FillRect({0, 0, 32, 32});
    // Half transparent, twice its size: 64 x 64 pixels from (200, 100) scaled, so (400, 200).
    ASSERT_GE(engine->CreateSpriteFromGraphic(&red, {200, 100}, {2, 2}, 5, 0x80FFFFFF), 0);
    const int32_t text = engine->CreateScreenText("Arial", "Check!", 40, 0x00FFFF, {400, 420}, 2, -1, 1, 1.0f,
                                                  0, nullptr, 0x000080, false);
    ASSERT_GE(text, 0);
    ASSERT_EQ(engine->Render(), S_OK);

    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;
    ASSERT_EQ(static_cast<TGLDevice*>(engine->Device)->ReadPixels(nullptr, pixels, width, height), S_OK);
    if (const char* folder = std::getenv("ENGINE_SCREENSHOT_DIR"))
        QImage(reinterpret_cast<const uchar*>(pixels.data()), int(width), int(height), QImage::Format_ARGB32)
            .save(QString(folder) + "/engine_screen_sprites.png");
    const auto at = [&](UINT x, UINT y) { return pixels[y * width + x] & 0xFFFFFF; };

    // Half red over the clear colour inside the sprite, the clear colour just outside.
    const uint32_t inside = at(430, 230);
    EXPECT_NEAR(int(inside >> 16 & 0xFF), (0xFF + 0x20) / 2, 3);
    EXPECT_NEAR(int(inside & 0xFF), 0x40 / 2, 3);
    EXPECT_EQ(at(470, 230), 0x203040u);
    EXPECT_EQ(at(430, 270), 0x203040u);

    // The text: yellow letters and their dark red outline around (400, 420), nothing else
    // of the clear colour's surroundings changed far from it.
    int yellow = 0, outline = 0;
    for (UINT y = 380; y < 460; ++y)
        for (UINT x = 300; x < 500; ++x) {
            // The text bitmap has 16 bits per pixel: channels land within a few steps.
            const int r = int(at(x, y) >> 16 & 0xFF), g = int(at(x, y) >> 8 & 0xFF), b = int(at(x, y) & 0xFF);
            yellow += r > 0xE8 && g > 0xE8 && b < 0x18;
            outline += r > 0x70 && r < 0x90 && g < 0x10 && b < 0x10;
        }
    EXPECT_GT(yellow, 100);
    EXPECT_GT(outline, 20);
    EXPECT_EQ(at(400, 520), 0x203040u);
    EXPECT_EQ(at(150, 420), 0x203040u);
}

} // namespace
} // namespace engine
