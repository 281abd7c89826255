/*
 * Saves component trees to a binary stream and builds them again from it. One DefineProperties
 * method on each object serves both directions: the writer emits the properties that have data,
 * while the reader calls it once per stored name and lets the matching entry take the value.
 * Values start with a one-byte tag, whereas class, component and property names are bare short
 * strings. A component is its class name, its name, its properties and its children, with an end
 * mark after each of the last two. References to components not yet read wait in a fixup list
 * until the whole tree exists.
 */
#include "vcl/filer.h"

#include "vcl/class_registry.h"
#include "vcl/collections.h"
#include "vcl/streams.h"

#include "os/log.h"

#include <QString>

#include <bit>
#include <cmath>
#include <cstring>

namespace vcl {

// Numbers are copied to and from the stream as they lie in memory, so another byte order would
// give swapped values.
static_assert(std::endian::native == std::endian::little, "the property format is little-endian");

namespace {

constexpr char kSignature[4] = {'T', 'P', 'F', '0'};

bool IsSevenBit(const std::string& s) {
    // The loop needs unsigned char: where char is signed, a byte from 0x80 up would be negative
    // and pass the test.
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// An 80-bit x87 extended value, as older streams hold floats.
double ExtendedToDouble(const uint8_t bytes[10]) {
    // The first 8 bytes are the mantissa with its leading 1 stored, the last 2 the sign and a
    // 15-bit exponent. For 1.0 the mantissa is 2^63 and the exponent 16383, so ldexp scales 2^63
    // by -63.
    uint64_t mantissa = 0;
    std::memcpy(&mantissa, bytes, 8);
    uint16_t signExponent = 0;
    std::memcpy(&signExponent, bytes + 8, 2);
    const int exponent = signExponent & 0x7FFF;
    const double sign = (signExponent & 0x8000) != 0 ? -1.0 : 1.0;
    if (exponent == 0 && mantissa == 0)
        return 0.0 * sign;
    if (exponent == 0x7FFF)
        return mantissa << 1 == 0 ? sign * HUGE_VAL : NAN;
    return sign * std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
}

} // namespace

// ---- TWriter ----

void TWriter::Write(const void* Buffer, int32_t Count) {
    stream_.WriteBuffer(Buffer, Count);
}

void TWriter::WriteValue(TValueType Value) {
    Write(&Value, 1);
}

// The smallest type that holds the value is used, so 100 takes one byte after its tag, while 200
// is over 127 and takes two. ReadInt64 accepts all four forms.
void TWriter::WriteInteger(int64_t Value) {
    if (Value >= INT8_MIN && Value <= INT8_MAX) {
        WriteValue(TValueType::vaInt8);
        const auto v = static_cast<int8_t>(Value);
        Write(&v, 1);
    } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
        WriteValue(TValueType::vaInt16);
        const auto v = static_cast<int16_t>(Value);
        Write(&v, 2);
    } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
        WriteValue(TValueType::vaInt32);
        const auto v = static_cast<int32_t>(Value);
        Write(&v, 4);
    } else {
        WriteValue(TValueType::vaInt64);
        Write(&Value, 8);
    }
}

void TWriter::WriteString(const std::string& Value) {
    const auto length = static_cast<int32_t>(Value.size());
    // Length counts bytes, not characters. Only plain ASCII up to 255 bytes gets the one-byte
    // length; 300 ASCII bytes become vaLString, and even a single accented letter becomes
    // vaUTF8String with a four-byte length.
    if (IsSevenBit(Value) && length <= 255) {
        WriteValue(TValueType::vaString);
        const auto n = static_cast<uint8_t>(length);
        Write(&n, 1);
    } else {
        WriteValue(IsSevenBit(Value) ? TValueType::vaLString : TValueType::vaUTF8String);
        Write(&length, 4);
    }
    Write(Value.data(), length);
}

