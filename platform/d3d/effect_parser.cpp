/*
 * Reads the text of an effect file in one forward pass and builds its description. TReader holds
 * the position and line number and hands out names, numbers, marks and whole GLSL blocks; TParser
 * picks a rule by the first word of each item and fills the description as it goes. Names are
 * looked up among what has already been read, so types and parameters must be declared before they
 * are used. Every rule returns false on a fault, which passes straight up to Parse and ends the
 * reading with the first message kept.
 */
#include "effect_description.h"
#include "effect_states.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace d3d {

namespace {

constexpr UINT kMaxArrayElements = 256;

struct TBuiltInType {
    std::string_view Name;
    TEffectScalar Scalar;
    UINT Components;
};

constexpr TBuiltInType kBuiltInTypes[] = {
    {"float", TEffectScalar::Float, 1},
    {"float2", TEffectScalar::Float, 2},
    {"float3", TEffectScalar::Float, 3},
    {"float4", TEffectScalar::Float, 4},
    {"float4x4", TEffectScalar::Float, 16},
    {"bool", TEffectScalar::Bool, 1},
    {"int", TEffectScalar::Int, 1},
    {"texture2D", TEffectScalar::Texture2D, 1},
    {"textureCUBE", TEffectScalar::TextureCube, 1},
};

// The file's words, numbers and marks, with GLSL code blocks taken whole.
class TReader {
public:
    TReader(std::string_view text, std::string_view source, std::string& error)
        : text_(text), source_(source), error_(error) {}

    // Fails with a message at the current line; always returns false.
    bool Fail(std::string_view what) {
        if (error_.empty())
            error_ = std::string(source_) + "(" + std::to_string(line_) + "): " + std::string(what);
        return false;
    }
    // Spaces and comments are skipped first, so this is the line of the next word and not of the
    // last one.
    UINT Line() {
        SkipSpace();
        return line_;
    }
    bool AtEnd() {
        SkipSpace();
        return pos_ >= text_.size();
    }
    bool Peek(char mark) {
        SkipSpace();
        return pos_ < text_.size() && text_[pos_] == mark;
    }
    // On a mismatch only spaces and comments are passed, so the caller can try another mark or
    // rule at the same place.
    bool Take(char mark) {
        if (!Peek(mark))
            return false;
        ++pos_;
        return true;
    }
    bool Expect(char mark) { return Take(mark) || Fail(std::string("expected '") + mark + "'"); }
    // A name: letters, digits and '_', not starting with a digit.
    bool Name(std::string& name) {
        SkipSpace();
        size_t end = pos_;
        // The casts matter: the cctype functions are undefined for negative char values, which
        // bytes above 127 can be.
        while (end < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[end])) || text_[end] == '_'))
            ++end;
        // The empty case is tested first, so the digit test can't read past the end of the text.
        if (end == pos_ || std::isdigit(static_cast<unsigned char>(text_[pos_])))
            return Fail("expected a name");
        name.assign(text_.substr(pos_, end - pos_));
        pos_ = end;
        return true;
    }
    // Looks at one character only. "-x" passes here and is refused by Number or Whole afterwards.
    bool PeekNumber() {
        SkipSpace();
        return pos_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[pos_])) ||
                                       text_[pos_] == '-' || text_[pos_] == '+' || text_[pos_] == '.');
    }
    bool Number(float& value) {
        if (!PeekNumber())
            return Fail("expected a number");
        // strtof needs a terminating zero, which a view doesn't have, so a short piece is copied.
        // Limiting it to 64 characters avoids copying the rest of the file for each number.
        const std::string rest(text_.substr(pos_, std::min<size_t>(64, text_.size() - pos_)));
        char* end = nullptr;
        value = std::strtof(rest.c_str(), &end);
        if (end == rest.c_str())
            return Fail("expected a number");
        pos_ += size_t(end - rest.c_str());
        // strtof stops before a GLSL style suffix: "0.5f" leaves the "f", which would otherwise be
        // taken for the next word.
        if (pos_ < text_.size() && (text_[pos_] == 'f' || text_[pos_] == 'F'))
            ++pos_;
        return true;
    }
    // A whole number, decimal or 0x hexadecimal.
    bool Whole(DWORD& value) {
        SkipSpace();
        // from_chars doesn't accept the 0x prefix itself, so it is stepped over: "0x1F" is read
        // from "1F" in base 16 and gives 31.
        const bool hex = text_.substr(pos_, 2) == "0x" || text_.substr(pos_, 2) == "0X";
        const char* first = text_.data() + pos_ + (hex ? 2 : 0);
        const auto [end, ec] = std::from_chars(first, text_.data() + text_.size(), value, hex ? 16 : 10);
        // A value that doesn't fit a DWORD comes back as an error in ec. A sign is refused as well
        // because DWORD is unsigned. Looking at the next character refuses "12px" and "1.5", which
        // would otherwise be read as 12 and 1 with a stray rest.
        if (ec != std::errc() || (end < text_.data() + text_.size() &&
                                  (std::isalnum(static_cast<unsigned char>(*end)) || *end == '.')))
            return Fail("expected a whole number");
        pos_ = size_t(end - text_.data());
        return true;
    }
    // A GLSL block: everything between '{' and its matching '}'.
    bool Code(TEffectCode& code) {
        if (!Expect('{'))
            return false;
        // Lines start at 1, so a nonzero Line also marks that a block was read; Pass relies on
        // this.
        code.Line = line_;
        const size_t start = pos_;
        int depth = 1;
        while (pos_ < text_.size()) {
            if (SkipComment())
                continue;
            const char c = text_[pos_++];
            if (c == '\n')
                ++line_;
            else if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0) {
                code.Text.assign(text_.substr(start, pos_ - 1 - start));
                return true;
            }
        }
        return Fail("code block without its closing '}'");
    }

