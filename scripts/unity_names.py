#!/usr/bin/env python3
"""Finds the names that two files of one target each define for themselves.

Each target compiles its files in combined units (CMAKE_UNITY_BUILD, sixteen files a unit), so
a file's own names share one translation unit with its neighbours'. Two files of a target that
each define a name of their own (in an anonymous namespace, `static`, a constant, a type, an
alias, a template or an inline function at namespace scope) build today only because the unit
borders keep them apart: a file added or removed moves the borders, and the build fails with
a redefinition in two files nobody touched, or a call binds to the other file's helper. The
linker's own multiple definitions (plain functions and variables) are left to the linker.

The targets' files are read from a build folder this check configures afresh (no compiling)
with the combined units on: the files each target's units include, which leaves out the ones
compiled one by one (SKIP_UNITY_BUILD_INCLUSION). Names are compared without their namespace:
a helper in an anonymous namespace inside a named one hides one outside it from that
namespace's code, and the same name in two namespaces of one unit misleads a reader at least.
An alias that two files give the same type is no clash: a unit may repeat it.

  unity_names.py <source root> [cmake arguments...]

Exit status 1 lists each such name with its target and files; 2 when the configure fails.
"""
import glob
import os
import re
import subprocess
import sys
import tempfile
from collections import defaultdict

USAGE = "usage: unity_names.py <source root> [cmake arguments...]"

WHY = """Each target compiles its files in combined units of sixteen: when a file is added or removed
the units' borders move, two of the files above land in one unit, and the build fails with
a `{anonymous}` redefinition in files nobody touched. Share the helper where it is the same
one; otherwise name each for what it does."""

# A line break, a name, a number, a literal's stand-in ("), or a punctuator.
TOKEN = re.compile(r"""\n|[A-Za-z_]\w*|\.?\d(?:[\w.']|[eEpP][+-])*|"|::|->|[^\s\w]""")
# Comments, string and character literals (raw ones too) and preprocessor lines with their
# continuations.
NOISE = re.compile(
    r'//[^\n]*|/\*.*?\*/|(?:u8|[uUL])?R"([^(\s]*)\(.*?\)\1"|(?:u8|[uUL])?"(?:\\.|[^"\\\n])*"'
    r"|'(?:\\.|[^'\\\n])*'|^[ \t]*#(?:\\\n|[^\n])*",
    re.DOTALL | re.MULTILINE)
INCLUDE = re.compile(r'^#include "(.+)"$', re.MULTILINE)
NAME = re.compile(r"[A-Za-z_]\w*")

TYPE_KEYS = {"class", "struct", "union", "enum"}
# Declarations that define no name of the file ("}" stands for the rest of a type's definition).
NO_NAME = {"static_assert", "namespace", "asm", "}"}
# What the braces after a declaration's head are (Scanner.braces).
DONE, TYPE, GOES_ON = range(3)


def blank(match):
    """A comment or preprocessor line as a space, a literal as its stand-in; its line breaks."""
    text = match.group(0)
    keep = "\n" * text.count("\n")
    if text.lstrip().startswith(("/", "#")):
        return " " + keep
    return ' " ' + keep


def tokens(text):
    """(token, line) pairs of a C++ source, without comments, literals and preprocessor lines."""
    line = 1
    result = []
    for token in TOKEN.findall(NOISE.sub(blank, text)):
        if token == "\n":
            line += 1
        else:
            result.append((token, line))
    return result


def closing(toks, start):
    """Index just past the bracket that closes the one at start."""
    pairs = {"{": "}", "(": ")", "[": "]"}
    stack = []
    for index in range(start, len(toks)):
        token = toks[index][0]
        if token in pairs:
            stack.append(pairs[token])
        elif stack and token == stack[-1]:
            stack.pop()
            if not stack:
                return index + 1
    return len(toks)


def outer_words(head):
    """The words of head outside its brackets and an operator's name: neither a default
    argument's `=` nor operator=='s is an initializer's."""
    words, depth, operator = [], 0, False
    for index, (token, _) in enumerate(head):
        if token == "operator":
            operator = True
        elif operator:
            following = head[index + 1][0] if index + 1 < len(head) else ""
            operator = not (token != "(" and following == "(" or token == ")")
        elif token in ("(", "[", "{"):
            depth += 1
        elif token in (")", "]", "}"):
            depth -= 1
        elif depth == 0:
            words.append(token)
    return words


def without_templates(head):
    """head without its template heads and attributes; whether it had a template head."""
    result, index, template = [], 0, False
    while index < len(head):
        token = head[index][0]
        following = head[index + 1][0] if index + 1 < len(head) else ""
        if token == "template" and following == "<":
            template, depth = True, 0
            index += 1
            while index < len(head):
                depth += {"<": 1, ">": -1}.get(head[index][0], 0)
                index += 1
                if depth == 0:
                    break
        elif token == "[" and following == "[":
            index = closing(head, index)
        elif token in ("alignas", "__attribute__") and following == "(":
            index = closing(head, index + 1)
        else:
            result.append(head[index])
            index += 1
    return result, template


