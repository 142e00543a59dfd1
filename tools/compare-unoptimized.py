#!/usr/bin/env python3
"""Compiles the same programs with VORN_NO_OPTIMIZE=1 by two builds of vorn and compares
the libraries byte for byte: with every optimisation off the compiler writes the literal
translation, which work on the optimiser must leave exactly as it was.

    tools/compare-unoptimized.py --before /path/to/other/build     # against build/

The programs are those of tools/compare-links.py (tests/programs/*.c, examples/*.c, the
generated call tree and chain, the C library's calls), in the dialect and in C's integer
model."""

import argparse
import importlib.util
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEVICE = "p18f452"

_found = importlib.util.spec_from_file_location("compare_links", os.path.join(ROOT, "tools", "compare-links.py"))
links = importlib.util.module_from_spec(_found)
_found.loader.exec_module(links)


def compiled(vorn, dir, options):
    """The library vorn writes for prog.c in dir, or None when it does not compile."""
    env = dict(os.environ, VORN_NO_OPTIMIZE="1")
    include = ["-I", os.path.join(ROOT, "tests", "programs")]
    done = subprocess.run([vorn, "-p", DEVICE] + include + options + ["-o", "out.slb", "prog.c"], cwd=dir,
                          env=env, capture_output=True)
    if done.returncode != 0:
        return None
    with open(os.path.join(dir, "out.slb"), "rb") as f:
        return f.read()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--before", required=True, help="the build whose translation is expected")
    args = parser.parse_args()
    vorn = os.path.join(os.path.abspath(args.build), "bin", "vorn")
    before = os.path.join(os.path.abspath(args.before), "bin", "vorn")
    compared, differ = 0, []
    for name, text in links.sources():
        for options in ([], ["-std=c99"]):
            with tempfile.TemporaryDirectory(prefix="compare-unoptimized-") as dir:
                with open(os.path.join(dir, "prog.c"), "w") as f:
                    f.write(text)
                now, then = compiled(vorn, dir, options), compiled(before, dir, options)
                if now is None and then is None:
                    continue
                compared += 1
                if now != then:
                    differ.append("%s %s" % (name, " ".join(options)))
    print("%d compiles compared, %d differ" % (compared, len(differ)))
    for name in differ:
        print("  " + name)
    sys.exit(1 if differ else 0)


if __name__ == "__main__":
    main()