void TWriter::WriteIdent(const std::string& Ident) {
    // These four words have tags of their own and are stored without text, so their letter case is
    // lost: "true" is read back as "True".
    if (SameText(Ident, "False"))
        WriteValue(TValueType::vaFalse);
    else if (SameText(Ident, "True"))
        WriteValue(TValueType::vaTrue);
    else if (SameText(Ident, "nil"))
        WriteValue(TValueType::vaNil);
    else if (SameText(Ident, "Null"))
        WriteValue(TValueType::vaNull);
    else {
        WriteValue(TValueType::vaIdent);
        WriteStr(Ident);
    }
}

void TWriter::WriteFloat(double Value) {
    WriteValue(TValueType::vaDouble);
    Write(&Value, 8);
}

void TWriter::WriteSingle(float Value) {
    WriteValue(TValueType::vaSingle);
    Write(&Value, 4);
}

void TWriter::WriteSet(const std::vector<std::string>& Elements) {
    WriteValue(TValueType::vaSet);
    for (const std::string& e : Elements)
        WriteStr(e);
    // The empty string ends the set, so an element must not be empty itself.
    WriteStr("");
}

void TWriter::WriteBinary(const TStreamProc& WriteData) {
    // The data is collected in memory first, because its size has to stand before it in the
    // stream.
    TMemoryStream data;
    WriteData(data);
    WriteValue(TValueType::vaBinary);
    const auto size = static_cast<int32_t>(data.Size());
    Write(&size, 4);
    Write(data.Memory(), size);
}

void TWriter::WriteCollection(TCollection* Value) {
    WriteValue(TValueType::vaCollection);
    if (Value != nullptr) {
        for (int i = 0; i < Value->Count(); ++i) {
            WriteListBegin();
            const std::string savedPath = propPath_;
            // Names inside an item are relative to that item, so the path of the object around the
            // collection is set aside and put back afterwards.
            propPath_.clear();
            WriteProperties(Value->Items(i));
            propPath_ = savedPath;
            WriteListEnd();
        }
    }
    // The end mark is written for a null collection too, which then reads back as an empty one.
    WriteListEnd();
}

void TWriter::WriteComponentRef(TComponent* Value) {
    // A component without a name cannot be found again.
    if (Value == nullptr || Value->Name().empty()) {
        WriteValue(TValueType::vaNil);
        return;
    }
    // The root's own components go by their bare name; others get their owner's name in front, as
    // in "Form2.Table1". FindReferenced takes this form apart.
    if (Value->Owner() == Root || Value->Owner() == nullptr)
        WriteIdent(Value->Name());
    else
        WriteIdent(Value->Owner()->Name() + "." + Value->Name());
}

void TWriter::WriteStr(const std::string& Value) {
    // The length has to fit in one byte, and the check comes before anything is written. For
    // property names the limit covers the whole dotted path.
    if (Value.size() > 255)
        throw EWriteError("String too long for a short string: " + Value.substr(0, 32) + "...");
    const auto n = static_cast<uint8_t>(Value.size());
    Write(&n, 1);
    Write(Value.data(), n);
}

void TWriter::WritePropName(const std::string& PropName) {
    WriteStr(propPath_ + PropName);
}

void TWriter::WriteSignature() {
    Write(kSignature, 4);
}

void TWriter::DefineProperty(const std::string& Name, TReaderProc, TWriterProc WriteData, bool HasData) {
    // The read callback is ignored here. A property without data leaves no trace in the stream,
    // not even its name.
    if (HasData && WriteData) {
        WritePropName(Name);
        WriteData(*this);
    }
}

void TWriter::DefineBinaryProperty(const std::string& Name, TStreamProc, TStreamProc WriteData,
                                   bool HasData) {
    if (HasData && WriteData) {
        WritePropName(Name);
        WriteBinary(WriteData);
    }
}

void TWriter::DefineObject(const std::string& Name, TPersistent* Object) {
    if (Object == nullptr)
        return;
    const std::string savedPath = propPath_;
    // Nested objects are flattened into dotted names: property Name of an object Font is stored as
    // "Font.Name". A null object writes nothing.
    propPath_ += Name + ".";
    Object->DefineProperties(*this);
    propPath_ = savedPath;
}

