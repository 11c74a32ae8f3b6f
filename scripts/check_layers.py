#!/usr/bin/env python3
"""Finds dependencies that go up the layers.

The sources under src/ are divided into layers, each a folder and a static library of its own; a layer
may use the layers below it and never one above. A file directly under src/ (the entry point, the
program-wide objects) and everything outside src/ (tests, tools, benchmarks, fuzz targets) belongs to
the programs, above every layer. The platform layer is divided the same way into rooms, one folder of
src/platform for each thing it talks to; a room includes only the rooms below it, and the files
directly under src/platform (the Windows types) stand below every room. This check lists every file
under src/ that includes a header of a layer or a room above its own, every folder of src/platform
that is no room it knows, and every link in CMakeLists.txt from a library to one above it, one line
each:

    src/data/Foo.cpp:3: data includes media/Bar.h
    src/platform/x11/Foo.cpp:5: platform/x11 includes platform/window/Bar.h
    src/platform/printer: platform/printer is no room of ROOMS
    CMakeLists.txt:97: rt_data (data) links rt_shell (shell)

Usage: check_layers.py [ROOT]   (exit status 1 when a line is printed)
"""
import os
import re
import sys

# The layers from the bottom up.
LAYERS = ['platform', 'support', 'data', 'media', 'shell', 'game', 'play', 'scenes']
PROGRAM = 'program'
RANK = {name: rank for rank, name in enumerate(LAYERS + [PROGRAM])}

# The rooms of src/platform from the bottom up: the host's basic services (clock, threads, memory,
# standard error, the terminal's signals, libraries opened at run time), the text codec, SDL and the
# headless mode, the host's paths, the second copy, the authoring tool's notice, the X connection (and
# the end of a run whose display went away), the start of SDL's video on it and what the host tells of
# itself; pixel buffers, glyphs, input devices and sound below the main window, and what presents
# through it (the message box's window, the Direct3D and DirectDraw devices) above it.
ROOMS = ['system', 'text', 'sdl', 'files', 'instance', 'editor', 'x11', 'video', 'hostinfo', 'graphics', 'font',
         'input', 'audio', 'midi', 'ogg', 'window', 'messagebox', 'd3d', 'ddraw']
# The files directly under src/platform stand below every room.
PLATFORM_TOP = -1
ROOM_RANK = {name: rank for rank, name in enumerate(ROOMS)}

INCLUDE = re.compile(r'\s*#\s*include\s*["<]([^">]+)[">]')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.c', '.inl')
COMMAND = re.compile(r'\b(runtime_library|target_link_libraries)\s*\(([^()]*)\)', re.S)
LINK_KEYWORDS = {'PUBLIC', 'PRIVATE', 'INTERFACE', 'LINK_PUBLIC', 'LINK_PRIVATE', 'LINK_INTERFACE_LIBRARIES'}


def room_finding(header, room, shown, number):
    """The line for an include of a file in the platform room `room` (None: directly under src/platform)
    that reaches a room above it, or None."""
    parts = header.split('/')
    if parts[0] != 'platform' or len(parts) < 3 or parts[1] not in ROOM_RANK:
        return None
    rank = PLATFORM_TOP if room is None else ROOM_RANK.get(room)
    if rank is None or ROOM_RANK[parts[1]] <= rank:
        return None
    where = 'platform' if room is None else f'platform/{room}'
    return f'{shown}:{number}: {where} includes {header}'


def include_findings(root):
    findings = []
    src = os.path.join(root, 'src')
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        rel_folder = os.path.relpath(folder, src)
        parts = [] if rel_folder == '.' else rel_folder.split(os.sep)
        layer = parts[0] if parts else PROGRAM
        if layer not in RANK:
            continue
        room = parts[1] if layer == 'platform' and len(parts) > 1 else None
        if room is not None and len(parts) == 2 and room not in ROOM_RANK:
            findings.append(f'src/platform/{room}: platform/{room} is no room of ROOMS')
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            shown = os.path.relpath(path, root).replace(os.sep, '/')
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    header = m.group(1)
                    target = header.split('/')[0] if '/' in header else None
                    if target in LAYERS and RANK[target] > RANK[layer]:
                        findings.append(f'{shown}:{number}: {layer} includes {header}')
                    elif layer == 'platform' and target == 'platform':
                        finding = room_finding(header, room, shown, number)
                        if finding:
                            findings.append(finding)
    return findings


def strip_comments(text):
    """CMake text without its line comments (a # outside a quoted argument to the end of the line)."""
    out = []
    quoted = False
    comment = False
    for c in text:
        if c == '\n':
            comment = False
        elif comment:
            continue
        elif c == '"':
            quoted = not quoted
        elif c == '#' and not quoted:
            comment = True
            continue
        out.append(c)
    return ''.join(out)


def link_findings(root):
    path = os.path.join(root, 'CMakeLists.txt')
    if not os.path.exists(path):
        return []
    with open(path, encoding='utf-8') as f:
        text = strip_comments(f.read())
    # A library made by runtime_library(name folder ...) is in its folder's layer; any other target
    # is a program's (or a part only programs link).
    libraries = {}
    for m in COMMAND.finditer(text):
        args = m.group(2).split()
        if m.group(1) == 'runtime_library' and len(args) >= 2 and args[1] in LAYERS:
            libraries[args[0]] = args[1]

    def layer_of(target):
        return libraries.get(target, PROGRAM)

    findings = []
    for m in COMMAND.finditer(text):
        args = m.group(2).split()
        if not args:
            continue
        number = text.count('\n', 0, m.start()) + 1
        user = args[0]
        used = args[2:] if m.group(1) == 'runtime_library' else args[1:]
        for lib in used:
            if lib in LINK_KEYWORDS or lib.startswith('$') or '::' in lib:
                continue
            if (lib in libraries or user in libraries) and RANK[layer_of(lib)] > RANK[layer_of(user)]:
                findings.append(f'CMakeLists.txt:{number}: {user} ({layer_of(user)}) links {lib} ({layer_of(lib)})')
    return findings


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    findings = include_findings(root) + link_findings(root)
    for line in findings:
        print(line)
    return 1 if findings else 0


if __name__ == '__main__':
    sys.exit(main())
