#!/usr/bin/env python3
"""The layer check on small trees: a clean tree prints nothing; planted upward includes (between layers
and between the rooms of the platform layer) and links are named one line each, with the file and
line they stand on, and so is a folder of the platform layer that the check knows no place for.

Usage: check_layers_test.py CHECK_SCRIPT
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = None

# Every layer's library, linked downwards, and the program-wide objects linked into the programs.
CLEAN_CMAKE = '''\
function(runtime_library name dir)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()
runtime_library(rt_platform platform PkgConfig::SDL2 Threads::Threads)
runtime_library(rt_support support rt_platform)
runtime_library(rt_data data rt_support)
runtime_library(rt_media media rt_data)
# Once the data linked the shell: target_link_libraries(rt_data PUBLIC rt_shell)
runtime_library(rt_shell shell rt_media)
runtime_library(rt_game game rt_shell)
runtime_library(rt_play play rt_game)
runtime_library(rt_scenes scenes rt_play)
add_library(rt_program_objects OBJECT src/ProgramObjects.cpp)
target_link_libraries(rt_program_objects PUBLIC rt_shell)
add_executable(game src/main.cpp)
target_link_libraries(game PRIVATE rt_scenes rt_program_objects)
target_compile_definitions(game PRIVATE NOTE="#include of play/x.h")
'''

CLEAN_SOURCES = {
    'src/main.cpp': '#include "scenes/Scenes.h"\n#include "shell/App.h"\n',
    'src/ProgramObjects.cpp': '#include "shell/cMainWindow.h"\n#include "data/stage/cStageData.h"\n',
    'src/data/event/KeyCondData.cpp': '#include "data/event/KeyCondData.h"\n\n#include <cstdint>\n',
    'src/media/input/InputDevice.cpp': '#include "data/event/KeyCondData.h"\n#include "platform/input/Keyboard.h"\n',
    # A header of the same folder, named without it, and an include only mentioned in a comment.
    'src/game/events/Flow.cpp': '#include "Flow.h"\n// See #include "play/cPlayScene.h"\n',
    'src/scenes/Scenes.cpp': '#include "play/cPlayScene.h"\n',
    'src/play/notes.txt': '#include "scenes/Scenes.h"\n',
    # The rooms of the platform: each includes rooms below it and the Windows types under none.
    'src/platform/Types.h': '#pragma once\n#include <cstdint>\n',
    'src/platform/window/MainWindow.cpp': ('#include "platform/window/MainWindow.h"\n#include "platform/x11/X11Watch.h"\n'
                                           '#include "platform/system/Clock.h"\n#include "platform/Types.h"\n'),
    'src/platform/d3d/SoftD3DDevice.cpp': '#include "platform/window/Presenter.h"\n#include "PixelPipeline.h"\n',
    'src/platform/midi/MidiOut.h': '#pragma once\n#include "platform/audio/Mixer.h"\n',
}


def write_tree(root, cmake, sources):
    with open(os.path.join(root, 'CMakeLists.txt'), 'w', encoding='utf-8') as f:
        f.write(cmake)
    for path, text in sources.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as f:
            f.write(text)


def run_check(root):
    result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return result.returncode, result.stdout.splitlines(), result.stderr


class CheckLayersTest(unittest.TestCase):
    def test_a_clean_tree_prints_nothing(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, CLEAN_CMAKE, CLEAN_SOURCES)
            self.assertEqual(run_check(root), (0, [], ''))

    def test_upward_includes_and_links_are_named(self):
        sources = dict(CLEAN_SOURCES)
        sources['src/data/event/KeyCondData.cpp'] = (
            '#include "data/event/KeyCondData.h"\n\n#include "media/input/InputDevice.h"\n')
        sources['src/shell/ui/cNameEntryDialog.h'] = '#pragma once\n#  include <play/cPlayScene.h>\n'
        sources['src/platform/system/Clock.cpp'] = ('#include "support/Log.h"\n#include "platform/system/Clock.h"\n'
                                                    '#include "platform/window/MainWindow.h"\n')
        sources['src/platform/Types.h'] = '#pragma once\n#include "platform/system/Clock.h"\n'
        sources['src/platform/audio/Mixer.cpp'] = '#include "platform/audio/Mixer.h"\n#include "platform/midi/MidiOut.h"\n'
        sources['src/platform/printer/Printer.cpp'] = '#include "platform/system/Clock.h"\n'
        cmake = CLEAN_CMAKE.replace(
            'runtime_library(rt_shell shell rt_media)\n',
            'runtime_library(rt_shell shell rt_media)\n'
            'target_link_libraries(rt_data PUBLIC rt_shell)\n'
            'target_link_libraries(rt_media\n  PUBLIC rt_data\n  rt_scenes)\n'
            'target_link_libraries(rt_scenes PRIVATE rt_program_objects)\n')
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, cmake, sources)
            code, lines, err = run_check(root)
        self.assertEqual(err, '')
        self.assertEqual(code, 1)
        self.assertEqual(lines, [
            'src/data/event/KeyCondData.cpp:3: data includes media/input/InputDevice.h',
            'src/platform/Types.h:2: platform includes platform/system/Clock.h',
            'src/platform/audio/Mixer.cpp:2: platform/audio includes platform/midi/MidiOut.h',
            'src/platform/printer: platform/printer is no room of ROOMS',
            'src/platform/system/Clock.cpp:1: platform includes support/Log.h',
            'src/platform/system/Clock.cpp:3: platform/system includes platform/window/MainWindow.h',
            'src/shell/ui/cNameEntryDialog.h:2: shell includes play/cPlayScene.h',
            # The line each command starts on; the comment's old link is no link.
            'CMakeLists.txt:10: rt_data (data) links rt_shell (shell)',
            'CMakeLists.txt:11: rt_media (media) links rt_scenes (scenes)',
            'CMakeLists.txt:14: rt_scenes (scenes) links rt_program_objects (program)',
        ])


if __name__ == '__main__':
    CHECK = sys.argv.pop(1)
    unittest.main()
