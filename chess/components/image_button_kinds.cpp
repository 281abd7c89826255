// The kinds of the image button and the glyph list they share.
#include "image_button.h"

#include "vcl/bitmap.h"

#include "os/log.h"
#include "os/paths.h"
#include "os/resources.h"

#include <array>

namespace components {

namespace {

// Serves both as the resource name and, with .bmp added, as the file name.
constexpr const char* kGlyphResource = "OxCustomImageButtonDEFAULT";
constexpr int kGlyphSize = 18;

// Indexed by TOxImgBtnKind; captions are the framework's German button texts.
constexpr std::array<TOxImgBtnKindInfo, 11> kKinds{{
    {vcl::mrNone, "", -1},
    {vcl::mrOk, "OK", 2},
    {vcl::mrCancel, "Abbrechen", 4},
    {vcl::mrNone, "&Hilfe", 0},
    {vcl::mrYes, "&Ja", 3},
    {vcl::mrNo, "&Nein", 1},
    {vcl::mrNone, "&Schließen", 5},
    {vcl::mrAbort, "Abbruch", 8},
    {vcl::mrRetry, "&Wiederholen", 6},
    {vcl::mrIgnore, "&Ignorieren", 9},
    {vcl::mrAll, "&Alle", 7},
}};

// Answers the holder itself by reference, so that one caller can fill it and another can empty it.
std::unique_ptr<vcl::TCustomImageList>& SharedGlyphs() {
    static std::unique_ptr<vcl::TCustomImageList> glyphs;
    return glyphs;
}

// The strip from the program's resources, else from its resource folder.
bool LoadGlyphStrip(vcl::TBitmap& Strip) {
    // An exception from either source is logged and then ends in the same false answer as a
    // missing strip.
    try {
        if (os::FindResource(kGlyphResource) != nullptr) {
            Strip.LoadFromResourceName(kGlyphResource);
            return true;
        }
        if (const auto path = os::FindPath(std::string("Data/Resources/") + kGlyphResource + ".bmp")) {
            Strip.LoadFromFile(*path);
            return true;
        }
    } catch (const std::exception& e) {
        os::Log(std::string("image buttons: no built-in glyphs: ") + e.what());
    }
    os::Log(std::string("image buttons: no built-in glyphs \"") + kGlyphResource + "\"");
    return false;
}

} // namespace

// The enum value is the position in kKinds, so both must keep the same order; a value outside 0 to
// 10 makes at() throw std::out_of_range.
const TOxImgBtnKindInfo& ImgBtnKindInfo(TOxImgBtnKind Kind) {
    return kKinds.at(static_cast<size_t>(Kind));
}

// The list is kept even when no strip loads. Callers then get an empty list rather than null, and
// loading is not tried again on each paint.
vcl::TCustomImageList* DefaultImgBtnGlyphs() {
    auto& glyphs = SharedGlyphs();
    if (!glyphs) {
        glyphs = std::make_unique<vcl::TCustomImageList>(nullptr, kGlyphSize, kGlyphSize);
        vcl::TBitmap strip;
        if (LoadGlyphStrip(strip))
            glyphs->AddMasked(&strip, vcl::clOlive);
    }
    return glyphs.get();
}

void FreeDefaultImgBtnGlyphs() {
    // Pointers handed out earlier become invalid here; a later DefaultImgBtnGlyphs call builds a
    // new list.
    SharedGlyphs().reset();
}

} // namespace components
