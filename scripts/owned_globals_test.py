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
extern std::map<int, std::pair<int, int>> SeenSquares;
extern std::string SavePath;
void SetView3D(bool In3D);
}
""",
    "chess/game/game_state.cpp": "namespace game {\nbool Mode3D = false;\nvoid SetView3D(bool In3D) { Mode3D = In3D; }\n}\n",
    "chess/game/testing/game_fixture.cpp": "namespace game::testing {\nvoid Arrange() { Mode3D = true; }\n}\n",
    "chess/rules/game_state.h": "namespace rules {\nextern std::array<TPlayerInfo, 2> Players;\n}\n",
    "chess/rules/testing/board_fixtures.cpp": "void Seat() { rules::Players[0].Computer = true; }\n",
    "chess/rules_vcl/setup_state.h": "namespace rules {\nextern bool SetupActive;\n}\n",
    "chess/rules_vcl/setup_state.cpp": "namespace rules {\nvoid EnterSetupMode() { SetupActive = true; }\n}\n",
    "chess/rules_vcl/game_controller.h": "namespace rules {\nextern vcl::HWND MainWindowHandle;\n}\n",
    "chess/rules_vcl/game_controller.cpp": "namespace rules {\nvoid SetMainWindowHandle(vcl::HWND W) { MainWindowHandle = W; }\n}\n",
    # Functions the shell calls with the globals: which parameters may change what they get.
    "chess/shell/helpers.h": """void Nudge(double& Clock);
