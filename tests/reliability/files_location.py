#!/usr/bin/env python3
"""The store, analytics and log files land only in the user's data directory or where the command line
says: never in the working directory, never elsewhere under HOME, never in the user's data during a
scenario run without --prefs."""
import argparse
import os
import subprocess
import sys
import tempfile


def files_under(root):
    found = set()
    for base, _dirs, names in os.walk(root):
        for n in names:
            found.add(os.path.relpath(os.path.join(base, n), root))
    return found


def run(village, args, env, cwd):
    return subprocess.run([village, *args], env=env, cwd=cwd, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=300, text=True)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--village", required=True)
    p.add_argument("--assets", required=True)
    a = p.parse_args()
    failures = []
    with tempfile.TemporaryDirectory() as top:
        home, data, work, chosen = (os.path.join(top, d) for d in ("home", "data", "work", "chosen"))
        for d in (home, data, work, chosen):
            os.makedirs(d)
        env = dict(os.environ, HOME=home, XDG_DATA_HOME=data, SDL_AUDIODRIVER="dummy")
        script = os.path.join(top, "menu.txt")
        with open(script, "w") as f:
            f.write("until scene MainMenu within 5s\nrun 10f\nexpect pref coins == 100\n")

        # 1. A scenario without --prefs: a fresh temporary store, nothing in the user's data or HOME.
        r = run(a.village, ["--headless", "--assets", a.assets, "--scenario", script], env, work)
        if r.returncode != 0:
            failures.append("scenario run failed:\n" + r.stdout[-2000:])
        for root, what in ((data, "the data directory"), (home, "HOME"), (work, "the working directory")):
            if files_under(root):
                failures.append(f"a scenario without --prefs wrote into {what}: {sorted(files_under(root))}")

        # 2. A plain headless run: the store and analytics in $XDG_DATA_HOME/village/, nothing else.
        r = run(a.village, ["--headless", "--assets", a.assets, "--frames", "200"], env, work)
        written = files_under(data)
        if not {"village/prefs.db"} <= written:
            failures.append(f"the store is not in the data directory: {sorted(written)}")
        if any(not w.startswith("village/") for w in written):
            failures.append(f"files outside data/village: {sorted(written)}")
        if files_under(work) or files_under(home):
            failures.append(f"a plain run wrote into HOME or the working directory: "
                            f"{sorted(files_under(work) | files_under(home))}")

        # 3. --prefs DIR and --log FILE: exactly there.
        before = files_under(data)
        log = os.path.join(chosen, "run.log")
        r = run(a.village, ["--headless", "--assets", a.assets, "--prefs", chosen, "--log", log,
                            "--scenario", script], env, work)
        if r.returncode != 0:
            failures.append("--prefs run failed:\n" + r.stdout[-2000:])
        got = files_under(chosen)
        if "prefs.db" not in got or "run.log" not in got:
            failures.append(f"--prefs/--log files not where asked: {sorted(got)}")
        if files_under(data) != before or files_under(work) or files_under(home):
            failures.append("a --prefs run wrote outside the chosen directory")

    for f in failures:
        print("FAILED:", f)
    print(f"files-location: {3 - min(3, len(failures))} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
