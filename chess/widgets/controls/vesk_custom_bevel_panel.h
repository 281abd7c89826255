// A panel framed by an owned bevel that takes room from the aligned children. In mode
// bmWindows the platform draws the border instead (a client edge with Ctl3D, else a plain
// border); the flat look shows the bevel only while the panel is hot or focused. A size
// grip may sit in the bottom-right corner.
#pragma once

#include "vesk_custom_panel.h"

#include <memory>

namespace widgets {

class TVeskCustomBevelPanel : public TVeskCustomPanel {
public:
    explicit TVeskCustomBevelPanel(vcl::TComponent* AOwner);
    ~TVeskCustomBevelPanel() override;

    // A bevel change repaints instead of recreating the window.
    bool NoHandleUpdate = false;
    // Owned and marked as a window's border; its changes call ObjectChanged.
    TVeskBevel* Bevel() const { return bevel_.get(); }
    void SetBevel(TVeskBevel* Value);

    // The client rectangle inside the effective bevel.
    vcl::TRect BevelClientRect();

    // The face controller's state bevel, else Bevel.
    TVeskBevel* EffectiveBevel() override;
    // A Bevel change recreates the window (or only repaints with NoHandleUpdate); others
    // invalidate. Nothing while loading, reading or being destroyed.
    void ObjectChanged(vcl::TObject* Sender) override;
    bool ShowDesignFrame() override;
    void WndProc(vcl::TMessage& Message) override;

protected:
    // A square of scroll-arrow size in the bottom-right corner inside the bevel.
    vcl::TRect GetSizeGripArea() override;
    void ThemeChanged() override;
    void MouseEnter() override;
    void DrawActiveFrame() override;
    // Wipes the band under the bevel in four strips (or shows the state bevel).
    void DrawFlatFrame() override;
    void AdjustClientRect(vcl::TRect& Rect) override;
    void CreateParams(vcl::TCreateParams& Params) override;
    void DoEnter() override;
    void Paint() override;
    // Grip in the grip area: the platform's size-grip frame control.
    void PaintSizeGrip();
    // The effective bevel over the client rectangle; answers the rectangle inside it.
    vcl::TRect PaintEffectiveBevel(bool Transparent);
    bool IsWindowsBevel() { return EffectiveBevel()->Mode() == bmWindows; }

private:
    std::unique_ptr<TVeskBevel> bevel_;
};

} // namespace widgets
