#!/usr/bin/env python3
"""Measures every function of the C library (lib/libc.slb) as a program pays for it: the
program words of its own module, the modules it brings along, and the cycles of a call
in gpsim on a p18f452, for two sizes of its work, from which follow the cycles of a
call and of each byte (or digit) more. Writes the table as Markdown:

    tools/libc-costs.py                     # docs/libc-costs.md, from build/
    tools/libc-costs.py --build build-x --out -

Each measured call is one statement of a C program between two assembly labels; the
cycles are those between the labels (the arguments' loading and the call included),
read by running the program in gpsim up to each label."""

import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEVICE = "p18f452"

# The data every measured program has: blocks to work on and texts of a given length.
PRELUDE = r"""
#include <ctype.h>
#include <stdlib.h>
#include <string.h>
unsigned char block[600];
char text[300];
char other[300];
char buffer[40];
char *end;
void fill(char *s, unsigned long n, char c) { memset(s, c, n); s[n] = 0; }
"""

# name, what the work is, the unit of the work, and (setup, call) for two sizes of it;
# a row with one size measures a call of fixed cost.
def per_size(name, work, unit, setup, call, sizes):
    return (name, work, unit, [(setup.format(n=n), call.format(n=n), n) for n in sizes])


BYTES = (16, 272)  # a block shorter than 256 bytes and one beyond: both loops counted
CASES = [
    per_size("memset", "n bytes", "byte", "", "memset(block, 0x55, {n}UL)", BYTES),
    per_size("memcpy", "n bytes", "byte", "", "memcpy(block, block + 300, {n}UL)", BYTES),
    per_size("memmove", "n bytes, to a lower address", "byte", "", "memmove(block, block + 1, {n}UL)", BYTES),
    per_size("memmove", "n bytes, to a higher address", "byte", "", "memmove(block + 1, block, {n}UL)", BYTES),
    per_size("memcmp", "n equal bytes", "byte", "memset(block, 0, 600UL)", "memcmp(block, block + 300, {n}UL)", BYTES),
    per_size("memchr", "n bytes, not found", "byte", "memset(block, 0, 600UL)", "memchr(block, 1, {n}UL)", BYTES),
    per_size("strlen", "a string of n bytes", "byte", "fill(text, {n}UL, 'a')", "strlen(text)", BYTES),
    per_size("strcpy", "n bytes", "byte", "fill(text, {n}UL, 'a')", "strcpy(other, text)", BYTES),
    per_size("strncpy", "n bytes of n", "byte", "fill(text, {n}UL, 'a')", "strncpy(other, text, {n}UL)", BYTES),
    per_size("strncpy", "n zeros (an empty source)", "byte", "", "strncpy(other, \"\", {n}UL)", BYTES),
    per_size("strcat", "n bytes onto an empty string", "byte", "fill(text, {n}UL, 'a'); other[0] = 0",
             "strcat(other, text)", BYTES),
    per_size("strcat", "nothing onto n bytes", "byte", "fill(text, {n}UL, 'a')", "strcat(text, \"\")", BYTES),
    per_size("strncat", "n bytes of n onto an empty string", "byte", "fill(text, {n}UL, 'a'); other[0] = 0",
             "strncat(other, text, {n}UL)", BYTES),
    per_size("strcmp", "equal strings of n bytes", "byte", "fill(text, {n}UL, 'a'); fill(other, {n}UL, 'a')",
             "strcmp(text, other)", BYTES),
    per_size("strncmp", "equal strings of n bytes, count n", "byte",
             "fill(text, {n}UL, 'a'); fill(other, {n}UL, 'a')", "strncmp(text, other, {n}UL)", BYTES),
    per_size("strchr", "n bytes, not found", "byte", "fill(text, {n}UL, 'a')", "strchr(text, 'z')", BYTES),
    per_size("strrchr", "n bytes", "byte", "fill(text, {n}UL, 'a')", "strrchr(text, 'a')", BYTES),
    per_size("strstr", "\"ab\" in n bytes of a, not found", "byte", "fill(text, {n}UL, 'a')",
             "strstr(text, \"ab\")", BYTES),
]
for name in ("isalnum", "isalpha", "isblank", "iscntrl", "isdigit", "isgraph", "islower", "isprint",
             "ispunct", "isspace", "isupper", "isxdigit", "tolower", "toupper"):
    # the slowest of a letter of each case, a digit, a space, a sign and a byte above 127
    CASES.append((name, "one character, the slowest of a, Z, 5, space, ! and 0xe9", "",
                  [("", "%s('%s')" % (name, c), 0) for c in ("a", "Z", "5", " ", "!", "\\xe9")]))
