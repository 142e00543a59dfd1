#!/usr/bin/env python3
"""Runs vorn on large and deeply nested inputs and says what each run did and cost.

    tools/large-inputs.py                    # the table: every input at 1/4, 1/2 and full size
    tools/large-inputs.py --check            # full size once each; fails unless every run
                                             # ends as expected within its time bound
    tools/large-inputs.py --vorn PATH ...    # another vorn than build/bin/vorn

Every input either compiles (or links) with status 0, or ends with status 1 and one
clear message for what is too large or too deep; none may crash, hang or take more than
linear time. The table's last column divides the time by the size, so linear growth
shows as a flat column (docs/performance.md keeps the latest figures)."""

import argparse
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def functions(lines):
    """A file of at least `lines` lines: small functions of eight statements each."""
    out = ["unsigned char g;"]
    n = 0
    while len(out) < lines:
        out.append("void f%d(void) {" % n)
        out.extend("  g = g + %d;" % (k + 1) for k in range(8))
        out.append("}")
        n += 1
    return "\n".join(out) + "\n"


def string_pointer(size):
    return 'const char *p;\nvoid main(void) { p = "' + "ab" * (size // 2) + '"; }\n'


def string_array(size):
    return 'const char s[] = "' + "ab" * (size // 2) + '";\nchar c;\nvoid main(void) { c = s[3]; }\n'


def nested_blocks(depth):
    return "char x;\nvoid f(void) {\n" + "{\n" * depth + "x = 1;\n" + "}\n" * depth + "}\n"


def nested_statements(depth):
    return "char x;\nvoid f(void) {\n" + "if (x) while (x)\n" * (depth // 2) + "x = 1;\n}\n"


def flat_statements(count):
    body = "".join("  g = g + %d; if (g > h) h = g;\n" % (k % 200 + 1) for k in range(count))
    return "unsigned char g, h;\nvoid main(void) {\n" + body + "}\n"


def nested_parentheses(depth):
    return "char x;\nvoid f(void) { x = " + "(" * depth + "x" + ")" * depth + "; }\n"


def operator_chain(terms):
    return "char x;\nvoid f(void) { x = " + " + ".join(["x"] * terms) + "; }\n"


def call_tree(functions_count):
    """A library of functions calling each other as a binary tree (every module taken)."""
    out = ["unsigned char g;"]
    for k in range(functions_count - 1, -1, -1):
        out.append("void f%d(void) {" % k)
        out.extend("  g = g + %d;" % (j + 1) for j in range(6))
        out.extend("  f%d();" % c for c in (2 * k + 1, 2 * k + 2) if c < functions_count)
        out.append("}")
    return "\n".join(out) + "\n"


# name, full size, unit, generator, job, expected status, expected first message
INPUTS = [
    ("lines",       100000,   "lines",      functions,          "compile", 0, None),
    ("string",      1 << 20,  "bytes",      string_pointer,     "compile", 0, None),
    ("string-data", 1 << 20,  "bytes",      string_array,       "compile", 1, "Initialized object too large."),
    ("blocks",      10000,    "levels",     nested_blocks,      "compile", 1, "Statement nested too deeply."),
    ("statements",  10000,    "levels",     nested_statements,  "compile", 1, "Statement nested too deeply."),
    ("flat",        40000,    "statements", flat_statements,    "compile", 0, None),
    ("parentheses", 10000,    "levels",     nested_parentheses, "compile", 1, "Expression nested too deeply."),
    ("chain",       100000,   "terms",      operator_chain,     "compile", 1, "Expression nested too deeply."),
    ("slb",         13000,    "functions",  call_tree,          "link",    0, None),
]

TIME_BOUND = 120.0  # seconds, for the sanitizer build on a small machine


def run(argv, cwd):
    """(seconds, peak MiB of vorn, status, stderr)."""
    with tempfile.TemporaryFile() as err:
        start = time.monotonic()
        child = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=err)
        _, status, usage = os.wait4(child.pid, 0)
        seconds = time.monotonic() - start
        err.seek(0)
        return (seconds, usage.ru_maxrss / 1024.0, os.waitstatus_to_exitcode(status),
                err.read().decode("latin-1"))


def attempt(vorn, entry, size, work):
    """Runs one input at one size; returns (seconds, peak MiB, status, first message, MB)."""
    name, _, _, generate, job, _, _ = entry
    source = os.path.join(work, name + ".c")
    with open(source, "w") as f:
        f.write(generate(size))
    megabytes = os.path.getsize(source) / 1e6
    compiled = run([vorn, "-p", "p18f452", source], work)
    if job == "link" and compiled[2] == 0:
        library = os.path.join(work, name + ".slb")
        megabytes = os.path.getsize(library) / 1e6
        with open(os.path.join(work, "main.c"), "w") as f:
            f.write("void f0(void);\nvoid main(void) { f0(); }\n")
        run([vorn, "-p", "p18f452", "main.c"], work)
        compiled = run([vorn, "-p", "p18f452", "-o", name + ".asm", "main.slb", library], work)
    seconds, peak, status, err = compiled
    first = err.splitlines()[0].split(": error: ")[-1] if err else ""
    return seconds, peak, status, first, megabytes


def main():
    options = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    options.add_argument("--check", action="store_true")
    options.add_argument("--vorn", default=os.path.join(ROOT, "build", "bin", "vorn"))
    args = options.parse_args()
    args.vorn = os.path.abspath(args.vorn)
    passed = failed = 0
    with tempfile.TemporaryDirectory(prefix="vorn-large-") as work:
        if not args.check:
            print("| input | size | MB | job | status | first message | seconds | s per MB | peak MiB |")
            print("|---|---|---|---|---|---|---|---|---|")
        for entry in INPUTS:
            name, full, unit, _, job, status, message = entry
            for size in ([full] if args.check else [full // 4, full // 2, full]):
                seconds, peak, got, first, mb = attempt(args.vorn, entry, size, work)
                if args.check:
                    problems = []
                    if got != status:
                        problems.append("status %d, not %d" % (got, status))
                    if message is not None and first != message:
                        problems.append("first message %r, not %r" % (first, message))
                    if seconds > TIME_BOUND:
                        problems.append("%.1f s, beyond %.0f s" % (seconds, TIME_BOUND))
                    verdict = "FAIL: " + "; ".join(problems) if problems else "ok"
                    print("%-12s %8d %-10s %6.2f s  %s" % (name, size, unit, seconds, verdict))
                    passed, failed = (passed + 1, failed) if not problems else (passed, failed + 1)
                else:
                    print("| %s | %d %s | %.2f | %s | %d | %s | %.2f | %.3f | %.1f |" %
                          (name, size, unit, mb, job, got, first or "-", seconds, seconds / mb, peak))
    if args.check:
        print("%d passed, %d failed" % (passed, failed))
        return 1 if failed else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
