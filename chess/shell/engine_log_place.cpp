#include "engine_log_place.h"

#include "umain.h"

#include "rules_vcl/engine_log_window.h"

#include "vcl/forms.h"

#include <algorithm>
#include <cstdint>

namespace shell {

namespace {

// Above the lists stand their captions.
constexpr int32_t ListCaptionHeight = 16;

int64_t OverlapArea(const vcl::TRect& A, const vcl::TRect& B) {
    vcl::TRect both;
    return vcl::IntersectRect(both, A, B) ? int64_t{both.Width()} * both.Height() : 0;
}

int32_t ClampTo(int32_t Value, int32_t Low, int32_t High) {
    return std::max(Low, std::min(Value, High));
}

vcl::TRect ControlOnScreen(TFMain& Form, const vcl::TControl& Control, vcl::TPoint PanelPlace) {
    const vcl::TPoint origin = Form.ClientToScreen(PanelPlace);
    return vcl::Bounds(origin.X + Control.Left(), origin.Y + Control.Top(), Control.Width(),
                       Control.Height());
}

} // namespace

vcl::TPoint PlaceToolWindow(const vcl::TRect& Area, vcl::TPoint Preferred, vcl::TSize Size,
                            const vcl::TRect& Keep, const std::vector<vcl::TRect>& Spare) {
    const int32_t right = std::max(Area.Left, Area.Right - Size.cx);
    const int32_t bottom = std::max(Area.Top, Area.Bottom - Size.cy);
    // The best places lie against an edge: of the area, of a rectangle, or in line with the
    // preferred place.
    std::vector<int32_t> xs{Area.Left, right, Preferred.X};
    std::vector<int32_t> ys{Area.Top, bottom, Preferred.Y};
    std::vector<vcl::TRect> all = Spare;
    all.push_back(Keep);
    for (const vcl::TRect& r : all) {
        xs.insert(xs.end(), {r.Right, r.Left - Size.cx});
        ys.insert(ys.end(), {r.Bottom, r.Top - Size.cy});
    }
    // What a place covers: the kept rectangle above everything, then the spare ones; among
    // equals the place nearer the preferred one wins.
    struct TCost {
        int64_t keep, spare, distance;
        auto operator<=>(const TCost&) const = default;
    };
    auto cost = [&](vcl::TPoint At) {
        const vcl::TRect window = vcl::Bounds(At.X, At.Y, Size.cx, Size.cy);
        TCost c{OverlapArea(window, Keep), 0, 0};
        for (const vcl::TRect& spare : Spare)
            c.spare += OverlapArea(window, spare);
        const int64_t dx = At.X - Preferred.X, dy = At.Y - Preferred.Y;
        c.distance = dx * dx + dy * dy;
        return c;
    };
    vcl::TPoint best{ClampTo(Preferred.X, Area.Left, right), ClampTo(Preferred.Y, Area.Top, bottom)};
    TCost bestCost = cost(best);
    for (const int32_t y : ys)
        for (const int32_t x : xs) {
            const vcl::TPoint at{ClampTo(x, Area.Left, right), ClampTo(y, Area.Top, bottom)};
            if (const TCost c = cost(at); c < bestCost) {
                best = at;
                bestCost = c;
            }
        }
    return best;
}

vcl::TRect OptionsListsOnScreen(TFMain& Form) {
    const vcl::TPoint panel = Form.OptionsPanelPlace();
    vcl::TRect lists = ControlOnScreen(Form, *Form.cbOptWhitePlayer, panel);
    for (vcl::TControl* list : std::initializer_list<vcl::TControl*>{
             Form.cbStrengthWhite, Form.cbOptBlackPlayer, Form.cbStrengthBlack, Form.cbBack,
             Form.cbDarstellungBrett, Form.cbFigurenSatzW, Form.cbFigurenSatzS,
             Form.cbDarstellungFigurenTex}) {
        const vcl::TRect r = ControlOnScreen(Form, *list, panel);
        lists = {std::min(lists.Left, r.Left), std::min(lists.Top, r.Top), std::max(lists.Right, r.Right),
                 std::max(lists.Bottom, r.Bottom)};
    }
    lists.Top -= ListCaptionHeight;
    return lists;
}

void PlaceEngineLogWindow(TFMain& Form) {
    rules::TFCEngine* window = rules::FCEngine;
    if (window == nullptr || !window->Visible())
        return;
    const vcl::TRect lists = OptionsListsOnScreen(Form);
    const vcl::TPoint panel = Form.OptionsPanelPlace();
    std::vector<vcl::TRect> controls;
    for (int32_t i = 0; i < Form.pOptionen->ControlCount(); ++i)
        if (const vcl::TControl* control = Form.pOptionen->Controls(i); control->Visible())
            controls.push_back(ControlOnScreen(Form, *control, panel));
    const vcl::TPoint at = PlaceToolWindow(vcl::Screen->WorkAreaRect(), {window->Left(), window->Top()},
                                           {window->Width(), window->Height()}, lists, controls);
    window->SetBounds(at.X, at.Y, window->Width(), window->Height());
}

} // namespace shell
