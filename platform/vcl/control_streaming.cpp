// The streamed properties of controls, as form resources hold them, and the registration
// of the framework's classes for reading such streams.
#include "vcl/class_registry.h"
#include "vcl/com_ctrls.h"
#include "vcl/ext_ctrls.h"
#include "vcl/filer.h"
#include "vcl/grids.h"
#include "vcl/list_ctrls.h"
#include "vcl/menus.h"
#include "vcl/std_ctrls.h"
#include "vcl/timers.h"

#include <array>

namespace vcl {

namespace {

// Indexed by the value of TAlign, so the order must match the enum: alLeft is 3 in both. A new
// TAlign value needs its name at the same place, or writing Align would pick a wrong entry.
constexpr std::array<const char*, 7> kAlignNames = {"alNone",  "alTop",    "alBottom", "alLeft",
                                                    "alRight", "alClient", "alCustom"};

// Builds a property from a getter and a setter. The lambdas hold copies of both, so they do not
// depend on this function's parameters. The stored argument is worked out by the caller while
// DefineProperties runs, not when the value is written.
void DefineInteger(TFiler& f, const char* name, std::function<int32_t()> get,
                   std::function<void(int32_t)> set, bool stored) {
    f.DefineProperty(
        name, [set](TReader& r) { set(r.ReadInteger()); }, [get](TWriter& w) { w.WriteInteger(get()); },
        stored);
}

void DefineBoolean(TFiler& f, const char* name, std::function<bool()> get, std::function<void(bool)> set,
                   bool stored) {
    f.DefineProperty(
        name, [set](TReader& r) { set(r.ReadBoolean()); }, [get](TWriter& w) { w.WriteBoolean(get()); },
        stored);
}

void DefineString(TFiler& f, const char* name, std::function<std::string()> get,
                  std::function<void(const std::string&)> set, bool stored) {
    f.DefineProperty(
        name, [set](TReader& r) { set(r.ReadString()); }, [get](TWriter& w) { w.WriteString(get()); },
        stored);
}

} // namespace

// Gives each property a reader that goes through the public setter, so loading has the setter's
// effects too, and a condition for writing it. The order of the definitions matters where one
// setter changes what another has set.
void TControl::DefineProperties(TFiler& Filer) {
    TComponent::DefineProperties(Filer);
    // Each of the four bounds goes through SetBounds with the other three left as they are; Resize
    // stays silent while the control is loading.
    DefineInteger(
        Filer, "Left", [this] { return Left(); }, [this](int32_t v) { SetLeft(v); }, true);
    DefineInteger(
        Filer, "Top", [this] { return Top(); }, [this](int32_t v) { SetTop(v); }, true);
    DefineInteger(
        Filer, "Width", [this] { return Width(); }, [this](int32_t v) { SetWidth(v); }, true);
    DefineInteger(
        Filer, "Height", [this] { return Height(); }, [this](int32_t v) { SetHeight(v); }, true);
    Filer.DefineProperty(
        "Align",
        [this](TReader& r) {
            const std::string name = r.ReadIdent();
            // The position of the name is the enum value: "alBottom" is found at 2 and gives
            // TAlign::alBottom. An unknown name matches nothing and leaves the alignment alone.
            for (size_t i = 0; i < kAlignNames.size(); ++i)
                if (SameText(name, kAlignNames[i]))
                    SetAlign(static_cast<TAlign>(i));
        },
        [this](TWriter& w) { w.WriteIdent(kAlignNames[static_cast<size_t>(Align())]); },
        Align() != TAlign::alNone);
    // GetText is virtual, so a control that keeps its text elsewhere streams that text.
    DefineString(
        Filer, "Caption", [this] { return GetText(); }, [this](const std::string& v) { SetText(v); },
        !GetText().empty());
    // Color and ParentColor exclude each other in the stream: a control that follows its parent
    // writes the flag, another one writes its colour, and reading that colour through SetColor
    // clears the flag.
    DefineColorProperty(
        Filer, "Color", [this] { return Color(); }, [this](TColor c) { SetColor(c); }, !ParentColor());
    // Written for a disabled control alone, since a new control starts enabled.
    DefineBoolean(
        Filer, "Enabled", [this] { return Enabled(); }, [this](bool v) { SetEnabled(v); }, !Enabled());
    Filer.DefineObject("Font", Font());
    DefineString(
        Filer, "Hint", [this] { return Hint; }, [this](const std::string& v) { Hint = v; }, !Hint.empty());
    // After Color and Font: reading them clears these flags.
    DefineBoolean(
        Filer, "ParentColor", [this] { return ParentColor(); }, [this](bool v) { SetParentColor(v); },
        ParentColor());
    // Written whether true or false, because a font that was read may have cleared the flag and
    // true has to be restored.
    DefineBoolean(
        Filer, "ParentFont", [this] { return ParentFont(); }, [this](bool v) { SetParentFont(v); }, true);
    DefineBoolean(
        Filer, "ShowHint", [this] { return ShowHint; }, [this](bool v) { ShowHint = v; }, ShowHint);
    DefineInteger(
        Filer, "Tag", [this] { return static_cast<int32_t>(Tag); }, [this](int32_t v) { Tag = v; }, Tag != 0);
    DefineBoolean(
        Filer, "Visible", [this] { return Visible(); }, [this](bool v) { SetVisible(v); }, !Visible());
}

// Adds the properties of windowed controls after the inherited ones.
void TWinControl::DefineProperties(TFiler& Filer) {
    TControl::DefineProperties(Filer);
    // Written just for a control that has a parent.
    DefineInteger(
        Filer, "TabOrder", [this] { return TabOrder(); }, [this](int32_t v) { SetTabOrder(v); },
        Parent() != nullptr);
    DefineBoolean(
        Filer, "TabStop", [this] { return TabStop(); }, [this](bool v) { SetTabStop(v); }, TabStop());
    // Ctl3D and ParentCtl3D are written together or not at all. A control with its own setting of
    // true writes Ctl3D true and ParentCtl3D false; one that follows its parent writes neither.
    DefineBoolean(
        Filer, "Ctl3D", [this] { return Ctl3D(); }, [this](bool v) { SetCtl3D(v); }, !ParentCtl3D());
    DefineBoolean(
        Filer, "ParentCtl3D", [this] { return ParentCtl3D(); }, [this](bool v) { SetParentCtl3D(v); },
        !ParentCtl3D());
}

// The registrations sit in the initializer of a function-local static, so they run on the first
// call and later calls do nothing. A framework class that streams should be able to create by name
// belongs in this list.
void RegisterFrameworkClasses() {
    static const bool done = [] {
        RegisterClass<TForm>();
        RegisterClass<TDataModule>();
        RegisterClass<TPanel>();
        RegisterClass<TImage>();
        RegisterClass<TPaintBox>();
        RegisterClass<TLabel>();
        RegisterClass<TButton>();
        RegisterClass<TCheckBox>();
        RegisterClass<TRadioButton>();
        RegisterClass<TEdit>();
        RegisterClass<TMemo>();
        RegisterClass<TListBox>();
        RegisterClass<TComboBox>();
        RegisterClass<TScrollBar>();
        RegisterClass<TTrackBar>();
        RegisterClass<TPageControl>();
        RegisterClass<TTabSheet>();
        RegisterClass<TTreeView>();
        RegisterClass<TRichEdit>();
        RegisterClass<TStatusBar>();
        RegisterClass<THeaderControl>();
        RegisterClass<TStringGrid>();
        RegisterClass<TDrawGrid>();
        RegisterClass<TPopupMenu>();
        RegisterClass<TMenuItem>();
        RegisterClass<TSpeedButton>();
        RegisterClass<TTimer>();
        return true;
    }();
    (void)done;
}

} // namespace vcl
