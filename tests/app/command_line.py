#!/usr/bin/env python3
# tests/app/command_line.py — the command line's edges, through the real executable: a folder given as a
# scenario, a first scene that cannot load, where a scenario's screenshots may and may not go, and the
# quality tier that tool runs draw at.
import argparse
import os
import subprocess
import sys
import tempfile

results = []


def case(name, ok, detail=""):
    results.append(ok)
    print(f"command-line: {'ok  ' if ok else 'FAIL'} {name}{'' if ok else ': ' + detail}")


def run(village, args, cwd, windowed=False):
    # A run without --prefs (the headless one) opens the player's own store: give it a data folder of
    # its own under the test's work folder, so that no test ever touches the machine's player.
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(cwd, "data"))
    if windowed:
        # The offscreen renderer: pictures without a display or a sound device.
        env.update(SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0")
    p = subprocess.run([village] + args, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       text=True, errors="replace", timeout=120)
    return p.returncode, p.stdout


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--village", required=True)
    ap.add_argument("--broken-first", required=True, help="assets whose first scene has an error")
    ap.add_argument("--shot-assets", required=True, help="assets with a scene to draw")
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix="village-cli-")

    def script(name, text):
        path = os.path.join(work, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    rc, out = run(a.village, ["--headless", "--scenario", work], work)
    case("a folder as the scenario exits 2 with the count", rc == 2 and "scenario: 0 passed, 0 failed" in out,
         f"rc {rc}: {out}")

    ok = script("ok.txt", "run 1f\n")
    rc, out = run(a.village, ["--headless", "--assets", a.broken_first, "--scenario", ok], work)
    case("a first scene that cannot load fails a scenario",
         rc == 2 and '"Start" cannot be loaded' in out and out.rstrip().endswith("scenario: 0 passed, 0 failed"),
         f"rc {rc}: {out}")
    rc, out = run(a.village, ["--headless", "--assets", a.broken_first, "--frames", "3"], work)
    case("a first scene that cannot load fails a headless run", rc != 0 and "cannot be loaded" in out,
         f"rc {rc}: {out}")

    shots = os.path.join(work, "shots")
    os.mkdir(shots)
    elsewhere = os.path.join(work, "elsewhere")
    os.mkdir(elsewhere)
    shoot = script("shoot.txt", "run 2f\nscreenshot first.png\n")
    rc, out = run(a.village, ["--assets", a.shot_assets, "--shots", shots, "--scenario", shoot], elsewhere,
                  windowed=True)
    case("a relative screenshot goes under --shots",
         rc == 0 and os.path.isfile(os.path.join(shots, "first.png")) and not os.listdir(elsewhere),
         f"rc {rc}: {out}")
    rc, out = run(a.village, ["--assets", a.shot_assets, "--scenario", shoot], elsewhere, windowed=True)
    case("without --shots it goes in the working directory",
         rc == 0 and os.path.isfile(os.path.join(elsewhere, "first.png")), f"rc {rc}: {out}")
    rc, out = run(a.village, ["--assets", a.shot_assets, "--shots", shots, "--scenario", shoot], elsewhere,
                  windowed=True)
    case("a picture of the same name is replaced", rc == 0, f"rc {rc}: {out}")

    letter = os.path.join(shots, "letter.png")
    with open(letter, "w") as f:
        f.write("Dear friend,\n")
    over = script("over.txt", "run 2f\nscreenshot letter.png\n")
    rc, out = run(a.village, ["--assets", a.shot_assets, "--shots", shots, "--scenario", over], elsewhere,
                  windowed=True)
    with open(letter) as f:
        kept = f.read() == "Dear friend,\n"
    case("a document named like a picture is never replaced",
         rc == 1 and kept and "not replaced" in out and "scenario: 0 passed, 1 failed" in out, f"rc {rc}: {out}")

    up = script("up.txt", "run 2f\nscreenshot ../up.png\n")
    rc, out = run(a.village, ["--assets", a.shot_assets, "--shots", shots, "--scenario", up], elsewhere,
                  windowed=True)
    case("a screenshot never steps up out of its folder",
         rc == 2 and not os.path.exists(os.path.join(work, "up.png")), f"rc {rc}: {out}")

    # The look's tier: "auto" (the settings' default) measures the machine only in free play; a scenario
    # run draws at the default tier, the picture --quality low gives, and a dearer tier is another one.
    pictures = {}
    for name, extra in (("auto", []), ("low", ["--quality", "low"]), ("high", ["--quality", "high"])):
        tier = script(f"tier-{name}.txt", f"run 2f\nscreenshot tier-{name}.png\n")
        rc, out = run(a.village, ["--assets", a.shot_assets, "--shots", shots, "--scenario", tier] + extra,
                      elsewhere, windowed=True)
        path = os.path.join(shots, f"tier-{name}.png")
        pictures[name] = open(path, "rb").read() if rc == 0 and os.path.isfile(path) else None
    case("a scenario run draws at the default tier unless --quality names another",
         pictures["auto"] is not None and pictures["auto"] == pictures["low"] and pictures["high"] is not None
         and pictures["high"] != pictures["low"], f"rc {rc}: {out}")
    rc, out = run(a.village, ["--assets", a.shot_assets, "--frames", "40", "--log", "-"], elsewhere,
                  windowed=True)
    case("a frame-limited free play measures no tier", rc == 0 and "quality:" not in out, f"rc {rc}: {out}")
    rc, out = run(a.village, ["--quality", "ultra", "--headless", "--frames", "1"], work)
    case("an unknown tier is refused with the usage", rc == 2 and "--quality needs low, medium, high or auto" in out,
         f"rc {rc}: {out}")

    failed = results.count(False)
    print(f"command-line: {len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
