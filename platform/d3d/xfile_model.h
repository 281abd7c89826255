// What an .x file holds once read: templates (the types of data objects) and a tree of data
// objects. A data object's values are kept in the layout its template gives them, packed
// without padding: WORD 2 bytes, DWORD 4, FLOAT 4, DOUBLE 8, CHAR/UCHAR 1, strings as a
// pointer to a zero-terminated text owned by the object.
#pragma once

#include "d3d_types.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace d3d {

struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};
};
bool operator==(const GUID& a, const GUID& b);
// "3D82AB44-62DA-11CF-AB39-0020AF71E433" (upper-case hex); nothing when malformed.
std::optional<GUID> ParseGuid(std::string_view text);
std::string GuidText(const GUID& guid);

enum class TXPrimitive { None, Word, DWord, Float, Double, Char, UChar, SWord, SDWord, String };
// Bytes a value takes in a data object's layout.
size_t PrimitiveSize(TXPrimitive primitive);
bool IsIntegerPrimitive(TXPrimitive primitive);

// One array dimension: a fixed count, or the value of an earlier member of the template.
struct TXDimension {
    DWORD Count = 0;
    std::string Member;
};

struct TXMember {
    TXPrimitive Primitive = TXPrimitive::None; // None: a value of template TypeName
    std::string TypeName;
    std::string Name;
    std::vector<TXDimension> Dimensions; // empty: one value
};

struct TXTemplate {
    std::string Name;
    GUID Id;
    std::vector<TXMember> Members;
    bool Open = false;                     // any child object allowed
    std::vector<std::string> Restrictions; // the child types allowed when not open
};

// Templates by name; later registrations of a name replace earlier ones.
class TXTemplateSet {
public:
    void Add(TXTemplate t) {
        std::string name = t.Name;
        byName_[name] = std::make_shared<TXTemplate>(std::move(t));
    }
    std::shared_ptr<const TXTemplate> Find(std::string_view name) const;

private:
    std::map<std::string, std::shared_ptr<const TXTemplate>, std::less<>> byName_;
};

struct TXDataObject;

struct TXChild {
    std::shared_ptr<TXDataObject> Object;
    bool Reference = false; // named by reference ("{ name }"), defined elsewhere
};

struct TXDataObject {
    std::shared_ptr<const TXTemplate> Template;
    std::string Name;
    std::optional<GUID> Id;
    std::vector<uint8_t> Data;
    std::vector<std::unique_ptr<std::string>> Strings; // the texts Data points to
    std::vector<TXChild> Children;

    // Appends a string value: its text is kept here and its address goes into Data.
    void AppendString(std::string text);
    // Appends a number in its layout (DWORD, WORD, float ...).
    template <class T> void Append(T value) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
        Data.insert(Data.end(), bytes, bytes + sizeof(value));
    }
};

struct TXDocument {
    std::shared_ptr<TXTemplateSet> Templates; // the registered ones plus the file's own
    std::vector<std::shared_ptr<TXDataObject>> Objects;
};

// Reads the values of a data object in order, checking that each lies inside the data.
class TXDataReader {
public:
    explicit TXDataReader(const TXDataObject& object) : data_(object.Data) {}
    bool DWord(DWORD& value);
    bool Float(float& value);
    bool String(std::string& value); // an empty pointer gives an empty text
    size_t Remaining() const { return data_.size() - position_; }

private:
    bool Take(void* out, size_t size);
    const std::vector<uint8_t>& data_;
    size_t position_ = 0;
};

} // namespace d3d