private:
    // Returns true when it has moved past a comment. A line comment stops before its newline,
    // leaving that to the caller's line count, while a block comment counts its own newlines.
    bool SkipComment() {
        if (text_.substr(pos_, 2) == "//") {
            while (pos_ < text_.size() && text_[pos_] != '\n')
                ++pos_;
            return true;
        }
        if (text_.substr(pos_, 2) == "/*") {
            const size_t end = text_.find("*/", pos_ + 2);
            const size_t stop = end == std::string_view::npos ? text_.size() : end + 2;
            for (; pos_ < stop; ++pos_)
                line_ += text_[pos_] == '\n';
            return true;
        }
        return false;
    }
    void SkipSpace() {
        while (pos_ < text_.size()) {
            if (SkipComment())
                continue;
            if (!std::isspace(static_cast<unsigned char>(text_[pos_])))
                return;
            line_ += text_[pos_++] == '\n';
        }
    }

    std::string_view text_, source_;
    std::string& error_;
    size_t pos_ = 0;
    UINT line_ = 1;
};

class TParser {
public:
    // The built-in types go in first, so declarations find them like any struct and Taken refuses
    // a struct or parameter named "float3".
    TParser(std::string_view text, std::string_view source, std::string& error) : in_(text, source, error) {
        for (const TBuiltInType& type : kBuiltInTypes)
            effect_.Types.push_back({std::string(type.Name), type.Scalar, type.Components, {}});
    }

    std::optional<TEffectDescription> Parse() {
        while (!in_.AtEnd())
            if (!Item())
                return std::nullopt;
        if (effect_.Techniques.empty()) {
            in_.Fail("the effect has no technique");
            return std::nullopt;
        }
        // The description is moved out, so a parser can be used for one Parse only.
        return std::move(effect_);
    }

private:
    bool Item() {
        std::string word;
        if (!in_.Name(word))
            return false;
        if (word == "struct")
            return Struct();
        if (word == "glsl")
            return in_.Code(effect_.SharedCode.emplace_back());
        if (word == "technique")
            return Technique();
        if (word == "switch")
            return Switch();
        // Any other word is taken for a type name, so a misspelt keyword is reported as an unknown
        // type.
        return Parameter(word);
    }

    std::optional<size_t> FindType(std::string_view name) const {
        for (size_t i = 0; i < effect_.Types.size(); ++i)
            if (effect_.Types[i].Name == name)
                return i;
        return std::nullopt;
    }
    // The pointer is into the Parameters vector and holds only until the next parameter is added.
    const TEffectParameterDecl* FindParameter(std::string_view name) const {
        for (const TEffectParameterDecl& p : effect_.Parameters)
            if (p.Declared.Name == name)
                return &p;
        return nullptr;
    }
    // Types, parameters and switches share one set of names because they all end up in the same
    // GLSL: a switch is a define, and would replace a uniform of the same name by its value.
    // Techniques are compared only among themselves.
    bool Taken(std::string_view name) const {
        for (const TEffectSwitch& s : effect_.Switches)
            if (s.Name == name)
                return true;
        return FindParameter(name) || FindType(name).has_value();
    }

