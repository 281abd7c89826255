/*
 * Holds a picture as 8-bit RGBA pixels and offers float colours on top for drawing. Set and Get
 * convert between the two forms, Paste and BlendOver combine pictures in place, and Resized
 * returns a new one.
 */
#include "image.h"

#include <cmath>

namespace assets {

// The cast comes before the multiplication so that the pixel count is computed in size_t and not
// in int.
Image::Image(int width, int height, Pixel fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

void Image::Set(int x, int y, Colour c, float alpha) {
    At(x, y) = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(alpha)};
}

// Alpha is left out of the result; callers that need it, such as BlendOver, read it through At.
Colour Image::Get(int x, int y) const {
    const Pixel& p = At(x, y);
    return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f};
}

// Replaces the target's pixels including alpha. Parts that fall outside are clipped, so x and y
// may be negative.
void Image::Paste(const Image& source, int x, int y) {
    for (int sy = 0; sy < source.Height(); ++sy)
        for (int sx = 0; sx < source.Width(); ++sx) {
            int tx = x + sx, ty = y + sy;
            if (tx >= 0 && ty >= 0 && tx < width_ && ty < height_)
                At(tx, ty) = source.At(sx, sy);
        }
}

void Image::BlendOver(const Image& source, int x, int y) {
    for (int sy = 0; sy < source.Height(); ++sy)
        for (int sx = 0; sx < source.Width(); ++sx) {
            int tx = x + sx, ty = y + sy;
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_)
                continue;
            const Pixel& s = source.At(sx, sy);
            float a = s.a / 255.0f;
            Colour c = Mix(Get(tx, ty), source.Get(sx, sy), a);
            // Standard coverage: half over half gives 0.5 + 0.5 * 0.5 = 0.75. It must be computed
            // before Set overwrites the target's alpha.
            float outAlpha = a + At(tx, ty).a / 255.0f * (1 - a);
            Set(tx, ty, c, outAlpha);
        }
}

Image Image::Resized(int width, int height) const {
    Image out(width, height);
    // An empty source has nothing to sample, so the result keeps its initial fill at the requested
    // size.
    if (Empty())
        return out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Source footprint of the target pixel.
            float x0 = static_cast<float>(x) * width_ / width,
                  x1 = static_cast<float>(x + 1) * width_ / width;
            float y0 = static_cast<float>(y) * height_ / height,
                  y1 = static_cast<float>(y + 1) * height_ / height;
            float r = 0, g = 0, b = 0, a = 0, total = 0;
            // Bilinear sampling needs a footprint of at most one source pixel in both directions;
            // shrinking along either axis switches to area averaging.
            if (x1 - x0 <= 1 && y1 - y0 <= 1) {
                // Enlarging: bilinear between the four nearest source pixels.
                float fx = std::max(0.0f, (x0 + x1) / 2 - 0.5f), fy = std::max(0.0f, (y0 + y1) / 2 - 0.5f);
                // Subtracting 0.5 moves from pixel edges to pixel centres. Going from width 2 to
                // 4, target x = 1 covers 0.5 to 1, so fx is 0.25: three quarters of pixel 0 and
                // one quarter of pixel 1.
                int ix = std::min(static_cast<int>(fx), width_ - 1),
                    iy = std::min(static_cast<int>(fy), height_ - 1);
                // At the right and bottom edges the neighbour is the pixel itself, which repeats
                // the border.
                int jx = std::min(ix + 1, width_ - 1), jy = std::min(iy + 1, height_ - 1);
                float tx = fx - ix, ty = fy - iy;
                const Pixel* p[4] = {&At(ix, iy), &At(jx, iy), &At(ix, jy), &At(jx, jy)};
                float w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
                for (int i = 0; i < 4; ++i) {
                    r += p[i]->r * w[i];
                    g += p[i]->g * w[i];
                    b += p[i]->b * w[i];
                    a += p[i]->a * w[i];
                }
                total = 1;
            } else {
                for (int sy = static_cast<int>(y0); sy < std::min(height_, static_cast<int>(std::ceil(y1)));
                     ++sy)
                    for (int sx = static_cast<int>(x0);
                         sx < std::min(width_, static_cast<int>(std::ceil(x1))); ++sx) {
                        // The overlap of source pixel and footprint. Going from width 3 to 2, the
                        // first target pixel covers 0 to 1.5 and weighs its pixels 1 and 0.5.
                        float wx = std::min(x1, sx + 1.0f) - std::max(x0, static_cast<float>(sx));
                        float wy = std::min(y1, sy + 1.0f) - std::max(y0, static_cast<float>(sy));
                        float w = wx * wy;
                        const Pixel& p = At(sx, sy);
                        r += p.r * w;
                        g += p.g * w;
                        b += p.b * w;
                        a += p.a * w;
                        total += w;
                    }
            }
            // Dividing by the total weight keeps brightness constant, and adding 0.5 makes the
            // cast round to nearest.
            out.At(x, y) = {static_cast<uint8_t>(r / total + 0.5f), static_cast<uint8_t>(g / total + 0.5f),
                            static_cast<uint8_t>(b / total + 0.5f), static_cast<uint8_t>(a / total + 0.5f)};
        }
    return out;
}

} // namespace assets
