/*
 * Keeps a named, owned collection of setting objects and copies, saves and loads them by class
 * name. The small colour and flag settings come first; they call Change when a setter alters a
 * value or another object is assigned. The container stores its objects in a string list, name
 * beside pointer, and frees them through Remove. Assign and ReadSettings both create objects
 * through CreateSettingObject, which accepts just the classes in kSettingClasses, and hand them to
 * Add, which takes ownership.
 */
#include "vesk_cfc_setting_object.h"

#include "widgets/foundation/stream_properties.h"
#include "widgets/foundation/vesk_3d_caption.h"
#include "widgets/foundation/vesk_bevel.h"
#include "widgets/foundation/vesk_bitmap_effect_object.h"
#include "widgets/foundation/vesk_fill_object.h"

#include "os/log.h"
#include "vcl/class_registry.h"
#include "vcl/filer.h"
#include "vcl/graphics_objects.h"

#include <mutex>

namespace widgets {

void TVeskColorObject::SetColor(vcl::TColor Value) {
    if (StoreChanged(color_, Value))
        Change();
}

void TVeskColorObject::Assign(vcl::TPersistent* Source) {
    auto* source = dynamic_cast<TVeskColorObject*>(Source);
    if (source == nullptr) {
        TVeskObject::Assign(Source);
        return;
    }
    color_ = source->color_;
    // One notification per assignment, sent even when the colour was the same already.
    Change();
}

void TVeskColorObject::DefineProperties(vcl::TFiler& Filer) {
    vcl::DefineColorProperty(
        Filer, "Color", [this] { return color_; }, [this](vcl::TColor c) { SetColor(c); },
        color_ != vcl::clBtnFace);
}

std::string TVeskColorObject::GetSummaryText() {
    return vcl::ColorToString(color_);
}

// Index addresses the array directly, so it has to be csTransparent or csCtlXP.
void TVeskCtlSettings::SetByIndex(int Index, bool Value) {
    if (StoreChanged(values_[Index], Value))
        Change();
}

void TVeskCtlSettings::Assign(vcl::TPersistent* Source) {
    auto* source = dynamic_cast<TVeskCtlSettings*>(Source);
    if (source == nullptr) {
        TVeskObject::Assign(Source);
        return;
    }
    // Both values are in place before the single Change, so a listener never sees a half-copied
    // pair.
    values_[0] = source->values_[0];
    values_[1] = source->values_[1];
    Change();
}

void TVeskCtlSettings::DefineProperties(vcl::TFiler& Filer) {
    const char* const names[] = {"Transparent", "CtlXP"};
    const bool defaults[] = {false, true};
    // The two arrays above are indexed by the same constants as values_. The lambdas capture index
    // by value, as they may run after the loop has moved on.
    for (int index : {csTransparent, csCtlXP})
        Filer.DefineProperty(
            names[index], [this, index](vcl::TReader& r) { SetByIndex(index, r.ReadBoolean()); },
            [this, index](vcl::TWriter& w) { w.WriteBoolean(values_[index]); },
            values_[index] != defaults[index]);
}

std::string TVeskCtlSettings::GetSummaryText() {
    auto text = [](bool b) { return b ? "True" : "False"; };
    return std::string("Transp.: ") + text(Transparent()) + ", CtlXP: " + text(CtlXP());
}

namespace {

// Has to match the registrations below: a class registered but not listed here is refused by
// CreateSettingObject, and one listed but not registered cannot be created by name.
const char* const kSettingClasses[] = {
    "TFont",           "TVesk3DCaption",   "TVeskFxCaption",  "TVeskBevel", "TVeskBitmapEffectObject",
    "TVeskFillObject", "TVeskColorObject", "TVeskCtlSettings"};

} // namespace

void RegisterSettingClasses() {
    static std::once_flag once;
    // Runs once per process, however many containers are made; the constructor and
    // CreateSettingObject both call in.
    std::call_once(once, [] {
        vcl::RegisterClass<vcl::TFont>();
        vcl::RegisterClass<TVesk3DCaption>();
        vcl::RegisterClass<TVeskFxCaption>();
        vcl::RegisterClass<TVeskBevel>();
        vcl::RegisterClass<TVeskBitmapEffectObject>();
        vcl::RegisterClass<TVeskFillObject>();
        vcl::RegisterClass<TVeskColorObject>();
        vcl::RegisterClass<TVeskCtlSettings>();
    });
}

bool IsSettingClass(const std::string& ClassName) {
    // The comparison ignores case, as class names do in form streams.
    for (const char* name : kSettingClasses)
        if (vcl::SameText(ClassName, name))
            return true;
    return false;
}

TVeskCFCSettingObjects::TVeskCFCSettingObjects(vcl::TComponent* AOwner)
    : vcl::TComponent(AOwner), list_(std::make_unique<vcl::TStringList>()) {
    RegisterSettingClasses();
}

TVeskCFCSettingObjects::~TVeskCFCSettingObjects() {
    // The string list holds bare pointers and does not free them, so the objects have to go before
    // it does.
    Clear();
}

vcl::TPersistent* TVeskCFCSettingObjects::GetObject(int Index) const {
    return static_cast<vcl::TPersistent*>(list_->GetObject(Index));
}

int TVeskCFCSettingObjects::Add(vcl::TPersistent* Object, const std::string& Name) {
    // Null is refused with -1 and never enters the list. Otherwise the container owns Object from
    // here on and Remove will delete it; a name given by the caller is not checked for duplicates.
    if (Object == nullptr)
        return -1;
    return list_->AddObject(Name.empty() ? UniqueName(Object->ClassName()) : Name, Object);
}

std::string TVeskCFCSettingObjects::UniqueName(const std::string& Prefix) const {
    // Takes the lowest free number: the first unnamed TFont becomes TFont0, the next TFont1, and
    // once TFont0 is removed that name is given out again.
    for (int n = 0;; ++n) {
        std::string name = Prefix + std::to_string(n);
        if (IndexOfName(name) < 0)
            return name;
    }
}

int TVeskCFCSettingObjects::Remove(vcl::TPersistent* Object) {
    // An object the container does not hold is left alone and gives -1. One that is found is
    // deleted, so the caller's pointer is dead afterwards.
    const int index = IndexOfSetting(Object);
    if (index < 0)
        return -1;
    delete Object;
    list_->Delete(index);
    return index;
}

void TVeskCFCSettingObjects::Clear() {
    // Taking the last entry first means no remaining entry has to move.
    while (Count() > 0)
        Remove(GetObject(Count() - 1));
    list_->Clear();
}

vcl::TPersistent* TVeskCFCSettingObjects::CreateSettingObject(const std::string& ClassName) {
    RegisterSettingClasses();
    // Class names can come from a stream, so other registered classes are turned away here. The
    // caller owns the result.
    if (!IsSettingClass(ClassName))
        return nullptr;
    return vcl::CreateRegisteredClass(ClassName);
}

void TVeskCFCSettingObjects::Assign(vcl::TPersistent* Source) {
    auto* source = dynamic_cast<TVeskCFCSettingObjects*>(Source);
    if (source == nullptr) {
        vcl::TComponent::Assign(Source);
        return;
    }
    // Without this, Clear would destroy the very objects about to be copied.
    if (source == this)
        return;
    Clear();
    for (int i = 0; i < source->Count(); ++i) {
        vcl::TPersistent* original = source->GetObject(i);
        if (original == nullptr)
            continue;
        // The copy is held here until Add takes it over, so an exception in its Assign does not
        // leak it.
        std::unique_ptr<vcl::TPersistent> copy(CreateSettingObject(original->ClassName()));
        if (copy == nullptr)
            continue;
        copy->Assign(original);
        Add(copy.release(), source->GetName(i));
    }
}

void TVeskCFCSettingObjects::DefineProperties(vcl::TFiler& Filer) {
    vcl::TComponent::DefineProperties(Filer);
    Filer.DefineProperty(
        "Settings", [this](vcl::TReader& r) { ReadSettings(r); },
        [this](vcl::TWriter& w) { WriteSettings(w); }, Count() > 0);
}

void TVeskCFCSettingObjects::WriteSettings(vcl::TWriter& Writer) {
    // One outer list holds two lists per object: class name and setting name, then the properties.
    // A font named TFont0 gives ("TFont", "TFont0") followed by its property list.
    Writer.WriteListBegin();
    for (int i = 0; i < Count(); ++i) {
        vcl::TPersistent* object = GetObject(i);
        if (object == nullptr)
            continue;
        Writer.WriteListBegin();
        Writer.WriteString(object->ClassName());
        Writer.WriteString(GetName(i));
        Writer.WriteListEnd();
        Writer.WriteListBegin();
        const std::string savedPath = Writer.PropPath();
        // The path is a prefix to written property names. ReadSettings reads the properties
        // straight into a separate object, so they must be written without it; the saved path is
        // put back for whatever follows.
        Writer.SetPropPath("");
        Writer.WriteProperties(object);
        Writer.SetPropPath(savedPath);
        Writer.WriteListEnd();
    }
    Writer.WriteListEnd();
}

void TVeskCFCSettingObjects::ReadSettings(vcl::TReader& Reader) {
    // Loaded settings replace the present ones instead of joining them.
    Clear();
    Reader.ReadListBegin();
    while (!Reader.EndOfList()) {
        Reader.ReadListBegin();
        const std::string className = Reader.ReadString();
        const std::string name = Reader.ReadString();
        Reader.ReadListEnd();
        std::unique_ptr<vcl::TPersistent> object(CreateSettingObject(className));
        Reader.ReadListBegin();
        if (object == nullptr) {
            // Read past the entry's properties so that the stream stays in step.
            os::Log("Face controller: setting \"" + name + "\" of unknown class " + className + " dropped");
            // Each property is a name followed by a value, and both must be consumed, or the next
            // entry would be read from the middle of this one.
            while (!Reader.EndOfList()) {
                Reader.ReadStr();
                Reader.SkipValue();
            }
            Reader.ReadListEnd();
            continue;
        }
        Reader.ReadProperties(object.get());
        // The object joins the container once its properties are read; until then the unique_ptr
        // frees it on an exception.
        Add(object.release(), name);
    }
    Reader.ReadListEnd();
}

void TVeskCFCSettingObjects::LoadFromStream(vcl::TStream& Stream) {
    vcl::TReader reader(Stream);
    // Reads into this existing container; its "Settings" property leads to ReadSettings.
    reader.ReadRootComponent(this);
}

void TVeskCFCSettingObjects::SaveToStream(vcl::TStream& Stream) {
    vcl::TWriter writer(Stream);
    writer.WriteRootComponent(this);
}

} // namespace widgets
