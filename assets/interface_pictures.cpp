/*
 * Computes the interface pictures pixel by pixel from distances, coverage values and polygon
 * shapes. Small helpers turn a coverage function into a transparent layer; most builders stack
 * such layers with BlendOver, later ones on top, and then flatten the result onto a background or
 * the key colour. The board frame and the splash start from a painted surface instead and draw on
 * it directly. The cursors come from polygons on a 32-unit square, whose pixels are finally packed
 * into a cursor file.
 */
#include "interface_pictures.h"

#include "chess_pieces.h"
#include "files.h"
#include "noise.h"
#include "stroke_font.h"
#include "surfaces.h"
#include "vector_shapes.h"

#include <cmath>
#include <string>

namespace assets {

namespace {

// Draws a character onto the picture in the colour, blending by its coverage; the box of
// the character is centred on (cx, cy).
void DrawCharacter(Image& image, char c, float cx, float cy, float height, float strokeWidth, Colour colour) {
    const float width = height * 10 / 14.5f;
    const float left = cx - width / 2, top = cy - height / 2;
    // The loop covers the box plus a full stroke width around it, clipped to the picture, so At
    // and Get stay in range even when a character sticks out over the edge.
    const int x0 = std::max(0, static_cast<int>(left - strokeWidth)),
              x1 = std::min(image.Width(), static_cast<int>(left + width + strokeWidth + 1));
    const int y0 = std::max(0, static_cast<int>(top - strokeWidth)),
              y1 = std::min(image.Height(), static_cast<int>(top + height + strokeWidth + 1));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float d = DistanceToGlyph(c, left, top, height, x + 0.5f, y + 0.5f);
            // Taking the larger of coverage and present alpha below keeps an opaque picture
            // opaque, while on a transparent one the character brings its own alpha.
            float cover = LineCoverage(d, strokeWidth / 2);
            if (cover > 0)
                image.Set(x, y, Mix(image.Get(x, y), colour, cover),
                          std::max(cover, image.At(x, y).a / 255.0f));
        }
}

// Fills a picture with straight alpha from a coverage function of the pixel centre.
template <typename Cover> Image Icon(int size, Colour colour, Cover cover) {
    // Pixels without coverage stay transparent. The others store the colour at full strength with
    // the coverage in alpha alone, so BlendOver can mix the soft edge with what lies below.
    Image image(size, size, Pixel{0, 0, 0, 0});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float c = cover(x + 0.5f, y + 0.5f);
            if (c > 0)
                image.Set(x, y, colour, c);
        }
    return image;
}

Image Line(int size, const std::vector<Polyline>& lines, float width, Colour colour) {
    return Icon(size, colour,
                [&](float x, float y) { return LineCoverage(DistanceToLines(lines, x, y), width / 2); });
}

// The edge fades over one pixel around the radius: with r = 10, a distance of 9.5 gives full
// coverage, 10 gives 0.5 and 10.5 gives none.
Image Disc(int size, float cx, float cy, float r, Colour colour) {
    return Icon(size, colour,
                [&](float x, float y) { return Clamp01(r - std::hypot(x - cx, y - cy) + 0.5f); });
}

Image FlatOn(const Image& picture, Pixel background) {
    Image out(picture.Width(), picture.Height(), background);
    out.BlendOver(picture, 0, 0);
    out.MakeOpaque();
    return out;
}

// The sixteen colours of the classic palette.
constexpr uint32_t kStandardColours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                           0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                           0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Every pixel becomes the nearest of the sixteen classic colours.
void SnapToStandardColours(Image& image) {
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            Pixel& p = image.At(x, y);
            uint32_t best = 0;
            // Larger than the greatest possible distance, 3 * 255 * 255 = 195075, so the first
            // palette entry is accepted. The comparison is strict, so a tie stays with the earlier
            // entry.
            int bestDistance = 1 << 30;
            for (uint32_t c : kStandardColours) {
                const int dr = p.r - static_cast<int>(c >> 16), dg = p.g - static_cast<int>((c >> 8) & 0xFF),
                          db = p.b - static_cast<int>(c & 0xFF);
                const int distance = dr * dr + dg * dg + db * db;
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = c;
                }
            }
            p = Pixel{static_cast<uint8_t>(best >> 16), static_cast<uint8_t>((best >> 8) & 0xFF),
                      static_cast<uint8_t>(best & 0xFF), 255};
        }
}

} // namespace

