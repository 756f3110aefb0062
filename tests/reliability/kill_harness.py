#!/usr/bin/env python3
# tests/reliability/kill_harness.py — kills the headless game with SIGKILL at random instants of a
# scenario of rewards and purchases, over one store, and checks the store after every kill.
#
# Every run plays a scenario written from what the store holds: the ladder slots not yet paid out are
# watched (each video pays 100 and advances its slot, whose last step pays the slot's prize), then
# everything of the garage not yet owned is bought (riders, bikes, characters, the tractor skin), so the
# store only ever moves forward. After each kill:
#   - the store opens: SQLite's integrity check passes and nothing was moved aside as damaged;
#   - nothing durable was lost: no ladder count went down, nothing owned went missing, and what was
#     earned never shrank;
#   - not a coin was lost or made: the coins plus the price of everything owned equal what was earned
#     (the first-run gift, 100 per video watched, the prizes of completed slots). A purchase charges and
#     hands over in one commit, the gift lands with its flag, and a video's coins with its step.
# Prints "kills: S survived of N, V values lost" and a closing "N passed, M failed" line.
import argparse
import glob
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

LADDER = {1: (2, 1500), 2: (4, 4000), 3: (6, 7500), 4: (8, 10000), 5: (10, 20000)}
# What the garage sells: the key that marks it owned, the value it holds then, and the amount charged.
# Riders and bikes share their keys: rider 1 is bought on the rider screen, entry 2 on the bike screen.
GOODS = {"Pl1": (1, 1000), "Pl2": (2, 2000), "PlayerLocked1": (1, 800), "PlayerLocked2": (1, 1500),
         "PlayerLocked3": (1, 2500), "TractorSkin1": (1, 3000)}


def owned(values, key):
    return int(values.get(key, 0)) == GOODS[key][0]


def earned(values):
    total = 100 if int(values.get("Userfirst", 0)) == 1 else 0
    for slot, (count, prize) in LADDER.items():
        n = int(values.get(f"RTC{slot}", 0))
        total += 100 * n + (prize if n == count else 0)
    return total


def spent(values):
    return sum(price for key, (_, price) in GOODS.items() if owned(values, key))