    // type name [N]
    bool Declaration(const std::string& typeName, TEffectMember& member, bool topLevel) {
        const auto type = FindType(typeName);
        if (!type)
            return in_.Fail("unknown type '" + typeName + "'");
        member.Type = *type;
        if (!in_.Name(member.Name))
            return false;
        if (in_.Take('[')) {
            DWORD count = 0;
            if (!in_.Whole(count) || !in_.Expect(']'))
                return false;
            // Zero must be refused because Elements uses 0 to mean "not an array".
            if (count == 0 || count > kMaxArrayElements)
                return in_.Fail("an array holds 1 to " + std::to_string(kMaxArrayElements) + " elements");
            member.Elements = UINT(count);
        }
        // The type is known before the brackets are read, but the test waits until Elements is set
        // so that it catches texture arrays along with texture members.
        if (effect_.Types[member.Type].IsTexture() && (!topLevel || member.Elements))
            return in_.Fail("a texture must be a single parameter of its own");
        return true;
    }

    bool Struct() {
        TEffectType type;
        type.Scalar = TEffectScalar::Struct;
        if (!in_.Name(type.Name))
            return false;
        if (Taken(type.Name))
            return in_.Fail("'" + type.Name + "' is declared twice");
        if (!in_.Expect('{'))
            return false;
        // At the end of the text Take fails and then Name fails, so a missing '}' ends the loop
        // with an error. The member loops of techniques, passes and samplers end the same way.
        while (!in_.Take('}')) {
            std::string typeName;
            TEffectMember member;
            if (!in_.Name(typeName) || !Declaration(typeName, member, false) || !in_.Expect(';'))
                return false;
            for (const TEffectMember& other : type.Members)
                if (other.Name == member.Name)
                    return in_.Fail("member '" + member.Name + "' is declared twice");
            type.Members.push_back(std::move(member));
        }
        if (type.Members.empty())
            return in_.Fail("struct '" + type.Name + "' has no members");
        // The struct is added only after its members are read, so a member of its own type is an
        // unknown type. That keeps types free of cycles, and the recursion in ScalarCount and in
        // TEffectParameters::Build depends on it.
        effect_.Types.push_back(std::move(type));
        return in_.Expect(';');
    }

    // Numbers of a value, braces nested as the writer likes.
    bool Initial(std::vector<float>& values) {
        if (!in_.Take('{')) {
            if (in_.PeekNumber())
                return in_.Number(values.emplace_back());
            std::string word;
            if (!in_.Name(word))
                return false;
            if (word != "true" && word != "false")
                return in_.Fail("expected a number, true or false");
            values.push_back(word == "true" ? 1.0f : 0.0f);
            return true;
        }
        do {
            if (!Initial(values))
                return false;
        } while (in_.Take(','));
        return in_.Expect('}');
    }

    bool Parameter(const std::string& typeName) {
        TEffectParameterDecl parameter;
        parameter.Line = in_.Line();
        if (!Declaration(typeName, parameter.Declared, true))
            return false;
        if (Taken(parameter.Declared.Name))
            return in_.Fail("'" + parameter.Declared.Name + "' is declared twice");
        const TEffectType& type = effect_.Types[parameter.Declared.Type];
        if (in_.Take('=')) {
            if (type.IsTexture()) {
                std::string word;
                if (!in_.Name(word))
                    return false;
                if (word == "white")
                    parameter.Default = TDefaultTexture::White;
                else if (word == "black")
                    parameter.Default = TDefaultTexture::Black;
                else if (word == "normal")
                    parameter.Default = TDefaultTexture::FlatNormal;
                else
                    return in_.Fail("a texture's default is white, black or normal");
            } else {
                if (!Initial(parameter.Initial))
                    return false;
                // The count must match exactly, as values are later copied in order to the
                // parameter's words: a float4 c[2] takes 8. Leaving out '=' is allowed and keeps
                // Initial empty.
                const UINT expected = ScalarCount(effect_, parameter.Declared);
                if (parameter.Initial.size() != expected)
                    return in_.Fail("'" + parameter.Declared.Name + "' takes " + std::to_string(expected) +
                                    " values, not " + std::to_string(parameter.Initial.size()));
            }
        }
        effect_.Parameters.push_back(std::move(parameter));
        return in_.Expect(';');
    }

