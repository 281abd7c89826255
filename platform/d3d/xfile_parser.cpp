/*
 * Turns the token stream of an .x file into templates and a tree of data objects, by recursive
 * descent with one token of lookahead. Templates drive the reading: an object's type is looked up
 * by name, its members say which values to take, and what follows up to the closing brace is
 * children. Numbers pass through a queue, so a list token of the binary form can feed several
 * members. References are only noted while parsing; once the whole input is read they are linked
 * to their targets, and then the graph is checked for cycles.
 */
#include "xfile_parser.h"

#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <set>

namespace d3d {

namespace {

// Bounds the recursion between ParseObject and ParseChildren. Top-level objects have depth 0, so
// depth 64 is still accepted and 65 fails.
constexpr int kMaxObjectDepth = 64;
// Counted separately from object depth and restarted at 0 for each object. It ends the recursion
// when a template has itself as a member.
constexpr int kMaxStructDepth = 16;

struct TPendingReference {
    TXDataObject* Holder;
    // An index, not a pointer, because Children may reallocate as more children are added.
    size_t Child;
    std::string Name;
    std::optional<GUID> Id;
    size_t Offset;
};

class TXParser {
public:
    TXParser(std::string_view bytes, TXHeader header, TXTemplateSet& templates)
        : lexer_(bytes, header), templates_(templates) {}

    std::vector<std::shared_ptr<TXDataObject>> ParseAll();

private:
    const TXToken& Peek();
    TXToken Take();
    TXToken Expect(TXTokenKind kind, const char* where);
    [[noreturn]] void Unexpected(const TXToken& token, const std::string& expected);

    void ParseTemplate();
    TXMember ParseMember(TXToken type);
    void ParseRestrictions(TXTemplate& t);

    std::shared_ptr<TXDataObject> ParseObject(const TXToken& type, int depth);
    void ParseChildren(TXDataObject& object, int depth);
    void ReadStruct(const TXTemplate& t, TXDataObject& object, int depth);
    void ReadValue(const TXMember& member, TXDataObject& object, int depth,
                   std::map<std::string, DWORD>& scope);
    uint64_t ElementCount(const TXMember& member, const std::map<std::string, DWORD>& scope, size_t offset);
    double NextNumber(const TXMember& member);
    std::string NextString(const TXMember& member);

    void ResolveReferences();
    void CheckCycles(TXDataObject* object, std::set<TXDataObject*>& open, std::set<TXDataObject*>& done);

