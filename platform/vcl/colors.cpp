/*
 * Turns colour values into plain RGB and into text and back, using two fixed tables. ColorToRGB
 * looks at the top byte: 0xFF means the low byte is an index, which GetSysColor resolves through
 * kSystemColors. ColorToString and StringToColor search kColorNames in opposite directions and
 * fall back to numbers when no entry fits. Nothing here asks the host system for its colours or
 * changes state, so a value gives the same result on every call.
 */
#include "vcl/colors.h"

#include "vcl/sysutils.h"

#include <cstdio>
#include <utility>

namespace vcl {

namespace {

// The classic desktop scheme: forms look the same on every machine.
constexpr COLORREF kSystemColors[] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197),
    RGB(236, 233, 216),
};

// Scanned from the top, and the first match wins. Aliases such as clLtGray have no row: that value
// is written as "clSilver", and the text "clLtGray" is rejected on reading.
const std::pair<TColor, const char*> kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
};

} // namespace

COLORREF GetSysColor(int Index) {
    if (Index < 0 || Index >= static_cast<int>(std::size(kSystemColors)))
        return 0;
    // Position in the table is the index, so entries can't be dropped or reordered. Slot 25 has no
    // COLOR_ constant but keeps 26 to 30 in place.
    return kSystemColors[Index];
}

COLORREF ColorToRGB(TColor Color) {
    // All eight top bits must be set, which keeps clNone (top byte 0x1F) out of this branch.
    // clBtnFace is 0xFF00000F, so index 15 is looked up and gives RGB(212, 208, 200).
    if ((Color & clSystemColor) == clSystemColor)
        return GetSysColor(Color & 0xFF);
    return static_cast<COLORREF>(Color) & (Color == clNone || Color == clDefault ? 0xFFFFFFFFu : 0x00FFFFFFu);
}

std::string ColorToString(TColor Color) {
    for (const auto& [value, name] : kColorNames)
        if (value == Color)
            return name;
    char buffer[16];
    // The unsigned cast prints negative system values as eight digits; "$", the digits and the
    // terminator take 10 of the 16 bytes.
    std::snprintf(buffer, sizeof buffer, "$%08X", static_cast<uint32_t>(Color));
    return buffer;
}

TColor StringToColor(const std::string& S) {
    for (const auto& [value, name] : kColorNames)
        if (SameText(S, name))
            return value;
    try {
        size_t used = 0;
        const bool hex = !S.empty() && S[0] == '$';
        // long long has room for values such as $FF00000F, which exceed a signed 32-bit int; the
        // casts below then wrap them to the negative TColor.
        const long long v = std::stoll(hex ? S.substr(1) : S, &used, hex ? 16 : 10);
        // The whole string must be consumed, counting the "$" that substr removed: "$0000FF" uses
        // 6 + 1 of 7 characters, while "12ab" stops after 2 of 4 and falls through to the error.
        if (used + (hex ? 1 : 0) == S.size())
            return static_cast<TColor>(static_cast<uint32_t>(v));
    } catch (const std::exception&) {
    }
    throw EConvertError("'" + S + "' is not a valid colour value");
}

} // namespace vcl
