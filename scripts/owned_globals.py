#!/usr/bin/env python3
"""Keeps each layer's globals written by their owner alone.

The globals are the variables declared `extern` in the headers of OWNERS below. Each may be
written only by its owning layer's own sources (its tests/ folders excepted) and by the
layer's one fixture unit; everything else changes them through the owner's operations.

A write is an assignment (plain or compound), ++ or --, an assignment to an element or a
member of one (X[i] = , X.f = , X->f = ), a call of a container's or smart pointer's
changing member on it (X.fill(...), X.reset(), X.push_back(...)), std::fill, std::copy,
memset, memcpy and their kin into it, and a non-const reference or pointer bound to it (&X,
auto& r = X, for (auto& e : X)). A name counts qualified (game::X) and unqualified where it
is seen so: inside the owner's namespace, after `using namespace` or `using game::X`, in the
file or a header it includes from this tree. A local or member of the same name hides it for
its scope. Comments and string literals are not code.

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
    ("chess/rules_vcl", ["chess/rules_vcl/setup_state.h"], []),
]

SOURCE_FOLDERS = ["chess", "platform", "uci_engine", "assets"]
SKIPPED_FOLDERS = {"testing", "tests", "bench"}  # folders whose headers declare no owned globals
TEST_FOLDERS = {"tests"}  # a layer's folders that count as outside it

TOKEN = re.compile(r"""
    (?P<ident>[A-Za-z_]\w*)
  | (?P<number>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<punct>>>=|<<=|->\*|\.\.\.|::|->|\+\+|--|<<|>>|<=|>=|==|!=|&&|\|\||[-+*/%&|^]=|[^\s\w])
""", re.VERBOSE)

ASSIGNMENTS = {"=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="}
CHANGING_MEMBERS = {"assign", "clear", "emplace", "emplace_back", "erase", "exchange", "fetch_add",
                    "fetch_sub", "fill", "insert", "pop_back", "push_back", "release", "reset",
                    "resize", "store", "swap"}
# Functions that write into one of their arguments: the index of that argument.
WRITING_FUNCTIONS = {"fill": [0], "fill_n": [0], "memset": [0], "memcpy": [0], "memmove": [0],
                     "copy": [2], "copy_n": [2], "copy_backward": [2], "swap": [0, 1]}
# Words before a name that make it an expression, not a declaration of that name.
EXPRESSION_WORDS = {"return", "else", "do", "case", "throw", "co_return", "co_yield", "delete",
                    "sizeof", "decltype", "alignof", "typeid", "and", "or", "not"}
OPENING = {"(": ")", "[": "]", "{": "}"}


def strip_comments_and_strings(text):
    """The text with comments and the insides of string and character literals blanked
    (line breaks kept, so lines still count)."""
    out, i, n = [], 0, len(text)
    blank = lambda s: re.sub(r"[^\n]", " ", s)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(blank(text[i:end]))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(blank(text[i:end]))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            match = re.match(r'R"([^(\s]*)\(', text[i:])
            if not match:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + match.group(1) + '"', i)
            end = n if end < 0 else end + len(match.group(1)) + 2
            out.append('""' + blank(text[i + 2:end]))
            i = end
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # a digit separator
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + blank(text[i + 1:j]) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


class Token:
    __slots__ = ("text", "line", "kind")

    def __init__(self, text, line, kind):
        self.text, self.line, self.kind = text, line, kind


def tokenize(code):
    tokens, line, position = [], 1, 0
    for match in TOKEN.finditer(code):
        line += code.count("\n", position, match.start())
        position = match.start()
        kind = match.lastgroup
        tokens.append(Token(match.group(kind), line, kind))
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
                if set(path.split("/")) & SKIPPED_FOLDERS:
                    return None
                return folder
    return None


def may_write(path, owner):
    for folder, _, fixture in OWNERS:
        if folder == owner:
            inside = path.startswith(folder + "/") and not set(path[len(folder) + 1:].split("/")) & TEST_FOLDERS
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


def binds_changeable(declaration):
    """Whether tokens `T& name` (or `T&& name`, `auto& [a, b]`) declare a non-const reference."""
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
    return len(texts) >= 2 and texts[-1] in ("&", "&&")


def writing_ranges(tokens):
    """Token ranges of the arguments that std::fill, memcpy and their kin write into."""
    ranges = []
    for i, token in enumerate(tokens[:-1]):
        if token.text not in WRITING_FUNCTIONS or tokens[i + 1].text != "(":
            continue
        if i > 0 and tokens[i - 1].text in (".", "->"):
            continue
        end = skip_balanced(tokens, i + 1)
        arguments, start, depth = [], i + 2, 0
        for k in range(i + 2, end - 1):
            text = tokens[k].text
            if text in OPENING:
                depth += 1
            elif text in (")", "]", "}"):
                depth -= 1
            elif text == "," and depth == 0:
                arguments.append((start, k))
                start = k + 1
        arguments.append((start, end - 1))
        for index in WRITING_FUNCTIONS[token.text]:
            if index < len(arguments):
                ranges.append((arguments[index], f"{token.text} into it"))
    return ranges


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


def write_after(tokens, start, name_end):
    """What write the expression from tokens[start] (the global, qualified or not) makes; None
    for a read. name_end is the index after the global's name."""
    before = tokens[start - 1].text if start > 0 else ""
    if before in ("++", "--"):
        return "incremented" if before == "++" else "decremented"
    i, connector, through_pointer = name_end, "", False
    while i < len(tokens):
        text = tokens[i].text
        if text == "[":
            i = skip_balanced(tokens, i)
        elif text in (".", "->") and i + 1 < len(tokens) and tokens[i + 1].kind == "ident":
            connector = text
            through_pointer = through_pointer or text == "->"
            member = tokens[i + 1].text
            i += 2
            if i < len(tokens) and tokens[i].text == "(":
                if connector == "." and member in CHANGING_MEMBERS:
                    return f"changed by .{member}()"
                i = skip_balanced(tokens, i)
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
    # A reference bound to it: `T& r = X...;`, `T& r{X}`, `for (T& e : X)`.
    if after in (";", ",", ")", "}") and before in ("=", "{", "(", ":"):
        first = statement_start(tokens, start - 1)
        if before == "=" or (before in ("{", "(") and after in ("}", ")")):
            if binds_changeable(tokens[first:start - 1]):
                return "bound to a non-const reference"
        if before == ":" and first >= 2 and tokens[first - 1].text == "(" and tokens[first - 2].text == "for":
            if binds_changeable(tokens[first:start - 1]):
                return "bound to a non-const reference"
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
        write = write_after(tokens, start, i + 1)
        if write is None:
            write = next((how for (first, last), how in ranges if first <= i < last), None)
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
