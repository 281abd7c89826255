/*
 * Streams the published properties of the two background panels. Each DefineProperties runs its
 * base class first, then the shared helper, then adds what its own panel has on top. The helper
 * works through the common base TVeskCustomParentPanel and passes values read from a form to the
 * panel's setters where there are any, so loading takes the same path as a change in code.
 */
#include "vesk_back_panel.h"

#include "widgets/foundation/stream_properties.h"

#include "vcl/filer.h"

namespace widgets {

namespace {

// What both background panels publish besides QuickDraw.
void DefineParentPanelProperties(vcl::TFiler& Filer, TVeskCustomParentPanel& Panel) {
    DefineAboutProperty(Filer, Panel.About);
    Filer.DefineObject("Bevel", Panel.Bevel());
    DefineBoolean(Filer, "FDSupport", Panel.FDSupport(), false, [&Panel](bool v) { Panel.SetFDSupport(v); });
    Filer.DefineProperty(
        "ImageList",
        [&Panel](vcl::TReader& r) {
            // The reference arrives through a callback, because the list may be read later than
            // the panel. A component of another class becomes nullptr in the cast.
            r.ReadComponentRef(
                [&Panel](vcl::TComponent* c) { Panel.SetImageList(dynamic_cast<TVeskCustomImageList*>(c)); });
        },
        [&Panel](vcl::TWriter& w) { w.WriteComponentRef(Panel.ImageList()); }, Panel.IsImageListStored());
    // The first argument of SetImageByIndex picks the field: 0 the image, 1 the list entry.
    DefineInteger(Filer, "ImageIndex", Panel.ImageIndex(), 0,
                  [&Panel](int32_t v) { Panel.SetImageByIndex(0, v); });
    DefineInteger(Filer, "ListIndex", Panel.ListIndex(), 0,
                  [&Panel](int32_t v) { Panel.SetImageByIndex(1, v); });
    DefineBoolean(Filer, "Locked", Panel.Locked, false, [&Panel](bool v) { Panel.Locked = v; });
    DefineBoolean(Filer, "NoHandleUpdate", Panel.NoHandleUpdate, false,
                  [&Panel](bool v) { Panel.NoHandleUpdate = v; });
    DefineBoolean(Filer, "Transparent", Panel.Transparent(), false,
                  [&Panel](bool v) { Panel.SetTransparent(v); });
}

} // namespace

void TVeskBackPanel::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomParentPanel::DefineProperties(Filer);
    DefineParentPanelProperties(Filer, *this);
    DefineBoolean(Filer, "QuickDraw", QuickDraw, false, [this](bool v) { QuickDraw = v; });
}

void TVeskPanelFill::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomPanelFill::DefineProperties(Filer);
    DefineParentPanelProperties(Filer, *this);
    // The alignment is stored as a number, so reordering its enumeration would change the meaning
    // of saved forms. agBottomRight is the limit handed to ReadRange.
    DefineInteger(Filer, "Alignment", static_cast<int32_t>(Alignment()), static_cast<int32_t>(agCenter),
                  [this](int32_t v) { SetAlignment(ReadRange(v, agBottomRight)); });
    Filer.DefineObject("BackFX", BackFX());
    DefineBoolean(Filer, "BackFXPass", BackFXPass(), false, [this](bool v) { SetBackFXPass(v); });
    Filer.DefineObject("FillObject", FillObject());
    Filer.DefineObject("FontFX", FontFX());
    DefineBoolean(Filer, "TransparentBorder", TransparentBorder(), false,
                  [this](bool v) { SetTransparentBorder(v); });
}

} // namespace widgets