def without_macro_calls(head):
    """head without the calls of macros that open it (an upper-case name and its arguments),
    which need no semicolon: Q_DECLARE_METATYPE(T), TEST(Suite, Name) { ... }."""
    while len(head) > 1 and re.fullmatch(r"[A-Z][A-Z0-9_]+", head[0][0]) and head[1][0] == "(":
        head = head[closing(head, 1):]
    return head


def declarator(head):
    """(name, line, is a function) of the first declarator of a function or variable
    declaration, or None for a qualified name (a member's or another namespace's), an
    operator, a function pointer, or a head that names nothing."""
    depth = 0
    for index, (token, _) in enumerate(head):
        if token == "<":
            depth += 1
        elif token == ">":
            depth -= 1
        elif depth == 0 and token in ("(", "=", "{", "[", ",", ":"):
            if token == ":" or index == 0:
                return None
            name, line = head[index - 1]
            if not NAME.fullmatch(name) or index == 1 and token == "(":
                return None
            before = head[index - 2][0] if index >= 2 else ""
            if before in ("::", "operator", "~") or name == "operator":
                return None
            if token == "(" and index + 1 < len(head) and head[index + 1][0] in ("*", "&"):
                return None
            return name, line, token == "("
    if len(head) > 1 and NAME.fullmatch(head[-1][0]) and head[-2][0] not in ("::", "operator", "~"):
        return head[-1][0], head[-1][1], False
    return None


def constant(head, name):
    """Whether the variable name declared by head is itself const (`const char* const`, not
    `const char*`): a constant at namespace scope is the file's own."""
    words = [token for token, _ in head]
    kinds = words[:words.index(name)]
    after_pointer = kinds[len(kinds) - kinds[::-1].index("*"):] if "*" in kinds else kinds
    return "const" in after_pointer


def further_declarators(head):
    """The names after the first of a variable declaration: `kRed = 1, kGreen = 2` gives
    kGreen."""
    names, depth, expect = [], 0, False
    for token, line in head:
        if token in ("(", "[", "{", "<"):
            depth += 1
        elif token in (")", "]", "}", ">"):
            depth -= 1
        elif depth == 0 and token == ",":
            expect = True
        elif expect and NAME.fullmatch(token):
            names.append((token, line))
            expect = False
    return names


def enumerators(body):
    """The names an enumeration's body toks declares."""
    names, depth, expect = [], 0, True
    for token, line in body:
        if token in ("(", "{", "["):
            depth += 1
        elif token in (")", "}", "]"):
            depth -= 1
        elif depth == 0 and token == ",":
            expect = True
        elif expect and depth == 0 and NAME.fullmatch(token):
            names.append((token, line))
            expect = False
    return names


class Scanner:
    """The names a source file defines for itself at namespace scope: {name: (first line, the
    type an alias names or None)}."""

    def __init__(self, text):
        self.toks = tokens(text)
        self.names = {}

    def scan(self):
        self.scope(0, len(self.toks), anonymous=False)
        return self.names

    def add(self, name, line, alias=None):
        self.names.setdefault(name, (line, alias))

    def scope(self, start, end, anonymous):
        """Reads the declarations of a namespace's body toks[start:end]."""
        toks = self.toks
        head, index = [], start
        while index < end:
            token = toks[index][0]
            if token == ";":
                self.declaration(head, anonymous, body=False)
                head, index = [], index + 1
            elif token in ("(", "["):
                after = closing(toks, index)
                head.extend(toks[index:after])
                index = after
            elif token == "{":
                after = closing(toks, index)
                kind = self.braces(head, index, after, anonymous)
                if kind == DONE:
                    head = []
                elif kind == TYPE:
                    head = [("}", toks[index][1])]
                else:
                    head.extend(toks[index:after])
                index = after
            elif token == "}":
                index += 1
            else:
                head.append(toks[index])
                index += 1
        self.declaration(head, anonymous, body=False)

    def braces(self, head, open_index, after, anonymous):
        """Reads the braces toks[open_index:after] that follow head: a namespace's body, a
        type's, a function's or an initializer. Returns DONE when they end the declaration,
        TYPE after a type's body (its `;` follows), GOES_ON when they are part of it."""
        plain = without_macro_calls(head)
        words = [token for token, _ in plain]
        if words[:1] == ["namespace"] or words[:2] == ["inline", "namespace"]:
            self.scope(open_index + 1, after - 1, anonymous or words[-1] == "namespace")
            return DONE
        if words[:2] == ["extern", '"']:
            self.scope(open_index + 1, after - 1, anonymous)
            return DONE
        stripped, _ = without_templates(plain)
        if "=" in outer_words(stripped):
            return GOES_ON
        if stripped and stripped[0][0] in TYPE_KEYS | {"typedef"} and "(" not in [w for w, _ in stripped]:
            self.type_definition(stripped, open_index, after)
            return TYPE
        self.declaration(head, anonymous, body=True)
        return DONE

    def type_definition(self, head, open_index, after):
        """A class, struct, union or enum defined at namespace scope: its name, and an
        unscoped enum's enumerators."""
        words = [word for word, _ in head]
        key = next(index for index, word in enumerate(words) if word in TYPE_KEYS)
        rest = head[key + 1:]
        scoped = bool(rest) and rest[0][0] in ("class", "struct")
        if scoped:
            rest = rest[1:]
        # A specialization (hash<T>) or a class declared elsewhere (Outer::Inner) is not the
        # file's own name.
        if rest and NAME.fullmatch(rest[0][0]) and rest[0][0] != "final" \
                and not (len(rest) > 1 and rest[1][0] in ("::", "<")):
            self.add(*rest[0])
        if words[key] == "enum" and not scoped:
            for name, line in enumerators(self.toks[open_index + 1:after - 1]):
                self.add(name, line)

    def declaration(self, head, anonymous, body):
        """A declaration at namespace scope that ends in a semicolon or (body) a function's
        body: records its names when the file defines them for itself."""
        plain, template = without_templates(without_macro_calls(head))
        words = [word for word, _ in plain]
        if not words or words[0] in NO_NAME:
            return
        if words[0] == "using":
            if len(words) >= 3 and words[2] == "=":
                self.add(*plain[1], alias=" ".join(words[3:]))
            return
        if words[0] == "typedef":
            if NAME.fullmatch(words[-1]):
                self.add(*plain[-1])
            return
        outer = outer_words(plain)
        if words[0] in TYPE_KEYS and not body and "=" not in outer and "(" not in words:
            return  # a type declared here and defined elsewhere
        if "extern" in words and not body and "=" not in outer:
            return
        found = declarator(plain)
        if not found:
            return
        name, line, function = found
        if function and not body and not anonymous:
            return  # a function declared here and defined elsewhere
        own = (anonymous or template or {"static", "inline", "constexpr", "consteval"} & set(words)
               or not function and constant(plain, name) and "extern" not in words)
        if not own:
            return
        self.add(name, line)
        if not function:
            for other in further_declarators(plain):
                self.add(*other)