DIGITS = [
    ("strtol", "n decimal digits", "strtol(\"%s\", &end, 10)", ("7", "12345")),
    ("strtoul", "n decimal digits", "strtoul(\"%s\", &end, 10)", ("7", "65535")),
    ("strtoll", "n decimal digits", "strtoll(\"%s\", &end, 10)", ("7", "123456789")),
    ("strtoull", "n decimal digits", "strtoull(\"%s\", &end, 10)", ("7", "4294967295")),
    ("atoi", "n decimal digits", "atoi(\"%s\")", ("7", "123")),
    ("atol", "n decimal digits", "atol(\"%s\")", ("7", "12345")),
    ("atoll", "n decimal digits", "atoll(\"%s\")", ("7", "123456789")),
    ("utoa", "n decimal digits", "utoa(%sU, buffer, 10)", ("7", "255")),
    ("itoa", "n decimal digits, negative", "itoa(-%s, buffer, 10)", ("7", "128")),
    ("ultoa", "n decimal digits", "ultoa(%sUL, buffer, 10)", ("7", "65535")),
    ("ltoa", "n decimal digits, negative", "ltoa(-%sL, buffer, 10)", ("7", "32767")),
    ("ulltoa", "n decimal digits", "ulltoa(%sULL, buffer, 10)", ("7", "4294967295")),
    ("lltoa", "n decimal digits, negative", "lltoa(-%sLL, buffer, 10)", ("7", "2147483647")),
]
for name, work, call, texts in DIGITS:
    CASES.append((name, work, "digit", [("", call % t, len(t)) for t in texts]))
CASES += [
    ("abs", "a negative int", "", [("", "abs(-100)", 0)]),
    ("labs", "a negative long", "", [("", "labs(-10000L)", 0)]),
    ("llabs", "a negative long long", "", [("", "llabs(-100000LL)", 0)]),
    ("div", "100 / 7", "", [("", "div(100, 7)", 0)]),
    ("ldiv", "30000 / 7", "", [("", "ldiv(30000L, 7L)", 0)]),
    ("lldiv", "2000000000 / 7", "", [("", "lldiv(2000000000LL, 7LL)", 0)]),
    ("rand", "one number", "", [("", "rand()", 0)]),
    ("srand", "", "", [("", "srand(5)", 0)]),
]