    TXLexer lexer_;
    TXTemplateSet& templates_;
    std::optional<TXToken> peeked_;
    std::deque<double> pending_; // values of a binary list not yet taken
    // Holds the first object completed under each name.
    std::map<std::string, std::shared_ptr<TXDataObject>> named_;
    // Objects in order of completion, so children come before the object around them.
    std::vector<std::shared_ptr<TXDataObject>> all_;
    std::vector<TPendingReference> references_;
};

// The returned reference is valid only until the next Take, which empties peeked_.
const TXToken& TXParser::Peek() {
    if (!peeked_)
        peeked_ = lexer_.Next();
    return *peeked_;
}

TXToken TXParser::Take() {
    Peek();
    TXToken token = std::move(*peeked_);
    peeked_.reset();
    return token;
}

void TXParser::Unexpected(const TXToken& token, const std::string& expected) {
    lexer_.Fail(token.Offset, "expected " + expected + " but found " + TokenKindText(token.Kind));
}

TXToken TXParser::Expect(TXTokenKind kind, const char* where) {
    TXToken token = Take();
    if (token.Kind != kind)
        Unexpected(token, TokenKindText(kind) + " " + where);
    return token;
}

std::vector<std::shared_ptr<TXDataObject>> TXParser::ParseAll() {
    std::vector<std::shared_ptr<TXDataObject>> objects;
    for (;;) {
        TXToken token = Take();
        if (token.Kind == TXTokenKind::End)
            break;
        if (token.Kind == TXTokenKind::Template)
            ParseTemplate();
        else if (token.Kind == TXTokenKind::Name)
            objects.push_back(ParseObject(token, 0));
        else
            Unexpected(token, "a template or a data object");
    }
    // Must come before the cycle check: until then the child entries for references hold null
    // pointers, which CheckCycles would dereference. Waiting for the end of input also lets a
    // reference name an object defined later in the file.
    ResolveReferences();
    try {
        std::set<TXDataObject*> open, done;
        for (const auto& object : all_)
            CheckCycles(object.get(), open, done);
    } catch (...) {
        for (const auto& object : all_)
            object->Children.clear(); // the cycle would keep its objects alive forever
        throw;
    }
    return objects;
}

// ---- templates

void TXParser::ParseTemplate() {
    TXTemplate t;
    t.Name = Expect(TXTokenKind::Name, "after 'template'").Text;
    Expect(TXTokenKind::OBrace, "after the template's name");
    t.Id = Expect(TXTokenKind::Guid, "at the start of a template").Guid;
    for (;;) {
        TXToken token = Take();
        if (token.Kind == TXTokenKind::CBrace)
            break;
        // A bracket here starts the restrictions, which must come last: only the closing brace may
        // follow them.
        if (token.Kind == TXTokenKind::OBracket) {
            ParseRestrictions(t);
            Expect(TXTokenKind::CBrace, "after a template's restrictions");
            break;
        }
        t.Members.push_back(ParseMember(std::move(token)));
    }
    // Added only once complete, so an error inside the template leaves the set unchanged. Member
    // types are kept as names and looked up when an object is read, so a template may mention one
    // that is defined further on.
    templates_.Add(std::move(t));
}

TXMember TXParser::ParseMember(TXToken type) {
    TXMember member;
    // The array keyword comes before the element type, so the real type is the next token. Without
    // the keyword a bracket after the name is not taken as a size and fails at the semicolon
    // check.
    const bool isArray = type.Kind == TXTokenKind::Array;
    if (isArray)
        type = Take();
    member.Primitive = PrimitiveOfToken(type.Kind);
    if (member.Primitive == TXPrimitive::None) {
        if (type.Kind != TXTokenKind::Name)
            Unexpected(type, "a member type");
        member.TypeName = type.Text;
    }
    if (Peek().Kind == TXTokenKind::Name)
        member.Name = Take().Text;
    while (isArray && Peek().Kind == TXTokenKind::OBracket) {
        Take();
        TXToken size = Take();
        TXDimension dimension;
        // A name defers the size until an object is read, when ElementCount takes it from an
        // earlier member. A literal size may arrive as an integer token or as a number token that
        // was written as a whole number.
        if (size.Kind == TXTokenKind::Name)
            dimension.Member = size.Text;
        else if (size.Kind == TXTokenKind::Integer)
            dimension.Count = size.Integers[0];
        else if (size.Kind == TXTokenKind::Number && size.NumberIsInteger && size.Floats[0] >= 0)
            dimension.Count = DWORD(size.Floats[0]);
        else
            Unexpected(size, "an array size");
        member.Dimensions.push_back(dimension);
        Expect(TXTokenKind::CBracket, "after an array size");
    }
    if (isArray && member.Dimensions.empty())
        lexer_.Fail(type.Offset, "array member '" + member.Name + "' without a size");
    Expect(TXTokenKind::Semicolon, "after a template member");
    return member;
}

void TXParser::ParseRestrictions(TXTemplate& t) {
    // The open form "[...]" arrives as three separate dot tokens.
    if (Peek().Kind == TXTokenKind::Dot) {
        for (int i = 0; i < 3; ++i)
            Expect(TXTokenKind::Dot, "in '[...]'");
        t.Open = true;
        Expect(TXTokenKind::CBracket, "after '[...'");
        return;
    }
    for (;;) {
        t.Restrictions.push_back(Expect(TXTokenKind::Name, "in a template's restrictions").Text);
        // A GUID after a restriction's name is accepted but not kept; only the name is stored.
        if (Peek().Kind == TXTokenKind::Guid)
            Take();
        const TXToken next = Take();
        if (next.Kind == TXTokenKind::CBracket)
            return;
        if (next.Kind != TXTokenKind::Comma)
            Unexpected(next, "',' or ']' in a template's restrictions");
    }
}

// ---- data objects

std::shared_ptr<TXDataObject> TXParser::ParseObject(const TXToken& type, int depth) {
    if (depth > kMaxObjectDepth)
        lexer_.Fail(type.Offset,
                    "data objects nested more than " + std::to_string(kMaxObjectDepth) + " deep");
    auto object = std::make_shared<TXDataObject>();
    // The object shares ownership of its template, so a later template of the same name does not
    // change objects already read.
    object->Template = templates_.Find(type.Text);
    if (!object->Template)
        lexer_.Fail(type.Offset, "data object of unknown template '" + type.Text + "'");
    if (Peek().Kind == TXTokenKind::Name)
        object->Name = Take().Text;
    if (Peek().Kind == TXTokenKind::Guid)
        object->Id = Take().Guid;
    Expect(TXTokenKind::OBrace, "after a data object's name");
    ReadStruct(*object->Template, *object, 0);
    // Values left from a list belong to this object's data. Unless they are refused here, they
    // would be taken as the first values of a child object.
    if (!pending_.empty())
        lexer_.Fail(Peek().Offset, "more values than template '" + type.Text + "' holds");
    ParseChildren(*object, depth);
    all_.push_back(object);
    // emplace keeps an existing entry, so when a name is used twice, references by name go to the
    // object completed first.
    if (!object->Name.empty())
        named_.emplace(object->Name, object);
    return object;
}

void TXParser::ParseChildren(TXDataObject& object, int depth) {
    for (;;) {
        TXToken token = Take();
        switch (token.Kind) {
        case TXTokenKind::CBrace:
            return;
        case TXTokenKind::Comma:
        case TXTokenKind::Semicolon:
            continue; // separators the text form may leave after the last value
        case TXTokenKind::Name:
            object.Children.push_back({ParseObject(token, depth + 1), false});
            continue;
        case TXTokenKind::OBrace: {
            TPendingReference reference{&object, object.Children.size(), {}, std::nullopt, token.Offset};
            if (Peek().Kind == TXTokenKind::Name)
                reference.Name = Take().Text;
            if (Peek().Kind == TXTokenKind::Guid)
                reference.Id = Take().Guid;
            if (reference.Name.empty() && !reference.Id)
                Unexpected(Peek(), "the name of a referenced object");
            Expect(TXTokenKind::CBrace, "after a reference");
            // The empty entry keeps the child's place in the order; ResolveReferences fills it in
            // through the index noted above.
            object.Children.push_back({nullptr, true});
            references_.push_back(std::move(reference));
            continue;
        }
        default:
            if (token.Kind == TXTokenKind::Number || token.Kind == TXTokenKind::String)
                lexer_.Fail(token.Offset, "more values than template '" + object.Template->Name + "' holds");
            Unexpected(token, "a child object or '}'");
        }
    }
}

// Appends the values of one template to the object's data, member after member. Nested templates
// are written in place by recursion, with no boundary marked in the data.
void TXParser::ReadStruct(const TXTemplate& t, TXDataObject& object, int depth) {
    if (depth > kMaxStructDepth)
        lexer_.Fail(Peek().Offset, "template '" + t.Name + "' nests too deep (does it contain itself?)");
    // New for each struct, so an array can be sized only by numbers of its own template, not by
    // those of an enclosing or nested one.
    std::map<std::string, DWORD> scope;
    for (const auto& member : t.Members) {
        if (member.Dimensions.empty()) {
            ReadValue(member, object, depth, scope);
            continue;
        }
        // Computed once before the elements are read. A count of 0 reads nothing, and the next
        // member follows directly.
        const uint64_t count = ElementCount(member, scope, Peek().Offset);
        for (uint64_t i = 0; i < count; ++i)
            ReadValue(member, object, depth, scope);
    }
}

uint64_t TXParser::ElementCount(const TXMember& member, const std::map<std::string, DWORD>& scope,
                                size_t offset) {
    uint64_t count = 1;
    for (const auto& dimension : member.Dimensions) {
        DWORD size = dimension.Count;
        if (!dimension.Member.empty()) {
            const auto it = scope.find(dimension.Member);
            if (it == scope.end())
                lexer_.Fail(offset, "array '" + member.Name + "' is sized by '" + dimension.Member +
                                        "', which is not an earlier number of its template");
            size = it->second;
        }
        // Dimensions multiply: [4][3] gives 4, then 12 elements in one flat run. The limit is
        // tested after each factor because a product tested only at the end could wrap: four
        // dimensions of 65536 would come out as 0.
        count *= size;
        // Every element takes at least one byte of the file.
        if (count > lexer_.Remaining() + pending_.size())
            lexer_.Fail(offset, "array '" + member.Name + "' of " + std::to_string(count) +
                                    " elements is longer than the rest of the file");
    }
    return count;
}

// Converts one value to the member's layout and appends it. Numbers travel as double, which holds
// 32-bit integers exactly, so a single range check serves all the integer types.
void TXParser::ReadValue(const TXMember& member, TXDataObject& object, int depth,
                         std::map<std::string, DWORD>& scope) {
    auto append = [&object](auto value) { object.Append(value); };
    switch (member.Primitive) {
    case TXPrimitive::None: {
        const auto type = templates_.Find(member.TypeName);
        if (!type)
            lexer_.Fail(Peek().Offset,
                        "member '" + member.Name + "' of unknown template '" + member.TypeName + "'");
        ReadStruct(*type, object, depth + 1);
        return;
    }
    case TXPrimitive::String:
        object.AppendString(NextString(member));
        return;
    case TXPrimitive::Float:
        // Integer tokens are accepted here too, because NextNumber converts both kinds to double.
        append(float(NextNumber(member)));
        return;
    case TXPrimitive::Double:
        append(NextNumber(member));
        return;
    default:
        break;
    }
    const double number = NextNumber(member);
    const bool isSigned = member.Primitive == TXPrimitive::SWord || member.Primitive == TXPrimitive::SDWord ||
                          member.Primitive == TXPrimitive::Char;
    // The limit is the first value too large: 65536 for WORD, accepting 0 to 65535, and 32768 for
    // SWORD, accepting -32768 to 32767. CHAR counts as signed, UCHAR as unsigned.
    const double limit = std::ldexp(1.0, int(PrimitiveSize(member.Primitive)) * 8 - (isSigned ? 1 : 0));
    // A NaN fails the floor comparison because it is unequal to itself, so it never reaches the
    // integer cast below.
    if (number != std::floor(number) || number >= limit || number < (isSigned ? -limit : 0))
        lexer_.Fail(Peek().Offset, "member '" + member.Name + "' needs a whole number in range, not " +
                                       std::to_string(number));
    // Going through a signed 64-bit integer keeps negative values defined; the unsigned casts
    // below then keep the low bytes, so -1 as SWORD is stored as 65535.
    const int64_t whole = int64_t(number);
    switch (PrimitiveSize(member.Primitive)) {
    case 1:
        append(uint8_t(whole));
        break;
    case 2:
        append(uint16_t(whole));
        break;
    default:
        append(uint32_t(whole));
        break;
    }
    // Makes the number available as a size for later arrays of this struct. In an integer array
    // each element overwrites the entry, so the last one remains. FLOAT and DOUBLE members return
    // earlier and cannot size an array.
    if (!member.Name.empty())
        scope[member.Name] = DWORD(whole);
}

double TXParser::NextNumber(const TXMember& member) {
    // Refills the queue only when it is empty, so assign loses no values. Separators are skipped,
    // and an empty list simply leads to the next token. A list of 3, 0, 1, 2 can thus supply a
    // count of 3 and then the three elements of the array it sizes.
    while (pending_.empty()) {
        TXToken token = Take();
        switch (token.Kind) {
        case TXTokenKind::Comma:
        case TXTokenKind::Semicolon:
            continue;
        case TXTokenKind::Number:
        case TXTokenKind::FloatList:
            pending_.assign(token.Floats.begin(), token.Floats.end());
            continue;
        case TXTokenKind::Integer:
        case TXTokenKind::IntegerList:
            pending_.assign(token.Integers.begin(), token.Integers.end());
            continue;
        default:
            Unexpected(token, "a number for '" + member.Name + "'");
        }
    }
    const double value = pending_.front();
    pending_.pop_front();
    return value;
}

std::string TXParser::NextString(const TXMember& member) {
    // Strings do not go through the queue. A number still waiting there comes earlier in the file,
    // so reading past it would put the values out of order.
    if (!pending_.empty())
        lexer_.Fail(Peek().Offset, "a number where '" + member.Name + "' needs a string");
    for (;;) {
        TXToken token = Take();
        if (token.Kind == TXTokenKind::Comma || token.Kind == TXTokenKind::Semicolon)
            continue;
        if (token.Kind != TXTokenKind::String)
            Unexpected(token, "a string for '" + member.Name + "'");
        return token.Text;
    }
}

// ---- references

void TXParser::ResolveReferences() {
    for (const auto& reference : references_) {
        std::shared_ptr<TXDataObject> target;
        // A name takes precedence: when a reference gives both a name and a GUID, the GUID is not
        // compared.
        if (!reference.Name.empty()) {
            const auto it = named_.find(reference.Name);
            if (it != named_.end())
                target = it->second;
        } else {
            // The search does not stop at a match, so among objects with the same GUID the one
            // completed last is used.
            for (const auto& object : all_)
                if (object->Id && *object->Id == *reference.Id)
                    target = object;
        }
        if (!target)
            lexer_.Fail(reference.Offset,
                        "reference to unknown object '" +
                            (reference.Name.empty() ? GuidText(*reference.Id) : reference.Name) + "'");
        reference.Holder->Children[reference.Child].Object = target;
    }
}

// Depth-first walk over children and references. open holds the objects on the current path, so
// meeting one again means a cycle: if A refers to B and B to A, the second insertion of A fails.
// done holds objects whose whole subtree has been checked, so an object shared by several parents
// is accepted and walked only once.
void TXParser::CheckCycles(TXDataObject* object, std::set<TXDataObject*>& open,
                           std::set<TXDataObject*>& done) {
    if (done.count(object))
        return;
    if (!open.insert(object).second)
        throw TXFormatError("object '" + object->Name +
                            "' holds a reference to itself or to an object around it");
    for (const auto& child : object->Children)
        CheckCycles(child.Object.get(), open, done);
    // Leaving the path must remove the object; otherwise a second reference to it from elsewhere
    // would look like a cycle.
    open.erase(object);
    done.insert(object);
}

} // namespace

TXDocument ParseXFile(std::string_view bytes, const TXTemplateSet& registered) {
    const TXHeader header = ReadXHeader(bytes);
    TXDocument document;
    // The parser adds the file's templates to this copy, so the caller's set stays as it was and
    // one file's definitions do not reach the next. Copying the set shares the template objects
    // rather than duplicating them.
    document.Templates = std::make_shared<TXTemplateSet>(registered);
    TXParser parser(bytes, header, *document.Templates);
    document.Objects = parser.ParseAll();
    return document;
}

} // namespace d3d