Image CoordinateLetter(char c, int size) {
    Image image(size, size, Pixel{0, 0, 0, 255});
    DrawCharacter(image, c, size / 2.0f, size / 2.0f, size * 0.72f, size * 0.12f, Colour{1, 1, 1});
    image.MakeOpaque();
    return image;
}

Image BoardFrame(int variant, int width, int height) {
    const bool ranks = variant == 0 || variant == 2;
    const bool whiteBelow = variant < 2;
    const Recipe wood{Look::Wood, 0x5A3418, 0x2A160A, 9};
    Image image(width, height);
    // The grain runs along the frame, at the scale of a 256-pixel tile of the wood.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float along = (ranks ? y : x) + 0.5f, across = (ranks ? x : y) + 0.5f;
            // The fraction makes the wood repeat after 256 pixels along the frame: along = 300.5
            // gives u = 0.17.
            float u = along / 256 - std::floor(along / 256), v = across / 256;
            image.Set(x, y, Surface(wood, u, v, 0x51).colour);
        }
    const float frame = ranks ? static_cast<float>(width) : static_cast<float>(height);
    // An upright side includes two corners as high as the frame is thick, which come off before
    // dividing by 8: 20 by 400 pixels gives squares of 45 and the first character at y = 42.5. The
    // lower side spans exactly eight squares.
    const float square = ranks ? (height - 2 * frame) / 8 : width / 8.0f;
    for (int i = 0; i < 8; ++i) {
        // i counts from the top or from the left. With white below, the ranks go from '8' down to
        // '1' and the files from 'A' to 'H'; with black below both run the other way.
        char c = ranks ? static_cast<char>(whiteBelow ? '8' - i : '1' + i)
                       : static_cast<char>(whiteBelow ? 'A' + i : 'H' - i);
        float cx = ranks ? frame / 2 : (i + 0.5f) * square;
        float cy = ranks ? frame + (i + 0.5f) * square : frame / 2;
        // Engraved: a dark shadow below right, the light character over it.
        DrawCharacter(image, c, cx + 1, cy + 1, frame * 0.5f, frame * 0.09f, Colour{0.08f, 0.04f, 0.02f});
        DrawCharacter(image, c, cx, cy, frame * 0.5f, frame * 0.09f, Hex(0xF0DCB0));
    }
    image.MakeOpaque();
    return image;
}

Image CheckPicture(int variant, int size) {
    Image king = DrawPiece(PieceType::King, variant == 0, size);
    // A red badge with a white cross at the lower right says "check".
    const float r = size * 0.19f, cx = size - r - 1, cy = size - r - 1;
    // The centre lies r + 1 from the right and lower edges, which leaves a margin of one pixel: at
    // size 64, r is 12.16 and the centre 50.84. The disc must go in before the cross or it would
    // hide it.
    king.BlendOver(Disc(size, cx, cy, r, Hex(0xD02020)), 0, 0);
    king.BlendOver(
        Line(size, {{{cx - r * 0.5f, cy}, {cx + r * 0.5f, cy}}, {{cx, cy - r * 0.5f}, {cx, cy + r * 0.5f}}},
             size * 0.06f, Colour{1, 1, 1}),
        0, 0);
    return FlattenOnKey(king);
}

Image EngineLogo(int size) {
    Image image(size, size, Pixel{0, 0, 0, 0});
    const float c = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            // The badge has radius c - 1 with half a pixel of fade on either side. At size 64 the
            // gold ring reaches from 28.5 to 31 pixels from the centre, and the blue inside
            // darkens towards it.
            float cover = Clamp01(c - 1 - d + 0.5f);
            Colour ring = d > c - 3.5f ? Hex(0xD8B040) : Mix(Hex(0x1A3A7A), Hex(0x08142E), d / c);
            image.Set(x, y, ring, cover);
        }
    PieceStyle gold;
    gold.whiteFill = 0xF0C850;
    gold.whiteLine = 0x3A2408;
    image.BlendOver(DrawPiece(PieceType::Knight, true, static_cast<int>(size * 0.8f), gold),
                    static_cast<int>(size * 0.1f), static_cast<int>(size * 0.06f));
    return FlatOn(image, Pixel{255, 255, 255, 255});
}

