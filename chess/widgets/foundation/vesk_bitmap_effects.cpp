/*
 * Changes or combines the colour bytes of 24- and 32-bit bitmaps directly in their scan lines. The
 * single-source routines hand a small piece of work to RunOnPixels, which settles the format,
 * clips the rectangle and signals the change; gray, invert and brightness reach it through
 * EachColourPixel, the flips call it themselves. AlphaBlendBitmaps has three bitmaps to align, so
 * it does its own format checks and calls Clip directly. Pixel pointers are taken only after
 * formats are settled and starts are clipped, and nothing is kept between calls but the gray
 * weight tables.
 */
#include "vesk_bitmap_effects.h"

#include "vcl/rounding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace widgets {

namespace {

// One bitmap's share of a routine: where its rectangle starts and how large the bitmap is.
struct Place {
    vcl::TBitmap* bitmap;
    vcl::TPoint start;
};

// The rows and columns every bitmap of a routine can give: a start left of or above a
// bitmap moves every start on, and the size ends at the nearest right and bottom edge.
struct Span {
    int32_t width = 0;
    int32_t height = 0;
};

// Moves the starts in place and returns the common size. For a width of 10 with the source
// starting at -2 and the target at 5, the starts become 0 and 7 and the width 8; a target 12 wide
// then cuts it to 5.
Span Clip(std::initializer_list<Place*> Places, int32_t Width, int32_t Height) {
    for (Place* p : Places) {
        const int32_t dx = std::max(0, -p->start.X);
        const int32_t dy = std::max(0, -p->start.Y);
        // All starts move together, so the pixels that belonged to each other still do. Starts
        // only ever grow here, so one that was already inside the left and top edges cannot fall
        // out again.
        for (Place* q : Places) {
            q->start.X += dx;
            q->start.Y += dy;
        }
        Width -= dx;
        Height -= dy;
    }
    // Needs the final starts, so it cannot be merged into the loop above.
    for (Place* p : Places) {
        Width = std::min(Width, p->bitmap->Width() - p->start.X);
        Height = std::min(Height, p->bitmap->Height() - p->start.Y);
    }
    // A rectangle wholly outside a bitmap gives a negative size, which becomes 0 so that callers
    // can loop or test without a special case.
    return {std::max(0, Width), std::max(0, Height)};
}

// The frame the five single-source routines share. Work (Source, Target, Bytes, Span, the
// source's and the target's start) does the pixels.
template <typename Work>
void RunOnPixels(vcl::TBitmap* Source, const vcl::TRect& SourceRect, vcl::TBitmap* Target,
                 vcl::TPoint TargetPos, Work work) {
    int32_t bytes = 0;
    if (!BytesPerPixel(Source, bytes)) {
        // This takes over the whole source bitmap; SourceRect and TargetPos play no part on this
        // path.
        Target->Assign(Source);
        return;
    }
    // Both bitmaps must have the same pixel size, because work gets a single byte count for the
    // two. When source and target are one bitmap, nothing is converted.
    if (Target->PixelFormat() != Source->PixelFormat())
        Target->SetPixelFormat(Source->PixelFormat());
    Place source{Source, SourceRect.TopLeft()};
    Place target{Target, TargetPos};
    const Span span = Clip({&source, &target}, SourceRect.Width(), SourceRect.Height());
    if (span.width == 0 || span.height == 0)
        return;
    work(bytes, span, source.start, target.start);
    Target->Changed();
}

uint8_t* PixelAt(vcl::TBitmap* Bitmap, int32_t Bytes, int32_t X, int32_t Y) {
    // The offset is computed in pointer width, and the row address comes from ScanLine each time,
    // so no assumption is made about how rows follow each other in memory.
    return Bitmap->ScanLine(Y) + static_cast<ptrdiff_t>(X) * Bytes;
}

// Runs Op (source colour bytes, target colour bytes) on every pixel pair, row by row.
template <typename Op>
void EachColourPixel(vcl::TBitmap* Source, const vcl::TRect& SourceRect, vcl::TBitmap* Target,
                     vcl::TPoint TargetPos, Op op) {
    RunOnPixels(Source, SourceRect, Target, TargetPos,
                [&](int32_t bytes, Span span, vcl::TPoint s, vcl::TPoint t) {
                    for (int32_t r = 0; r < span.height; ++r) {
                        const uint8_t* in = PixelAt(Source, bytes, s.X, s.Y + r);
                        uint8_t* out = PixelAt(Target, bytes, t.X, t.Y + r);
                        for (int32_t c = 0; c < span.width; ++c, in += bytes, out += bytes)
                            op(in, out);
                    }
                });
}

// Precomputes the rounded product for each byte value, so that the pixel loop needs only lookups.
std::array<uint8_t, 256> WeightTable(double Weight) {
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<uint8_t>(vcl::Round(v * Weight));
    return table;
}

} // namespace

