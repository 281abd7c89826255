/*
 * Tests and measures fonts through the screen's device context: IsTrueTypeFont and FontTextHeight
 * hand their measurement to WithScreenFont, which lends the context the font for that one call.
 * IsTrueTypeCanvas runs the same TrueType test on a canvas as it stands.
 */
#include "vesk_font_utils.h"

#include "vcl/gdi.h"

namespace widgets {

namespace {

// Runs Measure on the screen's context with Font selected, and selects the context's own
// font again afterwards.
template <typename Result, typename Measure>
Result WithScreenFont(vcl::TFont* Font, Result Failed, Measure measure) {
    if (Font == nullptr)
        return Failed;
    vcl::HDC dc = vcl::GetDC(0);
    if (dc == nullptr)
        return Failed;
    // The context's font object is overwritten in place below, so its settings must be copied out
    // first to be put back.
    vcl::TFont saved;
    saved.Assign(dc->Font());
    dc->Font()->Assign(Font);
    const Result result = measure(dc);
    dc->Font()->Assign(&saved);
    vcl::ReleaseDC(0, dc);
    return result;
}

bool HasTrueTypeBit(vcl::HDC DC) {
    vcl::TTextMetric metric;
    return vcl::GetTextMetrics(DC, metric) && (metric.tmPitchAndFamily & vcl::TMPF_TRUETYPE) != 0;
}

} // namespace

bool IsTrueTypeFont(vcl::TFont* Font) {
    return WithScreenFont(Font, false, HasTrueTypeBit);
}

bool IsTrueTypeCanvas(vcl::TCanvas* Canvas) {
    return Canvas != nullptr && HasTrueTypeBit(Canvas);
}

int32_t FontTextHeight(vcl::TFont* Font) {
    return WithScreenFont(Font, int32_t{0}, [](vcl::HDC dc) { return dc->TextExtent("Wq").cy; });
}

} // namespace widgets
