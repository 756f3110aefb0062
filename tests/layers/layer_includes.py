#!/usr/bin/env python3
"""tests/layers/layer_includes.py — each layer's targets compile an include of the layers below them and
of their declared engine modules, and fail to find a header of a layer above or of an undeclared module."""
import argparse
import os
import subprocess
import sys

# (target, header, whether the target may include it). A refused header is one that exists: its owner's
# case beside it compiles, so a refusal means "not on the include path", never a typo in the table.
CASES = [
    # kit sees the engine, never the game.
    ("village_kit", "kit/vehicle/VehicleController.hpp", True),
    ("village_kit", "engine/graphics/Camera.hpp", True),
    ("village_kit", "game/mission/Game_Controller.hpp", False),
    # game sees kit and the engine, never the executable.
    ("village_game", "game/mission/Game_Controller.hpp", True),
    ("village_game", "kit/vehicle/VehicleController.hpp", True),
    ("village_game", "app/Runtime.hpp", False),
    ("village_app", "app/Runtime.hpp", True),
    ("village_app", "game/mission/Game_Controller.hpp", True),
    # The scenario parser is built on the input layer's names alone.
    ("village_scenario", "engine/input/Input.hpp", True),
    ("village_scenario", "app/Runtime.hpp", False),
    ("village_scenario", "game/mission/Game_Controller.hpp", False),
    # The engine sees neither kit nor game.
    ("engine_graphics", "kit/vehicle/VehicleController.hpp", False),
    ("engine_services", "game/mission/Game_Controller.hpp", False),
    # An engine module sees the modules it declares (and theirs), not its neighbours.
    ("engine_core", "engine/math/Vec3.hpp", True),
    ("engine_core", "engine/ui/Button.hpp", False),
    ("engine_physics", "engine/data/TypeRegistry.hpp", True),
    ("engine_physics", "engine/render/Renderer.hpp", False),
    ("engine_particles", "engine/render/Renderer.hpp", True),
    ("engine_particles", "engine/ui/Button.hpp", False),
]


def compiles(compiler, paths, header):
    args = [compiler, "-std=c++20", "-fsyntax-only", "-x", "c++", "-"]
    args[1:1] = ["-I" + p for p in paths]
    run = subprocess.run(args, input=f'#include "{header}"\n', capture_output=True, text=True)
    return run.returncode == 0, run.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--paths", required=True, help="folder of <target>.txt include paths")
    opts = parser.parse_args()
    faults = []
    for target, header, allowed in CASES:
        with open(os.path.join(opts.paths, target + ".txt"), encoding="utf-8") as f:
            paths = [line for line in f.read().splitlines() if line]
        ok, errors = compiles(opts.compiler, paths, header)
        if allowed and not ok:
            faults.append(f"{target} cannot include {header}, which its layer may:\n{errors}")
        elif not allowed and ok:
            faults.append(f"{target} can include {header}, which its layer must not see")
        elif not allowed and "No such file" not in errors and "file not found" not in errors:
            faults.append(f"{target} including {header} failed for another reason than the path:\n{errors}")
    for fault in faults:
        print("layers: " + fault)
    print(f"layers: {len(CASES) - len(faults)} of {len(CASES)} include cases hold")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
