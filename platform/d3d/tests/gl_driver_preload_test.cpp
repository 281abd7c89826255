// The GL driver loaded on its worker thread while the main thread makes a context and draws
// (under ThreadSanitizer, the hand-over of the loaded libraries is checked too).
#include "d3d/gl_driver_preload.h"
#include "gl_fixture.h"

namespace d3d {
namespace {

// Starts the loading before the fixture makes its device, as the program does before its
// render window; the second call must not start another.
struct TDriverLoadingAhead {
    TDriverLoadingAhead() {
        PreloadGLDriver();
        PreloadGLDriver();
    }
};

class GLDriverPreloadTest : private TDriverLoadingAhead, public GLDeviceTest {};

TEST_F(GLDriverPreloadTest, ADeviceMadeWhileTheDriverLoadsDraws) {
    ASSERT_NE(device, nullptr);
    ClearTo(0xFF3366CC);
    device->BeginScene();
    DrawScreenRect(16, 16, 48, 48, 0xFF00FF00);
    device->EndScene();
    EXPECT_TRUE(SameColour(Pixel(kCentre, kCentre), 0xFF00FF00));
    EXPECT_TRUE(SameColour(Pixel(2, 2), 0xFF3366CC));
}

} // namespace
} // namespace d3d
