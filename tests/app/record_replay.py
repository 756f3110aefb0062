#!/usr/bin/env python3
# tests/app/record_replay.py — levels recorded beside their scenarios replay headless with every check
# holding; an altered input fails at the first checkpoint after it; an hour's recording fits the
# scenario size limit.
import argparse
import os
import re
import subprocess
import sys
import tempfile

SCENARIO_LIMIT = 64 << 20  # what the scenario runner reads at the most
HOUR = 216000              # frames at the fixed step


def village(exe, *args):
    return subprocess.run([exe, "--headless", *args], capture_output=True, text=True, errors="replace",
                          timeout=900)


def summary(out):
    m = re.search(r"^scenario: (\d+) passed, (\d+) failed$", out, re.M)
    return (int(m.group(1)), int(m.group(2))) if m else None


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def record(exe, scenario, to):
    r = village(exe, "--scenario", scenario, "--record", to)
    if r.returncode != 0:
        fail(f"{scenario} failed while recording:\n{r.stdout[-2000:]}")
    return open(to).read().splitlines()


def replays(exe, name, scenario, tmp):
    rec = os.path.join(tmp, name + ".txt")
    lines = record(exe, scenario, rec)
    checks = sum(1 for l in lines if l.startswith("expect "))
    if not any(l.startswith("expect position ") for l in lines):
        fail(f"{name}: the recording has no checkpoint of the player's position")
    r = village(exe, "--scenario", rec)
    got = summary(r.stdout)
    if r.returncode != 0 or got != (checks, 0):
        fail(f"{name}: the replay did not hold (status {r.returncode}, {got}, {checks} checks):\n"
             f"{r.stdout[-2000:]}")
    print(f"{name}: recorded {len(lines)} lines, replayed with {checks} checks holding")
    return rec, lines


def altered_fails_at_next_checkpoint(exe, rec, lines, tmp):
    # The first `key down w` after the level starts becomes `key down s`: the vehicle backs off
    # instead of chasing, and the first checkpoint after it must say so and name its frame.
    at = next(i for i, l in enumerate(lines) if l == "key down w")
    changed = list(lines)
    changed[at] = "key down s"
    path = os.path.join(tmp, "altered.txt")
    open(path, "w").write("\n".join(changed) + "\n")
    r = village(exe, "--scenario", path)
    m = re.search(r"^" + re.escape(path) + r":(\d+): (.*)$", r.stdout, re.M)
    if r.returncode != 1 or not m:
        fail(f"the altered replay did not fail at a line (status {r.returncode}):\n{r.stdout[-2000:]}")
    failed = int(m.group(1)) - 1
    checkpoint = next(i for i in range(at, len(changed)) if changed[i].startswith("# checkpoint at frame"))
    group_end = next((i for i in range(checkpoint + 1, len(changed)) if not changed[i].startswith("expect ")),
                     len(changed))
    if not checkpoint < failed < group_end:
        fail(f"the altered replay failed at line {failed + 1}, not in the first checkpoint after the change "
             f"(lines {checkpoint + 2}..{group_end})")
    frame = re.match(r"# checkpoint at frame (\d+)", changed[checkpoint]).group(1)
    print(f"altered input at line {at + 1}: the replay fails at line {failed + 1} ({m.group(2)}), "
          f"the checkpoint of frame {frame}")


def hour_fits(exe, tmp):
    # The busiest input a recording meets: two fingers that move in every frame, at positions that need
    # every digit. Its size per frame, over an hour, must stay below the scenario limit.
    frames = 1200
    src = ["until scene MainMenu within 10s", "touch down 100.123457 200.654321 0",
           "touch down 1500.98765 900.123456 1"]
    for i in range(frames):
        src += [f"touch move {100 + i * 1.37:.6f} {200 + i * 0.71:.6f} 0",
                f"touch move {1500 - i * 0.93:.6f} {900 - i * 0.57:.6f} 1", "run 1f"]
    path = os.path.join(tmp, "busy.txt")
    open(path, "w").write("\n".join(src) + "\n")
    rec = os.path.join(tmp, "busy-recorded.txt")
    lines = record(exe, path, rec)
    moves = sum(1 for l in lines if l.startswith("touch move "))
    if moves < 2 * frames:
        fail(f"the busy recording holds {moves} moves for {frames} frames of two moving fingers")
    per_frame = os.path.getsize(rec) / frames
    hour = per_frame * HOUR
    if hour >= SCENARIO_LIMIT:
        fail(f"an hour at {per_frame:.0f} bytes a frame is {hour / 2**20:.1f} MiB, over the limit")
    print(f"an hour of two moving fingers: {hour / 2**20:.1f} MiB of the {SCENARIO_LIMIT >> 20} MiB limit")


def pause_panel_marks(exe, name, scenario, pause, tmp):
    # The level up to its first drive, then its pause panel: the mark control shows only while recording,
    # and its press becomes a comment naming the frame, in a recording that still replays.
    lines = open(scenario).read().splitlines()
    prefix = lines[:lines.index("key down w")]
    src = os.path.join(tmp, name + "-mark.txt")
    open(src, "w").write("\n".join(prefix + [f"press {pause}", "run 5f", "expect active RecordingMark",
                                              "press RecordingMark.Mark", "run 2f"]) + "\n")
    rec = os.path.join(tmp, name + "-mark-recorded.txt")
    recorded = record(exe, src, rec)
    marks = [l for l in recorded if l.startswith("# MARK (pause panel) at frame ")]
    if len(marks) != 1:
        fail(f"{name}: the pause panel's mark wrote {len(marks)} mark comments")
    r = village(exe, "--scenario", rec)
    if r.returncode != 0:
        fail(f"{name}: the recording with a mark does not replay:\n{r.stdout[-2000:]}")
    unrecorded = os.path.join(tmp, name + "-unrecorded.txt")
    open(unrecorded, "w").write("\n".join(prefix + [f"press {pause}", "run 5f", "expect inactive RecordingMark"]) + "\n")
    r = village(exe, "--scenario", unrecorded)
    if r.returncode != 0:
        fail(f"{name}: the mark control shows in a run that is not recorded:\n{r.stdout[-2000:]}")
    print(f"{name}: {marks[0]}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--village", required=True)
    ap.add_argument("--assets", required=True)
    a = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="village-record-") as tmp:
        scen = os.path.join(a.assets, "scenarios")
        rec, lines = replays(a.village, "chase_win_1", os.path.join(scen, "chase_win_1.txt"), tmp)
        replays(a.village, "combat_level_1", os.path.join(scen, "combat_level_1.txt"), tmp)
        altered_fails_at_next_checkpoint(a.village, rec, lines, tmp)
        pause_panel_marks(a.village, "chase", os.path.join(scen, "chase_win_1.txt"), "Game_Controller.btn_pause",
                          tmp)
        pause_panel_marks(a.village, "combat", os.path.join(scen, "combat_level_1.txt"), "GameManager.btn_pause",
                          tmp)
        hour_fits(a.village, tmp)


if __name__ == "__main__":
    main()
