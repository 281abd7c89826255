/*
 * Paints and drives the panels, images, speed buttons and status bars that the framework draws
 * itself. Panels, buttons and status bars paint from the outside in: a frame or edge shrinks a
 * rectangle, and what is left holds the text or glyph. Changes of state do not draw but call
 * Invalidate and leave the work to Paint. An image listens to its picture through OnChange, so
 * loading or assigning a graphic resizes or repaints the control. Speed buttons of one group stay
 * in step through a message their parent broadcasts.
 */
#include "vcl/ext_ctrls.h"

#include "vcl/gdi.h"
#include "vcl/jpeg.h"

#include <QFileInfo>

namespace vcl {

void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
    Canvas.Pen()->SetWidth(1);
    // Bottom and Right lie one past the last pixel, so they are pulled in while lines are drawn
    // and put back at the end. A 185 x 41 rectangle at the origin with Width 1 comes back as (1,
    // 1, 184, 40). A Width of 0 leaves it unchanged.
    --Rect.Bottom;
    --Rect.Right;
    for (int i = 0; i < Width; ++i) {
        Canvas.Pen()->SetColor(TopColor);
        Canvas.Polyline({{Rect.Left, Rect.Bottom}, {Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}});
        Canvas.Pen()->SetColor(BottomColor);
        // GDI leaves out a polyline's last pixel, so the line runs to Left - 1 to cover the
        // bottom-left corner.
        Canvas.Polyline({{Rect.Right, Rect.Top}, {Rect.Right, Rect.Bottom}, {Rect.Left - 1, Rect.Bottom}});
        InflateRect(Rect, -1, -1);
    }
    ++Rect.Bottom;
    ++Rect.Right;
}

// ---- TCustomPanel ----

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 185, 41);
    ControlStyle.Include(TControlStyleFlag::csAcceptsControls);
}

void TCustomPanel::WndProc(TMessage& Message) {
    TCustomControl::WndProc(Message);
    // Text and colour both feed Paint, so a change of either needs a repaint once the base class
    // has handled the message.
    if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_COLORCHANGED)
        Invalidate();
}

void TCustomPanel::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    // The lambda holds r by reference, so each bevel moves the area inwards for the next step. The
    // order outer bevel, border, inner bevel therefore fixes how they nest.
    auto bevel = [&](TBevelCut cut) {
        if (cut == TBevelCut::bvNone)
            return;
        const TColor top = cut == TBevelCut::bvLowered ? clBtnShadow : clBtnHighlight;
        const TColor bottom = cut == TBevelCut::bvLowered ? clBtnHighlight : clBtnShadow;
        if (cut == TBevelCut::bvSpace)
            Frame3D(c, r, Color(), Color(), BevelWidth);
        else
            Frame3D(c, r, top, bottom, BevelWidth);
    };
    bevel(BevelOuter);
    // The border is a frame in the panel's own colour, which both paints the gap and shrinks r by
    // BorderWidth.
    Frame3D(c, r, Color(), Color(), BorderWidth);
    bevel(BevelInner);
    c.Brush()->SetColor(Color());
    c.Brush()->SetStyle(TBrushStyle::bsSolid);
    c.FillRect(r);
    // A clear brush keeps the text from painting a box behind itself.
    c.Brush()->SetStyle(TBrushStyle::bsClear);
    c.Font()->Assign(Font());
    const uint32_t align = Alignment == TAlignment::taCenter         ? uint32_t{DT_CENTER}
                           : Alignment == TAlignment::taRightJustify ? uint32_t{DT_RIGHT}
                                                                     : 0u;
    DrawText(&c, GetText(), -1, r, DT_SINGLELINE | DT_VCENTER | align);
}

// ---- TPicture ----

void TPicture::Changed() {
    if (OnChange)
        OnChange(this);
}

