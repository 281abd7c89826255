// How the image button draws itself for CN_DRAWITEM: frame, image and caption laid out
// side by side, the drop arrow and the focus rectangle.
#include "image_button.h"

#include "canvas_text.h"
#include "ox_ex_support.h"
#include "theme_services.h"

#include "vcl/gdi.h"
#include "vcl/ux_theme.h"

namespace components {

namespace {

// The themed button element's part and states.
constexpr int BP_PUSHBUTTON = 1;
constexpr int PBS_NORMAL = 1, PBS_HOT = 2, PBS_PRESSED = 3, PBS_DISABLED = 4, PBS_DEFAULTED = 5;

// Takes R by value and answers a moved copy, so a caller has to assign the result to see the move.
vcl::TRect Moved(vcl::TRect R, int Dx, int Dy) {
    return {R.Left + Dx, R.Top + Dy, R.Right + Dx, R.Bottom + Dy};
}

vcl::TRect Shrunk(vcl::TRect R, int By) {
    return {R.Left + By, R.Top + By, R.Right - By, R.Bottom - By};
}

} // namespace

// Paints in a fixed order: frame, layout, drop arrow, caption, image, focus rectangle. The frame
// comes first because it fills the button's face and also yields the rectangle in which LayOut
// places image and caption.
void TOxCustomImageButton::DrawItem(const vcl::TDrawItemStruct& Item) {
    vcl::TCanvas& canvas = *Item.hDC;
    TCanvasToolsSaver saved(&canvas);
    canvas.Font()->Assign(Font());
    // Owner drawing needs both the flag and a handler; with the flag alone the button still paints
    // itself. The handler finds the control's font already on the canvas.
    if (ownerDraw_ && OnButtonDraw) {
        OnButtonDraw(this, Item);
        return;
    }
    const bool enabled = (Item.ItemState & vcl::ODS_DISABLED) == 0;
    // A disabled button is never treated as pressed, so neither its frame nor its content shifts
    // even if the item state carries ODS_SELECTED.
    const bool down = (Item.ItemState & vcl::ODS_SELECTED) != 0 && enabled;
    const bool focused = (Item.ItemState & vcl::ODS_FOCUS) != 0;

    // The list's index to draw is asked for once (OnGetAnimateIndex may change it).
    const int index = images_ != nullptr ? ImageIndexToDraw() : ImgBtnKindInfo(kind_).Glyph;
    // Index -1 stands for no image. A bkCustom button without its own list gets -1 from the kind
    // table and so shows its caption alone.
    const bool showImage = imageVisible_ && index != -1;

    // r stays the unshifted content area for the focus rectangle, while the copy in content
    // follows the press by a pixel.
    vcl::TRect r = DrawFrame(canvas, Item, enabled, down, focused);
    vcl::TRect content = r;
    if (down)
        content = Moved(content, 1, CurrentThemeServices()->ThemesEnabled() ? 0 : 1);
    const TContentLayout layout = LayOut(canvas, content, showImage);
    if (DropArrow() && DropDownMenu() != nullptr) {
        DrawDropArrow(canvas, enabled, down);
        if (down)
            r = Moved(r, 1, -1);
    }
    DrawCaption(canvas, layout.Text, enabled);
    // This must choose the same list as the index above: the kind table's glyph numbers only fit
    // the shared list, while ImageIndexToDraw answers positions in images_.
    if (showImage)
        (images_ != nullptr ? images_ : DefaultImgBtnGlyphs())
            ->Draw(&canvas, layout.Image.Left, layout.Image.Top, index, enabled);
    // The focus rectangle follows activeDefault_; the ODS_FOCUS bit only influences the frame.
    if (activeDefault_) {
        canvas.Pen()->SetColor(vcl::clWindowFrame);
        canvas.Brush()->SetColor(vcl::clBtnFace);
        vcl::DrawFocusRect(&canvas, r);
    }
}

// Draws one of three frames and answers the area left for content. Themes take precedence over
// flat_. Without them the area is the client rectangle less 4 pixels a side, so a 100 by 25 button
// leaves 4, 4, 96, 21.
vcl::TRect TOxCustomImageButton::DrawFrame(vcl::TCanvas& Canvas, const vcl::TDrawItemStruct& Item,
                                           bool Enabled, bool Down, bool Focused) {
    if (CurrentThemeServices()->ThemesEnabled())
        return DrawThemedFrame(Canvas, Item, Enabled, Down, Focused);
    if (flat_)
        DrawFlatFrame(Canvas, Down);
    else
        DrawClassicFrame(Canvas, Item.RcItem, Enabled, Down, Focused);
    return Shrunk(ClientRect(), 4);
}

vcl::TRect TOxCustomImageButton::DrawThemedFrame(vcl::TCanvas& Canvas, const vcl::TDrawItemStruct& Item,
                                                 bool Enabled, bool Down, bool Focused) {
    // The first matching condition wins: disabled beats pressed, pressed beats hot, and the
    // focused look appears only while the mouse is elsewhere.
    const int state = !Enabled          ? PBS_DISABLED
                      : Down            ? PBS_PRESSED
                      : mouseInControl_ ? PBS_HOT
                      : Focused         ? PBS_DEFAULTED
                                        : PBS_NORMAL;
    const vcl::HTHEME theme = vcl::OpenThemeData(Handle(), "BUTTON");
    // Where the themed part lets the background through, the parent has to be painted first, or
    // old pixels would show there.
    if (vcl::IsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, state))
        vcl::DrawThemeParentBackground(Handle(), &Canvas, &Item.RcItem);
    vcl::DrawThemeBackground(theme, &Canvas, BP_PUSHBUTTON, state, Item.RcItem, nullptr);
    vcl::TRect content;
    // The theme handle is still needed here, so it is closed only after the content rectangle has
    // been read.
    vcl::GetThemeBackgroundContentRect(theme, &Canvas, BP_PUSHBUTTON, state, Item.RcItem, content);
    vcl::CloseThemeData(theme);
    return content;
}