void TWriter::WriteProperties(TPersistent* Instance) {
    Instance->DefineProperties(*this);
}

void TWriter::WriteComponent(TComponent* Component) {
    Component->SetWriting(true);
    WriteStr(Component->ClassName());
    WriteStr(Component->Name());
    WriteProperties(Component);
    WriteListEnd();
    // Children follow the end of the properties and use the same layout, so the recursion handles
    // any depth.
    Component->GetChildren([this](TComponent* child) { WriteComponent(child); }, Root);
    WriteListEnd();
    Component->SetWriting(false);
}

void TWriter::WriteRootComponent(TComponent* RootComponent) {
    // Root must be set before the component is written, as GetChildren and the component
    // references depend on it.
    Root = RootComponent;
    WriteSignature();
    WriteComponent(RootComponent);
}

// ---- TReader ----

void TReader::Read(void* Buffer, int32_t Count) {
    stream_.ReadBuffer(Buffer, Count);
}

TValueType TReader::ReadValue() {
    uint8_t v = 0;
    Read(&v, 1);
    // Bytes past the last known tag are refused here, so callers can switch on the result.
    if (v > static_cast<uint8_t>(TValueType::vaDouble))
        throw EReadError("Invalid property value");
    return static_cast<TValueType>(v);
}

TValueType TReader::NextValue() {
    const TValueType v = ReadValue();
    // Peeking reads the tag and steps back, so the stream must be able to seek.
    stream_.Seek(-1, TSeekOrigin::soCurrent);
    return v;
}

bool TReader::EndOfList() {
    // The byte is read raw rather than through ReadValue, as it may be the length of a name, which
    // can be larger than any valid tag.
    uint8_t next = 0;
    Read(&next, 1);
    stream_.Seek(-1, TSeekOrigin::soCurrent);
    return next == static_cast<uint8_t>(TValueType::vaNull);
}

void TReader::CheckValue(TValueType Value) {
    if (ReadValue() != Value) {
        // The tag has been used up, so the stream steps back for SkipValue to read it again before
        // the error is raised.
        stream_.Seek(-1, TSeekOrigin::soCurrent);
        SkipValue();
        throw EReadError("Invalid property value");
    }
}

int64_t TReader::ReadInt64() {
    switch (ReadValue()) {
    case TValueType::vaInt8: {
        int8_t v = 0;
        Read(&v, 1);
        return v;
    }
    case TValueType::vaInt16: {
        int16_t v = 0;
        Read(&v, 2);
        return v;
    }
    case TValueType::vaInt32: {
        int32_t v = 0;
        Read(&v, 4);
        return v;
    }
    case TValueType::vaInt64: {
        int64_t v = 0;
        Read(&v, 8);
        return v;
    }
    default:
        throw EReadError("Invalid property value");
    }
}

int32_t TReader::ReadInteger() {
    const int64_t v = ReadInt64();
    // The range test is on the value, not the tag: a small number stored as vaInt64 is accepted.
    if (v < INT32_MIN || v > INT32_MAX)
        throw EReadError("Invalid property value");
    return static_cast<int32_t>(v);
}

bool TReader::ReadBoolean() {
    const TValueType v = ReadValue();
    if (v != TValueType::vaTrue && v != TValueType::vaFalse)
        throw EReadError("Invalid property value");
    return v == TValueType::vaTrue;
}

std::string TReader::ReadString() {
    int32_t length = 0;
    const TValueType kind = ReadValue();
    switch (kind) {
    case TValueType::vaString: {
        uint8_t n = 0;
        Read(&n, 1);
        length = n;
        break;
    }
    case TValueType::vaLString:
    case TValueType::vaUTF8String:
    case TValueType::vaWString:
        Read(&length, 4);
        break;
    default:
        throw EReadError("Invalid property value");
    }
    // A damaged length is caught before the string is sized, instead of asking for a huge block of
    // memory.
    if (length < 0 || length > stream_.Size() - stream_.Position())
        throw EReadError("Invalid property value");
    if (kind == TValueType::vaWString) {
        std::u16string wide(static_cast<size_t>(length), u'\0');
        // The length of a wide string counts 16-bit units, so twice as many bytes are read. The
        // result is UTF-8.
        Read(wide.data(), length * 2);
        return QString::fromUtf16(wide.data(), length).toStdString();
    }
    std::string s(static_cast<size_t>(length), '\0');
    Read(s.data(), length);
    return s;
}

