#!/usr/bin/env python3
"""The includes between the rooms of a folder, and whether they run one way.

A room is a folder directly inside the folder checked (engine/platform/gl is a
room of engine/platform). Every source of a room is read for the includes that
name another room of the same folder; the rooms and those includes make a
graph, which must have no cycle: a room reaches only rooms below it.

    room-includes.py [--root DIR] [--list] FOLDER ...

FOLDER is named from the root (the top of the checkout, by default the folder
above this script), as the includes name it. Prints each arrow between rooms
with how many includes make it (with --list, every include); exits 1 when the
arrows make a cycle, naming the includes along it, or when a source lies at the
top of FOLDER instead of in a room.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = ('.h', '.hpp', '.c', '.cpp')


def arrows_of(root, folder):
    """{(from room, to room): [(file, included path)]}, and the sources outside a room."""
    top = os.path.join(root, folder)
    prefix = folder.rstrip('/') + '/'
    arrows = {}
    outside = []
    for name in sorted(os.listdir(top)):
        if os.path.isfile(os.path.join(top, name)) and name.endswith(SOURCE_SUFFIXES):
            outside.append(prefix + name)
    for room in sorted(os.listdir(top)):
        room_dir = os.path.join(top, room)
        if not os.path.isdir(room_dir):
            continue
        for walk_dir, _, files in os.walk(room_dir):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(walk_dir, name)
                with open(path, encoding='utf-8', errors='replace') as source:
                    text = source.read()
                for included in INCLUDE.findall(text):
                    if not included.startswith(prefix):
                        continue
                    rest = included[len(prefix):]
                    if '/' not in rest:
                        continue
                    target = rest.split('/', 1)[0]
                    if target != room:
                        arrows.setdefault((room, target), []).append(
                            (os.path.relpath(path, root), included))
    return arrows, outside


def find_cycle(arrows):
    """A list of rooms [a, b, ..., a] that the arrows lead around, or None."""
    below = {}
    for source, target in arrows:
        below.setdefault(source, set()).add(target)
        below.setdefault(target, set())
    state = {}  # absent: not seen, 1: on the path, 2: done

    def visit(room, path):
        state[room] = 1
        path.append(room)
        for target in sorted(below[room]):
            if state.get(target) == 1:
                return path[path.index(target):] + [target]
            if target not in state:
                cycle = visit(target, path)
                if cycle:
                    return cycle
        path.pop()
        state[room] = 2
        return None

    for room in sorted(below):
        if room not in state:
            cycle = visit(room, [])
            if cycle:
                return cycle
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--root', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    parser.add_argument('--list', action='store_true', help='print every include between rooms')
    parser.add_argument('folders', nargs='+')
    options = parser.parse_args()
    failed = False
    for folder in options.folders:
        arrows, outside = arrows_of(options.root, folder)
        print(f'{folder}: {len(arrows)} arrows between rooms')
        for (source, target), includes in sorted(arrows.items()):
            print(f'  {source} -> {target} ({len(includes)})')
            if options.list:
                for path, included in includes:
                    print(f'    {path}: {included}')
        for path in outside:
            print(f'{path}: a source outside the rooms of {folder}')
            failed = True
        cycle = find_cycle(arrows)
        if cycle:
            failed = True
            print(f'{folder}: the rooms include each other around ' + ' -> '.join(cycle) + ':')
            for source, target in zip(cycle, cycle[1:]):
                for path, included in arrows[(source, target)]:
                    print(f'  {path}: {included}')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