void Nudge(double Clock, int32_t Steps);
void Show(const TBoardGeometry& Geometry, int32_t Scale = 1);
void Draw(double Clock);
void Tag(std::unique_ptr<TFigur>& Figur, const char* Why = "");
void Mark(TFigur& Figur);
void FillLights(int32_t* Lights);
void ShowLights(const int32_t* Lights, std::map<int, std::pair<int, int>>& Seen);
class TForm {
public:
    TForm(TBoardGeometry& Geometry);
    void Place(TBoardGeometry& Geometry);
};
""",
}

SHELL = "chess/shell/view.cpp"


def check(extra):
    return source_check.check_tree(owned_globals.check, {**BASE, **extra})


def in_shell(body):
    """A shell file whose function holds body, on line 3."""
    return {SHELL: f'#include "game/game_state.h"\nvoid Show(TForm& form) {{\n{body}\n}}\n'}


def refused_in_shell(test, cases):
    """Each case (name, body, expected) is refused on line 3 with the expected start."""
    for name, body, expected in cases:
        with test.subTest(name):
            problems = check(in_shell(body))
            test.assertTrue(any(p.startswith(f"{SHELL}:3: {expected}") for p in problems), problems)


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
            ("another state of the 2D board's layer", "rules::MainWindowHandle = form.Handle();",
             "rules::MainWindowHandle assigned outside its owner chess/rules_vcl"),
        ]
        refused_in_shell(self, cases)

    def test_moves_exchanges_and_reorderings_are_refused(self):
        refused_in_shell(self, [
            ("std::move", "auto pieces = std::move(game::FigurList);", "game::FigurList moved from"),
            ("std::move of an element", "Keep(std::move(game::FigurList[0]));", "game::FigurList moved from"),
            ("std::exchange", "const bool was = std::exchange(game::Mode3D, false);", "game::Mode3D exchanged"),
            ("std::tie assigned", "std::tie(game::WhiteClock, game::BlackClock) = Clocks();",
             "game::WhiteClock assigned through std::tie"),
            ("std::swap", "std::swap(game::WhiteClock, game::BlackClock);", "game::WhiteClock swapped"),
            ("a member swap with it", "lights.swap(game::SceneLightIndex);", "game::SceneLightIndex swapped"),
            ("std::sort", "std::sort(game::SceneLightIndex.begin(), game::SceneLightIndex.end());",
             "game::SceneLightIndex sort over it"),
            ("std::ranges::sort", "std::ranges::sort(game::SceneLightIndex);", "game::SceneLightIndex sort over it"),
            ("std::iota", "std::iota(std::begin(game::SceneLightIndex), std::end(game::SceneLightIndex), 0);",
             "game::SceneLightIndex iota into it"),
            ("std::transform's output", "std::transform(a, b, game::SceneLightIndex.begin(), Twice);",
             "game::SceneLightIndex transform into it"),
        ])

    def test_changeable_references_and_pointers_handed_out_are_refused(self):
        refused_in_shell(self, [
            ("a non-const reference parameter", "Nudge(game::WhiteClock);",
             "game::WhiteClock passed by non-const reference to Nudge()"),
            ("a member function's", "form.Place(game::BoardGeometry);",
             "game::BoardGeometry passed by non-const reference to Place()"),
            ("a constructor's", "TForm other(x); TForm(game::BoardGeometry).Place(g);",
             "game::BoardGeometry passed by non-const reference to TForm()"),
            ("an element, a default left out", "Tag(game::FigurList[2]);",
             "game::FigurList passed by non-const reference to Tag()"),
            ("a piece held by it", "Mark(*game::FigurList[1]);", "game::FigurList passed by non-const reference to Mark()"),
            ("a parameter after a template's comma", "ShowLights(nullptr, game::SeenSquares);",
             "game::SeenSquares passed by non-const reference to ShowLights()"),
            ("an init-capture by reference", "auto later = [&clock = game::WhiteClock] { clock = 0; };",
             "game::WhiteClock bound to a non-const reference"),
            ("a second init-capture by reference", "auto later = [n, &g = game::BoardGeometry]() { g.OriginX = n; };",
             "game::BoardGeometry bound to a non-const reference"),
            ("its data to a non-const pointer", "int32_t* lights = game::SceneLightIndex.data();",
             "game::SceneLightIndex its data bound to a non-const pointer"),
            ("its data as auto", "auto lights = game::SceneLightIndex.data();",
             "game::SceneLightIndex its data bound to a non-const pointer"),
            ("its data to a non-const pointer parameter", "FillLights(game::SceneLightIndex.data());",
             "game::SceneLightIndex its data passed by non-const pointer to FillLights()"),
            ("an element written through its data", "game::SceneLightIndex.data()[1] = 4;",
             "game::SceneLightIndex assigned"),
        ])

    def test_the_same_forms_on_copies_or_read_only_pass(self):
        cases = [
            ("std::sort over a copy", "auto lights = game::SceneLightIndex; std::sort(lights.begin(), lights.end());"),
            ("a global read by a sort's order", "std::sort(a.begin(), a.end(), [](int x, int y) { return game::SceneLightIndex[x] < y; });"),
            ("a global as the index of a swapped element", "std::swap(a[game::SceneLightIndex[0]], b);"),
            ("std::exchange with the global as the new value", "const bool was = std::exchange(shown, game::Mode3D);"),
            ("std::move of a copy", "auto pieces = Copy(game::FigurList); Keep(std::move(pieces));"),
            ("std::tie read", "std::tie(a, b) = std::tie(game::WhiteClock, game::BlackClock); "
                              "if (std::tie(game::WhiteClock, a) < std::tie(b, c)) Use(a);"),
            ("std::copy out of it", "std::copy(game::SceneLightIndex.begin(), game::SceneLightIndex.end(), lights.begin());"),
            ("the file-removing remove", "std::remove(game::SavePath.c_str());"),
            ("another namespace's fill", "paint::fill(game::SceneLightIndex);"),
            ("a const reference parameter", "Show(game::BoardGeometry);"),
            ("a value parameter", "Draw(game::WhiteClock);"),
            ("the overload for that many arguments takes a value", "Nudge(game::WhiteClock, 2);"),
            ("a function the tree does not declare", "Unknown(game::WhiteClock);"),
            ("a call on it passed on", "Draw(game::FigurList.size());"),
            ("an init-capture by copy", "auto later = [clock = game::WhiteClock] { Use(clock); };"),
            ("its data to a const pointer", "const int32_t* lights = game::SceneLightIndex.data();"),
            ("its data to a const pointer parameter", "ShowLights(game::SceneLightIndex.data(), seen);"),
        ]
        for name, body in cases:
            with self.subTest(name):
                self.assertEqual(check(in_shell(body)), [])

    def test_a_layers_stage_bench_and_other_test_helpers_count_as_outside(self):
        cases = [
            ("the stage", "chess/game/stage/game_stage.cpp", "namespace game::stage {\nvoid Show() {\n  Mode3D = true;\n}\n}\n",
             "game::Mode3D assigned outside its owner chess/game"),
            ("a benchmark", "chess/game/bench/frame_bench.cpp", "void Run() {\n  using namespace game;\n  WhiteClock = 0;\n}\n",
             "game::WhiteClock assigned outside its owner chess/game"),
            ("another testing unit", "chess/rules/testing/fake_neighbours.cpp",
             "namespace rules::testing {\nvoid Seat() {\n  Players[1].Computer = true;\n}\n}\n",
             "rules::Players assigned outside its owner chess/rules"),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                problems = check({path: text})
                self.assertTrue(any(p.startswith(f"{path}:3: {expected}") for p in problems), problems)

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