Image GlyphStrip(int variant, int width, int height) {
    if (variant == 0) {
        Image dot(width, height, Pixel{255, 255, 255, 255});
        dot.BlendOver(Disc(width, width / 2.0f, height / 2.0f, width * 0.32f, Hex(0x1E6AC8)), 0, 0);
        return FlatOn(dot, Pixel{255, 255, 255, 255});
    }
    // 192, 192, 192 is itself one of the sixteen standard colours, so the snap at the end leaves
    // this background untouched.
    const Pixel background = variant == 1 ? Pixel{192, 192, 192, 255} : Pixel{128, 128, 0, 255};
    Image strip(width, height, background);
    const int cell = height;
    // The width decides the number of glyphs at a nominal 13 or 18 pixels: 104 gives 8 and 180
    // gives 10. It must hold at least one cell, as count is the next divisor. Columns left over
    // stay in the background colour on the right.
    const int count = width / (variant == 1 ? 13 : 18);
    const int cellWidth = width / count;
    for (int i = 0; i < count; ++i) {
        Image glyph(cellWidth, cell, Pixel{0, 0, 0, 0});
        const float w = static_cast<float>(cellWidth), h = static_cast<float>(cell);
        auto put = [&](const Image& part) { glyph.BlendOver(part, 0, 0); };
        // Line makes square pictures, while a cell may be taller than wide, so the drawing is done
        // here at cellWidth by cell. One call draws its lines in one thickness and colour; a later
        // call lies on top.
        auto lines = [&](std::vector<Polyline> l, float width, uint32_t colour) {
            Image part(cellWidth, cell, Pixel{0, 0, 0, 0});
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cellWidth; ++x) {
                    float cover = LineCoverage(DistanceToLines(l, x + 0.5f, y + 0.5f), width / 2);
                    if (cover > 0)
                        part.Set(x, y, Hex(colour), cover);
                }
            put(part);
        };
        if (variant == 1) {
            switch (i) {
            case 0: // ellipsis
                // A line of a single point stands for a round dot with the stroke width as its
                // diameter.
                for (float x : {w * 0.22f, w * 0.5f, w * 0.78f})
                    lines({{{x, h * 0.7f}}}, 2.2f, 0x000000);
                break;
            case 1:
                lines({{{w * 0.2f, h * 0.35f}, {w * 0.5f, h * 0.7f}, {w * 0.8f, h * 0.35f}}}, 1.6f, 0x000000);
                break;
            case 2:
                lines({{{w * 0.2f, h * 0.65f}, {w * 0.5f, h * 0.3f}, {w * 0.8f, h * 0.65f}}}, 1.6f, 0x000000);
                break;
            case 3:
                lines({{{w * 0.3f, h * 0.5f}, {w * 0.7f, h * 0.5f}},
                       {{w * 0.5f, h * 0.3f}, {w * 0.5f, h * 0.7f}}},
                      1.6f, 0x000000);
                break;
            case 4:
                lines({{{w * 0.3f, h * 0.5f}, {w * 0.7f, h * 0.5f}}}, 1.6f, 0x000000);
                break;
            case 5:
                lines({{{w * 0.25f, h * 0.25f}, {w * 0.75f, h * 0.75f}},
                       {{w * 0.75f, h * 0.25f}, {w * 0.25f, h * 0.75f}}},
                      1.6f, 0x000000);
                break;
            case 6: { // colour palette: four coloured patches
                const uint32_t colours[] = {0xE02020, 0x20A020, 0x2040E0, 0xE0C020};
                for (int k = 0; k < 4; ++k) {
                    float x = w * (k % 2 == 0 ? 0.33f : 0.67f), y = h * (k < 2 ? 0.33f : 0.67f);
                    lines({{{x, y}}}, 4.5f, colours[k]);
                }
                break;
            }
            default: { // letter A
                Image part(cellWidth, cell, Pixel{0, 0, 0, 0});
                // Black on a layer of zero pixels mixes black with black, so the letter's shape
                // lives in alpha alone. Another colour would be darkened at its soft edges.
                DrawCharacter(part, 'A', w / 2, h / 2, h * 0.78f, 2.0f, Colour{0, 0, 0});
                put(part);
            }
            }
        } else {
            const uint32_t green = 0x20A030, red = 0xD02020, blue = 0x2050D0;
            switch (i) {
            case 0: { // help: question mark
                lines({Smooth({{w * 0.32f, h * 0.33f},
                               {w * 0.5f, h * 0.18f},
                               {w * 0.68f, h * 0.33f},
                               {w * 0.5f, h * 0.5f},
                               {w * 0.5f, h * 0.62f}})},
                      2.4f, blue);
                lines({{{w * 0.5f, h * 0.8f}}}, 2.8f, blue);
                break;
            }
            case 1: // no: red slashed circle
                // The first point is repeated at the end to close the curve. In a square cell the
                // slash reaches 0.33 from the centre, just inside the circle's 0.35.
                lines({Smooth({{w * 0.5f, h * 0.15f},
                               {w * 0.85f, h * 0.5f},
                               {w * 0.5f, h * 0.85f},
                               {w * 0.15f, h * 0.5f},
                               {w * 0.5f, h * 0.15f}}),
                       {{w * 0.27f, h * 0.27f}, {w * 0.73f, h * 0.73f}}},
                      2.2f, red);
                break;
            case 2:
            case 3: // OK and yes: green tick
                lines({{{w * 0.18f, h * 0.52f}, {w * 0.42f, h * 0.76f}, {w * 0.82f, h * 0.24f}}},
                      i == 2 ? 3.0f : 2.2f, green);
                break;
            case 4: // cancel: red cross
                lines({{{w * 0.22f, h * 0.22f}, {w * 0.78f, h * 0.78f}},
                       {{w * 0.78f, h * 0.22f}, {w * 0.22f, h * 0.78f}}},
                      2.8f, red);
                break;
            case 5: // close: a door
                lines({{{w * 0.3f, h * 0.85f},
                        {w * 0.3f, h * 0.15f},
                        {w * 0.7f, h * 0.15f},
                        {w * 0.7f, h * 0.85f}}},
                      2.0f, 0x6A3A10);
                lines({{{w * 0.6f, h * 0.52f}}}, 2.2f, 0xE0C020);
                break;
            case 6: // retry: circular arrow
                lines({Smooth({{w * 0.75f, h * 0.4f},
                               {w * 0.5f, h * 0.2f},
                               {w * 0.22f, h * 0.45f},
                               {w * 0.35f, h * 0.78f},
                               {w * 0.68f, h * 0.75f}}),
                       {{w * 0.75f, h * 0.18f}, {w * 0.75f, h * 0.42f}, {w * 0.52f, h * 0.42f}}},
                      2.0f, blue);
                break;
            case 7: // all: two ticks
                lines({{{w * 0.1f, h * 0.5f}, {w * 0.3f, h * 0.72f}, {w * 0.6f, h * 0.28f}},
                       {{w * 0.4f, h * 0.55f}, {w * 0.55f, h * 0.72f}, {w * 0.9f, h * 0.28f}}},
                      2.0f, green);
                break;
            case 8: // abort: stop sign
                // One point with a stroke of 70 percent of the cell width makes the filled disc.
                // The white bar needs a later call of its own to end up above it.
                lines({{{w * 0.5f, h * 0.5f}}}, w * 0.7f, red);
                lines({{{w * 0.3f, h * 0.5f}, {w * 0.7f, h * 0.5f}}}, 2.4f, 0xFFFFFF);
                break;
            default: // ignore: arrow past a bar
                lines({{{w * 0.15f, h * 0.5f}, {w * 0.8f, h * 0.5f}},
                       {{w * 0.6f, h * 0.3f}, {w * 0.82f, h * 0.5f}, {w * 0.6f, h * 0.7f}}},
                      2.0f, 0x404040);
            }
        }
        // Glyph pixels are made opaque against the background so the mask colour stays exact.
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cellWidth; ++x) {
                // Pixels under 0.2 are skipped and keep the exact background. The factor 1.2 firms
                // up the rest: 0.2 becomes 0.24, and from 5/6 on the glyph covers fully.
                float a = glyph.At(x, y).a / 255.0f;
                if (a < 0.2f)
                    continue;
                Pixel bg = background;
                Colour under{bg.r / 255.0f, bg.g / 255.0f, bg.b / 255.0f};
                strip.Set(i * cellWidth + x, y, Mix(under, glyph.Get(x, y), std::min(1.0f, a * 1.2f)));
            }
    }
    // The symbol strip is a 16-colour picture.
    if (variant == 1)
        SnapToStandardColours(strip);
    return strip;
}