void TOxCustomImageButton::DrawFlatFrame(vcl::TCanvas& Canvas, bool Down) {
    const vcl::TRect client = ClientRect();
    Canvas.Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    Canvas.Brush()->SetColor(Color());
    Canvas.FillRect(client);
    // At rest a flat button is just its filled face; the border appears under the mouse or while
    // activeDefault_ is set.
    if (!mouseInControl_ && !activeDefault_)
        return;
    // One pixel: sunken while pressed, raised otherwise.
    const vcl::TColor topLeft = Down ? vcl::clBtnShadow : vcl::clBtnHighlight;
    const vcl::TColor bottomRight = Down ? vcl::clBtnHighlight : vcl::clBtnShadow;
    Canvas.Pen()->SetColor(topLeft);
    // LineTo leaves out its end pixel. The path runs up the left side and along the top, then
    // changes pen and goes down and back, ending at Left - 1 so that the bottom left corner is
    // covered.
    Canvas.MoveTo(client.Left, client.Bottom - 1);
    Canvas.LineTo(client.Left, client.Top);
    Canvas.LineTo(client.Right - 1, client.Top);
    Canvas.Pen()->SetColor(bottomRight);
    Canvas.LineTo(client.Right - 1, client.Bottom - 1);
    Canvas.LineTo(client.Left - 1, client.Bottom - 1);
}

// R is a copy that shrinks as each ring is drawn, so the final fill covers only what lies inside
// the rings.
void TOxCustomImageButton::DrawClassicFrame(vcl::TCanvas& Canvas, vcl::TRect R, bool Enabled, bool Down,
                                            bool Focused) {
    uint32_t flags = vcl::DFCS_BUTTONPUSH | vcl::DFCS_ADJUSTRECT;
    if (Down)
        flags |= vcl::DFCS_PUSHED;
    if (!Enabled)
        flags |= vcl::DFCS_INACTIVE;
    if (activeDefault_ || Focused) {
        Canvas.Pen()->SetColor(Enabled ? vcl::clWindowFrame : vcl::clInactiveCaption);
        Canvas.Pen()->SetWidth(1);
        // The clear brush makes Rectangle draw just the outline.
        Canvas.Brush()->SetStyle(vcl::TBrushStyle::bsClear);
        Canvas.Rectangle(R);
        R = Shrunk(R, 1);
    }
    if (Down) {
        Canvas.Pen()->SetColor(vcl::clBtnShadow);
        Canvas.Pen()->SetWidth(1);
        Canvas.Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
        Canvas.Brush()->SetColor(vcl::clBtnFace);
        Canvas.Rectangle(R);
        R = Shrunk(R, 1);
    } else {
        // DFCS_ADJUSTRECT makes the call reduce R to the inside of the edge it drew, which keeps
        // the fill below from painting over that edge.
        vcl::DrawFrameControl(&Canvas, R, vcl::DFC_BUTTON, flags);
    }
    Canvas.Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    Canvas.Brush()->SetColor(Color());
    Canvas.FillRect(R);
}

int TOxCustomImageButton::ImageIndexToDraw() {
    if (!animating_)
        return imageIndex_;
    // Frame 1 is imageIndex_ itself: with imageIndex_ 4, frame 3 gives 4 + 3 - 1 = 6. The handler
    // receives this as its starting value, and an answer of -1 hides the image.
    int index = currentFrame_ + imageIndex_ - 1;
    if (OnGetAnimateIndex)
        OnGetAnimateIndex(this, currentFrame_, index);
    return index;
}

