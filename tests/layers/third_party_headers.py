#!/usr/bin/env python3
"""tests/layers/third_party_headers.py — a third-party library's headers are included only by its backend
files: nowhere else in the source tree, and never by a header."""
import argparse
import os
import re
import sys

# The libraries, the headers that are theirs, and the only files that may include them. A backend is
# one .cpp of the module that wraps the library, holding its state struct and mapping tables; a header
# is never listed, since no library type may reach a header. Adding a library means adding its row here
# with the one file that wraps it.
LIBRARIES = [
    # The pad test attaches SDL's virtual joystick, which only SDL itself can make; the bench's trivial
    # program is the bare SDL + GL baseline the game's start and memory are measured against.
    ("SDL", r"SDL2/SDL(?!_mixer|_ttf)\w*\.h|SDL(?!_mixer|_ttf)\w*\.h",
     ["engine/platform/SdlBackend.cpp", "engine/audio/MixerBackend.cpp",
      "tests/engine/platform/SdlBackendPadTest.cpp", "bench/window/TrivialGl.cpp"]),
    ("SDL_mixer", r"(SDL2/)?SDL_mixer\.h", ["engine/audio/MixerBackend.cpp"]),
    ("SDL_ttf", r"(SDL2/)?SDL_ttf\.h", ["engine/render/TtfBackend.cpp"]),
    ("GL", r"(GL|GLES\d?|EGL|KHR)/\w+\.h", ["engine/render/GlBackend.cpp", "bench/window/TrivialGl.cpp"]),
    ("Bullet", r"(BulletCollision|BulletDynamics|LinearMath|BulletSoftBody)/.*|bt\w+\.h",
     ["engine/physics/BulletBackend.cpp"]),
    ("Detour/Recast", r"(recastnavigation/)?(Detour|Recast|DebugDraw)\w*\.h", ["engine/nav/DetourBackend.cpp"]),
    # The prefs tests forge files the store itself never writes (another program's database).
    ("SQLite", r"sqlite3(ext)?\.h", ["engine/prefs/SqliteBackend.cpp", "tests/engine/prefs/RawSql.cpp"]),
    ("nlohmann-json", r"nlohmann/.*", ["engine/data/JsonValue.cpp"]),
    ("stb", r"(stb/)?stb_\w+\.h", ["engine/render/ImageIo.cpp"]),
    # The browser build's backend: the page's frame callback and main loop.
    ("emscripten", r"emscripten(\.h|/.*)", ["app/main.cpp"]),
]

SOURCE_FOLDERS = ["app", "engine", "game", "kit", "tests", "bench", "fuzz", "tools"]
SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".c", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*(?:include|import)\s*[<"]([^>"]+)[>"]')


def library_of(header):
    for name, pattern, allowed in LIBRARIES:
        if re.fullmatch(pattern, header):
            return name, allowed
    return None, None


def faults_in(relpath, text):
    """The faults of one file: each third-party include outside that library's backend files."""
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        name, allowed = library_of(match.group(1))
        if name and relpath not in allowed:
            where = " or ".join(allowed)
            found.append(f"{relpath}:{number}: {name} header <{match.group(1)}> outside its backend ({where})")
    return found


def scan(root):
    faults = []
    for folder in SOURCE_FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(base, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        faults += faults_in(os.path.relpath(path, root).replace(os.sep, "/"), f.read())
    return faults


def self_test():
    """The patterns against headers each library really ships, and headers that are no library's."""
    cases = [
        ("engine/platform/SdlBackend.cpp", "#include <SDL2/SDL.h>", 0),
        ("engine/platform/Window.hpp", "#include <SDL2/SDL.h>", 1),
        ("engine/platform/Window.cpp", '#include "SDL_video.h"', 1),
        ("engine/audio/Mixer.cpp", "#include <SDL2/SDL_mixer.h>", 1),
        ("engine/platform/SdlBackend.cpp", "#include <SDL2/SDL_mixer.h>", 1),
        ("engine/render/TtfBackend.cpp", "#include <SDL2/SDL_ttf.h>", 0),
        ("engine/render/Renderer.cpp", "#include <GLES3/gl3.h>", 1),
        ("engine/render/Renderer.cpp", "#  include <EGL/egl.h>", 1),
        ("engine/physics/Rigidbody.hpp", "#include <btBulletDynamicsCommon.h>", 1),
        ("engine/physics/Rigidbody.cpp", "#include <LinearMath/btVector3.h>", 1),
        ("kit/enemy/EnemyAI.cpp", "#include <DetourCrowd.h>", 1),
        ("engine/nav/NavSystem.cpp", "#include <recastnavigation/Recast.h>", 1),
        ("engine/prefs/PrefStore.cpp", "#include <sqlite3.h>", 1),
        ("engine/graphics/MaterialFiles.cpp", "#include <nlohmann/json.hpp>", 1),
        ("engine/data/JsonValue.cpp", "#include <nlohmann/json.hpp>", 0),
        ("engine/render/Picture.cpp", '#include "stb_image.h"', 1),
        ("engine/platform/SdlBackend.cpp", "#include <emscripten/html5.h>", 1),
        ("app/main.cpp", "#include <emscripten.h>", 0),
        # Not third-party: the standard library, the test framework and the engine's own names.
        ("engine/core/World.cpp", "#include <vector>", 0),
        ("tests/engine/core/FrameTests.cpp", "#include <gtest/gtest.h>", 0),
        ("engine/render/Renderer.cpp", '#include "engine/render/GlFunctions.hpp"', 0),
        ("engine/physics/BulletBackend.cpp", '#include "engine/physics/BodyState.hpp"', 0),
    ]
    wrong = [(p, t, n) for p, t, n in cases if len(faults_in(p, t)) != n]
    for path, text, expected in wrong:
        print(f"third-party headers: {path}: {text!r} gave {len(faults_in(path, text))} faults, not {expected}")
    return 1 if wrong else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", help="the repository to scan")
    parser.add_argument("--self-test", action="store_true")
    opts = parser.parse_args()
    if opts.self_test:
        return self_test()
    faults = scan(opts.root)
    for fault in faults:
        print("third-party headers: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