Image ListPicture(int item, int width, int height) {
    if (item == 2)
        return SurfaceTexture({Look::Leather, 0x3A2416, 0x1A0E08, 40}, width, height, 0xB2);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    Image glyph(width, height, Pixel{0, 0, 0, 0});
    // Line, Icon and Disc are called with the width as their size and give square layers, so the
    // glyph items expect a square picture.
    auto lines = [&](const std::vector<Polyline>& l, float lineWidth, uint32_t colour) {
        glyph.BlendOver(Line(width, l, lineWidth, Hex(colour)), 0, 0);
    };
    switch (item) {
    case 0:
    case 1: {
        // A monitor on its stand, the king of the side on its screen.
        Shape screen;
        screen.polygons = {Rect(2, 4, 30, 24), Rect(13, 24, 19, 28), Rect(8, 27.5f, 24, 30)};
        glyph.BlendOver(RenderShape(screen, 32, width, Hex(0x3A4A5A), Hex(0x101418), 1.5f), 0, 0);
        glyph.BlendOver(Icon(width, Hex(0x9AC8E8),
                             [&](float x, float y) {
                                 return static_cast<float>(x > w * 0.16f && x < w * 0.84f && y > h * 0.2f &&
                                                           y < h * 0.68f);
                             }),
                        0, 0);
        // Half the height lets the king fit the screen: at 32 by 32 he is 16 pixels, placed at x =
        // 8 and y = 5.
        const int king = static_cast<int>(h * 0.5f);
        glyph.BlendOver(DrawPiece(PieceType::King, item == 0, king), (width - king) / 2,
                        static_cast<int>(h * 0.18f));
        break;
    }
    case 4: { // an open book
        Shape pages;
        pages.polygons = {{{2, 8}, {15.5f, 10}, {15.5f, 28}, {2, 26}},
                          {{16.5f, 10}, {30, 8}, {30, 26}, {16.5f, 28}}};
        glyph.BlendOver(RenderShape(pages, 32, width, Hex(0xF4ECD8), Hex(0x5A3A1A), 1.4f), 0, 0);
        std::vector<Polyline> text;
        // Gives four rows at y = 13, 16, 19 and 22, with one line per page. The 0.3 lowers the end
        // near the spine, following the slant of the pages.
        for (float y = 13; y < 25; y += 3) {
            text.push_back({{w * 5 / 32, h * y / 32}, {w * 13 / 32, h * (y + 0.3f) / 32}});
            text.push_back({{w * 19 / 32, h * (y + 0.3f) / 32}, {w * 27 / 32, h * y / 32}});
        }
        lines(text, 0.9f, 0x6A6A6A);
        break;
    }
    default: // a magnifying glass
        // The handle goes in first so that the rim covers its inner end, which starts 0.28 of the
        // width from the lens centre, inside the rim's 0.3.
        lines({{{w * 0.62f, h * 0.62f}, {w * 0.88f, h * 0.88f}}}, w * 0.14f, 0x5A3A1A);
        glyph.BlendOver(Disc(width, w * 0.42f, h * 0.42f, w * 0.3f, Hex(0x303438)), 0, 0);
        glyph.BlendOver(Disc(width, w * 0.42f, h * 0.42f, w * 0.24f, Hex(0xBFE0F4)), 0, 0);
        lines({Smooth({{w * 0.28f, h * 0.4f}, {w * 0.32f, h * 0.3f}, {w * 0.4f, h * 0.26f}})}, 1.5f,
              0xFFFFFF);
    }
    return FlattenOnKey(glyph);
}

