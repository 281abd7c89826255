// The framework's binary property format: TWriter writes and TReader reads values
// (lists, integers, strings, identifiers, sets, binary blocks, collections), the
// properties a TPersistent declares in DefineProperties, and whole components.
#pragma once

#include "vcl/classes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vcl {

class TStream;
class TReader;
class TWriter;
class TCollection;

// Tags that precede every value in the stream.
enum class TValueType : uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21,
};

using TReaderProc = std::function<void(TReader&)>;
using TWriterProc = std::function<void(TWriter&)>;
using TStreamProc = std::function<void(TStream&)>;

// What TPersistent::DefineProperties talks to: a writer writes each property whose HasData
// is true; a reader calls the read procedure of the property it is reading.
class TFiler : public TObject {
public:
    explicit TFiler(TStream& Stream) : stream_(Stream) {}

    virtual void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                                bool HasData) = 0;
    // A property whose value is a block of bytes (vaBinary, 32-bit length).
    virtual void DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                                      bool HasData) = 0;
    // A nested object whose own properties are streamed as Name.Property.
    virtual void DefineObject(const std::string& Name, TPersistent* Object) = 0;

    TStream& Stream() { return stream_; }
    TComponent* Root = nullptr;

protected:
    TStream& stream_;
};

class TWriter : public TFiler {
public:
    explicit TWriter(TStream& Stream) : TFiler(Stream) {}

    void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                              bool HasData) override;
    void DefineObject(const std::string& Name, TPersistent* Object) override;

    void WriteValue(TValueType Value);
    void WriteListBegin() { WriteValue(TValueType::vaList); }
    void WriteListEnd() { WriteValue(TValueType::vaNull); }
    // The smallest of vaInt8, vaInt16, vaInt32 and vaInt64 that holds Value.
    void WriteInteger(int64_t Value);
    void WriteBoolean(bool Value) { WriteValue(Value ? TValueType::vaTrue : TValueType::vaFalse); }
    // vaString for short 7-bit texts, vaLString for long ones, vaUTF8String otherwise.
    void WriteString(const std::string& Value);
    // An identifier; False, True, nil and Null are written as their own tags.
    void WriteIdent(const std::string& Ident);
    void WriteFloat(double Value);
    void WriteSingle(float Value);
    void WriteSet(const std::vector<std::string>& Elements);
    void WriteBinary(const TStreamProc& WriteData);
    void WriteCollection(TCollection* Value);
    // A reference to another component: nil (also for a component without a name), its name when the stream's
    // root owns it, else "Owner.Name".
    void WriteComponentRef(TComponent* Value);
    // A short string: one length byte (at most 255) and the bytes.
    void WriteStr(const std::string& Value);
    void WritePropName(const std::string& PropName);
    void WriteSignature();

    // Every property Instance declares, each as name and value; no end marker.
    void WriteProperties(TPersistent* Instance);
    // Class name, name, properties, end, children, end.
    void WriteComponent(TComponent* Component);
    // Signature, then the component as the root of the stream.
    void WriteRootComponent(TComponent* Root);

    void Write(const void* Buffer, int32_t Count);

    // The prefix written before each property name while nested objects are written
    // ("Font.", "Items.Font."); a writer of its own elements may set it for their properties.
    const std::string& PropPath() const { return propPath_; }
    void SetPropPath(const std::string& Value) { propPath_ = Value; }

private:
    std::string propPath_;
};

class TReader : public TFiler {
public:
    explicit TReader(TStream& Stream) : TFiler(Stream) {}

    void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                              bool HasData) override;
    void DefineObject(const std::string& Name, TPersistent* Object) override;

    TValueType ReadValue();
    // The next tag, without consuming it.
    TValueType NextValue();
    // True at vaNull (consumed by ReadListEnd). Looks at the next byte only, which may also
    // be the length of a property name of any length.
    bool EndOfList();
    void ReadListBegin() { CheckValue(TValueType::vaList); }
    void ReadListEnd() { CheckValue(TValueType::vaNull); }
    void CheckValue(TValueType Value);
    int32_t ReadInteger();
    int64_t ReadInt64();
    bool ReadBoolean();
    std::string ReadString();
    std::string ReadIdent();
    double ReadFloat();
    float ReadSingle();
    std::vector<std::string> ReadSet();
    void ReadCollection(TCollection* Collection);
    // Reads a component reference. Set receives nullptr for nil at once, and the named
    // component as soon as it is found among the root's components: now, or once the whole
    // root component is read (before any Loaded). A name that is never found is logged and
    // Set is not called.
    void ReadComponentRef(std::function<void(TComponent*)> Set);
    std::string ReadStr();
    void ReadSignature();
    // Skips one value of any kind.
    void SkipValue();

    // Reads name-value pairs into Instance until the end of list (consumed).
    void ReadProperties(TPersistent* Instance);
    // Reads one property value named PropName into Instance; EReadError when Instance
    // declares no such property.
    void ReadProperty(TPersistent* Instance, const std::string& PropName);
    // Reads a whole component stream into Root (or a new instance of the stored class when
    // Root is nullptr). A child that its owner (its parent's GetChildOwner, else Root)
    // already owns under the stored name is filled in, others are created through the
    // class registry with that owner. Every component
    // read is csLoading while it is read and gets Loaded at the end.
    TComponent* ReadRootComponent(TComponent* Root);

    void Read(void* Buffer, int32_t Count);

private:
    [[noreturn]] void PropertyError(const std::string& Message);
    TComponent* FindOrCreate(const std::string& ClassName, const std::string& Name, TComponent* Owner);
    void ReadComponentBody(TComponent* Component);

    TComponent* FindReferenced(const std::string& Name) const;
    void ResolveFixups();

    struct Fixup {
        std::string name;
        std::function<void(TComponent*)> set;
    };

    std::string propName_;
    bool propHandled_ = false;
    std::vector<TComponent*> loaded_;
    std::vector<Fixup> fixups_;
};

} // namespace vcl
