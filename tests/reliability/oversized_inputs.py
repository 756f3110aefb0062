#!/usr/bin/env python3
# tests/reliability/oversized_inputs.py — a scenario that never ends or is far too large (/dev/zero, a
# pipe fed without end, a sparse file) is refused in one line with exit 2, and the game's memory stays
# small while it reads.
import argparse
import os
import subprocess
import sys
import tempfile
import threading
import time

LIMIT = 64 << 20
RSS_CAP_KB = 2048 * 1024  # far above a refused read (64 MiB) plus a headless start, even under ASan

results = []


def case(name, ok, detail=""):
    results.append(ok)
    print(f"oversized: {'ok  ' if ok else 'FAIL'} {name}{'' if ok else ': ' + detail}")


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def run_scenario(village, path, work):
    """Runs the scenario; kills the game if it outgrows the cap or a minute. (rc, output, peak kB)."""
    p = subprocess.Popen([village, "--headless", "--scenario", path, "--prefs", os.path.join(work, "store")],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
    out = []
    reader = threading.Thread(target=lambda: out.append(p.stdout.read()))
    reader.start()
    peak = 0
    deadline = time.monotonic() + 60
    while p.poll() is None:
        peak = max(peak, rss_kb(p.pid))
        if peak > RSS_CAP_KB or time.monotonic() > deadline:
            p.kill()
            break
        time.sleep(0.02)
    p.wait()
    reader.join()
    return p.returncode, "".join(out), peak


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--village", required=True)
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix="village-oversized-")

    sparse = os.path.join(work, "huge.txt")
    with open(sparse, "wb") as f:
        f.truncate(LIMIT + 1)
    fifo = os.path.join(work, "endless.fifo")
    os.mkfifo(fifo)

    def feed():
        # A writer with no end: it stops when the game closes its end of the pipe.
        try:
            with open(fifo, "wb") as f:
                line = b"run 1f\n" * 9362
                while True:
                    f.write(line)
        except (BrokenPipeError, OSError):
            pass

    cases = [
        ("/dev/zero", "/dev/zero", "more than the limit of 64 MiB", None),
        ("an endless pipe", fifo, "more than the limit of 64 MiB", feed),
        ("a sparse file one byte over", sparse, f"{LIMIT + 1} bytes, over the limit of 64 MiB", None),
    ]
    for name, path, excess, writer in cases:
        t = threading.Thread(target=writer, daemon=True) if writer else None
        if t:
            t.start()
        rc, out, peak = run_scenario(a.village, path, work)
        line = f"scenario: {path}: {excess}; not read"
        lines = out.splitlines()
        case(f"{name}: exit 2 and one line naming the file and the limit",
             rc == 2 and lines.count(line) == 1 and "scenario: 0 passed, 0 failed" in lines,
             f"rc {rc}, peak {peak} kB, output: {out[-600:]}")
        case(f"{name}: memory stays bounded", peak <= RSS_CAP_KB, f"peak {peak} kB")
        if t:
            # Unblock a writer that never got a reader (a failed run) so the process can end.
            try:
                fd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
                os.close(fd)
            except OSError:
                pass

    # At the limit exactly, the file is read (and parsed: a sparse file is NUL bytes, a parse error).
    with open(sparse, "wb") as f:
        f.truncate(LIMIT)
    rc, out, peak = run_scenario(a.village, sparse, work)
    case("a file at the limit is read and parsed", rc == 2 and "over the limit" not in out and
         "more than the limit" not in out and out.startswith(sparse + ":"), f"rc {rc}: {out[-600:]}")

    for p in (sparse, fifo):
        os.remove(p)
    failed = results.count(False)
    print(f"{len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
