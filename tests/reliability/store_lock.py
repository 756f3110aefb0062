#!/usr/bin/env python3
# tests/reliability/store_lock.py — two copies of the game on one store: the second says so in one line
# and exits with status 3 (a scenario still ends with its summary line); once the first is gone, the
# store is free again. Scenarios without --prefs each get a store of their own and never meet.
import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--village", required=True)
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix="village-lock-")
    store = os.path.join(work, "store")
    os.makedirs(store)
    scenario = os.path.join(work, "short.txt")
    with open(scenario, "w") as f:
        f.write("until scene MainMenu within 10s\n")
    failures = []

    first = subprocess.Popen([a.village, "--headless", "--prefs", store],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # The first game creates the store only once it owns it.
        deadline = time.monotonic() + 30
        while not os.path.exists(os.path.join(store, "prefs.db")) and time.monotonic() < deadline:
            time.sleep(0.02)
        second = subprocess.run([a.village, "--headless", "--scenario", scenario, "--prefs", store],
                                capture_output=True, text=True, timeout=60)
        lines = [l for l in second.stderr.splitlines() if "prefs:" in l]
        if second.returncode != 3:
            failures.append(f"the second game exited {second.returncode}, not 3: {second.stderr[-300:]}")
        if len(lines) != 1 or "in use by another running game" not in lines[0]:
            failures.append(f"the second game's lines: {lines}")
        if second.stdout.splitlines()[-1:] != ["scenario: 0 passed, 0 failed"]:
            failures.append(f"no summary line: {second.stdout[-200:]}")
        # Scenarios without --prefs run side by side with it and with each other.
        alone = [subprocess.Popen([a.village, "--headless", "--scenario", scenario],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) for _ in range(2)]
        codes = [p.wait(timeout=60) for p in alone]
        if codes != [0, 0]:
            failures.append(f"scenarios on their own stores exited {codes}")
    finally:
        first.send_signal(signal.SIGKILL)
        first.wait()
    # A killed owner lets the store go with its process.
    after = subprocess.run([a.village, "--headless", "--scenario", scenario, "--prefs", store],
                           capture_output=True, text=True, timeout=60)
    if after.returncode != 0:
        failures.append(f"after the first game was killed, the store stayed taken: {after.returncode}")

    for f in failures:
        print("lock: FAILED " + f)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    subprocess.run(["rm", "-rf", work], check=False)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
