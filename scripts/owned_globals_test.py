#!/usr/bin/env python3
"""The owned-globals check on small trees: which writes it must refuse, and what it must let pass."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import owned_globals  # noqa: E402
import source_check  # noqa: E402

# Every tree holds the three owners' headers and their fixture units.
BASE = {
    "chess/game/game_state.h": """namespace vcl { class TBitmap; }
namespace game {
extern bool Mode3D; // the 3D view
extern double WhiteClock, BlackClock;
extern std::array<int32_t, 6> SceneLightIndex;
extern TBoardGeometry BoardGeometry;
extern std::vector<std::unique_ptr<TFigur>> FigurList;
extern const int32_t Fixed;
void SetView3D(bool In3D);
}
""",
    "chess/game/game_state.cpp": "namespace game {\nbool Mode3D = false;\nvoid SetView3D(bool In3D) { Mode3D = In3D; }\n}\n",
    "chess/game/testing/game_fixture.cpp": "namespace game::testing {\nvoid Arrange() { Mode3D = true; }\n}\n",
    "chess/rules/game_state.h": "namespace rules {\nextern std::array<TPlayerInfo, 2> Players;\n}\n",
    "chess/rules/testing/board_fixtures.cpp": "void Seat() { rules::Players[0].Computer = true; }\n",
    "chess/rules_vcl/setup_state.h": "namespace rules {\nextern bool SetupActive;\n}\n",
    "chess/rules_vcl/setup_state.cpp": "namespace rules {\nvoid EnterSetupMode() { SetupActive = true; }\n}\n",
}

SHELL = "chess/shell/view.cpp"


def check(extra):
    return source_check.check_tree(owned_globals.check, {**BASE, **extra})


def in_shell(body):
    """A shell file whose function holds body, on line 3."""
    return {SHELL: f'#include "game/game_state.h"\nvoid Show(TForm& form) {{\n{body}\n}}\n'}


class OwnedGlobalsTest(unittest.TestCase):
    def test_reads_and_the_owners_writes_pass(self):
        cases = [
            ("the owners and fixture units alone", {}),
            ("reads and comparisons", in_shell(
                "bool a = game::Mode3D; if (game::Mode3D == a || game::WhiteClock <= 1 || "
                "game::BlackClock >= 2 || game::SceneLightIndex[0] != 3) Draw(game::FigurList[0]->Scale);")),
            ("a const reference and a const pointer", in_shell(
                "const auto& g = game::BoardGeometry; const bool* p = &game::Mode3D; "
                "for (const auto& f : game::FigurList) Use(f, g, p);")),
            ("comments and strings", in_shell(
                '// game::Mode3D = true;\n/* game::Mode3D = true; */ Log("game::Mode3D = true");')),
            ("another object's member of the same name", in_shell("form.Mode3D = true; form->Mode3D = 1;")),
            ("a name the file does not see unqualified", in_shell("Mode3D = true;")),
            ("a local of the same name", {"chess/game/tests/view_test.cpp":
                                          "namespace game {\nvoid T() {\n  bool Mode3D = false;\n  Mode3D = true;\n}\n}\n"}),
            ("a write through the owner's operation", in_shell("game::SetView3D(true);")),
            ("the address of a piece's member, not of the list's", in_shell("Mark(&game::FigurList[1]->Tag);")),
        ]
        for name, extra in cases:
            with self.subTest(name):
                self.assertEqual(check(extra), [])

    def test_refusals(self):
        cases = [
            ("an assignment", "game::Mode3D = true;", "game::Mode3D assigned"),
            ("a compound assignment", "game::WhiteClock += 0.5;", "game::WhiteClock assigned with +="),
            ("an increment", "++game::WhiteClock;", "game::WhiteClock incremented"),
            ("a decrement after", "game::BlackClock--;", "game::BlackClock decremented"),
            ("an element", "game::SceneLightIndex[2] = -1;", "game::SceneLightIndex assigned"),
            ("a member", "game::BoardGeometry.OriginX = 2;", "game::BoardGeometry assigned"),
            ("an element's member", "rules::Players[0].Remote = true;", "rules::Players assigned"),
            ("a member through a pointer", "game::FigurList[0]->Selected = true;", "game::FigurList assigned"),
            ("a changing member", "game::SceneLightIndex.fill(-1);", "game::SceneLightIndex changed by .fill()"),
            ("std::fill", "std::fill(game::SceneLightIndex.begin(), game::SceneLightIndex.end(), 0);",
             "game::SceneLightIndex fill into it"),
            ("memset", "std::memset(&game::BoardGeometry, 0, 4);", "game::BoardGeometry its address taken"),
            ("std::copy", "std::copy(a, b, game::SceneLightIndex.begin());", "game::SceneLightIndex copy into it"),
            ("a non-const reference", "auto& g = game::BoardGeometry;", "game::BoardGeometry bound to a non-const reference"),
            ("a non-const pointer", "bool* p = &game::Mode3D;", "game::Mode3D its address taken"),
            ("a loop of non-const references", "for (auto& f : game::FigurList) f.reset();",
             "game::FigurList bound to a non-const reference"),
            ("the set-up state", "rules::SetupActive = false;", "rules::SetupActive assigned outside its owner chess/rules_vcl"),
        ]
        for name, body, expected in cases:
            with self.subTest(name):
                problems = check(in_shell(body))
                self.assertTrue(any(p.startswith(f"{SHELL}:3: {expected}") for p in problems), problems)

    def test_unqualified_writes_where_the_name_is_seen(self):
        cases = [
            ("inside the owner's namespace, in the layer's tests",
             {"chess/game/tests/view_test.cpp": "namespace game::testing {\nvoid T() {\n  Mode3D = true;\n}\n}\n"},
             "chess/game/tests/view_test.cpp:3: game::Mode3D assigned"),
            ("through a using-declaration in an included header",
             {"chess/shell/settings.h": "namespace shell {\nusing game::Mode3D;\n}\n",
              SHELL: '#include "settings.h"\nnamespace shell {\nvoid F() { Mode3D = true; }\n}\n'},
             f"{SHELL}:3: game::Mode3D assigned"),
            ("after using namespace",
             {SHELL: "using namespace rules;\nvoid F() {\n  Players[1].Computer = false;\n}\n"},
             f"{SHELL}:3: rules::Players assigned"),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                problems = check(extra)
                self.assertTrue(any(p.startswith(expected) for p in problems), problems)

    def test_a_constant_is_no_owned_global(self):
        self.assertEqual(check(in_shell("Use(game::Fixed);")), [])


if __name__ == "__main__":
    unittest.main()
