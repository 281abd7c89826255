#!/usr/bin/env python3
"""The include-order check on small trees: what it must refuse, and what it must let pass."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_include_order  # noqa: E402
import source_check  # noqa: E402

# Every tree starts with one unit on each of the levels it uses.
BASE = {
    "game_state.h": "",
    "game_state.cpp": '#include "game_state.h"\n',
    "pieces/figur.h": '#include "game/game_state.h"\n',
    "scenes/environment.h": "",
    "scenes/environment.cpp": '#include "environment.h"\n#include "game/pieces/figur.h"\n',
    "play/turn_flow.h": "",
    "play/turn_flow.cpp": '#include "turn_flow.h"\n#include "game/scenes/environment.h"\n',
    "tests/turn_test.cpp": '#include "game/game_tick.h"\n',
}


def check(extra):
    return source_check.check_tree(game_include_order.check, {**BASE, **extra})


class IncludeOrderTest(unittest.TestCase):
    def test_downward_includes_and_the_tests_folder_pass(self):
        self.assertEqual(check({}), [])

    def test_refusals(self):
        cases = [
            ("an include a level up",
             {"scenes/board_look.h": '#include "game/play/turn_flow.h"\n'},
             'scenes/board_look.h includes "game/play/turn_flow.h": level "scenes" may not include level "play"'),
            ("a loop inside a level, by includes beside the file",
             {"scenes/scene_tables.h": "", "scenes/scene_tables.cpp": '#include "environment.h"\n',
              "scenes/environment.cpp": '#include "scene_tables.h"\n'},
             "include loop among 2 units: scenes/environment, scenes/scene_tables"),
            ("a file of no level", {"misc.h": ""}, "misc.h: has no level"),
            ("a .cpp of no unit", {"play/extra.cpp": ""}, "play/extra.cpp: no header of its own name"),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                problems = check(extra)
                self.assertTrue(any(expected in problem for problem in problems), problems)

    def test_levels_printed_highest_first_with_their_units(self):
        lines = game_include_order.levels_table().splitlines()
        self.assertEqual(len(lines), len(game_include_order.LEVELS))
        for line, (name, patterns) in zip(lines, reversed(game_include_order.LEVELS)):
            with self.subTest(name):
                self.assertTrue(line.startswith(name + " "), line)
                self.assertEqual(line[len(name):].split(), patterns)


if __name__ == "__main__":
    unittest.main()
