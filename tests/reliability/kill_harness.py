#!/usr/bin/env python3
# tests/reliability/kill_harness.py — kills the headless game with SIGKILL at random instants of a
# scenario of rewards and purchases, over one store, and checks the store after every kill.
#
# Every run plays a scenario written from what the store holds (the ladder slots not yet paid out are
# pressed, then coin purchases follow), so the store only ever moves forward. After each kill:
#   - the store opens: SQLite's integrity check passes and nothing was moved aside as damaged;
#   - nothing durable was lost: no value is below what the store held after the previous kill (coins
#     and the ladder counts only ever rise in this scenario), and no key went missing;
#   - the values are consistent: every ladder count is within 0..its payout count, and the coins are at
#     least the 100 of the first start plus the payouts of every completed slot (a payout's count and
#     its coins are flushed in one transaction).
# Prints "kills: S survived of N, V values lost" and a closing "N passed, M failed" line.
import argparse
import glob
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

LADDER = {1: (2, 1500), 2: (4, 4000), 3: (6, 7500), 4: (8, 10000), 5: (10, 20000)}


def read_store(path):
    con = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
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


def scenario_for(values, purchases):
    lines = ["until scene MainMenu within 10s", "run 5f", "call InAppPurchaseScript.InappCanvasFunction",
             "ads rewarded ready"]
    for slot, (count, _) in LADDER.items():
        for _ in range(max(0, count - int(values.get(f"RTC{slot}", 0)))):
            lines += [f"press InAppPurchaseScript.RewardButtonFunction {slot}", "ads finish", "run 2f"]
    for _ in range(purchases):
        lines += ["call InAppPurchaseScript.Purchase 0", "run 1f"]
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--village", required=True)
    ap.add_argument("--kills", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--purchases", type=int, default=400)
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
        f.write(scenario_for({}, args.purchases))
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
            f.write(scenario_for(before, args.purchases))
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
        # Durability: the keys this scenario only ever raises (the others it does not write).
        for key, value in before.items():
            if key != "coins" and not key.startswith("RTC"):
                continue
            if key not in after or int(after[key]) < int(value):
                lost += 1
                problems.append(f"{key} was {value}, now {after.get(key, 'absent')}")
        paid = 0
        for slot, (count, coins) in LADDER.items():
            n = int(after.get(f"RTC{slot}", 0))
            if not 0 <= n <= count:
                problems.append(f"RTC{slot} is {n}, outside 0..{count}")
            if n == count:
                paid += coins
        # The game's own values must stay in their ranges whatever instant the kill fell on.
        if not 0 <= int(after.get("level", 0)) <= 5:
            problems.append(f"level is {after['level']}, outside 0..5")
        if not 0 <= int(after.get("levelUnlock0", 0)) <= 6:
            problems.append(f"levelUnlock0 is {after['levelUnlock0']}, outside 0..6")
        if after and "coins" in after and int(after["coins"]) < 100 + paid:
            problems.append(f"coins {after['coins']} below the 100 start plus the payouts {paid}")
        if problems:
            failures.append(f"kill {kill + 1}: " + "; ".join(problems))
        else:
            survived += 1
        before = {k: v for k, v in after.items() if isinstance(v, int)}

    print(f"kills: {survived} survived of {args.kills}, {lost} values lost (one run takes {span:.2f} s)")
    print(f"kills: final store {dict(sorted(before.items()))}")
    for f in failures[:20]:
        print("kills: FAILED " + f)
    print(f"{1 if not failures else 0} passed, {1 if failures else 0} failed")
    if not args.keep:
        subprocess.run(["rm", "-rf", work], check=False)
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
