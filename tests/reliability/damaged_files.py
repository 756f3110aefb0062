#!/usr/bin/env python3
# tests/reliability/damaged_files.py — the game started over damaged files: it starts, says what
# happened in one line, keeps the damaged store aside byte for byte, and a malformed scenario is one
# error naming its file and position.
import argparse
import glob
import os
import random
import resource
import shutil
import sqlite3
import subprocess
import sys
import tempfile

results = []


def case(name, ok, detail=""):
    results.append(ok)
    print(f"damaged: {'ok  ' if ok else 'FAIL'} {name}{'' if ok else ': ' + detail}")


def run(village, args, preexec=None):
    p = subprocess.run([village, "--headless", "--frames", "30"] + args, capture_output=True, text=True,
                       errors="replace", preexec_fn=preexec, timeout=120)
    return p.returncode, p.stderr


def good_store(path):
    con = sqlite3.connect(path)
    con.execute("CREATE TABLE IF NOT EXISTS probe (k TEXT)")
    con.commit()
    con.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--village", required=True)
    ap.add_argument("--assets", required=True)
    a = ap.parse_args()
    rng = random.Random(3)
    work = tempfile.mkdtemp(prefix="village-damaged-")

    # A store the game wrote, to damage.
    base = os.path.join(work, "base")
    os.makedirs(base)
    run(a.village, ["--prefs", base])
    with open(os.path.join(base, "prefs.db"), "rb") as f:
        healthy = f.read()

    def wrong_schema(p):
        os.remove(p)
        con = sqlite3.connect(p)
        con.execute("CREATE TABLE other (x BLOB)")
        con.execute("INSERT INTO other VALUES (x'00ff')")
        con.commit()
        con.close()

    damages = {
        "truncated": lambda p: open(p, "wb").write(healthy[: len(healthy) // 3]),
        "random bytes": lambda p: open(p, "wb").write(bytes(rng.randrange(256) for _ in range(len(healthy)))),
        "wrong schema": wrong_schema,
        "zero-filled header": lambda p: open(p, "wb").write(b"\0" * 100 + healthy[100:]),
    }
    for name, damage in damages.items():
        d = os.path.join(work, name.replace(" ", "_"))
        os.makedirs(d)
        store = os.path.join(d, "prefs.db")
        shutil.copy(os.path.join(base, "prefs.db"), store)
        damage(store)
        with open(store, "rb") as f:
            original = f.read()
        rc, err = run(a.village, ["--prefs", d])
        lines = [l for l in err.splitlines() if "prefs:" in l]
        aside = glob.glob(store + ".damaged-*")
        kept = [x for x in aside if not x.endswith(("-wal", "-shm", "-journal")) and open(x, "rb").read() == original]
        if name == "wrong schema":
            # Another program's database is not a damaged store: it is left exactly as it is, with one
            # line, and the run plays from memory.
            ok = rc == 0 and not aside and len(lines) == 1 and open(store, "rb").read() == original
        else:
            ok = rc == 0 and len(lines) == 1 and len(kept) == 1 and os.path.exists(store)
        case(f"store {name}", ok, f"rc {rc}, lines {lines}, aside {aside}")

    # Unreadable by permissions: the store stays as it is, with one line. Root reads every file whatever
    # its mode, so as root the game runs as an unprivileged user for whom the store (root's, 0600) is
    # closed; the work folder is made enterable for it.
    d = os.path.join(work, "unreadable")
    os.makedirs(d)
    store = os.path.join(d, "prefs.db")
    shutil.copy(os.path.join(base, "prefs.db"), store)
    drop = None
    if os.geteuid() == 0:
        os.chmod(store, 0o600)
        os.chmod(work, 0o755)
        os.chmod(d, 0o777)

        def drop():
            os.setgid(65534)
            os.setuid(65534)
    else:
        os.chmod(store, 0)
    rc, err = run(a.village, ["--prefs", d], preexec=drop)
    lines = [l for l in err.splitlines() if "prefs:" in l]
    os.chmod(store, 0o600)
    untouched = open(store, "rb").read() == healthy and not glob.glob(store + ".damaged-*")
    case("store unreadable: left untouched with one line",
         rc == 0 and len(lines) == 1 and "left as it is" in lines[0] and untouched, f"rc {rc}, lines {lines}")

    # A full disk: every write past a few kB fails (RLIMIT_FSIZE, SIGXFSZ ignored so writes see EFBIG).
    # The player's store stays where it is, byte for byte: a full disk says nothing about it.
    d = os.path.join(work, "full")
    os.makedirs(d)
    shutil.copy(os.path.join(base, "prefs.db"), os.path.join(d, "prefs.db"))

    def limit():
        import signal
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))

    rc, err = run(a.village, ["--prefs", d], preexec=limit)
    case("full disk: the game starts and ends cleanly", rc == 0, f"rc {rc}: {err[-400:]}")
    untouched = open(os.path.join(d, "prefs.db"), "rb").read() == healthy
    case("full disk: the store is left untouched, nothing moved aside",
         untouched and not glob.glob(os.path.join(d, "prefs.db.damaged-*")), err[-400:])

    # A malformed scenario: exit 2 and one line naming file:line:column.
    bad = os.path.join(work, "bad.txt")
    with open(bad, "w") as f:
        f.write("run 5f\nexpect pref coins ==\n")
    p = subprocess.run([a.village, "--headless", "--scenario", bad], capture_output=True, text=True, timeout=60)
    named = [l for l in (p.stdout + p.stderr).splitlines() if l.startswith(bad + ":2:")]
    case("malformed scenario names its file and position", p.returncode == 2 and len(named) == 1,
         f"rc {p.returncode}: {p.stdout + p.stderr}")

    # A truncated scene in a copy of the assets: the game starts, names the file and position, no crash.
    assets = os.path.join(work, "assets")
    shutil.copytree(a.assets, assets, symlinks=True)
    with open(os.path.join(assets, "scenes", "index.json")) as f:
        import json
        first = json.load(f)
    scene_file = None
    for entry in (first.get("scenes") if isinstance(first.get("scenes"), list) else []):
        if isinstance(entry, dict) and entry.get("file"):
            scene_file = entry["file"]
            break
    for path in sorted(glob.glob(os.path.join(assets, "scenes", "*.json"))):
        if not path.endswith("index.json"):
            text = open(path).read()
            open(path, "w").write(text[: len(text) // 2])
    p = subprocess.run([a.village, "--headless", "--frames", "30", "--assets", assets, "--prefs",
                        os.path.join(work, "s")], capture_output=True, text=True, timeout=120)
    named = [l for l in p.stderr.splitlines() if ".json" in l and "line" in l]
    case("truncated scenes: no crash, errors name file and line", p.returncode in (0, 2) and named != [],
         f"rc {p.returncode}: {p.stderr[-400:]}")

    # A malformed settings file: the defaults, with one line naming the file.
    with open(os.path.join(assets, "settings.json"), "w") as f:
        f.write('{"ads": {"rewardedSeconds": "five"')
    p = subprocess.run([a.village, "--headless", "--frames", "30", "--assets", assets, "--prefs",
                        os.path.join(work, "t")], capture_output=True, text=True, timeout=120)
    named = [l for l in p.stderr.splitlines() if "settings.json" in l]
    case("malformed settings: no crash, one line naming the file", p.returncode in (0, 2) and len(named) == 1,
         f"rc {p.returncode}: {p.stderr[-400:]}")

    shutil.rmtree(work, ignore_errors=True)
    failed = results.count(False)
    print(f"{len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
