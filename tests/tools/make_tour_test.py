#!/usr/bin/env python3
"""tests/tools/make_tour_test.py — the tour generator: parts cut from scenarios by their markers, the
source's insert lines replaced by them, bad data named with its file and line, and the check mode."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "tour"))
import make_tour  # noqa: E402

RIDE = """until scene GamePlayVillage within 15s
# tour: start
run 2f
touch down on VehicleControls.throttleButton
# tour: finish
until active Victory within 20s
touch up
# tour: end
press GameManager.FinalComplete
"""


def generate(source, scenarios):
    return make_tour.generate(source, lambda name: scenarios.get(name))


class PartsTest(unittest.TestCase):
    def test_a_part_runs_to_the_next_marker_and_leaves_the_markers_out(self):
        parts = make_tour.parts_of("ride.txt", RIDE)
        self.assertEqual(parts, {
            "start": ["run 2f", "touch down on VehicleControls.throttleButton"],
            "finish": ["until active Victory within 20s", "touch up"],
        })

    def test_the_source_keeps_its_lines_and_each_insert_becomes_its_part(self):
        source = "# == 1. A ride\npress Play\n# insert: ride.txt finish\n# shot: won.png\n"
        tour = generate(source, {"ride.txt": RIDE}).splitlines()
        body = tour[len(make_tour.HEADER):]
        self.assertEqual(body, ["# == 1. A ride", "press Play", "# from ride.txt, part finish:",
                                "until active Victory within 20s", "touch up", "# shot: won.png"])
        self.assertIn("python3 tools/tour/make_tour.py", "\n".join(tour[:len(make_tour.HEADER)]))

    def test_bad_data_is_named_with_its_place(self):
        cases = [
            ("a part marked twice", "# insert: a.txt x\n", {"a.txt": "# tour: x\nrun 1f\n# tour: x\n"},
             "a.txt:3: part 'x' is marked twice"),
            ("a section inside a part", "# insert: a.txt x\n", {"a.txt": "# tour: x\n# == 2. Two\nrun 1f\n"},
             "a.txt:2: a part holds no section or shot line"),
            ("a shot inside a part", "# insert: a.txt x\n", {"a.txt": "# tour: x\n# shot: a.png\n"},
             "a.txt:2: a part holds no section or shot line"),
            ("an unnamed part", "# insert: a.txt x\n", {"a.txt": "# tour: two words\n"},
             "a.txt:1: a part needs a name"),
            ("a part not marked", "run 1f\n# insert: ride.txt middle\n", {"ride.txt": RIDE},
             "tour_source.txt:2: ride.txt marks no part 'middle' (its parts: finish, start)"),
            ("no such scenario", "# insert: gone.txt x\n", {}, "tour_source.txt:1: no scenario gone.txt"),
            ("an insert without its part", "# insert: ride.txt\n", {"ride.txt": RIDE},
             "tour_source.txt:1: an insert line names a scenario file and a part"),
            ("the tour itself", "# insert: tour.txt x\n", {"tour.txt": "# tour: x\nrun 1f\n"},
             "tour_source.txt:1: the tour cannot insert a part of itself"),
            ("a part of comments only", "# insert: a.txt x\n", {"a.txt": "# tour: x\n# a note\n# tour: end\n"},
             "tour_source.txt:1: part 'x' of a.txt has no command in it"),
        ]
        for name, source, scenarios, message in cases:
            with self.subTest(name):
                with self.assertRaises(make_tour.TourError) as caught:
                    generate(source, scenarios)
                self.assertIn(message, str(caught.exception))


class CheckTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.TemporaryDirectory()
        for folder in ("tools/tour", "assets/scenarios"):
            os.makedirs(os.path.join(self.root.name, folder))
        self.write(make_tour.SOURCE, "# == 1. A ride\n# insert: ride.txt finish\n")
        self.write("assets/scenarios/ride.txt", RIDE)

    def tearDown(self):
        self.root.cleanup()

    def write(self, path, text):
        with open(os.path.join(self.root.name, path), "w", encoding="utf-8") as f:
            f.write(text)

    def run_tool(self, *args):
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            status = make_tour.main(["--root", self.root.name] + list(args))
        return status, err.getvalue()

    def test_the_tour_is_current_once_written_and_stale_after_a_scenario_changes(self):
        self.assertEqual(self.run_tool("--check")[0], 1)  # not written yet
        self.assertEqual(self.run_tool(), (0, ""))
        self.assertEqual(self.run_tool("--check"), (0, ""))
        self.write("assets/scenarios/ride.txt", RIDE.replace("within 20s", "within 25s"))
        status, message = self.run_tool("--check")
        self.assertEqual(status, 1)
        self.assertIn("assets/scenarios/tour.txt is not what its sources give", message)
        self.assertIn("python3 tools/tour/make_tour.py", message)
        self.assertIn("+until active Victory within 25s", message)

    def test_bad_sources_fail_apart_from_a_stale_tour(self):
        self.write(make_tour.SOURCE, "# insert: ride.txt nowhere\n")
        status, message = self.run_tool("--check")
        self.assertEqual(status, 2)
        self.assertIn("marks no part 'nowhere'", message)


if __name__ == "__main__":
    unittest.main()
