// What the tests of screen sprites, texts and their factories share: an engine on the null
// device with a fake clock, an animation class that takes its frame size from the engine
// texture, and a text painter whose line extents the test chooses and whose letters are
// solid blocks of the font colour.
#pragma once

#include "engine/engine.h"
#include "engine/text_bitmap.h"

#include "d3d/direct3d_create.h"
#include "d3d/null_device.h"
#include "vcl/bitmap.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::testing {

struct FakeAnimation : TAnimation {
    FakeAnimation(int32_t texture, int16_t columns, int16_t rows) : columns_(columns), rows_(rows) {
        TextureIndex = texture;
        UpdateFrameSize();
    }
    void GetFrameRect(d3d::RECT& R) override { R = {0, 0, FrameWidth, FrameHeight}; }
    int32_t GetTexture() override { return TextureIndex; }
    void SetPlayMode(uint8_t) override {}
    void SetSpeed(int8_t) override {}
    bool SetTexture(int16_t Index) override { return TextureIndex = Index, false; }
    void Update() override { ++Updates; }
    void UpdateFrameSize() override {
        const TTexture* texture = Engine ? Engine->Textures[TextureIndex] : nullptr;
        TextureWidth = texture ? int32_t(texture->ImageInfo.Width) : 0;
        TextureHeight = texture ? int32_t(texture->ImageInfo.Height) : 0;
        FrameWidth = columns_ ? TextureWidth / columns_ : 0;
        FrameHeight = rows_ ? TextureHeight / rows_ : 0;
    }
    int Updates = 0;

private:
    int16_t columns_, rows_;
};

// One painted line: where, what, in which colour.
struct TPaintedLine {
    int32_t X, Y;
    std::string Text;
    vcl::TColor Colour;
};

class BlockPainter : public TTextPainter {
public:
    vcl::TSize Measure(vcl::TCanvas&, const std::string& Line) override {
        const auto found = Extents.find(Line);
        return found != Extents.end() ? found->second : vcl::TSize{int32_t(Line.size()) * 10, 14};
    }
    void Paint(vcl::TCanvas& Canvas, int32_t X, int32_t Y, const std::string& Line) override {
        const vcl::TSize size = Measure(Canvas, Line);
        Painted.push_back({X, Y, Line, Canvas.Font()->Color()});
        const vcl::TColor brush = Canvas.Brush()->Color();
        Canvas.Brush()->SetColor(Canvas.Font()->Color());
        Canvas.FillRect({X, Y, X + size.cx, Y + size.cy});
        Canvas.Brush()->SetColor(brush);
    }
    std::map<std::string, vcl::TSize> Extents;
    std::vector<TPaintedLine> Painted;
};

class ScreenTest : public ::testing::Test {
protected:
    ScreenTest() {
        SceneFactories() = {};
        SceneFactories().Animation = [](int32_t texture, int16_t, int16_t columns, int16_t rows) {
            return std::make_unique<FakeAnimation>(texture, columns, rows);
        };
        SetTextPainter(&painter);
        d3d::InstallNullBackend(config);
        engine = std::make_unique<TEngine>(TTickSource{[this] { return now; }, 1000});
        Engine = engine.get();
        engine->InitDevice(nullptr);
        EXPECT_TRUE(engine->DeviceReady);
    }
    ~ScreenTest() override {
        engine.reset();
        SetTextPainter(nullptr);
        SceneFactories() = {};
        d3d::InstallDirect3DBackend({});
    }

    // An engine texture of a plain picture W x H.
    int32_t Texture(int32_t w, int32_t h, const std::string& name) {
        vcl::TBitmap bitmap(w, h);
        bitmap.SetPixelFormat(vcl::TPixelFormat::pf24bit);
        return engine->GetTextureFromBitmap(&bitmap, name, false, 0, false, 0, -1);
    }
    // Moves the clock and the frame time on by Seconds and updates the sprite.
    void Step(TD3DSprite& sprite, double seconds) {
        now += int64_t(seconds * 1000);
        engine->FrameTime = float(seconds);
        sprite.Update();
    }
    d3d::TNullDevice& Device() { return *static_cast<d3d::TNullDevice*>(engine->Device); }

    d3d::TAdapterConfig config;
    BlockPainter painter;
    int64_t now = 1000;
    std::unique_ptr<TEngine> engine;
};

} // namespace engine::testing
