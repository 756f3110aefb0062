#!/usr/bin/env python3
"""tests/docs/docs_check.py — the committed docs say what the code and the shipped files say now: the
component reference is what its generator writes, and every key of the shipped settings is documented."""
import argparse
import difflib
import json
import os
import re
import subprocess
import sys


def components(opts):
    committed_path = os.path.join(opts.docs, "components.md")
    fresh = subprocess.run([opts.generator, "-"], capture_output=True, text=True, check=True).stdout
    try:
        with open(committed_path, encoding="utf-8") as f:
            committed = f.read()
    except FileNotFoundError:
        committed = ""
    if committed == fresh:
        return 0
    diff = difflib.unified_diff(committed.splitlines(), fresh.splitlines(), "docs/components.md (committed)",
                                "docs/components.md (from the type registry)", lineterm="", n=1)
    print("\n".join(list(diff)[:60]))
    print("docs: docs/components.md is stale; regenerate it with\n"
          "  cmake --build --preset release --target village_component_docs && "
          "build/release/tests/docs/village_component_docs docs/components.md")
    return 1


def keys_of(value, prefix=""):
    """The leaf keys of a settings document as dotted paths ("simulator.fillRate")."""
    if isinstance(value, dict):
        for key, item in value.items():
            yield from keys_of(item, prefix + key + ".") if isinstance(item, dict) else [prefix + key]


def settings(opts):
    with open(opts.settings, encoding="utf-8") as f:
        shipped = set(keys_of(json.load(f)))
    with open(os.path.join(opts.docs, "settings.md"), encoding="utf-8") as f:
        documented = set(re.findall(r"^\| `([\w.]+)` \|", f.read(), re.M))
    faults = [f"docs: settings key {k} is in assets/settings.json but not in docs/settings.md"
              for k in sorted(shipped - documented)]
    faults += [f"docs: docs/settings.md documents {k}, which assets/settings.json does not have"
               for k in sorted(documented - shipped)]
    print("\n".join(faults) if faults else f"docs: all {len(shipped)} settings keys documented")
    return 1 if faults else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=["components", "settings"])
    parser.add_argument("--docs", required=True)
    parser.add_argument("--generator")
    parser.add_argument("--settings")
    opts = parser.parse_args()
    return components(opts) if opts.check == "components" else settings(opts)


if __name__ == "__main__":
    sys.exit(main())