Image SplashPicture(int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float horizon = h * 0.42f;
    const Recipe maple{Look::Wood, 0xE6C898, 0xC49E6C, 5}, walnut{Look::Wood, 0x5A3822, 0x2A180C, 5};
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            Colour c = Mix(Hex(0x1A2438), Hex(0x05070C), Clamp01((horizon - fy) / horizon)); // night sky
            if (fy > horizon) {
                // The board in perspective: depth grows towards the horizon.
                const float depth = h * 0.5f / (fy - horizon);
                // Multiplying by depth makes a pixel step cover more of the board the farther away
                // it is, so the sides converge. The 4 puts the middle of the eight files at the
                // picture's centre. bz is positive, so its upper end is the one tested.
                const float bx = (fx - w / 2) * depth / (w * 0.35f) + 4, bz = depth * 2.2f;
                if (bx >= 0 && bx < 8 && bz < 8) {
                    const int file = static_cast<int>(bx), rank = static_cast<int>(bz);
                    const bool light = ((file + rank) & 1) == 1;
                    c = Surface(light ? maple : walnut, bx / 8, bz / 8, 0x5A).colour;
                } else {
                    c = Hex(0x0C0C10);
                }
                // bz = 1 would keep the colour and bz = 8 is fully dark, so the board's far edge
                // shows no border.
                c = Mix(c, Hex(0x05070C), Clamp01((bz - 1) / 7)); // fading into the dark
            }
            image.Set(x, y, c);
        }
    // Three pieces on the front rank and the name above them, with a soft shadow.
    const int big = static_cast<int>(h * 0.5f);
    image.BlendOver(DrawPiece(PieceType::Knight, false, big), static_cast<int>(w * 0.16f),
                    static_cast<int>(h * 0.44f));
    // The king is 1.15 times as big as his neighbours; subtracting half of that, 0.575 * big,
    // centres him.
    image.BlendOver(DrawPiece(PieceType::King, true, static_cast<int>(big * 1.15f)),
                    static_cast<int>(w * 0.5f - big * 0.575f), static_cast<int>(h * 0.38f));
    image.BlendOver(DrawPiece(PieceType::Queen, false, big), static_cast<int>(w * 0.84f - big),
                    static_cast<int>(h * 0.44f));
    const std::string name = "BRASTEL";
    const float letter = h * 0.16f, advance = letter * 0.78f;
    // Letters are placed by their centres, so seven letters span six advances: with w = 400 and h
    // = 300 the first sits at 87.68 and the fourth at 200. size() - 1 is unsigned, so the name
    // must not be empty.
    const float left = w / 2 - advance * (name.size() - 1) / 2;
    for (size_t i = 0; i < name.size(); ++i) {
        const float cx = left + advance * i;
        DrawCharacter(image, name[i], cx + 2, h * 0.17f + 2, letter, letter * 0.13f, Colour{0, 0, 0});
        DrawCharacter(image, name[i], cx, h * 0.17f, letter, letter * 0.13f, Hex(0xF0C860));
    }
    image.MakeOpaque();
    return image;
}