def file_names(path):
    """The names the file at path defines for itself: {name: (line, alias)}."""
    with open(path, encoding="utf-8", errors="replace") as source:
        return Scanner(source.read()).scan()


def clashes(targets):
    """For {target: [files]}: [(target, name, [(file, line), ...])] of every name that two or
    more of a target's files define for themselves, sorted."""
    found = []
    cache = {}
    for target, files in sorted(targets.items()):
        where = defaultdict(list)
        for path in sorted(set(files)):
            if path not in cache:
                cache[path] = file_names(path)
            for name, (line, alias) in cache[path].items():
                where[name].append((path, line, alias))
        for name, places in sorted(where.items()):
            aliases = {alias for _, _, alias in places}
            if len(places) > 1 and (None in aliases or len(aliases) > 1):
                found.append((target, name, [(path, line) for path, line, _ in places]))
    return found


def unity_targets(build):
    """{target: [files]} of the combined units a configured build folder generated."""
    targets = defaultdict(list)
    pattern = os.path.join(build, "**", "CMakeFiles", "*.dir", "Unity", "unity_*.cxx")
    for unit in glob.glob(pattern, recursive=True):
        target = os.path.basename(os.path.dirname(os.path.dirname(unit)))[:-len(".dir")]
        with open(unit, encoding="utf-8") as text:
            targets[target].extend(INCLUDE.findall(text.read()))
    return dict(targets)


def configured_targets(source_root, cmake_arguments):
    """unity_targets of a throwaway build folder of source_root; raises CalledProcessError when
    the configure fails."""
    with tempfile.TemporaryDirectory(prefix="unity-names-") as build:
        subprocess.run(["cmake", "-S", source_root, "-B", build, "-DCMAKE_UNITY_BUILD=ON", *cmake_arguments],
                       check=True, capture_output=True, text=True)
        return unity_targets(build)


def report(found, root):
    """The lines that name each clash, with paths below root, and why it matters."""
    lines = []
    for target, name, places in found:
        files = " and ".join(f"{os.path.relpath(path, root)}:{line}" for path, line in places)
        lines.append(f"unity-names: {target}: {name} is defined for itself in {files}")
    if lines:
        lines.append(WHY)
    return lines


def main(arguments):
    if not arguments or arguments[0].startswith("-"):
        print(USAGE, file=sys.stderr)
        return 2
    root = os.path.abspath(arguments[0])
    try:
        targets = configured_targets(root, arguments[1:])
    except subprocess.CalledProcessError as error:
        print(error.stdout + error.stderr, file=sys.stderr)
        print("unity-names: the configure above failed", file=sys.stderr)
        return 2
    if not targets:
        print("unity-names: the configured build made no combined units", file=sys.stderr)
        return 2
    lines = report(clashes(targets), root)
    for line in lines:
        print(line, file=sys.stderr)
    if not lines:
        files = len({path for paths in targets.values() for path in paths})
        print(f"unity-names: no name defined for itself twice in one target "
              f"({len(targets)} targets, {files} files in combined units)")
    return 1 if lines else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
