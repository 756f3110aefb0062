#!/usr/bin/env python3
# tests/packaging/installed_game.py — a clean install into a temporary prefix is a game that runs from
# there: its version, its own assets found from the executable's place (not the source tree's), a
# scenario played headless, and a picture drawn with the installed fonts; the desktop entry, icon and
# AppStream entry are where a desktop looks for them.
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

results = []


def case(name, ok, detail=""):
    results.append(ok)
    print(f"install: {'ok  ' if ok else 'FAIL'} {name}{'' if ok else ': ' + detail}")


def run(args, cwd, env=None):
    p = subprocess.run(args, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                       errors="replace", timeout=300)
    return p.returncode, p.stdout


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cmake", required=True)
    ap.add_argument("--build", required=True)
    ap.add_argument("--version", required=True)
    ap.add_argument("--app-id", required=True)
    a = ap.parse_args()
    prefix = tempfile.mkdtemp(prefix="village-install-")
    try:
        rc, out = run([a.cmake, "--install", a.build, "--prefix", prefix], prefix)
        if rc != 0:
            case("cmake --install", False, out)
            return 1
        village = os.path.join(prefix, "bin", "village")
        share = os.path.join(prefix, "share")
        expected = [
            os.path.join(share, "village", "scenes", "index.json"),
            os.path.join(share, "village", "scenarios", "tour.txt"),
            os.path.join(share, "village", "fonts", "DejaVuSans.ttf"),
            os.path.join(share, "applications", a.app_id + ".desktop"),
            os.path.join(share, "metainfo", a.app_id + ".metainfo.xml"),
            os.path.join(share, "icons", "hicolor", "256x256", "apps", a.app_id + ".png"),
        ]
        missing = [p for p in expected if not os.path.isfile(p)]
        case("the install holds the game, its assets, fonts, desktop entry, icon and metainfo", not missing,
             f"missing {missing}")
        case("test references stay out of the install", not os.path.exists(os.path.join(share, "village", "test")))

        rc, out = run([village, "--version"], prefix)
        case("--version prints the version", rc == 0 and out.strip() == f"village {a.version}", f"rc {rc}: {out}")

        rc, out = run([village, "--check"], prefix)
        case("the installed game reads its own assets",
             rc == 0 and out.strip().startswith(f"check: {os.path.join(share, 'village')}:"), f"rc {rc}: {out}")

        script = os.path.join(prefix, "menu.txt")
        with open(script, "w") as f:
            f.write("until scene MainMenu within 10s\nrun 10f\nexpect pref coins == 100\nscreenshot menu.png\n")
        headless = os.path.join(prefix, "headless.txt")
        with open(headless, "w") as f:
            f.write("until scene MainMenu within 10s\nrun 10f\nexpect pref coins == 100\n")
        rc, out = run([village, "--headless", "--scenario", headless], prefix)
        case("a scenario passes headless from the install", rc == 0 and "scenario: 2 passed, 0 failed" in out,
             f"rc {rc}: {out}")

        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0")
        rc, out = run([village, "--scenario", script, "--shots", prefix], prefix, env)
        case("the installed game draws its menu with its fonts",
             rc == 0 and os.path.isfile(os.path.join(prefix, "menu.png")) and "engine: error" not in out,
             f"rc {rc}: {out}")
    finally:
        shutil.rmtree(prefix, ignore_errors=True)

    failed = results.count(False)
    print(f"install: {len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
