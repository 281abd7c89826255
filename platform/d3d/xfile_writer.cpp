/*
 * Turns data objects back into an .x file. WriteXFile first collects the templates the objects
 * use, each after those it depends on, then writes these and finally the objects with their
 * children. For every object a TXDataWalker steps through the packed bytes as its template
 * dictates and hands each value to a TXSink, whose two versions produce text or binary tokens.
 * Data that does not fit its template ends the whole write with a TXFormatError, so no partial
 * file is returned.
 */
#include "xfile_writer.h"

#include <cstring>
#include <set>
#include <sstream>

namespace d3d {

namespace {

// Where the values of an object go: the text form writes them with their separators, the
// binary form packs runs of numbers into lists.
class TXSink {
public:
    virtual ~TXSink() = default;
    // Every number travels as a double, which holds all 32-bit integers and floats exactly, so one
    // method serves all primitive types.
    virtual void Number(TXPrimitive primitive, double value) = 0;
    virtual void Text(const std::string& value) = 0;
    // Ignored by default: in the binary form list lengths and tokens already delimit the values.
    virtual void Separator(char) {}
};

// Walks an object's data along its template.
class TXDataWalker {
public:
    // Keeps references only, so object, templates and sink must outlive the walker. Use one walker
    // per walk, since the read position is never reset.
    TXDataWalker(const TXDataObject& object, const TXTemplateSet& templates, TXSink& sink)
        : object_(object), templates_(templates), sink_(sink) {}

    // Besides running out of data, bytes left over are an error too: 16 bytes under Vector, which
    // takes three floats, stop at position 12 and throw.
    void Walk() {
        Struct(*object_.Template, 0);
        if (position_ != object_.Data.size())
            Fail("holds more data than its template describes");
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw TXFormatError("object '" + object_.Name + "' of template '" + object_.Template->Name + "' " +
                            what);
    }

    // Copies with memcpy because values are packed without padding, so a DWORD after a WORD may be
    // unaligned. The position never passes the end, so the subtraction cannot wrap.
    template <class T> T Take() {
        if (object_.Data.size() - position_ < sizeof(T))
            Fail("holds less data than its template describes");
        T value;
        std::memcpy(&value, object_.Data.data() + position_, sizeof(T));
        position_ += sizeof(T);
        return value;
    }

    // Each template gets its own scope of integer values, so an array size can only refer to a
    // member read earlier in the same template, not to one of an enclosing template.
    void Struct(const TXTemplate& t, int depth) {
        // Ends the recursion for a template that contains itself through its members.
        if (depth > 16)
            Fail("nests its templates too deep");
        std::map<std::string, DWORD> scope;
        for (const auto& member : t.Members) {
            if (member.Dimensions.empty()) {
                Value(member, depth, scope);
            } else {
                // The element count is the product of the dimensions: [16] gives 16, and [nFaces]
                // gives the value just read for nFaces. A name not read yet counts as 0, which
                // makes the array empty.
                uint64_t count = 1;
                for (const auto& d : member.Dimensions) {
                    const auto it = scope.find(d.Member);
                    count *= d.Member.empty() ? d.Count : (it == scope.end() ? 0 : it->second);
                }
                // Refuses a corrupt count before the loop starts, rather than after sending many
                // values to the sink.
                if (count > object_.Data.size())
                    Fail("has an array longer than its data");
                // Commas go between elements and a semicolon after every member, including those
                // of nested templates. Two Vectors in an array thus become
                // 1.0;2.0;3.0;,4.0;5.0;6.0;; where the last semicolon closes the array itself.
                for (uint64_t i = 0; i < count; ++i) {
                    Value(member, depth, scope);
                    if (i + 1 < count)
                        sink_.Separator(',');
                }
            }
            sink_.Separator(';');
        }
    }