    // Components named like "rgb" or "xw" of a float vector, as bits; false when they are none.
    static bool Swizzle(std::string_view letters, const TEffectType& type, uint8_t& components) {
        if (type.Scalar != TEffectScalar::Float || type.Components > 4)
            return false;
        for (std::string_view set : {"xyzw", "rgba"}) {
            const std::string_view allowed = set.substr(0, type.Components);
            if (letters.find_first_not_of(allowed) != std::string_view::npos)
                continue;
            // Name never gives an empty word, so at least one bit is set here and the result can't
            // be mistaken for 0, which means all components.
            components = 0;
            for (char letter : letters)
                components |= uint8_t(1u << allowed.find(letter));
            return true;
        }
        return false;
    }

    // switch NAME = parameter, then .member, [element] and a last .components as needed;
    bool Switch() {
        TEffectSwitch entry;
        entry.Line = in_.Line();
        if (!in_.Name(entry.Name))
            return false;
        if (Taken(entry.Name))
            return in_.Fail("'" + entry.Name + "' is declared twice");
        if (effect_.Switches.size() == kMaxEffectSwitches)
            return in_.Fail("an effect has at most " + std::to_string(kMaxEffectSwitches) + " switches");
        std::string name;
        if (!in_.Expect('=') || !in_.Name(name))
            return false;
        const TEffectParameterDecl* parameter = FindParameter(name);
        if (!parameter)
            return in_.Fail("'" + name + "' is no parameter");
        // A copy that is narrowed step by step while Path records the way. For "lights[1].color.x"
        // it is first the array, then one element with Elements set to 0, then the member color;
        // "x" goes into Components and not into Path.
        TEffectMember value = parameter->Declared;
        entry.Path.push_back(name);
        while (!in_.Peek(';')) {
            if (in_.Take('[')) {
                DWORD index = 0;
                if (!value.Elements)
                    return in_.Fail("'" + entry.Path.back() + "' is no array");
                if (!in_.Whole(index) || !in_.Expect(']'))
                    return false;
                if (index >= value.Elements)
                    return in_.Fail("'" + entry.Path.back() + "' has no element " + std::to_string(index));
                value.Elements = 0;
                entry.Path.push_back(std::to_string(index));
                continue;
            }
            if (!in_.Expect('.') || !in_.Name(name))
                return false;
            // Members and components belong to one element, so an array must be indexed before a
            // '.'.
            if (value.Elements)
                return in_.Fail("'" + entry.Path.back() + "' needs an element");
            const TEffectType& type = effect_.Types[value.Type];
            const auto member = std::find_if(type.Members.begin(), type.Members.end(),
                                             [&name](const TEffectMember& m) { return m.Name == name; });
            if (member != type.Members.end()) {
                value = *member;
                entry.Path.push_back(name);
                continue;
            }
            if (!Swizzle(name, type, entry.Components))
                return in_.Fail("'" + name + "' is no member or components of '" + entry.Path.back() + "'");
            // Components end the path; a further '.' or '[' then fails at the ';' expected below.
            break;
        }
        const TEffectType& type = effect_.Types[value.Type];
        // The path may have stopped early, at a whole array, a struct or a texture, none of which
        // is a plain value to compare with zero.
        if (value.Elements || type.Scalar == TEffectScalar::Struct || type.IsTexture())
            return in_.Fail("switch '" + entry.Name + "' must read a number, a vector or a matrix");
        effect_.Switches.push_back(std::move(entry));
        return in_.Expect(';');
    }

    bool Technique() {
        TEffectTechniqueDecl technique;
        if (!in_.Name(technique.Name) || !in_.Expect('{'))
            return false;
        for (const TEffectTechniqueDecl& other : effect_.Techniques)
            if (other.Name == technique.Name)
                return in_.Fail("technique '" + technique.Name + "' is declared twice");
        while (!in_.Take('}')) {
            std::string word;
            if (!in_.Name(word))
                return false;
            if (word != "pass")
                return in_.Fail("expected 'pass'");
            TEffectPassDecl pass;
            if (!Pass(pass))
                return false;
            technique.Passes.push_back(std::move(pass));
        }
        if (technique.Passes.empty())
            return in_.Fail("technique '" + technique.Name + "' has no pass");
        effect_.Techniques.push_back(std::move(technique));
        return true;
    }

