// The routines and small types of the control extension layer (ox_ex_controls.h): the
// dialog-code set, key data of a shift state, the hint colour rule and the highlight frame.
#pragma once

#include "vcl/win_control.h"

#include <memory>

namespace components {

// The keys a control keeps from the form, as a set; dcNative marks the base's own answer.
enum class TDialogCode : uint32_t {
    dcWantAllKeys = 1 << 0,
    dcWantArrows = 1 << 1,
    dcWantChars = 1 << 2,
    dcButton = 1 << 3,
    dcHasSetSel = 1 << 4,
    dcWantTab = 1 << 5,
    dcNative = 1 << 6,
};
using TDialogCodes = vcl::TFlagSet<TDialogCode>;

// WM_GETDLGCODE bits to the set and back; other bits are dropped, dcNative never maps.
TDialogCodes DlgcToDialogCodes(vcl::LRESULT Code);
vcl::LRESULT DialogCodesToDlgc(TDialogCodes Codes);

// Key data of a character message: Alt 0x20000000, Ctrl 0x10000000, Shift 0x08000000.
vcl::LPARAM ShiftStateToKeyData(vcl::TShiftState Shift);
// The inverse: the same three bits back to a shift state.
vcl::TShiftState KeyDataToShiftState(vcl::LPARAM KeyData);

// One message made on the heap, whose long parameter carries a record's address.
struct TStructPtrMessage {
    TStructPtrMessage(vcl::UINT Msg, vcl::WPARAM WParam, void* Record)
        : Message{Msg, WParam, reinterpret_cast<vcl::LPARAM>(Record), 0} {}
    vcl::TMessage Message;
};

// Sets HintInfo.HintColor from a control's own Color: clNone takes the application's hint
// colour; clDefault asks the parent (a copy of the record goes to it as CM_HINTSHOW and
// its colour is taken), and without a parent leaves the record's colour; any other value
// is taken as it is.
void ResolveHintColor(vcl::THintInfo& HintInfo, vcl::TControl* Control, vcl::TColor Color);

// Frames the whole window (frame included) twice: the outer line grey, or blue while the
// mouse is over the control or it has the focus; the inner line the same, or Color
// when neither holds.
void DrawHighlightFrame(vcl::TWinControl* Control, vcl::TColor Color, bool MouseOver);
// Marks the two-pixel ring under the frame for painting, so that the control's own
// painting replaces the frame.
void InvalidateHighlightRing(vcl::TWinControl* Control);

// Keeps a canvas's brush, pen and font and puts them back when it goes.
class TCanvasToolsSaver {
public:
    explicit TCanvasToolsSaver(vcl::TCanvas* Canvas);
    ~TCanvasToolsSaver();
    TCanvasToolsSaver(const TCanvasToolsSaver&) = delete;
    TCanvasToolsSaver& operator=(const TCanvasToolsSaver&) = delete;

private:
    vcl::TCanvas* canvas_;
    vcl::TBrush brush_;
    vcl::TPen pen_;
    vcl::TFont font_;
};

} // namespace components
