#!/usr/bin/env python3
"""Keeps each layer's globals written by their owner alone.

The globals are the variables declared `extern` in the headers of OWNERS below. Each may be
written only by its owning layer's own sources and by the layer's one fixture unit: the
layer's tests/, testing/, bench/ and stage/ folders count as outside it, like every other
layer, and change them through the owner's operations (tests through the fixture unit).

A write is an assignment (plain or compound), ++ or --, an assignment to an element or a
member of one (X[i] = , X.f = , X->f = ), a call of a container's or smart pointer's
changing member on it (X.fill(...), X.reset(), X.push_back(...)), a standard function that
writes into it, moves from it or reorders it (std::fill, std::copy, std::sort, std::iota,
std::move, std::exchange, std::swap, memset, memcpy and their kin; y.swap(X); std::tie(.., X,
..) = ...), a non-const reference or pointer bound to it (&X, auto& r = X, for (auto& e : X),
a lambda's [&r = X], T* p = X.data()), and X (or X[i], X.f, *X) passed to a function whose
parameter at that place is a non-const lvalue reference (X.data() there: a non-const pointer).
A name counts qualified (game::X) and unqualified where it is seen so: inside the owner's
namespace, after `using namespace` or `using game::X`, in the file or a header it includes
from this tree. A local or member of the same name hides it for its scope. Comments and
string literals are not code.

A parameter is looked up by the called function's name among the declarations in the
tree's headers that take that many arguments; it counts when every one of them has a
non-const lvalue reference there. The check cannot see: functions declared only in a .cpp
file or outside the tree (Qt, the standard library beyond the functions above), overloads
that differ at that place, forwarding references (T&&), calls through pointers, std::function
or templates with explicit arguments (F<T>(X)), a non-const reference returned from a
function, and a pointer from X.data() assigned to a pointer declared elsewhere.

  owned_globals.py <source root>

Exit status 1 names each write outside its owner: file:line, the global and its owner.
"""
import os
import re
import sys

import source_check

# Owning layer: (its folder, the headers whose `extern` variables it owns (folders end in
# "/"), its fixture unit's files).
OWNERS = [
    ("chess/game", ["chess/game/"],
     ["chess/game/testing/game_fixture.h", "chess/game/testing/game_fixture.cpp"]),
    ("chess/rules", ["chess/rules/"],
     ["chess/rules/testing/board_fixtures.h", "chess/rules/testing/board_fixtures.cpp"]),
    ("chess/rules_vcl", ["chess/rules_vcl/"], []),
]

SOURCE_FOLDERS = ["chess", "platform", "uci_engine", "assets"]
# A layer's folders that stand on top of it: they count as outside it, and their headers
# declare no owned globals.
OUTSIDE_FOLDERS = {"testing", "tests", "bench", "stage"}

# A line break, a name, a number or a punctuator.
TOKEN = re.compile(r"""\n|[A-Za-z_]\w*|\.?\d(?:[\w.']|[eEpP][+-])*|>>=|<<=|->\*|\.\.\.|::|->|\+\+|--|<<|>>|<=|>=|==|!="""
                   r"""|&&|\|\||[-+*/%&|^]=|[^\s\w]""")

ASSIGNMENTS = {"=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="}
CHANGING_MEMBERS = {"assign", "clear", "emplace", "emplace_back", "erase", "exchange", "fetch_add",
                    "fetch_sub", "fill", "insert", "pop_back", "push_back", "release", "reset",
                    "resize", "store", "swap"}
