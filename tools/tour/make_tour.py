#!/usr/bin/env python3
"""tools/tour/make_tour.py — writes the demo tour, assets/scenarios/tour.txt, from its own sections and
parts of the playing scenarios, so that the tour plays its levels with the player's controls exactly as
those scenarios do, and stays in step when they change. Standard library only.

    python3 tools/tour/make_tour.py           # from anywhere: rewrites assets/scenarios/tour.txt
    python3 tools/tour/make_tour.py --check   # fails, saying how to regenerate, when it is not current

The tour's own lines (menus, garage, ads, settings, its "# ==" sections and "# shot:" comments) live in
tools/tour/tour_source.txt. A source line

    # insert: chase_win_1_touch.txt turns

stands for the part "turns" of assets/scenarios/chase_win_1_touch.txt. In a playing scenario, a line
"# tour: NAME" starts the part NAME, and it runs to the next "# tour:" line ("# tour: end" when no other
part follows). The scenario format has no include, hence this generator: the tour is written whole.

A part is cut where the scenario's next lines take no notice of what the tour does in between, since
the tour may put screenshots and checks there (nothing that runs frames, or a later "until ... within"
may be reached late). A part holds no "# ==" or "# shot:" line: sections and pictures are the tour's.
"""
import argparse
import difflib
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE = os.path.join("tools", "tour", "tour_source.txt")
SCENARIOS = os.path.join("assets", "scenarios")
TOUR = os.path.join(SCENARIOS, "tour.txt")
COMMAND = "python3 tools/tour/make_tour.py"

INSERT = re.compile(r"^# insert:(.*)$")
PART = re.compile(r"^# tour:(.*)$")
PART_NAME = re.compile(r"^[A-Za-z0-9_-]+$")
SCENARIO_NAME = re.compile(r"^[A-Za-z0-9_-]+\.txt$")
HEADER = [
    "# Written by tools/tour/make_tour.py from tools/tour/tour_source.txt and the parts of the playing",
    "# scenarios it inserts: edit those, then run `%s` (ctest checks that this file is current)." % COMMAND,
]


class TourError(Exception):
    """Bad source or scenario data: the message names the file and line."""


def parts_of(name, text):
    """The parts marked in a scenario's text: {part name: [lines]}, the marker lines left out."""
    parts = {}
    current = None
    for number, line in enumerate(text.splitlines(), 1):
        marker = PART.match(line)
        if marker:
            part = marker.group(1).strip()
            current = None
            if part == "end":
                continue
            if not PART_NAME.match(part):
                raise TourError("%s:%d: a part needs a name of letters, digits, - and _, found %r" % (name, number, part))
            if part in parts:
                raise TourError("%s:%d: part %r is marked twice" % (name, number, part))
            current = parts[part] = []
            continue
        if current is None:
            continue
        if line.startswith("# ==") or line.startswith("# shot:"):
            raise TourError("%s:%d: a part holds no section or shot line (those belong to %s): %s" %
                            (name, number, SOURCE, line))
        current.append(line)
    return parts


def generate(source_text, read_scenario):
    """The tour's text: the source with every insert line replaced by the part it names.

    read_scenario(file name) returns that scenario's text, or None when there is no such file."""
    out = list(HEADER)
    cache = {}
    for number, line in enumerate(source_text.splitlines(), 1):
        insert = INSERT.match(line)
        if not insert:
            out.append(line)
            continue
        words = insert.group(1).split()
        where = "%s:%d" % (SOURCE, number)
        if len(words) != 2 or not SCENARIO_NAME.match(words[0]):
            raise TourError("%s: an insert line names a scenario file and a part, found %r" % (where, line))
        scenario, part = words
        if scenario == os.path.basename(TOUR):
            raise TourError("%s: the tour cannot insert a part of itself" % where)
        if scenario not in cache:
            text = read_scenario(scenario)
            if text is None:
                raise TourError("%s: no scenario %s in %s" % (where, scenario, SCENARIOS))
            cache[scenario] = parts_of(os.path.join(SCENARIOS, scenario), text)
        parts = cache[scenario]
        if part not in parts:
            known = ", ".join(sorted(parts)) or "none"
            raise TourError("%s: %s marks no part %r (its parts: %s)" % (where, scenario, part, known))
        if not any(l.strip() and not l.lstrip().startswith("#") for l in parts[part]):
            raise TourError("%s: part %r of %s has no command in it" % (where, part, scenario))
        out.append("# from %s, part %s:" % (scenario, part))
        out.extend(parts[part])
    return "\n".join(out) + "\n"


def read_file(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def build(root):
    def read_scenario(name):
        path = os.path.join(root, SCENARIOS, name)
        return read_file(path) if os.path.isfile(path) else None

    return generate(read_file(os.path.join(root, SOURCE)), read_scenario)


def main(argv):
    parser = argparse.ArgumentParser(description="Writes the demo tour from its source and the playing scenarios.")
    parser.add_argument("--check", action="store_true", help="only check that the tour is current")
    parser.add_argument("--root", default=ROOT, help="the repository (default: the one holding this script)")
    args = parser.parse_args(argv)
    try:
        tour = build(args.root)
    except (TourError, OSError) as e:
        print("make_tour: %s" % e, file=sys.stderr)
        return 2
    path = os.path.join(args.root, TOUR)
    if args.check:
        current = read_file(path) if os.path.isfile(path) else ""
        if current == tour:
            return 0
        print("make_tour: %s is not what its sources give; regenerate it with\n    %s\nand commit it. The "
              "differences (- the file, + its sources):" % (TOUR, COMMAND), file=sys.stderr)
        diff = list(difflib.unified_diff(current.splitlines(), tour.splitlines(), TOUR, "sources", lineterm=""))
        for line in diff[:40]:
            print(line, file=sys.stderr)
        if len(diff) > 40:
            print("... (%d more lines)" % (len(diff) - 40), file=sys.stderr)
        return 1
    with open(path, "w", encoding="utf-8") as f:
        f.write(tour)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