// The copy is finished before graphic_ is replaced, so the picture's own graphic can be passed in.
// A JPEG stays a JPEG; other graphics are turned into a bitmap.
void TPicture::SetGraphic(TGraphic* Value) {
    if (Value == nullptr) {
        graphic_.reset();
    } else if (auto* jpeg = dynamic_cast<TJPEGImage*>(Value)) {
        auto copy = std::make_unique<TJPEGImage>();
        copy->Assign(jpeg);
        graphic_ = std::move(copy);
    } else {
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(Value);
        graphic_ = std::move(copy);
    }
    // The hook is attached after the copy is filled, so listeners hear of the new graphic once,
    // from the call below. It captures this, so the picture must stay at its address.
    if (graphic_)
        graphic_->OnChange = [this](TObject*) { Changed(); };
    Changed();
}

// A graphic that is not a bitmap is replaced for good by its bitmap form, which ends the life of
// pointers obtained earlier from Graphic(). The conversion itself does not call Changed.
TBitmap* TPicture::Bitmap() {
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get()))
        return bitmap;
    auto bitmap = std::make_unique<TBitmap>();
    if (graphic_)
        bitmap->Assign(graphic_.get());
    graphic_ = std::move(bitmap);
    graphic_->OnChange = [this](TObject*) { Changed(); };
    return static_cast<TBitmap*>(graphic_.get());
}

void TPicture::LoadFromFile(const std::string& FileName) {
    // The extension alone picks the class, in any letter case: "Photo.JPG" gives "jpg".
    const QString suffix = QFileInfo(QString::fromStdString(FileName)).suffix().toLower();
    std::unique_ptr<TGraphic> graphic;
    if (suffix == "bmp")
        graphic = std::make_unique<TBitmap>();
    else if (suffix == "jpg" || suffix == "jpeg")
        graphic = std::make_unique<TJPEGImage>();
    else
        throw EInvalidGraphic("Unknown picture file extension (." + suffix.toStdString() + ")");
    // Loading goes into a separate object first, so if it throws, the old picture stays in place.
    graphic->LoadFromFile(FileName);
    graphic_ = std::move(graphic);
    graphic_->OnChange = [this](TObject*) { Changed(); };
    Changed();
}

void TPicture::SaveToFile(const std::string& FileName) {
    // An empty picture writes no file and raises no error.
    if (graphic_)
        graphic_->SaveToFile(FileName);
}

void TPicture::Assign(TPersistent* Source) {
    // A null Source fails this cast and reaches the next branch, where SetGraphic(nullptr) empties
    // the picture.
    if (auto* picture = dynamic_cast<TPicture*>(Source))
        SetGraphic(picture->Graphic());
    else if (Source == nullptr || dynamic_cast<TGraphic*>(Source) != nullptr)
        SetGraphic(static_cast<TGraphic*>(Source));
    else
        TPersistent::Assign(Source);
}

// ---- TImage ----

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 105, 105);
    picture_.OnChange = [this](TObject*) {
        // An empty picture has width 0 and leaves the control's size alone. AutoSize is a plain
        // field, so turning it on takes effect at the next picture change.
        if (AutoSize && picture_.Width() > 0)
            SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
        Invalidate();
    };
}

TCanvas* TImage::Canvas() {
    // Asking for the canvas turns a JPEG into a bitmap, since drawing needs one.
    TBitmap* bitmap = picture_.Bitmap();
    if (bitmap->Empty()) {
        bitmap->SetSize(Width(), Height());
        bitmap->Canvas()->FillRect({0, 0, Width(), Height()});
    }
    return bitmap->Canvas();
}