namespace {

// Corners lie on a 32-unit square that CursorPicture renders at 32 pixels, so one unit is one
// pixel. Neighbouring parts touch or overlap to read as one figure. Variants other than 1 to 3
// give the move cross.
Shape CursorShape(int variant) {
    Shape s;
    switch (variant) {
    case 1: // pointing hand, index finger up
        s.polygons = {Rect(11, 1.5f, 15.5f, 17),
                      Rect(15.5f, 10, 19, 17),
                      Rect(19, 11, 22.5f, 17),
                      Rect(22.5f, 12.5f, 25.5f, 18),
                      Rect(11, 15, 25.5f, 26),
                      Rect(13, 25, 24, 30.5f),
                      {{5, 16.5f}, {8, 15}, {12, 20}, {11, 24}}};
        break;
    case 2: // grabbing hand, fingers curled
        s.polygons = {Rect(8, 11, 12, 17),
                      Rect(12, 9.5f, 16, 16),
                      Rect(16, 9.5f, 20, 16),
                      Rect(20, 11, 24, 17),
                      Rect(8, 14, 24, 25),
                      Rect(10, 24, 22, 30),
                      {{4, 17}, {7, 15}, {10, 19}, {9, 23}}};
        break;
    case 3: // hourglass of the busy hand
        s.polygons = {Rect(7, 2, 25, 6),
                      Rect(7, 26, 25, 30),
                      {{9, 6}, {23, 6}, {17.5f, 16}, {23, 26}, {9, 26}, {14.5f, 16}}};
        break;
    default: { // move cross: four arrows
        s.polygons = {Rect(14, 6, 18, 26),
                      Rect(6, 14, 26, 18),
                      {{16, 0.5f}, {21.5f, 7}, {10.5f, 7}},
                      {{16, 31.5f}, {10.5f, 25}, {21.5f, 25}},
                      {{0.5f, 16}, {7, 10.5f}, {7, 21.5f}},
                      {{31.5f, 16}, {25, 21.5f}, {25, 10.5f}}};
    }
    }
    return s;
}

} // namespace