def read_store(path):
    # Read as the next start would: the file with its log or rollback journal, the log's index rebuilt. A
    # read-only connection can neither rebuild an index that a killed writer left half-updated nor play a
    # journal back, so they are copied aside (the index is left behind) and opened there, leaving the
    # store itself untouched.
    scratch = tempfile.mkdtemp(prefix="village-kills-read-")
    try:
        copy = os.path.join(scratch, "prefs.db")
        shutil.copyfile(path, copy)
        for journal in ("-wal", "-journal"):
            if os.path.exists(path + journal):
                shutil.copyfile(path + journal, copy + journal)
        con = sqlite3.connect(copy)
        try:
            check = con.execute("PRAGMA integrity_check").fetchone()[0]
            tables = [r[0] for r in con.execute("SELECT name FROM sqlite_master WHERE type='table'")]
            rows = {}
            for table in tables:
                cols = [r[1] for r in con.execute(f"PRAGMA table_info({table})")]
                if len(cols) >= 2:
                    rows.update({k: v for k, v in con.execute(f"SELECT {cols[0]}, {cols[1]} FROM {table}")})
            return check, rows
        finally:
            con.close()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def scenario_for(values):
    lines = ["until scene MainMenu within 10s", "run 5f", "call InAppPurchaseScript.InappCanvasFunction",
             "ads rewarded ready"]
    for slot, (count, _) in LADDER.items():
        for _ in range(max(0, count - int(values.get(f"RTC{slot}", 0)))):
            lines += [f"press InAppPurchaseScript.RewardButtonFunction {slot}", "ads finish", "run 2f"]
    lines += ["call MainMenuUI.btn_Play", "until scene PlayerSelection within 5s", "run 2f"]
    # Rider 1 on the rider screen, entry 2 on the bike screen (the same keys), then the characters and
    # the tractor skin; only what is not owned yet, as the screens offer Buy only there.
    lines += ["call PlayerSelectionScript.NextFunction"]
    if not owned(values, "Pl1"):
        lines += ["call PlayerSelectionScript.BuyPlayer", "run 1f"]
    lines += ["call TabGroup.Show 1", "run 2f", "call BikeSelectionScript.NextFunction",
              "call BikeSelectionScript.NextFunction"]
    if not owned(values, "Pl2"):
        lines += ["call BikeSelectionScript.BuyPlayer", "run 1f"]
    lines += ["call TabGroup.Show 2", "run 2f"]
    for n in (1, 2, 3):
        lines += ["call CharacterSelection.Next"]
        if not owned(values, f"PlayerLocked{n}"):
            lines += ["call CharacterSelection.BuyPlayer", "run 1f"]
    lines += ["call TabGroup.Show 3", "run 2f", "call TractorSelection.Next", "call TractorSelection.BuyFunction",
              "run 2f"]
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--village", required=True)
    ap.add_argument("--kills", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep", action="store_true", help="keep the work folder")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="village-kills-")
    store_dir = os.path.join(work, "store")
    os.makedirs(store_dir)
    store = os.path.join(store_dir, "prefs.db")
    scenario = os.path.join(work, "kill.txt")

    # How long one whole run takes: the kills fall anywhere from the process start to just past it.
    with open(scenario, "w") as f:
        f.write(scenario_for({}))
    probe = os.path.join(work, "probe")
    start = time.monotonic()
    subprocess.run([args.village, "--headless", "--scenario", scenario, "--prefs", probe],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    span = max(0.2, time.monotonic() - start)

    before = {}
    survived = lost = 0
    failures = []
    for kill in range(args.kills):
        with open(scenario, "w") as f:
            f.write(scenario_for(before))
        proc = subprocess.Popen([args.village, "--headless", "--scenario", scenario, "--prefs", store_dir],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        time.sleep(rng.uniform(0, span * 1.1))
        proc.send_signal(signal.SIGKILL)
        _, err = proc.communicate()
        problems = []
        if glob.glob(store + ".damaged-*"):
            problems.append("the store was moved aside as damaged: " + err.decode(errors="replace").strip())
        after = {}
        if os.path.exists(store):
            try:
                check, after = read_store(store)
                if check != "ok":
                    problems.append("integrity check: " + check)
            except sqlite3.Error as e:
                problems.append(f"the store does not open: {e}")
        # Durability: what this scenario only ever raises or hands over.
        for key, value in before.items():
            if key.startswith("RTC") and int(after.get(key, 0)) < int(value):
                lost += 1
                problems.append(f"{key} was {value}, now {after.get(key, 'absent')}")
            if key in GOODS and owned(before, key) and not owned(after, key):
                lost += 1
                problems.append(f"{key} was owned, now {after.get(key, 'absent')}")
        if earned(after) < earned(before):
            lost += 1
            problems.append(f"earned went down from {earned(before)} to {earned(after)}")
        for slot, (count, coins) in LADDER.items():
            n = int(after.get(f"RTC{slot}", 0))
            if not 0 <= n <= count:
                problems.append(f"RTC{slot} is {n}, outside 0..{count}")
        # The game's own values must stay in their ranges whatever instant the kill fell on.
        if not 0 <= int(after.get("level", 0)) <= 5:
            problems.append(f"level is {after['level']}, outside 0..5")
        if not 0 <= int(after.get("levelUnlock0", 0)) <= 6:
            problems.append(f"levelUnlock0 is {after['levelUnlock0']}, outside 0..6")
        # Not a coin lost or made: a charge without its goods, goods without their charge, a gift paid
        # twice or a video's coins without its step all break this.
        balance = int(after.get("coins", 0))
        if balance + spent(after) != earned(after):
            problems.append(f"coins {balance} + spent {spent(after)} != earned {earned(after)}")
        if problems:
            failures.append(f"kill {kill + 1}: " + "; ".join(problems))
        else:
            survived += 1
        before = {k: v for k, v in after.items() if isinstance(v, int)}

    print(f"kills: {survived} survived of {args.kills}, {lost} values lost (one run takes {span:.2f} s)")
    bought = [key for key in GOODS if owned(before, key)]
    print(f"kills: owned at the end {bought}, earned {earned(before)}")
    print(f"kills: final store {dict(sorted(before.items()))}")
    for f in failures[:20]:
        print("kills: FAILED " + f)
    print(f"{1 if not failures else 0} passed, {1 if failures else 0} failed")
    if not args.keep:
        subprocess.run(["rm", "-rf", work], check=False)
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
