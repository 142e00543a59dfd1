#!/usr/bin/env python3
"""Links the same compiled programs with two builds of vorn and compares the linked
assembly byte for byte: a change to the linker that must keep its output (the order of
the modules taken included) shows here where it does not.

    tools/compare-links.py --before /path/to/other/build     # against build/

Each of tests/programs/*.c and examples/*.c is compiled once, with the build under test,
in the dialect and in C's integer model (where it compiles there), and each libraries'
set is linked by both builds; so are the generated programs of tools/bench-compile.py
(a call tree and a chain of calls) and every function of the C library called at once."""

import argparse
import glob
import importlib.util
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEVICE = "p18f452"


def load(name, file):
    found = importlib.util.spec_from_file_location(name, os.path.join(ROOT, "tools", file))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def sources():
    """(name, C text) of every program compared."""
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "programs", "*.c")) +
                       glob.glob(os.path.join(ROOT, "examples", "*.c"))):
        with open(path) as f:
            yield os.path.relpath(path, ROOT), f.read()
    bench = load("bench_compile", "bench-compile.py")
    for shape in ("tree", "chain"):
        yield "bench-compile %s of 300" % shape, bench.program(300, shape)
    libc = load("libc_costs", "libc-costs.py")
    calls = "\n".join("  %s;" % call for _, _, _, rows in libc.CASES for _, call, _ in rows)
    yield "libc-costs' calls", libc.PRELUDE + "void main(void) {\n" + calls + "\n}\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--before", required=True, help="the build whose linker gives the expected output")
    args = parser.parse_args()
    vorn = os.path.join(os.path.abspath(args.build), "bin", "vorn")
    before = os.path.join(os.path.abspath(args.before), "bin", "vorn")
    compared, differ = 0, []
    for name, text in sources():
        for options in ([], ["-std=c99"]):
            with tempfile.TemporaryDirectory(prefix="compare-links-") as dir:
                with open(os.path.join(dir, "prog.c"), "w") as f:
                    f.write(text)
                include = ["-I", os.path.join(ROOT, "tests", "programs")]
                if subprocess.run([vorn, "-p", DEVICE] + include + options + ["prog.c"], cwd=dir,
                                  capture_output=True).returncode != 0:
                    continue
                linked = []
                for linker, out in ((before, "before.asm"), (vorn, "now.asm")):
                    subprocess.run([linker, "-p", DEVICE, "-o", out, "prog.slb"], cwd=dir, capture_output=True)
                    with open(os.path.join(dir, out), "rb") as f:
                        linked.append(f.read())
                compared += 1
                if linked[0] != linked[1]:
                    differ.append("%s %s" % (name, " ".join(options)))
    print("%d links compared, %d differ" % (compared, len(differ)))
    for name in differ:
        print("  " + name)
    sys.exit(1 if differ or compared == 0 else 0)


if __name__ == "__main__":
    main()