TRect TImage::DestRect() {
    const int w = picture_.Width();
    const int h = picture_.Height();
    int dw = w;
    int dh = h;
    // Proportional alone only shrinks a picture that is too large; together with Stretch it also
    // enlarges a small one.
    if (Stretch || (Proportional && (w > Width() || h > Height()))) {
        dw = Width();
        dh = Height();
        // The smaller ratio makes both sides fit. A 200 x 200 picture in a 100 x 50 control has
        // ratios 0.5 and 0.25, so it is drawn 50 x 50, and Center then moves it 25 to the right.
        // The size test avoids dividing by zero.
        if (Proportional && w > 0 && h > 0) {
            const double scale =
                std::min(static_cast<double>(Width()) / w, static_cast<double>(Height()) / h);
            dw = static_cast<int>(w * scale);
            dh = static_cast<int>(h * scale);
        }
    }
    TRect r{0, 0, dw, dh};
    if (Center)
        OffsetRect(r, (Width() - dw) / 2, (Height() - dh) / 2);
    return r;
}

void TImage::Paint() {
    TGraphic* graphic = picture_.Graphic();
    if (graphic == nullptr || graphic->Empty())
        return;
    // The control's setting applies to this one draw; the graphic's own flag is put back
    // afterwards.
    const bool wasTransparent = graphic->Transparent();
    graphic->SetTransparent(Transparent || wasTransparent);
    // The base class's Canvas is named on purpose: TImage::Canvas is the picture's bitmap, not the
    // screen surface.
    TGraphicControl::Canvas()->StretchDraw(DestRect(), graphic);
    graphic->SetTransparent(wasTransparent);
}

// ---- TSpeedButton ----

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 23, 22);
    ControlStyle.Exclude(TControlStyleFlag::csClickEvents); // clicks come from MouseUp
}

TSpeedButton::~TSpeedButton() = default;

int TSpeedButton::State() const {
    // The order of the tests sets the priority: disabled hides down, and a latched group button
    // reports 3 even while it is being pressed.
    if (!Enabled())
        return 1;
    if (down_ && GroupIndex != 0)
        return 3;
    return pressing_ || down_ ? 2 : 0;
}

void TSpeedButton::SetDown(bool Value) {
    // A button outside a group cannot stay down, so a request for it becomes up.
    if (GroupIndex == 0)
        Value = false;
    if (down_ == Value)
        return;
    if (down_ && !AllowAllUp && !Value) {
        // The last button of an exclusive group stays down unless some other comes down.
        bool otherDown = false;
        if (Parent() != nullptr)
            for (int i = 0; i < Parent()->ControlCount(); ++i)
                if (auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
                    b != nullptr && b != this && b->GroupIndex == GroupIndex && b->down_)
                    otherDown = true;
        if (!otherDown)
            return;
    }
    down_ = Value;
    if (Value && Parent() != nullptr) {
        // LParam carries the sender, so that it can ignore its own broadcast. down_ is already set
        // by now, so the group has its new button before the others come up.
        TMessage m{CM_BUTTONPRESSED, static_cast<WPARAM>(GroupIndex), reinterpret_cast<LPARAM>(this), 0};
        Parent()->Broadcast(m);
    }
    Invalidate();
}

void TSpeedButton::WndProc(TMessage& Message) {
    if (Message.Msg == CM_BUTTONPRESSED && static_cast<int>(Message.WParam) == GroupIndex &&
        reinterpret_cast<TSpeedButton*>(Message.LParam) != this && down_) {
        // The field is cleared directly rather than through SetDown, as the sender has already
        // settled the group's state.
        down_ = false;
        Invalidate();
        return;
    }
    TGraphicControl::WndProc(Message);
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button == TMouseButton::mbLeft && Enabled()) {
        pressing_ = true;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The press is remembered and then cleared before any handler runs. A click needs a press that
    // began on this button and a release inside it, so dragging off cancels it.
    const bool wasPressing = pressing_;
    pressing_ = false;
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    Invalidate();
    if (wasPressing && Button == TMouseButton::mbLeft && ClientRect().Contains({X, Y}))
        Click();
}

void TSpeedButton::Click() {
    if (GroupIndex != 0)
        SetDown(!down_ || !AllowAllUp ? true : false);
    TGraphicControl::Click();
}

