/*
 * Finds a screen corner for the engine log window where it hides as little as possible of the
 * options panel and the board. PlaceEngineLogWindow gathers rectangles through
 * OptionsListsOnScreen, BoardOnScreen and ControlOnScreen, all in screen pixels, and passes them
 * as ranked layers to PlaceToolWindow. That function is pure arithmetic: it tries a limited set of
 * corners and touches no form, so its result depends on its arguments alone.
 */
#include "engine_log_place.h"

#include "init_graphics.h"
#include "umain.h"

#include "game/board_terrain.h"
#include "game/game_state.h"
#include "rules_vcl/brett.h"
#include "rules_vcl/engine_log_window.h"

#include "engine/engine.h"

#include "vcl/forms.h"

#include <algorithm>
#include <cstdint>

namespace shell {

namespace {

// Above the lists stand their captions.
constexpr int32_t ListCaptionHeight = 16;

// The width is widened before multiplying, so the product is formed in 64 bits; rectangles that do
// not meet count 0.
int64_t OverlapArea(const vcl::TRect& A, const vcl::TRect& B) {
    vcl::TRect both;
    return vcl::IntersectRect(both, A, B) ? int64_t{both.Width()} * both.Height() : 0;
}

// If the bounds cross, Low wins, because the outer max is applied last.
int32_t ClampTo(int32_t Value, int32_t Low, int32_t High) {
    return std::max(Low, std::min(Value, High));
}

// Control must sit directly on the panel, since its Left and Top are added once to PanelPlace,
// which is in the form's client coordinates.
vcl::TRect ControlOnScreen(TFMain& Form, const vcl::TControl& Control, vcl::TPoint PanelPlace) {
    const vcl::TPoint origin = Form.ClientToScreen(PanelPlace);
    return vcl::Bounds(origin.X + Control.Left(), origin.Y + Control.Top(), Control.Width(),
                       Control.Height());
}

} // namespace

vcl::TPoint PlaceToolWindow(const vcl::TRect& Area, vcl::TPoint Preferred, vcl::TSize Size,
                            const std::vector<std::vector<vcl::TRect>>& Free) {
    // A window larger than Area gets the range Area.Left to Area.Left and is pinned to the left
    // edge (likewise the top) instead of getting a crossed range.
    const int32_t right = std::max(Area.Left, Area.Right - Size.cx);
    const int32_t bottom = std::max(Area.Top, Area.Bottom - Size.cy);
    // The best places lie against an edge: of the area, of a rectangle, or in line with the
    // preferred place.
    std::vector<int32_t> xs{Area.Left, right, Preferred.X};
    std::vector<int32_t> ys{Area.Top, bottom, Preferred.Y};
    for (const std::vector<vcl::TRect>& layer : Free)
        for (const vcl::TRect& r : layer) {
            // For a rectangle from x 500 to 700 and a window 200 wide this adds 700, just right of
            // it, and 300, just left of it. Places outside the area are pulled in later by
            // ClampTo.
            xs.insert(xs.end(), {r.Right, r.Left - Size.cx});
            ys.insert(ys.end(), {r.Bottom, r.Top - Size.cy});
        }
    // What a place covers of each layer in turn, then its distance from the preferred place:
    // compared in that order.
    auto cost = [&](vcl::TPoint At) {
        const vcl::TRect window = vcl::Bounds(At.X, At.Y, Size.cx, Size.cy);
        std::vector<int64_t> c;
        for (const std::vector<vcl::TRect>& layer : Free) {
            // Overlaps are summed, so a spot where two rectangles of one layer lie over each other
            // counts twice.
            int64_t covered = 0;
            for (const vcl::TRect& r : layer)
                covered += OverlapArea(window, r);
            c.push_back(covered);
        }
        const int64_t dx = At.X - Preferred.X, dy = At.Y - Preferred.Y;
        // The squared distance orders places just as the distance would, without a root.
        c.push_back(dx * dx + dy * dy);
        return c;
    };
    // The search starts from the preferred place, so that place stays unless another is strictly
    // cheaper.
    vcl::TPoint best{ClampTo(Preferred.X, Area.Left, right), ClampTo(Preferred.Y, Area.Top, bottom)};
    std::vector<int64_t> bestCost = cost(best);
    for (const int32_t y : ys)
        for (const int32_t x : xs) {
            const vcl::TPoint at{ClampTo(x, Area.Left, right), ClampTo(y, Area.Top, bottom)};
            // Vectors compare element by element from the front: {0, 900, 50} beats {1, 0, 0}, so
            // no gain in a later layer makes up for a loss in an earlier one. This needs equally
            // long costs, which one entry per layer plus the distance ensures.
            if (std::vector<int64_t> c = cost(at); c < bestCost) {
                best = at;
                bestCost = std::move(c);
            }
        }
    return best;
}

vcl::TRect OptionsListsOnScreen(TFMain& Form) {
    const vcl::TPoint panel = Form.OptionsPanelPlace();
    // Seeded with a real list rather than an empty rectangle, which would drag the union towards
    // 0, 0.
    vcl::TRect lists = ControlOnScreen(Form, *Form.cbOptWhitePlayer, panel);
    for (vcl::TControl* list : std::initializer_list<vcl::TControl*>{
             Form.cbStrengthWhite, Form.cbOptBlackPlayer, Form.cbStrengthBlack, Form.cbBack,
             Form.cbDarstellungBrett, Form.cbFigurenSatzW, Form.cbFigurenSatzS,
             Form.cbDarstellungFigurenTex}) {
        const vcl::TRect r = ControlOnScreen(Form, *list, panel);
        lists = {std::min(lists.Left, r.Left), std::min(lists.Top, r.Top), std::max(lists.Right, r.Right),
                 std::max(lists.Bottom, r.Bottom)};
    }
    // Raising the top edge alone is enough: a list further down has its caption inside the union
    // already.
    lists.Top -= ListCaptionHeight;
    return lists;
}

std::optional<vcl::TRect> BoardOnScreen(TFMain& Form) {
    if (!game::Mode3D) {
        if (!Form.Brett2D->Showing())
            return std::nullopt;
        const vcl::TPoint origin = Form.Brett2D->ClientToScreen({0, 0});
        return vcl::Bounds(origin.X, origin.Y, Form.Brett2D->Width(), Form.Brett2D->Height());
    }
    if (!Has3DDevice() || !Form.pOut->Showing())
        return std::nullopt;
    // The centres of the corner squares, widened by half a square on every side.
    std::vector<vcl::TPoint> corners;
    // The camera may turn the board, so any of the four corners can be the leftmost or topmost;
    // hence all four are projected and their bounds taken.
    for (const rules::TPos square :
         {rules::TPos{0, 0}, rules::TPos{7, 0}, rules::TPos{0, 7}, rules::TPos{7, 7}}) {
        vcl::TPoint centre;
        if (!game::BoardSquareOnScreen(*engine::Engine, square, centre))
            return std::nullopt;
        corners.push_back(Form.pOut->ClientToScreen(centre));
    }
    vcl::TRect board{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
    for (const vcl::TPoint& p : corners)
        board = {std::min(board.Left, p.X), std::min(board.Top, p.Y), std::max(board.Right, p.X),
                 std::max(board.Bottom, p.Y)};
    // The centres of the outer squares lie seven squares apart, so half a square is a fourteenth
    // of the span: 700 pixels give 50 on each side.
    const int32_t halfX = board.Width() / 14, halfY = board.Height() / 14;
    return vcl::TRect{board.Left - halfX, board.Top - halfY, board.Right + halfX, board.Bottom + halfY};
}

void PlaceEngineLogWindow(TFMain& Form) {
    rules::TFCEngine* window = rules::FCEngine;
    if (window == nullptr || !window->Visible())
        return;
    const vcl::TPoint panel = Form.OptionsPanelPlace();
    std::vector<vcl::TRect> controls;
    for (int32_t i = 0; i < Form.pOptionen->ControlCount(); ++i)
        if (const vcl::TControl* control = Form.pOptionen->Controls(i); control->Visible())
            controls.push_back(ControlOnScreen(Form, *control, panel));
    // Stays empty when no board is shown; an empty layer costs 0 everywhere and so leaves the
    // choice to the others.
    std::vector<vcl::TRect> board;
    if (const std::optional<vcl::TRect> squares = BoardOnScreen(Form))
        board.push_back(*squares);
    const vcl::TPoint at =
        PlaceToolWindow(vcl::Screen->WorkAreaRect(), {window->Left(), window->Top()},
                        {window->Width(), window->Height()}, {{OptionsListsOnScreen(Form)}, board, controls});
    window->SetBounds(at.X, at.Y, window->Width(), window->Height());
}

} // namespace shell