std::string TReader::ReadIdent() {
    switch (ReadValue()) {
    case TValueType::vaIdent:
        return ReadStr();
    case TValueType::vaFalse:
        return "False";
    case TValueType::vaTrue:
        return "True";
    case TValueType::vaNil:
        return "nil";
    case TValueType::vaNull:
        return "Null";
    default:
        throw EReadError("Invalid property value");
    }
}

double TReader::ReadFloat() {
    switch (ReadValue()) {
    case TValueType::vaDouble: {
        double v = 0;
        Read(&v, 8);
        return v;
    }
    case TValueType::vaSingle: {
        float v = 0;
        Read(&v, 4);
        return v;
    }
    case TValueType::vaExtended: {
        uint8_t bytes[10];
        Read(bytes, 10);
        return ExtendedToDouble(bytes);
    }
    default:
        // Whole numbers are valid floats too, so a stored 3 gives 3.0. ReadInt64 wants the tag
        // itself, hence the step back, and it throws for tags that are not integers.
        stream_.Seek(-1, TSeekOrigin::soCurrent);
        return static_cast<double>(ReadInt64());
    }
}

float TReader::ReadSingle() {
    return static_cast<float>(ReadFloat());
}

std::vector<std::string> TReader::ReadSet() {
    CheckValue(TValueType::vaSet);
    std::vector<std::string> elements;
    for (std::string e = ReadStr(); !e.empty(); e = ReadStr())
        elements.push_back(e);
    return elements;
}

void TReader::ReadCollection(TCollection* Collection) {
    CheckValue(TValueType::vaCollection);
    // BeginUpdate is matched by EndUpdate on both ways out, so an error cannot leave the
    // collection locked in its update state.
    Collection->BeginUpdate();
    try {
        // Stored items replace the present ones rather than adding to them.
        Collection->Clear();
        while (!EndOfList()) {
            const TValueType next = NextValue();
            if (next == TValueType::vaInt8 || next == TValueType::vaInt16 || next == TValueType::vaInt32)
                ReadInteger(); // the item's stored order; the list order is what counts
            TCollectionItem* item = Collection->Add();
            ReadListBegin();
            ReadProperties(item);
        }
        ReadListEnd();
    } catch (...) {
        Collection->EndUpdate();
        throw;
    }
    Collection->EndUpdate();
}

std::string TReader::ReadStr() {
    uint8_t n = 0;
    Read(&n, 1);
    std::string s(n, '\0');
    Read(s.data(), n);
    return s;
}

void TReader::ReadSignature() {
    char signature[4] = {};
    // Calling the stream's Read directly lets a stream shorter than four bytes give this format
    // error too.
    if (stream_.Read(signature, 4) != 4 || std::memcmp(signature, kSignature, 4) != 0)
        throw EReadError("Invalid stream format");
}