Image CursorPicture(int variant, int& hotX, int& hotY) {
    // The hot spot follows the shape: the index finger spans x = 11 to 15.5 and starts at y = 1.5,
    // so its tip is at 13, 2. The other shapes act from their centre. Moving the finger in
    // CursorShape means changing these numbers too.
    hotX = variant == 1 ? 13 : 16;
    hotY = variant == 1 ? 2 : 16;
    Colour fill = variant == 3 ? Hex(0xF0D890) : Colour{1, 1, 1};
    return RenderShape(CursorShape(variant), 32, 32, fill, Colour{0, 0, 0}, 1.3f);
}

Bytes CursorFile(int variant) {
    int hotX = 0, hotY = 0;
    Image picture = CursorPicture(variant, hotX, hotY);
    const int size = 32;
    // The mask has one bit per pixel, so a row takes 4 bytes, already the multiple of four that
    // bitmap rows need. That makes 128 mask bytes, 4096 colour bytes and, with the 40-byte header,
    // 4264 in all.
    const uint32_t maskBytes = size * 4, colourBytes = size * size * 4;
    const uint32_t imageBytes = 40 + colourBytes + maskBytes;
    Bytes out;
    PutU16(out, 0);
    PutU16(out, 2); // cursor
    PutU16(out, 1);
    out.push_back(size);
    out.push_back(size);
    out.push_back(0);
    out.push_back(0);
    // A cursor entry holds the hot spot in the two fields where an icon has its planes and bit
    // depth.
    PutU16(out, static_cast<uint32_t>(hotX));
    PutU16(out, static_cast<uint32_t>(hotY));
    PutU32(out, imageBytes);
    // Offset of the image: 6 bytes of file header plus 16 of this entry.
    PutU32(out, 22);
    // The image: a bitmap header with twice the height (colour rows, then the AND mask).
    PutBitmapInfoHeader(out, size, size * 2, 32, colourBytes + maskBytes);
    // Bitmap rows are stored from the bottom up. The mask loop below must use the same order, or
    // the mask would lie upside down against the colours.
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x)
            PutBgra(out, picture.At(x, y));
    for (int y = size - 1; y >= 0; --y)
        for (int byte = 0; byte < 4; ++byte) {
            // The leftmost pixel goes into the highest bit: x = 10 is bit 2 of byte 1, value 0x20.
            // Alpha 127 sets it, 128 leaves it clear.
            uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (picture.At(byte * 8 + bit, y).a < 128)
                    bits |= static_cast<uint8_t>(0x80 >> bit); // set: screen shows through
            out.push_back(bits);
        }
    return out;
}

} // namespace assets
