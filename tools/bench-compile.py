#!/usr/bin/env python3
"""Measures vorn on generated C files of many functions: the time of the compile, link
and assemble runs per thousand source lines and the peak memory of each run.

    tools/bench-compile.py                  # 1,000 and 10,000 functions
    tools/bench-compile.py 500 2000 8000    # other sizes

Each function adds its own constant to a global and calls two others: the functions
form a binary call tree under main (depth log2 of their number), so the linker takes
every module and the assembler sees every function. (A chain of calls as deep as the
program is long makes the link grow with the square of the depth: each pass of the
linker over the libraries takes one more level of calls.) The figures go to
standard output as a Markdown table (docs/performance.md keeps the latest)."""

import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
VORN = os.path.join(ROOT, "build", "bin", "vorn")
DEVICE = "p18f8722"  # the largest program memory gpasm's devices offer here


def program(functions):
    lines = ["unsigned long total;"]
    for k in range(functions - 1, -1, -1):
        lines.append("void f%d(void) {" % k)
        lines.append("    total = total + %d;" % (k % 200 + 1))
        for child in (2 * k + 1, 2 * k + 2):
            if child < functions:
                lines.append("    f%d();" % child)
        lines.append("}")
    lines.append("void main(void) { f0(); }")
    return "\n".join(lines) + "\n"


def measured(argv, cwd):
    """Runs argv; returns (seconds, peak resident memory in MiB, exit status)."""
    start = time.monotonic()
    child = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    return time.monotonic() - start, usage.ru_maxrss / 1024.0, os.waitstatus_to_exitcode(status)


def main():
    sizes = [int(a) for a in sys.argv[1:]] or [1000, 10000]
    print("| functions | lines | step | seconds | s per 1000 lines | peak MiB | status |")
    print("|---|---|---|---|---|---|---|")
    for functions in sizes:
        with tempfile.TemporaryDirectory() as work:
            text = program(functions)
            with open(os.path.join(work, "big.c"), "w") as f:
                f.write(text)
            lines = text.count("\n")
            steps = [
                ("compile", [VORN, "-p", DEVICE, "big.c"]),
                ("link", [VORN, "-p", DEVICE, "-o", "big.asm", "big.slb"]),
                ("assemble", [VORN, "-a", "-p", DEVICE, "big.asm"]),
            ]
            for name, argv in steps:
                seconds, peak, status = measured(argv, work)
                print("| %d | %d | %s | %.2f | %.3f | %.1f | %d |" %
                      (functions, lines, name, seconds, 1000.0 * seconds / lines, peak, status))
                sys.stdout.flush()


if __name__ == "__main__":
    main()
