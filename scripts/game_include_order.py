#!/usr/bin/env python3
"""Keeps chess/game's units in one direction.

A unit is a header with its .cpp files and the step headers they share (OWN_UNIT). Every
unit has a level (LEVELS below, the one place the levels are written); a file may include
headers of its own level or lower ones, and the units' include graph has no loop. tests/,
testing/, bench/ and stage/ sit on top of the library and are not looked at.

  game_include_order.py <chess/game folder>
  game_include_order.py --levels

Exit status 1 names each include that goes up a level and each loop (strongly connected
units) with its includes. --levels prints the levels, highest first, with what stands on each.
"""
import collections
import os
import re
import sys

import source_check

# Lowest first. A unit takes the level of its first pattern that matches: a top-level name,
# a file of a folder, or a whole folder.
LEVELS = [
    ("state and services",
     ["active_engine", "board_terrain", "game_services", "game_sounds", "game_state", "hud",
      "main_view", "wait_clock",
      # the piece-type enum and the set rows: data every level reads, including nothing of the game
      "pieces/figur_types", "pieces/piece_set_tables"]),
    ("pieces", ["pieces/"]),
    ("scenes", ["scenes/"]),
    ("play", ["play/"]),
    ("tick, set-up and view", ["game_motion", "game_objects", "game_tick", "game_view", "overlay_2d"]),
]

# Files without a header of their own name (a unit's further .cpp files, the steps its files
# share), and the unit they belong to.
OWN_UNIT = {
    "game_state_changes.cpp": "game_state",
    "pieces/figur_effects.cpp": "pieces/figur",
    "pieces/figur_physics.cpp": "pieces/figur",
    "pieces/figur_set_data.cpp": "pieces/figur",
    "pieces/figur_walk.cpp": "pieces/figur",
    "play/drag.cpp": "play/picking",
    "play/fight_shots.cpp": "play/fights",
    "play/pick_hits.cpp": "play/picking",
    "scenes/environment_end.cpp": "scenes/environment",
    "scenes/environment_steps.h": "scenes/environment",
    "scenes/look_steps.h": "scenes/board_look",
    "scenes/piece_look.cpp": "scenes/board_look",
    "scenes/scene_space.cpp": "scenes/scene_volcano_space",
    "scenes/scene_volcano.cpp": "scenes/scene_volcano_space",
}

ON_TOP = {"tests", "testing", "bench", "stage"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def level_of(stem):
    for number, (_, patterns) in enumerate(LEVELS):
        for pattern in patterns:
            if stem == pattern or (pattern.endswith("/") and stem.startswith(pattern)):
                return number
    return None


def source_files(root):
    files = []
    for folder, subfolders, names in os.walk(root):
        relative = os.path.relpath(folder, root)
        if relative.split(os.sep)[0] in ON_TOP:
            subfolders[:] = []
            continue
        for name in names:
            if name.endswith((".h", ".cpp")):
                files.append(os.path.normpath(os.path.join(relative, name)).replace(os.sep, "/"))
    return sorted(files)


def read_includes(root, files):
    """(file, included file) for every quoted include of the game, by path below root."""
    present = set(files)
    includes = []
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8") as source:
            for line in source:
                match = INCLUDE.match(line)
                if not match:
                    continue
                name = match.group(1)
                beside = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
                if beside in present:
                    includes.append((path, beside))
                elif name.startswith("game/") and name[5:] in present:
                    includes.append((path, name[5:]))
    return includes


def find_loops(graph):
    """The strongly connected components of more than one unit (Tarjan, iterative)."""
    index, low, stack, on_stack, loops = {}, {}, [], set(), []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            unit, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = counter
                    counter += 1
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(sorted(graph[successor]))))
                    advanced = True
                    break
                if successor in on_stack:
                    low[unit] = min(low[unit], index[successor])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[unit])
            if low[unit] == index[unit]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == unit:
                        break
                if len(component) > 1:
                    loops.append(sorted(component))
    return loops


def check(root):
    """The problems found, one line each; empty when the order holds."""
    files = source_files(root)
    headers = {path[:-2] for path in files if path.endswith(".h")}
    problems = []
    unit = {}
    for path in files:
        stem = path.rsplit(".", 1)[0]
        if path in OWN_UNIT:
            unit[path] = OWN_UNIT[path]
        elif path.endswith(".h") or stem in headers:
            unit[path] = stem
        else:
            problems.append(f"{path}: no header of its own name; name its unit in OWN_UNIT")
            continue
        # A file stands on its unit's level.
        if level_of(unit[path]) is None:
            problems.append(f"{path}: has no level; give it one in LEVELS")
    if problems:
        return problems

    graph = {name: set() for name in unit.values()}
    edges = collections.defaultdict(list)
    for path, included in read_includes(root, files):
        own, other = level_of(unit[path]), level_of(unit[included])
        if other > own:
            problems.append(f'{path} includes "game/{included}": level "{LEVELS[own][0]}" '
                            f'may not include level "{LEVELS[other][0]}"')
        if unit[path] != unit[included]:
            graph[unit[path]].add(unit[included])
            edges[(unit[path], unit[included])].append(f'{path} includes "game/{included}"')

    for loop in find_loops(graph):
        members = set(loop)
        closing = [include for source in loop for target in sorted(graph[source] & members)
                   for include in edges[(source, target)]]
        problems.append(f"include loop among {len(loop)} units: {', '.join(loop)}; its includes: "
                        + "; ".join(closing))
    return problems


def levels_table():
    """The levels, highest first, one line each: its name and the units and folders on it."""
    width = max(len(name) for name, _ in LEVELS)
    return "\n".join(f"{name:<{width}}  {'  '.join(patterns)}" for name, patterns in reversed(LEVELS))


def main(arguments):
    if arguments == ["--levels"]:
        print(levels_table())
        return 0
    return source_check.run(__doc__, check, arguments)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