    bool StateValue(TStateValueKind kind, DWORD& value) {
        if (kind == TStateValueKind::Float) {
            float number = 0;
            if (!in_.Number(number))
                return false;
            // Direct3D passes float states as the bits of the float in a DWORD, so 1.0 is stored
            // as 0x3F800000 and not as 1.
            value = std::bit_cast<DWORD>(number);
            return true;
        }
        // Numbers are accepted for word states too, but only whole ones: "-1" gets past PeekNumber
        // and is refused by Whole.
        if (in_.PeekNumber())
            return in_.Whole(value);
        std::string word;
        if (!in_.Name(word))
            return false;
        const auto found = StateValueWord(kind, word);
        if (!found)
            return in_.Fail("'" + word + "' is no value of this state");
        value = *found;
        return true;
    }

    bool TextureParameter(const std::string& name) const {
        for (const TEffectParameterDecl& p : effect_.Parameters)
            if (p.Declared.Name == name)
                return effect_.Types[p.Declared.Type].IsTexture();
        return false;
    }

    bool Sampler(TEffectPassDecl& pass) {
        std::string texture;
        if (!in_.Name(texture))
            return false;
        // The texture has to be declared above the technique, as only parameters read so far are
        // searched.
        if (!TextureParameter(texture))
            return in_.Fail("'" + texture + "' is no texture parameter");
        if (!in_.Expect('{'))
            return false;
        while (!in_.Take('}')) {
            std::string name;
            if (!in_.Name(name))
                return false;
            const auto state = FindSamplerState(name);
            if (!state)
                return in_.Fail("unknown sampler state '" + name + "'");
            // Each state is an entry of its own with the texture's name repeated, so several
            // sampler blocks may name the same texture and their states are kept in file order.
            TEffectSamplerState entry{texture, D3DSAMPLERSTATETYPE(state->State), 0};
            if (!in_.Expect('=') || !StateValue(state->Kind, entry.Value) || !in_.Expect(';'))
                return false;
            pass.SamplerStates.push_back(std::move(entry));
        }
        return true;
    }

    bool Pass(TEffectPassDecl& pass) {
        if (!in_.Name(pass.Name) || !in_.Expect('{'))
            return false;
        while (!in_.Take('}')) {
            std::string word;
            if (!in_.Name(word))
                return false;
            if (word == "vertex" || word == "fragment") {
                TEffectCode& code = word == "vertex" ? pass.Vertex : pass.Fragment;
                // Line is nonzero once a stage was read, even if its block was empty, so a second
                // one is caught where testing Text would miss it.
                if (code.Line)
                    return in_.Fail("the pass has two " + word + " stages");
                if (!in_.Code(code))
                    return false;
                continue;
            }
            if (word == "sampler") {
                if (!Sampler(pass))
                    return false;
                continue;
            }
            const auto state = FindRenderState(word);
            if (!state)
                return in_.Fail("unknown render state '" + word + "'");
            TEffectRenderState entry{D3DRENDERSTATETYPE(state->State), 0};
            if (!in_.Expect('=') || !StateValue(state->Kind, entry.Value) || !in_.Expect(';'))
                return false;
            pass.RenderStates.push_back(entry);
        }
        // Both stages are required, in either order, so this can only be tested once the pass is
        // closed.
        if (!pass.Vertex.Line || !pass.Fragment.Line)
            return in_.Fail("pass '" + pass.Name + "' needs a vertex and a fragment stage");
        return true;
    }

    TReader in_;
    TEffectDescription effect_;
};

} // namespace

// Counts the same scalars that TEffectParameters::Build gives words to, so a checked list of
// initial values fits its parameter exactly. A struct of a float3 and an int counts 4, and an
// array of two of them 8; Elements 0 multiplies by 1.
UINT ScalarCount(const TEffectDescription& effect, const TEffectMember& value) {
    const TEffectType& type = effect.Types[value.Type];
    UINT one = type.Components;
    if (type.Scalar == TEffectScalar::Struct) {
        one = 0;
        for (const TEffectMember& member : type.Members)
            one += ScalarCount(effect, member);
    }
    return one * std::max<UINT>(value.Elements, 1);
}

std::optional<TEffectDescription> ParseEffect(std::string_view text, std::string_view source,
                                              std::string& error) {
    // Fail writes only into an empty string, so text left from an earlier call would hide this
    // file's fault.
    error.clear();
    return TParser(text, source, error).Parse();
}

} // namespace d3d
