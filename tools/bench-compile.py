#!/usr/bin/env python3
"""Measures vorn on generated C files of many functions: the time of the compile, link
and assemble runs per thousand source lines and the peak memory of each run.

    tools/bench-compile.py                  # 1,000 and 10,000 functions
    tools/bench-compile.py 500 2000 8000    # other sizes
    tools/bench-compile.py --chain 1000 2000 4000
    tools/bench-compile.py --chain --link-only 4000

Each function adds its own constant to a global and calls two others: the functions
form a binary call tree under main (depth log2 of their number), so the linker takes
every module and the assembler sees every function. With --chain each function calls
the one defined before it, and main the last: a chain of calls as deep as the program
is long, which the linker takes one level of calls per pass over the libraries (the
measure of its passes' cost); --link-only leaves out the assemble run. The figures go
to standard output as a Markdown table (docs/performance.md keeps the latest)."""

import argparse
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
VORN = os.path.join(ROOT, "build", "bin", "vorn")
DEVICE = "p18f8722"  # the largest program memory gpasm's devices offer here


def program(functions, shape="tree"):
    """A C file of functions f0 ... under main: a binary call tree, or a chain."""
    lines = ["unsigned long total;"]
    order = range(functions - 1, -1, -1) if shape == "tree" else range(functions)
    for k in order:
        lines.append("void f%d(void) {" % k)
        lines.append("    total = total + %d;" % (k % 200 + 1))
        children = (2 * k + 1, 2 * k + 2) if shape == "tree" else (k - 1,)
        for child in children:
            if 0 <= child < functions:
                lines.append("    f%d();" % child)
        lines.append("}")
    lines.append("void main(void) { f%d(); }" % (0 if shape == "tree" else functions - 1))
    return "\n".join(lines) + "\n"


def measured(argv, cwd):
    """Runs argv; returns (seconds, peak resident memory in MiB, exit status)."""
    start = time.monotonic()
    child = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    return time.monotonic() - start, usage.ru_maxrss / 1024.0, os.waitstatus_to_exitcode(status)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("sizes", nargs="*", type=int, default=[1000, 10000])
    parser.add_argument("--chain", action="store_true", help="each function calls the one before it")
    parser.add_argument("--link-only", action="store_true", help="compile and link, no assemble run")
    parser.add_argument("--vorn", default=VORN)
    args = parser.parse_args()
    print("| functions | lines | step | seconds | s per 1000 lines | peak MiB | status |")
    print("|---|---|---|---|---|---|---|")
    for functions in args.sizes:
        with tempfile.TemporaryDirectory() as work:
            text = program(functions, "chain" if args.chain else "tree")
            with open(os.path.join(work, "big.c"), "w") as f:
                f.write(text)
            lines = text.count("\n")
            steps = [
                ("compile", [args.vorn, "-p", DEVICE, "big.c"]),
                ("link", [args.vorn, "-p", DEVICE, "-o", "big.asm", "big.slb"]),
                ("assemble", [args.vorn, "-a", "-p", DEVICE, "big.asm"]),
            ]
            if args.link_only:
                steps.pop()
            for name, argv in steps:
                seconds, peak, status = measured(argv, work)
                print("| %d | %d | %s | %.2f | %.3f | %.1f | %d |" %
                      (functions, lines, name, seconds, 1000.0 * seconds / lines, peak, status))
                sys.stdout.flush()


if __name__ == "__main__":
    main()