void TReader::SkipValue() {
    switch (ReadValue()) {
    case TValueType::vaNull:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil:
        return;
    case TValueType::vaList:
        while (!EndOfList())
            SkipValue();
        ReadListEnd();
        return;
    case TValueType::vaInt8:
        stream_.Seek(1, TSeekOrigin::soCurrent);
        return;
    case TValueType::vaInt16:
        stream_.Seek(2, TSeekOrigin::soCurrent);
        return;
    case TValueType::vaInt32:
    case TValueType::vaSingle:
        stream_.Seek(4, TSeekOrigin::soCurrent);
        return;
    case TValueType::vaInt64:
    case TValueType::vaDouble:
    case TValueType::vaCurrency:
    case TValueType::vaDate:
        stream_.Seek(8, TSeekOrigin::soCurrent);
        return;
    case TValueType::vaExtended:
        stream_.Seek(10, TSeekOrigin::soCurrent);
        return;
    case TValueType::vaIdent:
        ReadStr();
        return;
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaUTF8String:
    case TValueType::vaWString:
        // ReadString reads the tag itself, so the stream steps back and the string is read and
        // dropped.
        stream_.Seek(-1, TSeekOrigin::soCurrent);
        ReadString();
        return;
    case TValueType::vaBinary: {
        int32_t size = 0;
        Read(&size, 4);
        // A negative size would move the stream backwards.
        if (size < 0)
            throw EReadError("Invalid property value");
        stream_.Seek(size, TSeekOrigin::soCurrent);
        return;
    }
    case TValueType::vaSet:
        while (!ReadStr().empty()) {
        }
        return;
    case TValueType::vaCollection:
        while (!EndOfList()) {
            if (NextValue() != TValueType::vaList)
                ReadInt64();
            SkipValue();
        }
        ReadListEnd();
        return;
    }
}

void TReader::DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc, bool) {
    // DefineProperties offers its properties one after another, and the first whose name matches,
    // in any letter case, takes the value. The flag keeps later entries from reading again.
    if (!propHandled_ && ReadData && SameText(Name, propName_)) {
        propHandled_ = true;
        ReadData(*this);
    }
}

void TReader::DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc, bool) {
    if (propHandled_ || !ReadData || !SameText(Name, propName_))
        return;
    propHandled_ = true;
    CheckValue(TValueType::vaBinary);
    int32_t size = 0;
    Read(&size, 4);
    // The size is checked against what is left in the stream before memory is set aside.
    if (size < 0 || size > stream_.Size() - stream_.Position())
        throw EReadError("Invalid property value");
    TMemoryStream data;
    data.SetSize(size);
    Read(data.Memory(), size);
    // The callback gets a stream of its own, set to the start and holding just this value, so it
    // cannot run on into the next property.
    data.SetPosition(0);
    ReadData(data);
}

void TReader::DefineObject(const std::string& Name, TPersistent* Object) {
    const std::string prefix = Name + ".";
    // At least one character must follow the prefix. With Name "Font", the stored "Font.Size"
    // matches and the inner object is asked for "Size".
    if (propHandled_ || Object == nullptr || propName_.size() <= prefix.size() ||
        !SameText(propName_.substr(0, prefix.size()), prefix))
        return;
    const std::string savedName = propName_;
    propName_ = savedName.substr(prefix.size());
    Object->DefineProperties(*this);
    // The full name returns, but propHandled_ keeps what the inner object set, so the outer one
    // knows the value has been taken.
    propName_ = savedName;
}

void TReader::PropertyError(const std::string& Message) {
    throw EReadError("Error reading " + propName_ + ": " + Message);
}

void TReader::ReadProperty(TPersistent* Instance, const std::string& PropName) {
    // Reading a collection property comes back here for the items while the outer property is
    // still in progress, so both fields are saved and restored around the call.
    const std::string savedName = propName_;
    const bool savedHandled = propHandled_;
    propName_ = PropName;
    propHandled_ = false;
    Instance->DefineProperties(*this);
    const bool handled = propHandled_;
    propName_ = savedName;
    propHandled_ = savedHandled;
    // No entry took the value, so the stream still stands at its tag. A vaInt16 value, for
    // example, is passed over by three bytes before the error is raised.
    if (!handled) {
        SkipValue();
        throw EReadError("Error reading " + Instance->GetNamePath() + "." + PropName + ": Property " +
                         PropName + " does not exist");
    }
}

void TReader::ReadProperties(TPersistent* Instance) {
    while (!EndOfList())
        ReadProperty(Instance, ReadStr());
    ReadListEnd();
}

