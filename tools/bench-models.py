#!/usr/bin/env python3
"""Measures byte kernels compiled in the dialect and in C's integer model (-std=c99):
the program words of each kernel's function and the cycles of its call in gpsim on a
p18f452, side by side, each kernel's result checked against its known value in both
models. Writes the table as Markdown and fails when a kernel costs more in C's model
(beyond what C's int arithmetic needs, ALLOWANCE):

    tools/bench-models.py                   # the table on stdout, from build/
    tools/bench-models.py --build build-x

The kernels are written as byte code for the other PIC18 compilers is: unsigned char
counters, masks and states, whose C promotions the narrowing computes on bytes."""

import argparse
import importlib.util
import os
import re
import shutil
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEVICE = "p18f452"

# The compile, link and measuring steps are those of the C library's cost table.
_found = importlib.util.spec_from_file_location("libc_costs", os.path.join(ROOT, "tools", "libc-costs.py"))
costs = importlib.util.module_from_spec(_found)
_found.loader.exec_module(costs)

# name, what it does, the kernel (a function named kernel and its data), the call that
# leaves its result in `result`, and that result.
KERNELS = [
    ("crc8", "bit-wise CRC-8 (polynomial 0x07) of 32 bytes", r"""
unsigned char data[32];
unsigned char kernel(const unsigned char *p, unsigned char n) {
  unsigned char crc = 0, bit;
  while (n--) {
    crc ^= *p++;
    for (bit = 0; bit < 8; bit++)
      if (crc & 0x80) crc = (crc << 1) ^ 0x07;
      else crc <<= 1;
  }
  return crc;
}
void setup(void) { unsigned char i; for (i = 0; i < 32; i++) data[i] = i * 7 + 1; }
""", "result = kernel(data, 32)", None),
    ("sieve", "primes below 128, a byte of flags each", r"""
unsigned char flags[128];
unsigned char kernel(void) {
  unsigned char i, j, count = 0;
  for (i = 0; i < 128; i++) flags[i] = 1;
  for (i = 2; i < 128; i++)
    if (flags[i]) {
      count++;
      for (j = i + i; j < 128; j += i) flags[j] = 0;
    }
  return count;
}
void setup(void) {}
""", "result = kernel()", 31),
    ("bubble", "bubble sort of 24 bytes", r"""
unsigned char items[24];
void kernel(unsigned char *a, unsigned char n) {
  unsigned char i, j, t;
  for (i = n - 1; i > 0; i--)
    for (j = 0; j < i; j++)
      if (a[j] > a[j + 1]) {
        t = a[j];
        a[j] = a[j + 1];
        a[j + 1] = t;
      }
}
void setup(void) { unsigned char i; for (i = 0; i < 24; i++) items[i] = (i * 37) ^ 0x5A; }
""", "kernel(items, 24); result = items[0] ^ items[23] ^ items[11]", None),
    ("machine", "switch-driven state machine counting words and numbers", r"""
const unsigned char text[] = "ab 12 c3 45 xyz 6 7q 890 ok ";
unsigned char words, numbers;
void kernel(const unsigned char *s) {
  unsigned char state = 0, c;
  while ((c = *s++) != 0) {
    switch (state) {
      case 0:
        if (c >= '0' && c <= '9') { state = 2; numbers++; }
        else if (c != ' ') { state = 1; words++; }
        break;
      case 1:
        if (c == ' ') state = 0;
        break;
      case 2:
        if (c == ' ') state = 0;
        else if (c < '0' || c > '9') state = 1;
        break;
    }
  }
}
void setup(void) {}
""", "kernel(text); result = words * 16 + numbers", 4 * 16 + 5),
]


# What C's model may cost more than the dialect, in words and cycles, where its rules
# compute more: the bubble sort's index j + 1 is an int (256 for a j of 255), whose sum
# with the base takes a carry into the high byte, where the dialect adds a byte that
# wraps in one addlw; the three elements a[j + 1] of the text cost a word or two more each,
# and the comparison's one a cycle more each of its 24 * 23 / 2 passes.
ALLOWANCE = {"bubble": (3 * 2, 24 * 23 // 2)}


def crc8(data):
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = ((crc << 1) ^ 0x07) & 0xFF if crc & 0x80 else (crc << 1) & 0xFF
    return crc


def expected(name, value):
    if name == "crc8":
        return crc8([(i * 7 + 1) & 0xFF for i in range(32)])
    if name == "bubble":
        items = sorted(((i * 37) ^ 0x5A) & 0xFF for i in range(24))
        return items[0] ^ items[23] ^ items[11]
    return value


def measure(vorn, sim, dir, text, call, options):
    """Words of kernel, cycles of the call, and the result, of one compile."""
    source = text + "unsigned char result;\nvoid main(void) {\n  setup();\n" \
        "  __asm__(\"bench_start\");\n  %s;\n  __asm__(\"bench_end\");\n}\n" % call
    with open(os.path.join(dir, "prog.c"), "w") as f:
        f.write(source)
    costs.run([vorn, "-p", DEVICE] + options + ["prog.c"], dir)
    costs.run([vorn, "-p", DEVICE, "-o", "prog.asm", "prog.slb"], dir)
    costs.run([vorn, "-a", "-p", DEVICE, "prog.asm"], dir)
    words = costs.words_of(costs.code_labels(dir), "kernel")
    cycles = costs.cycles_at(sim, dir, "bench_end") - costs.cycles_at(sim, dir, "bench_start")
    os.mkdir(os.path.join(dir, "result"))
    out = costs.run([sim, os.path.join(dir, "prog.cod"), "--show", "C18_result", "--work",
                     os.path.join(dir, "result")], dir)
    result = int(re.search(r"C18_result = \S+ \((\d+)\)", out).group(1))
    return words, cycles, result


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    args = parser.parse_args()
    if not shutil.which("gpasm") or not shutil.which("gpsim"):
        print("bench-models: needs gpasm and gpsim", file=sys.stderr)
        sys.exit(77)
    vorn = os.path.join(os.path.abspath(args.build), "bin", "vorn")
    sim = os.path.join(os.path.abspath(args.build), "bin", "vorn-sim")
    lines = ["| kernel | what it does | words, dialect | words, -std=c99 | cycles, dialect | cycles, -std=c99 |",
             "|---|---|---|---|---|---|"]
    failures = []
    for name, work, text, call, value in KERNELS:
        measured = []
        for options in ([], ["-std=c99"]):
            with tempfile.TemporaryDirectory(prefix="bench-models-") as dir:
                measured.append(measure(vorn, sim, dir, text, call, options))
        (dw, dc, dr), (cw, cc, cr) = measured
        want = expected(name, value)
        if dr != want or cr != want:
            failures.append("%s: result %d (dialect), %d (-std=c99), not %d" % (name, dr, cr, want))
        words, cycles = ALLOWANCE.get(name, (0, 0))
        if cw > dw + words or cc > dc + cycles:
            failures.append("%s costs more in C's model" % name)
        lines.append("| %s | %s | %d | %d | %d | %d |" % (name, work, dw, cw, dc, cc))
    print("\n".join(lines))
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
