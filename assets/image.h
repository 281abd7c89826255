// Pictures in memory while the generator draws them: 8-bit RGBA pixels, row 0 at the top,
// plus the colour arithmetic the procedural looks share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace assets {

// A colour with float channels in 0..1 (values outside are clamped when stored).
struct Colour {
    float r = 0, g = 0, b = 0;
};

inline Colour operator+(Colour a, Colour b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Colour operator-(Colour a, Colour b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b};
}
inline Colour operator*(Colour a, float s) {
    return {a.r * s, a.g * s, a.b * s};
}
inline Colour operator*(Colour a, Colour b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}

// Linear blend: t = 0 gives a, t = 1 gives b.
inline Colour Mix(Colour a, Colour b, float t) {
    return a + (b - a) * t;
}

// A colour from 0xRRGGBB.
constexpr Colour Hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f};
}

inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float SmoothStep(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline uint8_t ToByte(float v) {
    return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f);
}

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Pixel&) const = default;
};

class Image {
public:
    Image() = default;
    // A picture of the given size, every pixel set to fill.
    Image(int width, int height, Pixel fill = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return pixels_.empty(); }

    Pixel& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Pixel& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    // Stores a colour (and alpha) at (x, y).
    void Set(int x, int y, Colour c, float alpha = 1.0f);
    Colour Get(int x, int y) const;

    // Copies source into this picture with its top-left corner at (x, y); pixels that fall
    // outside are dropped.
    void Paste(const Image& source, int x, int y);
    // Blends source over this picture using the source's alpha.
    void BlendOver(const Image& source, int x, int y);

    // A copy scaled to the new size by box filtering (down) or bilinear sampling (up).
    Image Resized(int width, int height) const;

    // Sets every pixel's alpha to opaque.
    void MakeOpaque() {
        for (Pixel& p : pixels_)
            p.a = 255;
    }

    const std::vector<Pixel>& Pixels() const { return pixels_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
};

// Fills every pixel of a new picture with shade(u, v), u and v in 0..1 at pixel centres.
template <typename Shade> Image Render(int width, int height, Shade shade) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Set(x, y, shade((x + 0.5f) / width, (y + 0.5f) / height));
    return image;
}

// A height field of floats, the source of normal maps and terrain pictures.
struct HeightField {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    HeightField(int w, int h) : width(w), height(h), values(static_cast<size_t>(w) * h) {}
    float& At(int x, int y) { return values[static_cast<size_t>(y) * width + x]; }
    float At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
    // Wraps x and y around the edges, for tileable fields.
    float Wrapped(int x, int y) const {
        return At(((x % width) + width) % width, ((y % height) + height) % height);
    }
};

} // namespace assets