// Works from a zero origin, where Right and Bottom serve as sizes, and adds B's position only at
// the end. An 18 pixel glyph becomes 0, 0, 17, 17.
TOxCustomImageButton::TContentLayout TOxCustomImageButton::LayOut(vcl::TCanvas& Canvas, const vcl::TRect& B,
                                                                  bool ShowImage) {
    const int w = B.Width();
    const int h = B.Height();
    vcl::TRect image;
    int spacing = 0;
    if (ShowImage) {
        const vcl::TCustomImageList* list = images_ != nullptr ? images_ : DefaultImgBtnGlyphs();
        image = {0, 0, list->Width() - 1, list->Height() - 1};
        spacing = spacing_;
    }
    vcl::TRect text{0, 0, w - image.Right, B.Bottom};
    if (alignment_ != vcl::TAlignment::taCenter && Width() - image.Right - 18 > text.Right)
        text.Right = Width() - image.Right - 18;
    // DT_CALCRECT measures instead of drawing and writes the size into text. The wrapping flag has
    // to match the one in DrawCaption, or the measured lines would differ from the drawn ones.
    uint32_t flags = AlignmentDrawTextFlag(alignment_) | vcl::DT_CALCRECT;
    if (WordWrap())
        flags |= vcl::DT_WORDBREAK;
    DrawStringOnCanvas(&Canvas, CaptionText(), -1, text, flags);

    // With w 92, image 17, spacing 4 and text 41, total is 62 and a centred m is 15. The image
    // then spans 15 to 32 and the text 36 to 77, leaving 15 on the right.
    const int total = image.Right + spacing + text.Right;
    int m = 0;
    if (margin_ == -1 || alignment_ == vcl::TAlignment::taCenter)
        m = (w - total) / 2;
    else if (alignment_ == vcl::TAlignment::taRightJustify)
        m = w - total - margin_;
    else
        m = margin_;

    if (layout_ == TOxImgBtnLayout::blImageLeft) {
        image = Moved(image, m, 0);
        // The image was moved first, so image.Right already contains m. Without an image both it
        // and spacing add nothing, and the text starts at m.
        text = Moved(text, image.Right + spacing, 0);
    } else {
        // With the image on the right, m counts from the right edge. In the example above the text
        // spans 15 to 56 and the image 60 to 77.
        image = Moved(image, w - m - image.Right, 0);
        text = Moved(text, w - total - m, 0);
    }
    image = Moved(image, B.Left, B.Top + (h - image.Bottom) / 2);
    text = Moved(text, B.Left, B.Top + (h - text.Bottom) / 2);
    return {text, image};
}

void TOxCustomImageButton::DrawDropArrow(vcl::TCanvas& Canvas, bool Enabled, bool Down) {
    // For a 100 by 25 button the box is 84, 12, 91, 19. Each row loses a pixel at both ends,
    // giving rows of 7, 5, 3 and 1 pixels, and from the fifth row on the ends have crossed and
    // nothing is drawn.
    vcl::TRect arrow{Width() - 16, Height() / 2, Width() - 9, Height() / 2 + 7};
    if (Down)
        arrow = Moved(arrow, 1, 1);
    Canvas.Pen()->SetColor(Enabled ? vcl::clWindowText : vcl::clInactiveCaption);
    Canvas.Pen()->SetWidth(1);
    for (int i = 0; i <= arrow.Height(); ++i)
        if (arrow.Right - i >= arrow.Left + i) {
            Canvas.MoveTo(arrow.Left + i, arrow.Top + i);
            Canvas.LineTo(arrow.Right - i, arrow.Top + i);
        }
}

void TOxCustomImageButton::DrawCaption(vcl::TCanvas& Canvas, vcl::TRect R, bool Enabled) {
    uint32_t flags = AlignmentDrawTextFlag(alignment_) | vcl::DT_VCENTER;
    if (WordWrap())
        flags |= vcl::DT_WORDBREAK;
    // A clear brush keeps the text from painting a box over the face.
    Canvas.Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    const std::string text = CaptionText();
    if (Enabled) {
        DrawStringOnCanvas(&Canvas, text, -1, R, flags);
        return;
    }
    // The disabled look is an engraving: a light copy one pixel right and down, then the dark text
    // over it. The reverse order would let the light copy cover the dark one.
    vcl::TRect raised = Moved(R, 1, 1);
    Canvas.Font()->SetColor(vcl::clBtnHighlight);
    DrawStringOnCanvas(&Canvas, text, -1, raised, flags);
    Canvas.Font()->SetColor(vcl::clBtnShadow);
    DrawStringOnCanvas(&Canvas, text, -1, R, flags);
}

} // namespace components
