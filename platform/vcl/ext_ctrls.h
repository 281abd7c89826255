// Controls the framework paints itself: panels, images, paint boxes, speed buttons and
// the status bar.
#pragma once

#include "vcl/bitmap.h"
#include "vcl/forms.h"
#include "vcl/std_ctrls.h"

#include <memory>
#include <vector>

namespace vcl {

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// Draws a rectangle's frame in two colours (top-left, bottom-right) Width times, shrinking
// Rect each time.
void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width);

class TCustomPanel : public TCustomControl {
public:
    explicit TCustomPanel(TComponent* AOwner);
    TBevelCut BevelInner = TBevelCut::bvNone;
    TBevelCut BevelOuter = TBevelCut::bvRaised;
    int BevelWidth = 1;
    int BorderWidth = 0;
    TAlignment Alignment = TAlignment::taCenter;
    bool ParentBackground = false;
    void WndProc(TMessage& Message) override;

protected:
    void Paint() override;
};

class TPanel : public TCustomPanel {
public:
    using TCustomPanel::TCustomPanel;
};

// The picture of an image: any graphic, or a bitmap made on demand.
class TPicture : public TPersistent {
public:
    TGraphic* Graphic() const { return graphic_.get(); }
    // Takes a copy of Value (nullptr empties the picture).
    void SetGraphic(TGraphic* Value);
    // The picture as a bitmap; an empty picture becomes an empty bitmap.
    TBitmap* Bitmap();
    int32_t Width() const { return graphic_ ? graphic_->Width() : 0; }
    int32_t Height() const { return graphic_ ? graphic_->Height() : 0; }
    // ".bmp" and ".jpg"/".jpeg" files; EInvalidGraphic for other kinds.
    void LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName);
    void Assign(TPersistent* Source) override;
    TNotifyEvent OnChange;

private:
    void Changed();
    std::unique_ptr<TGraphic> graphic_;
};

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    TPicture* Picture() { return &picture_; }
    // The picture's bitmap canvas (a bitmap of the control's size is made when empty).
    TCanvas* Canvas();
    bool Stretch = false;
    bool Center = false;
    bool Proportional = false;
    bool Transparent = false;
    bool AutoSize = false;

protected:
    void Paint() override;
    // Where the picture is drawn in the client area.
    TRect DestRect();

private:
    TPicture picture_;
};

class TPaintBox : public TGraphicControl {
public:
    explicit TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 105, 105); }
};

// A windowless button. With a GroupIndex it stays down when clicked, and the other buttons
// of its group on the same parent come up (CM_BUTTONPRESSED).
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;
    bool Down() const { return down_; }
    void SetDown(bool Value);
    int GroupIndex = 0;
    bool AllowAllUp = false;
    bool Flat = false;
    TBitmap* Glyph() { return &glyph_; }
    int NumGlyphs = 1;
    void Click() override;
    void WndProc(TMessage& Message) override;
    // The look: 0 up, 1 disabled, 2 down, 3 exclusive (latched).
    int State() const;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    bool down_ = false;
    bool pressing_ = false;
    TBitmap glyph_;
};

struct TStatusPanel {
    std::string Text;
    int Width = 50;
    TAlignment Alignment = TAlignment::taLeftJustify;
};

class TStatusBar : public TCustomControl {
public:
    explicit TStatusBar(TComponent* AOwner);
    std::vector<TStatusPanel> Panels;
    bool SimplePanel = false;
    std::string SimpleText() const { return simpleText_; }
    void SetSimpleText(const std::string& Value);
    bool SizeGrip = true;
    // Repaints after Panels changed.
    void PanelsChanged() { Invalidate(); }

protected:
    void Paint() override;

private:
    std::string simpleText_;
};

} // namespace vcl