bool BytesPerPixel(vcl::TBitmap* Bitmap, int32_t& Count) {
    switch (Bitmap->PixelFormat()) {
    case vcl::TPixelFormat::pf24bit:
        Count = 3;
        break;
    case vcl::TPixelFormat::pf32bit:
        Count = 4;
        break;
    default:
        Count = 0;
    }
    return Count != 0;
}

uint8_t ClampByte(int32_t Value) {
    return static_cast<uint8_t>(std::clamp(Value, 0, 255));
}

bool CheckPixelFormat(vcl::TBitmap* Bitmap, const std::string& Name) {
    int32_t bytes = 0;
    if (!BytesPerPixel(Bitmap, bytes))
        throw EVeskWrongPixelFormat("Wrong PixelFormat in " + Name + " bitmap!");
    return true;
}

void GrayscaleBitmap(vcl::TBitmap* Source, const vcl::TRect& SourceRect, vcl::TBitmap* Target,
                     vcl::TPoint TargetPos) {
    // Scan lines hold blue, green, red.
    static const auto blue = WeightTable(0.11);
    // Each static table is built once, on the first call. Their largest entries are 28, 150 and at
    // most 77, so the sum never exceeds 255 and fits a byte.
    static const auto green = WeightTable(0.59);
    static const auto red = WeightTable(0.3);
    EachColourPixel(Source, SourceRect, Target, TargetPos, [](const uint8_t* in, uint8_t* out) {
        // Blue 100, green 200 and red 50 give 11 + 118 + 15 = 144. The sum is complete before the
        // first write, which matters when in and out are the same pixel.
        const uint8_t gray = static_cast<uint8_t>(blue[in[0]] + green[in[1]] + red[in[2]]);
        out[0] = out[1] = out[2] = gray;
    });
}

void InvertBitmap(vcl::TBitmap* Source, const vcl::TRect& SourceRect, vcl::TBitmap* Target,
                  vcl::TPoint TargetPos) {
    // A fourth byte is not copied either: in a separate 32-bit target it keeps the target's own
    // value.
    EachColourPixel(Source, SourceRect, Target, TargetPos, [](const uint8_t* in, uint8_t* out) {
        for (int i = 0; i < 3; ++i)
            out[i] = static_cast<uint8_t>(255 - in[i]);
    });
}

void BrightenBitmap(vcl::TBitmap* Source, const vcl::TRect& SourceRect, vcl::TBitmap* Target,
                    vcl::TPoint TargetPos, int16_t Amount) {
    // The sum is formed as an int and then clamped, so 200 + 100 gives 255 and 20 - 50 gives 0
    // instead of wrapping round.
    EachColourPixel(Source, SourceRect, Target, TargetPos, [Amount](const uint8_t* in, uint8_t* out) {
        for (int i = 0; i < 3; ++i)
            out[i] = ClampByte(in[i] + Amount);
    });
}

void FlipBitmapVertical(vcl::TBitmap* Source, const vcl::TRect& SourceRect, vcl::TBitmap* Target,
                        vcl::TPoint TargetPos) {
    RunOnPixels(
        Source, SourceRect, Target, TargetPos, [&](int32_t bytes, Span span, vcl::TPoint s, vcl::TPoint t) {
            const size_t rowBytes = static_cast<size_t>(span.width) * bytes;
            std::vector<uint8_t> upper(rowBytes), lower(rowBytes);
            // Both rows are read before either is written, so the flip works in place.
            for (int32_t k = 0; k <= (span.height - 1) / 2; ++k) {
                std::memcpy(upper.data(), PixelAt(Source, bytes, s.X, s.Y + k), rowBytes);
                std::memcpy(lower.data(), PixelAt(Source, bytes, s.X, s.Y + span.height - 1 - k), rowBytes);
                std::memcpy(PixelAt(Target, bytes, t.X, t.Y + span.height - 1 - k), upper.data(), rowBytes);
                std::memcpy(PixelAt(Target, bytes, t.X, t.Y + k), lower.data(), rowBytes);
            }
        });
}

