#!/usr/bin/env python3
"""The unity names check: which names it counts as a file's own, which pairs it refuses, and the
whole run on a small CMake project."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import unity_names  # noqa: E402


def names(text):
    return set(unity_names.Scanner(text).scan())


def write_files(root, files):
    for name, text in files.items():
        with open(os.path.join(root, name), "w", encoding="utf-8") as source:
            source.write(text)


class OwnNamesTest(unittest.TestCase):
    def test_what_a_file_defines_for_itself(self):
        cases = [
            ("anonymous function", "namespace {\nint Twice(int x) { return 2 * x; }\n}", {"Twice"}),
            ("inside a named one", "namespace game {\nnamespace {\nvoid Hide();\n}\n}", {"Hide"}),
            ("static function", "static bool Ready() { return true; }", {"Ready"}),
            ("constants", "namespace a {\nconstexpr int kRed = 1, kGreen = 2;\nconst char* const Name = \"x\";\n}",
             {"kRed", "kGreen", "Name"}),
            ("type and its enumerators",
             "namespace {\nstruct Row { int a; };\nenum Side { Left, Right = 2 };\nenum class Mode { On };\n}",
             {"Row", "Side", "Left", "Right", "Mode"}),
            ("alias and template", "using Bytes = std::vector<uint8_t>;\ntemplate <class T> T Id(T v) { return v; }",
             {"Bytes", "Id"}),
            ("default argument", "namespace {\nvoid Near(float a, float tolerance = 1e-4f) {}\nvoid After() {}\n}",
             {"Near", "After"}),
            ("after operators", "bool A::operator==(const A& o) const { return true; }\nA& A::operator=(A o) {}\n"
             "bool A::operator()(int) { return f(); }\nnamespace {\nenum class Wave { Sine };\n}", {"Wave"}),
            ("lambda constant", "namespace {\nconst auto Square = [](int x) { return x * x; };\n}", {"Square"}),
            ("array of records",
             "namespace {\nconst Case Cases[] = {{\"a\", 1}, {\"b\", 2}};\nint Count() { return 2; }\n}",
             {"Cases", "Count"}),
            ("after a class and a macro without semicolon",
             "namespace {\nclass Probe final : public Base {\n    int x;\n};\nQ_DECLARE_METATYPE(Probe)\n"
             "static int Later() { return 1; }\n}", {"Probe", "Later"}),
        ]
        for what, text, expected in cases:
            with self.subTest(what):
                self.assertEqual(names(text), expected)

    def test_what_belongs_to_others_or_to_no_file(self):
        cases = [
            ("plain function and variables",
             "namespace game {\nint Score() { return 1; }\nint Count = 0;\nconst char* Title = \"{\";\n}"),
            ("member and qualified", "void TFMain::Show() {}\nint game::Count = 1;\nTFMain::TFMain() : a(1) {}"),
            ("declarations", "struct Later;\nextern const int kSize;\nint Elsewhere(int x);\nusing namespace std;"),
            ("locals", "void Run() {\n    static int calls = 0;\n    constexpr int kMax = 3;\n    struct Local {};\n}"),
            ("a test's body", "namespace {\nTEST(Suite, Name) {\n    const int kLocal = 1;\n}\n}"),
            ("comments", "// static int Commented;\n/* namespace { int Hidden; } */"),
            ("preprocessor", "#define MAKE(x) static int x\n#include \"a.h\""),
            ("operators and specializations",
             "namespace {\nbool operator==(A a, B b) { return true; }\n}\ntemplate <> struct hash<Key> {};"),
        ]
        for what, text in cases:
            with self.subTest(what):
                self.assertEqual(names(text), set())


class ClashesTest(unittest.TestCase):
    def clashes(self, targets):
        """clashes() of {target: {file name: text}}: [(target, name, [file names])]."""
        with tempfile.TemporaryDirectory() as root:
            paths = {}
            for target, files in targets.items():
                write_files(root, files)
                paths[target] = [os.path.join(root, name) for name in files]
            return [(target, name, [os.path.basename(path) for path, _ in places])
                    for target, name, places in unity_names.clashes(paths)]

    def test_pairs(self):
        helper = "namespace {\nint Height() { return 1; }\n}\n"
        cases = [
            ("same helper twice", {"t": {"a.cpp": helper, "b.cpp": helper}}, [("t", "Height", ["a.cpp", "b.cpp"])]),
            ("function and constant", {"t": {"a.cpp": helper, "b.cpp": "constexpr int Height = 2;\n"}},
             [("t", "Height", ["a.cpp", "b.cpp"])]),
            ("two targets", {"t": {"a.cpp": helper}, "u": {"b.cpp": helper}}, []),
            ("names of their own", {"t": {"a.cpp": helper, "b.cpp": "namespace {\nint Width() { return 2; }\n}\n"}},
             []),
            ("one alias alike", {"t": {"a.cpp": "using Bytes = std::vector<uint8_t>;\n",
                                      "b.cpp": "using Bytes = std::vector<uint8_t>;\n"}}, []),
            ("one alias, two types", {"t": {"a.cpp": "using Bytes = std::vector<uint8_t>;\n",
                                           "b.cpp": "using Bytes = std::string;\n"}},
             [("t", "Bytes", ["a.cpp", "b.cpp"])]),
        ]
        for what, targets, expected in cases:
            with self.subTest(what):
                self.assertEqual(self.clashes(targets), expected)


PROJECT = {
    "CMakeLists.txt": """cmake_minimum_required(VERSION 3.16)
project(Fixture LANGUAGES CXX)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 1)
add_library(clashing STATIC a.cpp b.cpp alone.cpp)
set_source_files_properties(alone.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
add_library(tidy STATIC c.cpp d.cpp)
""",
    # Units of one file: a pair that meets in no unit today still fails the check.
    "a.cpp": "namespace {\nint Helper() { return 1; }\n}\nint A() { return Helper(); }\n",
    "b.cpp": "namespace {\nint Filler() { return 0; }\n}\nint B() { return Filler(); }\n",
    "alone.cpp": "namespace {\nint Helper() { return 3; }\n}\nint Alone() { return Helper(); }\n",
    "c.cpp": "namespace {\nint Helper() { return 4; }\n}\nint C() { return Helper(); }\n",
    "d.cpp": "namespace {\nint Other() { return 5; }\n}\nint D() { return Other(); }\n",
}


class ProjectTest(unittest.TestCase):
    def run_check(self, files):
        with tempfile.TemporaryDirectory() as root:
            write_files(root, files)
            errors = io.StringIO()
            with contextlib.redirect_stderr(errors), contextlib.redirect_stdout(io.StringIO()):
                status = unity_names.main([root])
            return status, errors.getvalue()

    def test_a_clean_project_passes(self):
        self.assertEqual(self.run_check(PROJECT), (0, ""))

    def test_a_pair_fails_with_its_files_and_the_reason(self):
        status, errors = self.run_check(dict(PROJECT, **{"b.cpp": PROJECT["a.cpp"].replace("A()", "B()")}))
        self.assertEqual(status, 1)
        self.assertIn("unity-names: clashing: Helper is defined for itself in a.cpp:2 and b.cpp:2\n", errors)
        self.assertNotIn("alone.cpp", errors)
        self.assertNotIn("c.cpp", errors)
        self.assertIn("units' borders move", errors)

    def test_a_project_that_does_not_configure(self):
        status, errors = self.run_check(dict(PROJECT, **{"CMakeLists.txt": "project(Broken\n"}))
        self.assertEqual(status, 2)
        self.assertIn("the configure above failed", errors)


if __name__ == "__main__":
    unittest.main()