def run(argv, cwd):
    done = subprocess.run(argv, cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("%s failed:\n%s%s" % (" ".join(argv), done.stdout, done.stderr))
    return done.stdout


def build_program(vorn, dir, rows):
    """Compiles, links and assembles a program measuring each (setup, call) of rows."""
    body = []
    for k, (setup, call, _) in enumerate(rows):
        body.append("  %s;\n  __asm__(\"bench_%d_start\");\n  %s;\n  __asm__(\"bench_%d_end\");" % (
            setup or "buffer[0] = 0", k, call, k))
    source = PRELUDE + "void main(void) {\n" + "\n".join(body) + "\n}\n"
    with open(os.path.join(dir, "prog.c"), "w") as f:
        f.write(source)
    run([vorn, "-p", DEVICE, "prog.c"], dir)
    run([vorn, "-p", DEVICE, "-o", "prog.asm", "prog.slb"], dir)
    run([vorn, "-a", "-p", DEVICE, "prog.asm"], dir)


def cycles_at(sim, dir, label):
    """The cycles from reset to label; each run has a folder of its own for gpsim's files."""
    work = os.path.join(dir, label)
    os.mkdir(work)
    out = run([sim, os.path.join(dir, "prog.cod"), "--until", label, "--cycles", "50000000", "--work", work], dir)
    return int(re.search(r"after (\d+) cycles", out).group(1))


def code_labels(dir):
    """The code labels of the linked program and their byte addresses."""
    labels = set()
    with open(os.path.join(dir, "prog.asm")) as f:
        for line in f:
            m = re.match(r"([A-Za-z_#][\w#.]*)\s*$", line)
            if m:
                labels.add(m.group(1))
    addresses = {}
    with open(os.path.join(dir, "prog.lst"), errors="replace") as f:
        for line in f:
            m = re.match(r"(\S+)\s+([0-9A-F]{8})\s*$", line)
            if m and m.group(1) in labels:
                addresses[m.group(1)] = int(m.group(2), 16)
    return addresses


def words_of(addresses, name):
    """The words from a function's label to the next label of another module."""
    start = addresses["C18_" + name]
    own = "L18_" + name + "_"
    later = [a for label, a in addresses.items()
             if a > start and label != "C18_" + name and not label.startswith(own)]
    return (min(later) - start) // 2


def library_modules(library):
    """Each module of the library: its references."""
    modules = {}
    name = None
    with open(library) as f:
        for line in f:
            if line.startswith(";<+"):
                name = re.split(r"[|>]", line[3:].rstrip("\n"))[0]
                modules[name] = []
            elif line.startswith(";<?") and name:
                modules[name].append(line[3:].split(">")[0])
            elif line.startswith(";<->"):
                name = None
    return modules


def brought_along(modules, name):
    """The library's modules and the runtime routines a function needs, besides itself."""
    seen, todo, found = set(), ["C18_" + name], []
    while todo:
        symbol = todo.pop()
        if symbol in seen:
            continue
        seen.add(symbol)
        if symbol != "C18_" + name:
            found.append(symbol)
        todo.extend(modules.get(symbol, []))
    return sorted(found, key=lambda s: (not s.startswith("C18_"), s))


def shown(symbol):
    return symbol[4:] if symbol.startswith("C18_") else symbol


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "libc-costs.md"))
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    vorn = os.path.join(args.build, "bin", "vorn")
    sim = os.path.join(args.build, "bin", "vorn-sim")
    modules = library_modules(os.path.join(args.build, "lib", "libc.slb"))

    rows = [row for _, _, _, measured in CASES for row in measured]
    with tempfile.TemporaryDirectory(prefix="libc-costs-") as dir:
        build_program(vorn, dir, rows)
        addresses = code_labels(dir)
        labels = ["bench_%d_%s" % (k, end) for k in range(len(rows)) for end in ("start", "end")]
        with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
            at = list(pool.map(lambda label: cycles_at(sim, dir, label), labels))
        spent = [at[2 * k + 1] - at[2 * k] for k in range(len(rows))]

    lines = [
        "# What each function of the C library costs",
        "",
        "Program words of the function's own module, and together with the modules of the",
        "library it brings along; the runtime routines of `rtl.slb` it calls (a program shares",
        "them with everything else that calls them); and the cycles of a call in gpsim on a",
        "%s, the loading of its arguments included: as a fixed part and a part per byte" % DEVICE,
        "(measured on 16 and 272 bytes), or for numbers of the digits shown (a division takes",
        "less time for a smaller value, so these costs do not grow evenly with the digits).",
        "Regenerate with `tools/libc-costs.py`; [libc.md](libc.md) describes the library.",
        "",
        "| Function | Words | With the library's modules it needs | Runtime routines | Work | Cycles |",
        "|---|---:|---|---|---|---|",
    ]
    at = 0
    written = set()
    for name, work, unit, measured in CASES:
        costs = spent[at:at + len(measured)]
        at += len(measured)
        if unit == "byte":
            (_, _, n1), (_, _, n2) = measured
            per = (costs[1] - costs[0]) / (n2 - n1)
            fixed = costs[0] - per * n1
            cycles = "%d + %s per byte" % (round(fixed), ("%.1f" % per).rstrip("0").rstrip("."))
        elif unit == "digit":
            # a division's cost depends on the value, not only on its digits
            cycles = "; ".join("%d digit%s: %d" % (n, "" if n == 1 else "s", c)
                               for (_, _, n), c in zip(measured, costs))
        elif len(costs) > 1:
            cycles = "%d ... %d" % (min(costs), max(costs))
        else:
            cycles = "%d" % costs[0]
        first = name not in written
        written.add(name)
        words = together = routines = ""
        if first:
            along = brought_along(modules, name)
            functions = [s for s in along if s.startswith("C18_") and s in addresses]
            words = str(words_of(addresses, name))
            together = str(words_of(addresses, name) + sum(words_of(addresses, shown(s)) for s in functions))
            if functions:
                together += " (%s)" % ", ".join(shown(s) for s in functions)
            routines = ", ".join(s for s in along if not s.startswith("C18_"))
        lines.append("| %s | %s | %s | %s | %s | %s |" % (
            "`%s`" % name if first else "", words, together, routines, work, cycles))
    text = "\n".join(lines) + "\n"
    if args.out == "-":
        sys.stdout.write(text)
    else:
        with open(args.out, "w") as f:
            f.write(text)
        print("wrote " + os.path.relpath(args.out))


if __name__ == "__main__":
    main()