# Standard functions that write into their arguments: name -> (the indexes of the arguments
# written, how) pairs, and the fewest arguments of the writing form (the one-argument remove()
# deletes a file). A negative index counts from the end (transform's output comes before its
# operation).
WRITING_FUNCTIONS = {
    **{name: ([((0, 1), f"{name} over it")], 2) for name in (
        "sort", "stable_sort", "reverse", "shuffle", "partition", "stable_partition", "make_heap",
        "push_heap", "pop_heap", "sort_heap", "next_permutation", "prev_permutation", "remove",
        "remove_if", "unique", "replace", "replace_if")},
    **{name: ([((0, 1, 2), f"{name} over it")], 3) for name in (
        "partial_sort", "nth_element", "rotate", "inplace_merge")},
    **{name: ([((0, 1), f"{name} into it")], 2) for name in ("fill", "iota", "generate")},
    **{name: ([((0,), f"{name} into it")], 1) for name in ("fill_n", "generate_n", "memset", "memcpy", "memmove")},
    **{name: ([((2,), f"{name} into it")], 3) for name in ("copy", "copy_n", "copy_if", "copy_backward")},
    "transform": ([((-2,), "transform into it")], 3),
    "move": ([((0, 1), "moved from"), ((2,), "move into it")], 1),
    "move_backward": ([((0, 1), "moved from"), ((2,), "move_backward into it")], 3),
    "swap": ([((0, 1), "swapped")], 2),
    "iter_swap": ([((0, 1), "swapped")], 2),
    "swap_ranges": ([((0, 1, 2), "swapped")], 3),
    "exchange": ([((0,), "exchanged")], 2),
}
# What differs through std::ranges, which takes one range where std:: takes two iterators.
RANGES_FUNCTIONS = {
    **{name: ([((0,), written[0][1])], 1) for name, (written, least) in WRITING_FUNCTIONS.items()
       if written[0][0][:2] == (0, 1) and least >= 2 and "swap" not in name and name != "move_backward"},
    **{name: ([((1,), f"{name} into it")], 2) for name in ("copy", "copy_if", "copy_backward")},
    "move": ([((0,), "moved from"), ((1,), "move into it")], 2),
    "move_backward": ([((0,), "moved from"), ((1,), "move_backward into it")], 2),
}
# Words before a name that make it an expression, not a declaration of that name.
EXPRESSION_WORDS = {"return", "else", "do", "case", "throw", "co_return", "co_yield", "delete",
                    "sizeof", "decltype", "alignof", "typeid", "and", "or", "not"}
OPENING = {"(": ")", "[": "]", "{": "}"}


# What is not code: a comment, a raw string, a string or a character literal (a ' after a
# letter or a digit separates digits, but for the prefixes u, U, L and u8). One left open
# runs to the end of its line; a comment block or a raw string to the end of the text.
NOT_CODE = re.compile(r"""(?P<comment>//[^\n]*|/\*.*?(?:\*/|\Z))"""
                      r"""|(?<!\w)R"(?P<delimiter>[^(\s"\\]*)\((?P<raw>.*?(?:\)(?P=delimiter)"|\Z))"""
                      r"""|(?P<quote>"|(?:(?<![A-Za-z0-9_])|(?<=\b[uUL])|(?<=\bu8))')"""
                      r"""(?P<inside>(?:(?!(?P=quote))[^\\\n]|\\.)*)(?P<closed>(?P=quote)?)""", re.S)
NOT_LINE_BREAK = re.compile(r"[^\n]")


def blanked(match):
    if match.group("comment"):
        return NOT_LINE_BREAK.sub(" ", match.group())
    if match.group("quote") is None:
        return '""' + NOT_LINE_BREAK.sub(" ", match.group()[2:])
    return match.group("quote") + NOT_LINE_BREAK.sub(" ", match.group("inside")) + match.group("closed")


def strip_comments_and_strings(text):
    """The text with comments and the insides of string and character literals blanked
    (line breaks kept, so lines still count)."""
    return NOT_CODE.sub(blanked, text)


class Token:
    __slots__ = ("text", "line", "kind")

    def __init__(self, text, line, kind):
        self.text, self.line, self.kind = text, line, kind


def tokenize(code):
    """The tokens of code without comments and strings (none spans a line break)."""
    tokens, line = [], 1
    for word in TOKEN.findall(code):
        first = word[0]
        if first == "\n":
            line += 1
            continue
        kind = "ident" if first.isalpha() or first == "_" else \
            "number" if first.isdigit() or (first == "." and len(word) > 1 and word[1].isdigit()) else "punct"
        tokens.append(Token(word, line, kind))
    return tokens