    // Reads one element. Templates and strings are dealt with inside the switch and return; the
    // number types leave it with their value in number and share the code at the end.
    void Value(const TXMember& member, int depth, std::map<std::string, DWORD>& scope) {
        double number = 0;
        switch (member.Primitive) {
        case TXPrimitive::None: {
            const auto type = templates_.Find(member.TypeName);
            if (!type)
                Fail("uses the unknown template '" + member.TypeName + "'");
            Struct(*type, depth + 1);
            return;
        }
        case TXPrimitive::String: {
            // A string lies in the data as a pointer to its characters, so it takes the size of a
            // pointer, not of the text. Null is written as an empty string.
            const char* text = Take<const char*>();
            sink_.Text(text ? text : "");
            return;
        }
        case TXPrimitive::Float:
            number = Take<float>();
            break;
        case TXPrimitive::Double:
            number = Take<double>();
            break;
        case TXPrimitive::Word:
            number = Take<uint16_t>();
            break;
        case TXPrimitive::SWord:
            number = Take<int16_t>();
            break;
        case TXPrimitive::Char:
            number = Take<int8_t>();
            break;
        case TXPrimitive::UChar:
            number = Take<uint8_t>();
            break;
        case TXPrimitive::SDWord:
            number = Take<int32_t>();
            break;
        case TXPrimitive::DWord:
            number = Take<uint32_t>();
            break;
        }
        // Remembers integers for the sizes of later arrays. The step through int64_t matters for
        // negative values, since converting a negative double straight to an unsigned type is
        // undefined.
        if (IsIntegerPrimitive(member.Primitive) && !member.Name.empty())
            scope[member.Name] = DWORD(int64_t(number));
        sink_.Number(member.Primitive, number);
    }

    const TXDataObject& object_;
    const TXTemplateSet& templates_;
    TXSink& sink_;
    // Byte offset in the object's data of the next value to read.
    size_t position_ = 0;
};

// ---- text form

class TXTextSink : public TXSink {
public:
    explicit TXTextSink(std::ostringstream& out) : out_(out) {}
    void Number(TXPrimitive primitive, double value) override {
        if (primitive == TXPrimitive::Float || primitive == TXPrimitive::Double) {
            // Nine significant digits are enough to read any 32-bit float back unchanged. The
            // value 1 prints as "1" and gets ".0" added, while 1e+20 is left alone; the 'n' in the
            // search set keeps ".0" off "nan" and "inf".
            char text[32];
            std::snprintf(text, sizeof(text), "%.9g", value);
            out_ << text;
            if (std::strpbrk(text, ".eEn") == nullptr)
                out_ << ".0"; // keeps the value a float when read back by other readers
        } else {
            // Converted to an integer so that large values print in full, without an exponent:
            // 4294967295 stays as it is.
            out_ << int64_t(value);
        }
    }
    void Text(const std::string& value) override { out_ << '"' << value << '"'; }
    void Separator(char c) override { out_ << c; }

private:
    std::ostringstream& out_;
};

void WriteTextDimension(std::ostringstream& out, const TXDimension& d) {
    out << '[';
    if (d.Member.empty())
        out << d.Count;
    else
        out << d.Member;
    out << ']';
}

void WriteTextTemplate(std::ostringstream& out, const TXTemplate& t) {
    out << "template " << t.Name << " {\n <" << GuidText(t.Id) << ">\n";
    for (const auto& m : t.Members) {
        out << ' ' << (m.Dimensions.empty() ? "" : "array ")
            << (m.Primitive == TXPrimitive::None ? m.TypeName : PrimitiveKeyword(m.Primitive));
        if (!m.Name.empty())
            out << ' ' << m.Name;
        for (const auto& d : m.Dimensions)
            WriteTextDimension(out, d);
        out << ";\n";
    }
    // An open template is written as open even if it also lists restrictions; one with neither
    // gets no bracket line and is closed.
    if (t.Open) {
        out << " [...]\n";
    } else if (!t.Restrictions.empty()) {
        out << " [";
        for (size_t i = 0; i < t.Restrictions.size(); ++i)
            out << (i ? ", " : "") << t.Restrictions[i];
        out << "]\n";
    }
    out << "}\n\n";
}

// A reference needs a name or an id to point at. A child without either is written out in full by
// both forms, even when it is held by reference.
bool IsReferable(const TXDataObject& object) {
    return !object.Name.empty() || object.Id;
}

// Writes the object's own values first, then its children by recursion, each level indented by one
// more space.
void WriteTextObject(std::ostringstream& out, const TXDataObject& object, const TXTemplateSet& templates,
                     int indent) {
    const std::string pad(indent * 1, ' ');
    out << pad << object.Template->Name;
    if (!object.Name.empty())
        out << ' ' << object.Name;
    out << " {\n";
    if (object.Id)
        out << pad << " <" << GuidText(*object.Id) << ">\n";
    // Templates without members, such as Frame, get no line of values.
    if (!object.Template->Members.empty()) {
        out << pad << ' ';
        TXTextSink sink(out);
        TXDataWalker(object, templates, sink).Walk();
        out << '\n';
    }
    for (const auto& child : object.Children) {
        // The name is preferred for a reference; the id, in angle brackets, is used only when the
        // name is empty.
        if (child.Reference && IsReferable(*child.Object))
            out << pad << " { "
                << (child.Object->Name.empty() ? "<" + GuidText(*child.Object->Id) + ">" : child.Object->Name)
                << " }\n";
        else
            WriteTextObject(out, *child.Object, templates, indent + 1);
    }
    out << pad << "}\n";
}

// ---- binary form

class TXBinaryOut {
public:
    void Token(TXTokenKind kind) { Put(WORD(kind)); }
    void Name(const std::string& text) {
        Token(TXTokenKind::Name);
        Chars(text);
    }
    // Adds the closing semicolon token itself because the binary sink drops separators. "a.bmp"
    // takes 2 bytes of token, 4 of length, 5 of text and 2 of semicolon, 13 in all.
    void String(const std::string& text) {
        Token(TXTokenKind::String);
        Chars(text);
        Token(TXTokenKind::Semicolon);
    }
    void Integer(DWORD value) {
        Token(TXTokenKind::Integer);
        Put(value);
    }
    void Guid(const GUID& g) {
        Token(TXTokenKind::Guid);
        Put(g.Data1);
        Put(g.Data2);
        Put(g.Data3);
        bytes_.append(reinterpret_cast<const char*>(g.Data4), sizeof(g.Data4));
    }
    // Appends the value's bytes as they lie in memory, so the argument's type fixes the width in
    // the file. Callers cast, as in DWORD(text.size()), to keep that width right.
    template <class T> void Put(T value) {
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof(value));
    }
    std::string& Bytes() { return bytes_; }

private:
    void Chars(const std::string& text) {
        Put(DWORD(text.size()));
        bytes_ += text;
    }
    std::string bytes_;
};

// Gathers numbers until their kind changes or a string comes. A mesh of 3 vertices and one
// triangle becomes an integer list of 1, a float list of 9 and an integer list of 5 (face count,
// index count, three indices).
class TXBinarySink : public TXSink {
public:
    explicit TXBinarySink(TXBinaryOut& out) : out_(out) {}
    ~TXBinarySink() override = default;

