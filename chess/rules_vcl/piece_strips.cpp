/*
 * Turns strips of piece pictures with a mask below them into strips of half the height, where a
 * key colour marks the uncovered pixels. LoadBuiltInStrip finds a set's file by its name, checks
 * the size and only then lets KeyStripByMask do the keying. The height of the result is the cell
 * size that callers cut by.
 */
#include "piece_strips.h"

#include "os/log.h"
#include "os/paths.h"
#include "vcl/sysutils.h"

#include <array>

namespace rules {

namespace {

// Indexed by the value of TFigurenset, so both must keep the same order: WinboardF33 has value 5,
// and entry 5 is 33.
constexpr std::array<int32_t, 15> CellSizes = {0, 32, 21, 25, 29, 33, 37, 40, 45, 49, 54, 58, 64, 72, 80};

// Mask pixels at least this bright cover the piece.
constexpr int MaskThreshold = 128;

} // namespace

std::string FigurenSetName(TFigurenset Set) {
    if (Set == TFigurenset::User)
        return "";
    if (Set == TFigurenset::F32)
        return "F32";
    return "WinboardF" + std::to_string(FigurenCellSize(Set));
}

int32_t FigurenCellSize(TFigurenset Set) {
    return CellSizes.at(static_cast<size_t>(Set));
}

int32_t StripHalfHeight(int32_t Height) {
    // 65 rows give 32, already even, and stay there; 67 rows give 33, which is odd and becomes 34.
    const int32_t half = Height / 2;
    // An odd height leaves half + 0.5: round to the even neighbour.
    return Height % 2 != 0 && half % 2 != 0 ? half + 1 : half;
}

bool IsValidStripSize(int32_t Width, int32_t Height) {
    const int32_t h = StripHalfHeight(Height);
    return h >= 10 && h <= 100 && Width >= 12 * h;
}

void KeyStripByMask(const vcl::TBitmap& Source, vcl::TBitmap& Keyed) {
    const int32_t h = StripHalfHeight(Source.Height());
    const QImage source = Source.Image().convertToFormat(QImage::Format_RGB32);
    QImage out(Source.Width(), h, QImage::Format_RGB32);
    // A TColor holds blue in its high byte and a QRgb holds red there, so the colour is rebuilt
    // from its parts.
    const QRgb key =
        qRgb(vcl::GetRValue(StripKeyColour), vcl::GetGValue(StripKeyColour), vcl::GetBValue(StripKeyColour));
    for (int y = 0; y < h; ++y) {
        // An odd height has one row more than the two halves; the mask is the last h rows.
        const int maskRow = source.height() - h + y;
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, qGray(source.pixel(x, maskRow)) >= MaskThreshold ? source.pixel(x, y) : key);
    }
    Keyed.SetImage(out);
    Keyed.SetPixelFormat(vcl::TPixelFormat::pf24bit);
}

std::unique_ptr<vcl::TBitmap> LoadBuiltInStrip(TFigurenset Set) {
    const std::string name = "Data/Figuren/" + FigurenSetName(Set) + ".bmp";
    const std::optional<std::string> path = os::FindPath(name);
    // User has no file name of its own and is refused even if a path was found.
    if (Set == TFigurenset::User || !path) {
        os::Log("2D pieces: " + name + " not found");
        return nullptr;
    }
    try {
        vcl::TBitmap picture;
        picture.LoadFromFile(*path);
        if (!IsValidStripSize(picture.Width(), picture.Height())) {
            os::Log("2D pieces: " + name + " has no 12 cells of picture and mask");
            return nullptr;
        }
        auto keyed = std::make_unique<vcl::TBitmap>();
        KeyStripByMask(picture, *keyed);
        return keyed;
    } catch (const vcl::Exception& e) {
        os::Log("2D pieces: " + name + ": " + e.Message());
        return nullptr;
    }
}

} // namespace rules