def read(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        return source.read()


def source_files(root):
    files = []
    for top in SOURCE_FOLDERS:
        for folder, subfolders, names in os.walk(os.path.join(root, top)):
            subfolders[:] = sorted(name for name in subfolders if not name.startswith(("build", ".")))
            for name in sorted(names):
                if name.endswith((".h", ".hpp", ".cpp", ".cc", ".inl")):
                    files.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return files


def owner_of(path):
    """The owning layer's folder whose headers declare globals in path, or None."""
    for folder, headers, _ in OWNERS:
        for header in headers:
            if path == header or (header.endswith("/") and path.startswith(header)):
                if set(path.split("/")) & OUTSIDE_FOLDERS:
                    return None
                return folder
    return None


def may_write(path, owner):
    for folder, _, fixture in OWNERS:
        if folder == owner:
            inside = path.startswith(folder + "/") and not set(path[len(folder) + 1:].split("/")) & OUTSIDE_FOLDERS
            return inside or path in fixture
    return False


def split_top_level(tokens, separator=","):
    parts, depth, current = [], 0, []
    for token in tokens:
        if token.text in ("(", "[", "{", "<"):
            depth += 1
        elif token.text in (")", "]", "}", ">"):
            depth -= 1
        elif token.text == ">>":
            depth -= 2
        if token.text == separator and depth == 0:
            parts.append(current)
            current = []
        else:
            current.append(token)
    parts.append(current)
    return parts


def declared_globals(tokens):
    """(name, namespace) of each variable an `extern` declaration of these tokens declares; the
    namespace is the outermost one around it."""
    found, blocks, i = [], [], 0
    while i < len(tokens):
        text = tokens[i].text
        if text == "namespace" and i + 1 < len(tokens) and tokens[i + 1].kind == "ident":
            j = i + 1
            while j < len(tokens) and tokens[j].text != "{" and tokens[j].text != ";":
                j += 1
            if j < len(tokens) and tokens[j].text == "{":
                blocks.append(tokens[i + 1].text)
            i = j + 1
            continue
        if text == "{":
            blocks.append(None)
        elif text == "}" and blocks:
            blocks.pop()
        if text != "extern" or (i + 1 < len(tokens) and tokens[i + 1].kind != "ident"):
            i += 1
            continue
        end = i
        while end < len(tokens) and tokens[end].text not in (";", "{"):
            end += 1
        declaration = tokens[i + 1:end]
        i = end
        if any(t.text == "(" for t in declaration) or declaration[:1] and declaration[0].text == "const":
            continue  # a function, or a constant nobody can write
        namespace = next((block for block in blocks if block), None)
        for part in split_top_level(declaration):
            cut = next((k for k, t in enumerate(part) if t.text in ("=", "[", "{")), len(part))
            idents = [t.text for t in part[:cut] if t.kind == "ident"]
            if idents:
                found.append((idents[-1], namespace))
    return found


def gather_globals(tree):
    """{name: (namespace, owner folder)} for every owned global."""
    found = {}
    for path in tree.files:
        owner = owner_of(path)
        if owner is None or not path.endswith(".h"):
            continue
        for name, namespace in declared_globals(tree.tokens_of(path)):
            found[name] = (namespace, owner)
    return found


def using_lines(tokens):
    """The namespaces opened by `using namespace N` and the names brought in by `using N::X`."""
    namespaces, names = set(), set()
    for i, token in enumerate(tokens):
        if token.text != "using":
            continue
        j = i + 1
        if j < len(tokens) and tokens[j].text == "namespace":
            if j + 1 < len(tokens) and tokens[j + 1].kind == "ident":
                namespaces.add(tokens[j + 1].text)
            continue
        path = []
        while j < len(tokens) and tokens[j].text != ";" and tokens[j].text != "=":
            path.append(tokens[j].text)
            j += 1
        if j < len(tokens) and tokens[j].text == ";" and len(path) >= 3 and path[-2] == "::":
            names.add((path[-3], path[-1]))
    return namespaces, names


def opened_namespaces(tokens):
    opened = set()
    for i, token in enumerate(tokens[:-1]):
        if token.text == "namespace" and tokens[i + 1].kind == "ident":
            opened.add(tokens[i + 1].text)
    return opened


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


class Tree:
    """The tree's files, each read and tokenized once, and what each sees through its includes."""

    def __init__(self, root, files):
        self.root, self.files, self.present = root, files, set(files)
        self.by_suffix = {}
        for path in files:
            parts = path.split("/")
            for k in range(len(parts)):
                self.by_suffix.setdefault("/".join(parts[k:]), []).append(path)
        self.texts, self.tokens, self.usings, self.own_usings = {}, {}, {}, {}
        self.headers_by_name, self.declarations = None, {}

    def text(self, path):
        if path not in self.texts:
            self.texts[path] = read(os.path.join(self.root, path))
        return self.texts[path]

    def tokens_of(self, path):
        if path not in self.tokens:
            self.tokens[path] = tokenize(strip_comments_and_strings(self.text(path)))
        return self.tokens[path]

    def includes(self, path):
        result = []
        for name in INCLUDE.findall(self.text(path)):
            beside = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
            if beside in self.present:
                result.append(beside)
            elif len(self.by_suffix.get(name, [])) == 1:
                result.append(self.by_suffix[name][0])
        return result

    def seen_usings(self, path):
        """The `using` lines of path and of every header it includes from the tree."""
        if path in self.usings:
            return self.usings[path]
        namespaces, names, stack, visited = set(), set(), [path], set()
        while stack:
            current = stack.pop()
            if current in visited:
                continue
            visited.add(current)
            if current not in self.own_usings:
                text = self.text(current)
                self.own_usings[current] = using_lines(self.tokens_of(current)) if "using" in text else (set(), set())
            more_namespaces, more_names = self.own_usings[current]
            namespaces |= more_namespaces
            names |= more_names
            stack.extend(self.includes(current))
        self.usings[path] = (namespaces, names)
        return self.usings[path]

    def parameters(self, name):
        """The parameter lists of the functions called name that the tree's headers declare
        (see declarations_of)."""
        if self.headers_by_name is None:
            self.headers_by_name = {}
            for path in self.files:
                if path.endswith((".h", ".hpp")):
                    for called in set(CALLED_NAME.findall(self.text(path))):
                        self.headers_by_name.setdefault(called, []).append(path)
        if name not in self.declarations:
            self.declarations[name] = [declaration for path in self.headers_by_name.get(name, [])
                                       for declaration in declarations_of(self.tokens_of(path), name)]
        return self.declarations[name]

    def parameter_kind(self, name, index, count):
        """"reference" or "pointer" when every declared function called name that takes count
        arguments has a non-const lvalue reference (a pointer to non-const) at index; else None."""
        kinds = {kinds[index] if index < len(kinds) else None
                 for kinds, least, most in self.parameters(name) if least <= count and (most is None or count <= most)}
        return kinds.pop() if len(kinds) == 1 else None


CALLED_NAME = re.compile(r"\b([A-Za-z_]\w*)\s*\(")


def parameter_of(part):
    """"reference", "pointer" or None: what the parameter declared by tokens part is (the
    first & or * outside brackets decides, with no const before it)."""
    depth = 0
    for token in part:
        text = token.text
        if text in ("<", "(", "[", "{"):
            depth += 1
        elif text in (">", ")", "]", "}"):
            depth -= 1
        elif text == ">>":
            depth -= 2
        elif text == "const" and depth == 0:
            return None
        elif depth == 0 and text in ("&", "&&", "*"):
            return {"&": "reference", "*": "pointer"}.get(text)
    return None


def declarations_of(tokens, name):
    """(the kinds of its parameters, the fewest and the most arguments it takes (None: any))
    for each declaration of a function or constructor called name in tokens."""
    classes = {tokens[k + 1].text for k in range(len(tokens) - 1)
               if tokens[k].text in ("class", "struct") and tokens[k + 1].kind == "ident"}
    found = []
    for j in range(1, len(tokens) - 1):
        if tokens[j].text != name or tokens[j + 1].text != "(":
            continue
        before = tokens[j - 1]
        typed = (before.kind == "ident" and before.text not in EXPRESSION_WORDS) or before.text in (">", ">>") \
            or (before.text in ("&", "&&", "*") and (tokens[j - 2].kind == "ident" or tokens[j - 2].text in (">", ">>")))
        constructor = name in classes and before.text in ("{", "}", ";", ":")
        if not (typed or constructor):
            continue
        inside = tokens[j + 2:skip_balanced(tokens, j + 1) - 1]
        parts = split_top_level(inside) if inside else []
        if [t.text for part in parts for t in part] == ["void"]:
            parts = []
        variadic = bool(parts) and any(t.text == "..." for t in parts[-1])
        kinds, defaulted = [], 0
        for part in parts[:len(parts) - variadic]:
            cut = next((k for k, t in enumerate(part) if t.text == "="), len(part))
            kinds.append(parameter_of(part[:cut]))
            defaulted = defaulted + 1 if cut < len(part) else 0
        found.append((kinds, len(kinds) - defaulted, None if variadic else len(kinds)))
    return found


def skip_balanced(tokens, i):
    """The index after the bracket that closes tokens[i]."""
    closing, depth = OPENING[tokens[i].text], 0
    opening = tokens[i].text
    while i < len(tokens):
        if tokens[i].text == opening:
            depth += 1
        elif tokens[i].text == closing:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def statement_start(tokens, i):
    """The index of the first token of the statement or declaration around tokens[i]."""
    depth = 0
    while i > 0:
        text = tokens[i - 1].text
        if text in (")", "]"):
            depth += 1
        elif text in ("(", "["):
            if depth == 0:
                return i
            depth -= 1
        elif depth == 0 and text in (";", "{", "}"):
            return i
        i -= 1
    return 0


DECLARATION_PUNCTUATION = {"::", "<", ">", ">>", ",", "&", "&&", "*", "[", "]"}


def binds_changeable(declaration, marks=("&", "&&")):
    """Whether tokens `T& name` (or `T&& name`, `auto& [a, b]`) declare a non-const reference;
    with marks ("*",), whether `T* name` or `auto name` declare a pointer to non-const."""
    if not declaration or any(t.text in EXPRESSION_WORDS or t.text in ("const", "constexpr") or
                              (t.kind != "ident" and t.text not in DECLARATION_PUNCTUATION)
                              for t in declaration):
        return False
    texts = [t.text for t in declaration]
    if texts[-1] == "]" and "[" in texts:
        texts = texts[:texts.index("[")]
    elif declaration[-1].kind == "ident":
        texts = texts[:-1]
    else:
        return False
    return bool(texts) and (texts[-1] in marks if len(texts) >= 2 else "*" in marks and texts == ["auto"])


def arguments_of(tokens, opening):
    """(first, end) token ranges of the arguments of the call whose "(" is tokens[opening], and
    the index after its ")"."""
    end = skip_balanced(tokens, opening)
    arguments, start, depth = [], opening + 1, 0
    for k in range(opening + 1, end - 1):
        text = tokens[k].text
        if text in OPENING:
            depth += 1
        elif text in (")", "]", "}"):
            depth -= 1
        elif text == "," and depth == 0:
            arguments.append((start, k))
            start = k + 1
    if end - 1 > opening + 1:
        arguments.append((start, end - 1))
    return arguments, end


def writing_ranges(tokens):
    """Token ranges of the arguments that the standard writing functions write into, with how."""
    ranges = []
    for i, token in enumerate(tokens[:-1]):
        name = token.text
        if tokens[i + 1].text != "(" or (name not in WRITING_FUNCTIONS and name != "tie"):
            continue
        before = tokens[i - 1].text if i > 0 else ""
        member = before in (".", "->")
        if member and name != "swap":
            continue
        in_ranges = before == "::" and i >= 2 and tokens[i - 2].text == "ranges"
        if before == "::" and not in_ranges and (i < 2 or tokens[i - 2].text != "std"):
            continue  # another namespace's function of the same name
        arguments, end = arguments_of(tokens, i + 1)
        if name == "tie":
            if end < len(tokens) and tokens[end].text == "=":
                ranges += [(argument, "assigned through std::tie") for argument in arguments]
            continue
        if member:
            ranges += [(argument, "swapped") for argument in arguments[:1]]
            continue
        written, least = RANGES_FUNCTIONS.get(name, WRITING_FUNCTIONS[name]) if in_ranges else WRITING_FUNCTIONS[name]
        if len(arguments) < least:
            continue
        for indexes, how in written:
            for index in indexes:
                if -len(arguments) <= index < len(arguments):
                    ranges.append((arguments[index], how))
    return ranges


# Calls whose argument is still the same storage: std::fill(std::begin(X), std::end(X), 0).
SAME_STORAGE_CALLS = {"begin", "end", "rbegin", "rend", "data", "addressof"}


def at_root(tokens, first, start):
    """Whether the expression at tokens[start] is what the argument from tokens[first] stands
    for, not an index into something else or another call's argument (std::swap(a[X], b))."""
    open_brackets = []
    for k in range(first, start):
        text = tokens[k].text
        if text in OPENING:
            open_brackets.append(text == "(" and (k == first or tokens[k - 1].kind != "ident"
                                                  or tokens[k - 1].text in SAME_STORAGE_CALLS))
        elif text in (")", "]", "}") and open_brackets:
            open_brackets.pop()
    return all(open_brackets)


class Scopes:
    """Locals and members that hide a global: each lives until the brace that holds it closes.
    A parameter lives in the body that follows its parentheses."""

    def __init__(self):
        self.depth, self.paren, self.hidden, self.pending = 0, 0, [], []

    def step(self, token):
        if token.text == "{":
            self.depth += 1
            if self.paren == 0:
                self.hidden += [(name, self.depth) for name in self.pending]
                self.pending = []
        elif token.text == "}":
            self.hidden = [(name, depth) for name, depth in self.hidden if depth < self.depth]
            self.depth -= 1
        elif token.text == "(":
            self.paren += 1
        elif token.text == ")":
            self.paren = max(0, self.paren - 1)
        elif token.text == ";" and self.paren == 0:
            self.pending = []

    def declare(self, name):
        if self.paren > 0:
            self.pending.append(name)
        else:
            self.hidden.append((name, self.depth))

    def hides(self, name):
        return any(hidden == name for hidden, _ in self.hidden)


def is_declaration(tokens, start):
    """Whether the name at tokens[start] (unqualified) is being declared: a type stands before it."""
    if start == 0:
        return False
    before = tokens[start - 1]
    if before.kind == "ident":
        return before.text not in EXPRESSION_WORDS
    if before.text in (">", ">>"):
        return True
    if before.text in ("&", "&&", "*") and start >= 2:
        previous = tokens[start - 2]
        return (previous.kind == "ident" and previous.text not in EXPRESSION_WORDS) or previous.text in (">", ">>")
    return False


def passed_argument(tokens, first, end):
    """(the called function's name, the argument's index, the number of arguments) when
    tokens[first:end] are one whole argument of a call by name; None otherwise."""
    if first == 0 or end >= len(tokens) or tokens[first - 1].text not in ("(", ",") or tokens[end].text not in (",", ")"):
        return None
    depth, index, k = 0, 0, first - 1
    while k > 0:
        text = tokens[k].text
        if text in (")", "]", "}"):
            depth += 1
        elif text in OPENING:
            if depth == 0:
                break
            depth -= 1
        elif text == "," and depth == 0:
            index += 1
        elif text == ";":
            return None
        k -= 1
    if k == 0 or tokens[k].text != "(" or tokens[k - 1].kind != "ident":
        return None
    return tokens[k - 1].text, index, len(arguments_of(tokens, k)[0])


# Members whose result is the same storage again: what is passed on still writes the global.
SAME_STORAGE = {"at", "front", "back"}


def write_after(tokens, start, name_end, parameter_kind):
    """What write the expression from tokens[start] (the global, qualified or not) makes; None
    for a read. name_end is the index after the global's name; parameter_kind(function,
    index, count) is "reference", "pointer" or None for that parameter of a call."""
    before = tokens[start - 1].text if start > 0 else ""
    if before in ("++", "--"):
        return "incremented" if before == "++" else "decremented"
    i, connector, through_pointer, call = name_end, "", False, None
    while i < len(tokens):
        text = tokens[i].text
        if text == "[":
            i, call = skip_balanced(tokens, i), None
        elif text in (".", "->") and i + 1 < len(tokens) and tokens[i + 1].kind == "ident":
            connector = text
            through_pointer = through_pointer or text == "->"
            member, call = tokens[i + 1].text, None
            i += 2
            if i < len(tokens) and tokens[i].text == "(":
                if connector == "." and member in CHANGING_MEMBERS:
                    return f"changed by .{member}()"
                i, call = skip_balanced(tokens, i), member
        else:
            break
    after = tokens[i].text if i < len(tokens) else ""
    if after in ASSIGNMENTS:
        return "assigned" if after == "=" else f"assigned with {after}"
    if after in ("++", "--"):
        return "incremented" if after == "++" else "decremented"
    # Its own storage's address taken (not a pointee's), where the & is no bitwise and.
    if before == "&" and not through_pointer and start >= 2 and (tokens[start - 2].kind != "ident" or tokens[start - 2].text in EXPRESSION_WORDS) \
            and tokens[start - 2].text not in (")", "]") and tokens[start - 2].kind != "number":
        declaration = tokens[statement_start(tokens, start):start]
        if not any(t.text in ("const", "constexpr") for t in declaration):
            return "its address taken"
    if call == "data":
        # Its storage bound to a pointer to non-const (`T* p = X.data();`) or passed as one.
        first = statement_start(tokens, start - 1)
        if before == "=" and after in (";", ",") and binds_changeable(tokens[first:start - 1], ("*",)):
            return "its data bound to a non-const pointer"
        passed = passed_argument(tokens, start, i)
        if passed and parameter_kind(*passed) == "pointer":
            return f"its data passed by non-const pointer to {passed[0]}()"
        return None
    # A reference bound to it: `T& r = X...;`, `T& r{X}`, `for (T& e : X)`, `[&r = X]`.
    if after in (";", ",", ")", "}") and before in ("=", "{", "(", ":"):
        first = statement_start(tokens, start - 1)
        if before == "=" or (before in ("{", "(") and after in ("}", ")")):
            if binds_changeable(tokens[first:start - 1]):
                return "bound to a non-const reference"
        if before == ":" and first >= 2 and tokens[first - 1].text == "(" and tokens[first - 2].text == "for":
            if binds_changeable(tokens[first:start - 1]):
                return "bound to a non-const reference"
    if before == "=" and after in (",", "]") and start >= 4 and tokens[start - 2].kind == "ident" \
            and tokens[start - 3].text == "&" and tokens[start - 4].text in ("[", ","):
        return "bound to a non-const reference"
    # Passed whole (or dereferenced) to a function that takes a non-const reference there.
    if call is not None and call not in SAME_STORAGE:
        return None
    passed = passed_argument(tokens, start - 1 if before == "*" else start, i)
    if passed and parameter_kind(*passed) == "reference":
        return f"passed by non-const reference to {passed[0]}()"
    return None


def check_file(tree, path, globals_):
    tokens = tree.tokens_of(path)
    opened = opened_namespaces(tokens)
    namespaces, names = tree.seen_usings(path)
    unqualified = {name for name, (namespace, _) in globals_.items()
                   if namespace in opened or namespace in namespaces or (namespace, name) in names}
    ranges = writing_ranges(tokens)
    scopes, problems, reported = Scopes(), [], set()
    for i, token in enumerate(tokens):
        scopes.step(token)
        if token.kind != "ident" or token.text not in globals_:
            continue
        name = token.text
        namespace, owner = globals_[name]
        start = i
        before = tokens[i - 1].text if i > 0 else ""
        if before in (".", "->"):
            continue
        if before == "::":
            if i < 2 or tokens[i - 2].text != namespace:
                continue
            start = i - 2
            if start > 0 and tokens[start - 1].text == "::":
                start -= 1
            if start > 0 and tokens[start - 1].text == "using":
                continue
        else:
            if name not in unqualified or scopes.hides(name):
                continue
            if is_declaration(tokens, i):
                scopes.declare(name)
                continue
        if may_write(path, owner):
            continue
        write = write_after(tokens, start, i + 1, tree.parameter_kind)
        if write is None:
            write = next((how for (first, last), how in ranges if first <= i < last and at_root(tokens, first, start)), None)
        if write is not None and (token.line, name) not in reported:
            reported.add((token.line, name))
            problems.append(f"{path}:{token.line}: {namespace}::{name} {write} outside its owner "
                            f"{owner} (use the owner's operations, or its fixture unit in tests)")
    return problems


def check(root):
    """The writes outside their owners, one line each; empty when every owner keeps its own."""
    tree = Tree(root, source_files(root))
    globals_ = gather_globals(tree)
    mention = re.compile(r"\b(?:" + "|".join(map(re.escape, globals_)) + r")\b")
    problems = []
    for path in tree.files:
        if mention.search(tree.text(path)):
            problems += check_file(tree, path, globals_)
    return problems


if __name__ == "__main__":
    sys.exit(source_check.run(__doc__, check, sys.argv[1:]))