void FlipBitmapHorizontal(vcl::TBitmap* Source, const vcl::TRect& SourceRect, vcl::TBitmap* Target,
                          vcl::TPoint TargetPos) {
    RunOnPixels(Source, SourceRect, Target, TargetPos,
                [&](int32_t bytes, Span span, vcl::TPoint s, vcl::TPoint t) {
                    // Room for one pixel of the larger format. Both pixels of a pair are saved
                    // before either is written, so the swap also works when in and out are the
                    // same row.
                    uint8_t left[4], right[4];
                    for (int32_t r = 0; r < span.height; ++r) {
                        const uint8_t* in = PixelAt(Source, bytes, s.X, s.Y + r);
                        uint8_t* out = PixelAt(Target, bytes, t.X, t.Y + r);
                        for (int32_t k = 0; k < span.width / 2; ++k) {
                            const int32_t mirror = span.width - 1 - k;
                            std::memcpy(left, in + k * bytes, bytes);
                            std::memcpy(right, in + mirror * bytes, bytes);
                            std::memcpy(out + mirror * bytes, left, bytes);
                            std::memcpy(out + k * bytes, right, bytes);
                        }
                    }
                });
}

void AlphaBlendBitmaps(vcl::TBitmap* Source1, vcl::TBitmap* Source2, const vcl::TRect& Rect1,
                       vcl::TPoint Pos2, vcl::TBitmap* Target, float Strength, vcl::TPoint TargetPos) {
    CheckPixelFormat(Source1, "Source 1");
    CheckPixelFormat(Source2, "Source 2");
    CheckPixelFormat(Target, "Target");
    // Source 2 is read with Source 1's pixel size, so a copy in that format stands in for it.
    std::unique_ptr<vcl::TBitmap> converted;
    // The copy is made before Target is converted below, so the caller's Source2 keeps its format
    // unless it is the target itself.
    if (Source2->PixelFormat() != Source1->PixelFormat()) {
        converted = std::make_unique<vcl::TBitmap>();
        converted->Assign(Source2);
        converted->SetPixelFormat(Source1->PixelFormat());
        Source2 = converted.get();
    }
    if (Target->PixelFormat() != Source1->PixelFormat())
        Target->SetPixelFormat(Source1->PixelFormat());
    int32_t bytes = 0;
    BytesPerPixel(Source1, bytes);

    // Holds the rounded share for every possible difference of two bytes, shifted by 255 so that
    // -255 lands on index 0.
    std::array<int32_t, 511> table{};
    for (int d = -255; d <= 255; ++d)
        table[d + 255] = static_cast<int32_t>(vcl::Round(d * static_cast<double>(Strength)));

    Place first{Source1, Rect1.TopLeft()};
    Place second{Source2, Pos2};
    Place target{Target, TargetPos};
    const Span span = Clip({&first, &second, &target}, Rect1.Width(), Rect1.Height());
    for (int32_t r = 0; r < span.height; ++r) {
        const uint8_t* a = PixelAt(Source1, bytes, first.start.X, first.start.Y + r);
        const uint8_t* b = PixelAt(Source2, bytes, second.start.X, second.start.Y + r);
        uint8_t* out = PixelAt(Target, bytes, target.start.X, target.start.Y + r);
        // For a = 200, b = 100 and strength 0.25, index 355 holds 25 and the result is 125. With a
        // strength from 0 to 1 the result lies between a and b, so the cast to a byte loses
        // nothing.
        for (int32_t c = 0; c < span.width; ++c, a += bytes, b += bytes, out += bytes)
            for (int i = 0; i < 3; ++i)
                out[i] = static_cast<uint8_t>(b[i] + table[a[i] - b[i] + 255]);
    }
    if (span.width > 0 && span.height > 0)
        Target->Changed();
}

} // namespace widgets