TComponent* TReader::FindOrCreate(const std::string& ClassName, const std::string& Name, TComponent* Owner) {
    // A component the owner already has under this name is filled in rather than made twice. Its
    // class name must match; a descendant class is refused.
    TComponent* existing = Owner != nullptr ? Owner->FindComponent(Name) : nullptr;
    if (existing != nullptr) {
        if (!SameText(existing->ClassName(), ClassName))
            throw EReadError("Invalid class type: " + ClassName + " for " + Name);
        return existing;
    }
    TPersistent* made = CreateRegisteredClass(ClassName, Owner);
    auto* component = dynamic_cast<TComponent*>(made);
    if (component == nullptr) {
        // The registry can make objects that are not components; such an object is freed before
        // the error.
        delete made;
        throw EReadError("Invalid class type: " + ClassName);
    }
    try {
        component->SetName(Name);
    } catch (...) {
        // If the name is refused, the new component is deleted, as the caller never receives it.
        delete component;
        throw;
    }
    return component;
}

void TReader::ReadComponentBody(TComponent* Component) {
    // The caller has already read the class and component names. Both marks are set before the
    // first property, so setters can tell that loading is under way.
    Component->SetLoading(true);
    Component->SetReading(true);
    // Parents enter the list before their children, and Loaded is later called in that order.
    loaded_.push_back(Component);
    ReadProperties(Component);
    while (!EndOfList()) {
        const std::string className = ReadStr();
        const std::string name = ReadStr();
        TComponent* childOwner = Component->GetChildOwner();
        // Components that name no owner for their children leave them to the root.
        TComponent* child = FindOrCreate(className, name, childOwner != nullptr ? childOwner : Root);
        if (child != Component)
            child->SetParentComponent(Component);
        ReadComponentBody(child);
    }
    ReadListEnd();
}

void TReader::ReadComponentRef(std::function<void(TComponent*)> Set) {
    if (NextValue() == TValueType::vaNil) {
        ReadValue();
        Set(nullptr);
        return;
    }
    const std::string name = ReadIdent();
    if (TComponent* found = FindReferenced(name)) {
        Set(found);
        return;
    }
    // The name may belong to a component further on in the stream, so the setter is kept until the
    // tree is complete.
    fixups_.push_back({name, std::move(Set)});
}

TComponent* TReader::FindReferenced(const std::string& Name) const {
    if (Root == nullptr)
        return nullptr;
    const size_t dot = Name.find('.');
    if (dot == std::string::npos)
        return Root->FindComponent(Name);
    // "Owner.Name": only the root itself is known as an owner here.
    if (!SameText(Name.substr(0, dot), Root->Name()))
        return nullptr;
    return Root->FindComponent(Name.substr(dot + 1));
}

void TReader::ResolveFixups() {
    std::vector<Fixup> pending;
    // The list is swapped out first, so a setter that adds a fixup cannot disturb the loop.
    pending.swap(fixups_);
    for (Fixup& fixup : pending) {
        if (TComponent* found = FindReferenced(fixup.name))
            fixup.set(found);
        else
            os::Log("Component reference " + fixup.name + " not found; left empty");
    }
}

TComponent* TReader::ReadRootComponent(TComponent* RootComponent) {
    ReadSignature();
    loaded_.clear();
    fixups_.clear();
    const std::string className = ReadStr();
    const std::string name = ReadStr();
    // The stored class and name are used only to make a new root; an existing one keeps its own.
    TComponent* root = RootComponent != nullptr ? RootComponent : FindOrCreate(className, name, nullptr);
    // Root is needed from here on, as the owner of children and for looking up references.
    Root = root;
    try {
        ReadComponentBody(root);
    } catch (...) {
        // The marks are cleared before the delete, while the listed components still exist. A root
        // made here is freed; one passed in stays with the caller, perhaps partly filled.
        for (TComponent* c : loaded_) {
            c->SetReading(false);
            c->SetLoading(false);
        }
        if (RootComponent == nullptr)
            delete root;
        throw;
    }
    ResolveFixups();
    // Reading ends for the whole tree before the first Loaded runs, so no Loaded meets a component
    // still marked as reading. References are resolved earlier, so Loaded can use them.
    for (TComponent* c : loaded_)
        c->SetReading(false);
    for (TComponent* c : loaded_)
        c->Loaded();
    return root;
}

} // namespace vcl