    void Number(TXPrimitive primitive, double value) override {
        const bool isFloat = primitive == TXPrimitive::Float || primitive == TXPrimitive::Double;
        // The old run must go out before floats_ changes, because Flush uses that flag to choose
        // the list's token and number format.
        if (isFloat != floats_)
            Flush();
        floats_ = isFloat;
        values_.push_back(value);
    }
    void Text(const std::string& value) override {
        // Pending numbers precede the string in the data, so they must precede it in the file.
        Flush();
        out_.String(value);
    }
    // The destructor does not call this, so whoever walks an object must flush afterwards or lose
    // its last run. An empty run writes nothing.
    void Flush() {
        if (values_.empty())
            return;
        out_.Token(floats_ ? TXTokenKind::FloatList : TXTokenKind::IntegerList);
        out_.Put(DWORD(values_.size()));
        for (double v : values_) {
            if (floats_)
                out_.Put(float(v));
            else
                out_.Put(DWORD(int64_t(v)));
        }
        values_.clear();
    }

private:
    TXBinaryOut& out_;
    std::vector<double> values_;
    bool floats_ = false;
};

void WriteBinaryTemplate(TXBinaryOut& out, const TXTemplate& t) {
    out.Token(TXTokenKind::Template);
    out.Name(t.Name);
    out.Token(TXTokenKind::OBrace);
    out.Guid(t.Id);
    for (const auto& m : t.Members) {
        if (!m.Dimensions.empty())
            out.Token(TXTokenKind::Array);
        if (m.Primitive == TXPrimitive::None)
            out.Name(m.TypeName);
        else
            out.Token(TokenOfPrimitive(m.Primitive));
        if (!m.Name.empty())
            out.Name(m.Name);
        for (const auto& d : m.Dimensions) {
            out.Token(TXTokenKind::OBracket);
            if (d.Member.empty())
                out.Integer(d.Count);
            else
                out.Name(d.Member);
            out.Token(TXTokenKind::CBracket);
        }
        out.Token(TXTokenKind::Semicolon);
    }
    // Three dot tokens stand for "..."; the restriction loop is skipped for an open template, as
    // in the text form.
    if (t.Open || !t.Restrictions.empty()) {
        out.Token(TXTokenKind::OBracket);
        if (t.Open) {
            for (int i = 0; i < 3; ++i)
                out.Token(TXTokenKind::Dot);
        }
        for (size_t i = 0; !t.Open && i < t.Restrictions.size(); ++i) {
            if (i)
                out.Token(TXTokenKind::Comma);
            out.Name(t.Restrictions[i]);
        }
        out.Token(TXTokenKind::CBracket);
    }
    out.Token(TXTokenKind::CBrace);
}

void WriteBinaryObject(TXBinaryOut& out, const TXDataObject& object, const TXTemplateSet& templates) {
    out.Name(object.Template->Name);
    if (!object.Name.empty())
        out.Name(object.Name);
    // The id comes before the opening brace here, whereas the text form puts it after.
    if (object.Id)
        out.Guid(*object.Id);
    out.Token(TXTokenKind::OBrace);
    TXBinarySink sink(out);
    TXDataWalker(object, templates, sink).Walk();
    // Must happen before the children are written, or the object's last numbers would end up
    // behind them.
    sink.Flush();
    for (const auto& child : object.Children) {
        if (child.Reference && IsReferable(*child.Object)) {
            out.Token(TXTokenKind::OBrace);
            if (!child.Object->Name.empty())
                out.Name(child.Object->Name);
            else
                out.Guid(*child.Object->Id);
            out.Token(TXTokenKind::CBrace);
        } else {
            WriteBinaryObject(out, *child.Object, templates);
        }
    }
    out.Token(TXTokenKind::CBrace);
}

// ---- templates used

void CollectTemplate(const TXTemplate& t, const TXTemplateSet& templates, std::set<std::string>& seen,
                     std::vector<std::shared_ptr<const TXTemplate>>& order) {
    // Marking the name before descending writes each template once and also stops the recursion
    // when templates refer to each other.
    if (!seen.insert(t.Name).second)
        return;
    for (const auto& m : t.Members)
        if (m.Primitive == TXPrimitive::None)
            if (const auto type = templates.Find(m.TypeName))
                CollectTemplate(*type, templates, seen, order);
    // Added after its member types, so Mesh yields Vector, MeshFace, Mesh. The lookup succeeds for
    // an object's template because CollectUsed has checked it.
    order.push_back(templates.Find(t.Name));
}

void CollectUsed(const TXDataObject& object, const TXTemplateSet& templates, std::set<std::string>& seen,
                 std::vector<std::shared_ptr<const TXTemplate>>& order) {
    if (!templates.Find(object.Template->Name))
        throw TXFormatError("object '" + object.Name + "' has a template that is not in the set");
    CollectTemplate(*object.Template, templates, seen, order);
    for (const auto& child : object.Children)
        if (!child.Reference) // a referenced object is written, and collected, where it stands
            CollectUsed(*child.Object, templates, seen, order);
}

} // namespace

std::string WriteXFile(const std::vector<std::shared_ptr<TXDataObject>>& objects,
                       const TXTemplateSet& templates, TXEncoding encoding) {
    // Shared by all objects, so a template used by several of them is written only once.
    std::set<std::string> seen;
    std::vector<std::shared_ptr<const TXTemplate>> used;
    for (const auto& object : objects)
        CollectUsed(*object, templates, seen, used);

    if (encoding == TXEncoding::Text) {
        std::ostringstream out;
        out << "xof 0303txt 0032\n\n";
        for (const auto& t : used)
            WriteTextTemplate(out, *t);
        for (const auto& object : objects)
            WriteTextObject(out, *object, templates, 0);
        return out.str();
    }
    TXBinaryOut out;
    // Exactly 16 bytes and no line break, since the first token follows directly.
    out.Bytes() = "xof 0303bin 0032";
    for (const auto& t : used)
        WriteBinaryTemplate(out, *t);
    for (const auto& object : objects)
        WriteBinaryObject(out, *object, templates);
    // Bytes returns a reference to a member, so without the move the whole file would be copied.
    return std::move(out.Bytes());
}

} // namespace d3d