void TSpeedButton::Paint() {
    TCanvas& c = *TGraphicControl::Canvas();
    TRect r = ClientRect();
    const int state = State();
    c.Brush()->SetColor(Color());
    c.Brush()->SetStyle(TBrushStyle::bsSolid);
    c.FillRect(r);
    // A flat button gets an edge only while down. BF_ADJUST shrinks r to the area inside the edge.
    if (!Flat || state >= 2)
        DrawEdge(&c, r, state >= 2 ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_SOFT | BF_ADJUST);
    const int offset = state >= 2 ? 1 : 0;
    if (!glyph_.Empty()) {
        // The glyph holds its cells side by side. At 64 pixels wide with NumGlyphs 4, each cell is
        // 16 wide and state 3 is copied from x = 48. The lower limit of 1 keeps the division
        // valid.
        const int cells = std::max(NumGlyphs, 1);
        const int w = glyph_.Width() / cells;
        const int index = std::min(state, cells - 1);
        const int x = r.Left + (r.Width() - w) / 2 + offset;
        const int y = r.Top + (r.Height() - glyph_.Height()) / 2 + offset;
        TBitmap cell;
        cell.SetSize(w, glyph_.Height());
        cell.Canvas()->CopyRect({0, 0, w, glyph_.Height()}, glyph_.Canvas(),
                                Bounds(index * w, 0, w, glyph_.Height()));
        cell.SetTransparent(true);
        // The transparent colour comes from the whole glyph, so each cell uses the same one.
        cell.SetTransparentColor(glyph_.TransparentColor());
        c.Draw(x, y, &cell);
    } else {
        c.Brush()->SetStyle(TBrushStyle::bsClear);
        c.Font()->Assign(Font());
        if (state == 1)
            c.Font()->SetColor(clGrayText);
        OffsetRect(r, offset, offset);
        DrawText(&c, GetText(), -1, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

// ---- TStatusBar ----

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 200, 19);
    SetAlign(TAlign::alBottom);
}

void TStatusBar::SetSimpleText(const std::string& Value) {
    if (simpleText_ != Value) {
        simpleText_ = Value;
        Invalidate();
    }
}

void TStatusBar::Paint() {
    TCanvas& c = *Canvas();
    c.Brush()->SetColor(Color());
    c.Brush()->SetStyle(TBrushStyle::bsSolid);
    c.FillRect(ClientRect());
    c.Font()->Assign(Font());
    // The rectangle is passed by value, so BF_ADJUST and InflateRect change just this panel's
    // copy.
    auto panel = [&](TRect r, const std::string& text, TAlignment align) {
        DrawEdge(&c, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        c.Brush()->SetStyle(TBrushStyle::bsClear);
        InflateRect(r, -1, 0);
        const uint32_t flags = align == TAlignment::taCenter         ? uint32_t{DT_CENTER}
                               : align == TAlignment::taRightJustify ? uint32_t{DT_RIGHT}
                                                                     : 0u;
        DrawText(&c, text, -1, r, flags | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        c.Brush()->SetStyle(TBrushStyle::bsSolid);
    };
    const TRect all{0, 2, Width(), Height()};
    if (SimplePanel || Panels.empty()) {
        panel(all, simpleText_, TAlignment::taLeftJustify);
    } else {
        int x = 0;
        for (size_t i = 0; i < Panels.size(); ++i) {
            const bool last = i + 1 == Panels.size();
            // The last panel takes the remaining width whatever its own Width says. Widths 50 and
            // 80 in a bar of 200 give panels from 0 to 48 and from 50 to 198, with a gap of 2
            // after each.
            const int right = last ? Width() : x + Panels[i].Width;
            panel({x, 2, right - 2, Height()}, Panels[i].Text, Panels[i].Alignment);
            x = right;
        }
    }
    // The grip is drawn last so that it lies over the last panel's corner.
    if (SizeGrip) {
        TRect grip{Width() - 14, Height() - 14, Width(), Height()};
        DrawFrameControl(&c, grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    }
}

} // namespace vcl
