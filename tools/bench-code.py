#!/usr/bin/env python3
"""Measures the speed and size of the generated code on six kernels written as firmware
is written (a CRC, a sieve, a sort, a state machine, decimal conversion, a dot product),
on a p18f452: the cycles of the kernel's call in gpsim and its program words, the
kernel's function together with every runtime routine it calls (transitively, read from
the calls of the linked program), since code written inline replaces runtime calls and
the total is what the kernel costs in program memory. Each kernel's result is checked
against the value computed here. Writes a Markdown table of the figures now beside
those of the baseline, and the geometric mean of the cycle ratios:

    tools/bench-code.py                     # the dialect, from build/
    tools/bench-code.py --std c99           # the kernels in C's integer model
    tools/bench-code.py --check             # exit 1 on a wrong result, or on a kernel
                                            # slower or larger than its baseline
    tools/bench-code.py --profile           # also the cycles spent in runtime routines,
                                            # and in the kernel's entry and exit
    tools/bench-code.py --write-baseline    # measure both models into the baseline file

The baseline, tools/bench-code-baseline.json, was measured with the compiler of commit
b3892d6, before the work on the speed of the generated code."""

import argparse
import bisect
import collections
import importlib.util
import json
import math
import os
import re
import shutil
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEVICE = "p18f452"
BASELINE = os.path.join(ROOT, "tools", "bench-code-baseline.json")
MODELS = {"dialect": [], "c99": ["-std=c99"]}

# The compile, link and measuring steps are those of the C library's cost table.
_found = importlib.util.spec_from_file_location("libc_costs", os.path.join(ROOT, "tools", "libc-costs.py"))
costs = importlib.util.module_from_spec(_found)
_found.loader.exec_module(costs)

# The types by their widths, the same in both integer models.
TYPES = r"""
#ifdef __VORN_INT16__
typedef unsigned char u8;
typedef unsigned int u16;
typedef int s16;
typedef unsigned long u32;
typedef long s32;
#define U32(v) v##UL
#else
typedef unsigned char u8;
typedef unsigned short u16;
typedef short s16;
typedef unsigned long long u32;
typedef long long s32;
#define U32(v) v##ULL
#endif
"""

TEXT = "ab 12 c3 45, xyz 6 7q 890 ok! -- 42 x9 (17) end."
VALUES = [0, 4294967295, 1234567890, 305419896, 7, 65536]

# name, what it does, the kernel (a function named kernel, its data, setup() filling the
# data), the call measured, and check(), which reads the kernel's work into a u32 after
# the measured call.
KERNELS = [
    ("crc16", "bit-wise CRC-16 (reflected 0xA001, init 0xFFFF) of 32 bytes", r"""
u8 data[32];
u16 crc;
u16 kernel(const u8 *p, u8 n) {
  u16 crc = 0xFFFF;
  u8 bit;
  while (n--) {
    crc ^= *p++;
    for (bit = 0; bit < 8; bit++)
      if (crc & 1) crc = (crc >> 1) ^ 0xA001;
      else crc >>= 1;
  }
  return crc;
}
void setup(void) { u8 i; for (i = 0; i < 32; i++) data[i] = i * 7 + 1; }
u32 check(void) { return crc; }
""", "crc = kernel(data, 32)"),
    ("sieve", "primes below 200, a byte of flags each, counted", r"""
u8 flags[200];
u8 count;
u8 kernel(void) {
  u8 i, j, n = 0;
  for (i = 0; i < 200; i++) flags[i] = 1;
  for (i = 2; i < 200; i++)
    if (flags[i]) {
      n++;
      if (i < 15)
        for (j = i * i; j < 200; j += i) flags[j] = 0;
    }
  return n;
}
void setup(void) {}
u32 check(void) { return count; }
""", "count = kernel()"),
    ("sort", "bubble sort of 32 unsigned bytes", r"""
u8 items[32];
void kernel(u8 *a, u8 n) {
  u8 i, j, t;
  for (i = n - 1; i > 0; i--)
    for (j = 0; j < i; j++)
      if (a[j] > a[j + 1]) {
        t = a[j];
        a[j] = a[j + 1];
        a[j + 1] = t;
      }
}
void setup(void) { u8 i; for (i = 0; i < 32; i++) items[i] = (i * 37) ^ 0x5A; }
u32 check(void) { u16 r = 0; u8 k; for (k = 0; k < 32; k++) r = r * 31 + items[k]; return r; }
""", "kernel(items, 32)"),
    ("machine", "switch-driven tokenizer, 4 states: words, numbers, other", r"""
const u8 text[] = "%s";
u8 words, numbers, others;
void kernel(const u8 *s) {
  u8 state = 0, c;
  while ((c = *s++) != 0) {
    switch (state) {
      case 0:  /* between tokens */
        if (c >= '0' && c <= '9') { state = 2; numbers++; }
        else if (c >= 'a' && c <= 'z') { state = 1; words++; }
        else if (c != ' ') { state = 3; others++; }
        break;
      case 1:  /* in a word */
        if (c == ' ') state = 0;
        else if ((c < 'a' || c > 'z') && (c < '0' || c > '9')) { state = 3; others++; }
        break;
      case 2:  /* in a number */
        if (c == ' ') state = 0;
        else if (c >= 'a' && c <= 'z') state = 1;
        else if (c < '0' || c > '9') { state = 3; others++; }
        break;
      case 3:  /* in a run of other characters */
        if (c == ' ') state = 0;
        else if (c >= '0' && c <= '9') { state = 2; numbers++; }
        else if (c >= 'a' && c <= 'z') { state = 1; words++; }
        break;
    }
  }
}
void setup(void) {}
u32 check(void) { u16 r = words; r = r * 32 + numbers; return r * 32 + others; }
""" % TEXT, "kernel(text)"),
    ("decimal", "32-bit unsigned to 10 ASCII digits by / 10 and %% 10, %d values" % len(VALUES), r"""
u32 values[%d] = {%s};
u8 digits[%d];
void kernel(void) {
  u8 i, k;
  u32 v;
  for (i = 0; i < %d; i++) {
    v = values[i];
    for (k = 10; k != 0;) {
      k--;
      digits[i * 10 + k] = '0' + (u8)(v %% 10);
      v /= 10;
    }
  }
}
void setup(void) {}
u32 check(void) { u16 r = 0; u8 k; for (k = 0; k < %d; k++) r = r * 31 + digits[k]; return r; }
""" % (len(VALUES), ", ".join("U32(%d)" % v for v in VALUES), 10 * len(VALUES),
       len(VALUES), 10 * len(VALUES)), "kernel()"),
    ("dot", "16-bit signed dot product of 16 elements, 32-bit sum", r"""
s16 xs[16], ys[16];
s32 sum;
s32 kernel(const s16 *x, const s16 *y, u8 n) {
  s32 s = 0;
  while (n--) s += (s32)*x++ * *y++;
  return s;
}
void setup(void) { u8 i; for (i = 0; i < 16; i++) { xs[i] = (s16)i * 2011 - 15000; ys[i] = 300 - (s16)i * 977; } }
u32 check(void) { return (u32)sum; }
""", "sum = kernel(xs, ys, 16)"),
]


def hash31(items):
    r = 0
    for item in items:
        r = (r * 31 + item) & 0xFFFF
    return r


def expected(name):
    """Each kernel's result, computed here."""
    if name == "crc16":
        crc = 0xFFFF
        for byte in [(i * 7 + 1) & 0xFF for i in range(32)]:
            crc ^= byte
            for _ in range(8):
                crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
        return crc
    if name == "sieve":
        return sum(1 for n in range(2, 200) if all(n % d for d in range(2, n)))
    if name == "sort":
        return hash31(sorted(((i * 37) ^ 0x5A) & 0xFF for i in range(32)))
    if name == "machine":
        return machine(TEXT)
    if name == "decimal":
        return hash31(ord(c) for v in VALUES for c in "%010d" % v)
    if name == "dot":
        xs = [i * 2011 - 15000 for i in range(16)]
        ys = [300 - i * 977 for i in range(16)]
        return sum(x * y for x, y in zip(xs, ys)) & 0xFFFFFFFF
    raise KeyError(name)


def machine(text):
    """The tokenizer's counts, packed as check() packs them."""
    words = numbers = others = state = 0
    for c in text:
        digit, letter = c.isdigit(), "a" <= c <= "z"
        if c == " ":
            state = 0
        elif digit and state in (0, 3):
            state, numbers = 2, numbers + 1
        elif letter and state in (0, 3):
            state, words = 1, words + 1
        elif letter and state == 2:
            state = 1
        elif not digit and not letter and state != 3:
            state, others = 3, others + 1
    return ((words * 32 + numbers) * 32 + others) & 0xFFFF


def library_modules(paths):
    """Where each module of the libraries starts in the linked program: its first label
    (the one of its name, or an entry before it that falls through into it) -> its name."""
    starts = {}
    name = None
    with_label = False
    for path in paths:
        with open(path) as f:
            for line in f:
                if line.startswith(";<+"):
                    name, with_label = re.split(r"[|>]", line[3:].rstrip("\n"))[0], False
                elif line.startswith(";<->"):
                    name = None
                elif name and not with_label:
                    m = re.match(r"([A-Za-z_#][\w#.]*)\s*$", line)
                    if m:
                        starts.setdefault(m.group(1), name)
                        with_label = True
    return starts


def code_text(dir):
    """The code lines of the linked program: (label defined, or None; the line)."""
    lines = []
    with open(os.path.join(dir, "prog.asm")) as f:
        for line in f:
            m = re.match(r"([A-Za-z_#][\w#.]*)\s*$", line)
            lines.append((m.group(1) if m else None, line))
    return lines


class Layout:
    """The routines of the linked program (each module of a library that starts with a
    label) by address: their words, and the routines each one's code calls or jumps to."""

    def __init__(self, dir, modules):
        self.addresses = costs.code_labels(dir)
        self.starts = sorted((a, modules[label]) for label, a in self.addresses.items() if label in modules)
        last = max(self.addresses.values())
        self.words, self.calls = {}, {}
        for k, (start, name) in enumerate(self.starts):
            later = [a for a, _ in self.starts[k + 1:] if a > start]
            self.words[name] = ((min(later) if later else last) - start) // 2
            self.calls[name] = set()
        current = None
        for label, line in code_text(dir):
            if label is not None:
                if label in self.addresses and label in modules:
                    current = modules[label]
                continue
            # a call or jump, or one of the prologue's macros of them (ICALL, IBZ ...)
            m = re.match(r"\s+(r?call|goto|bra|b[a-z]+|I[A-Z_]+)\s+([A-Za-z_][\w#.]*)", line)
            if current and m and m.group(2) in self.addresses:
                target = self.owner(self.addresses[m.group(2)])
                if target and target != current:
                    self.calls[current].add(target)

    def owner(self, address):
        """The routine whose code holds address."""
        k = bisect.bisect_right(self.starts, (address, "\uffff")) - 1
        return self.starts[k][1] if k >= 0 else None


def called_by(calls, name):
    """The routines name calls, transitively."""
    seen, todo = set(), list(calls.get(name, ()))
    while todo:
        routine = todo.pop()
        if routine not in seen and routine != name:
            seen.add(routine)
            todo.extend(calls.get(routine, ()))
    return sorted(seen)


def measure(vorn, sim, libs, dir, text, call, options, profiled=False):
    """Words of the kernel with its runtime routines, cycles of the call, the result, the
    runtime routines called, and when profiled the cycles spent in each routine."""
    source = TYPES + text + "u32 result;\nvoid main(void) {\n  setup();\n" \
        "  __asm__(\"bench_start\");\n  %s;\n  __asm__(\"bench_end\");\n  result = check();\n}\n" % call
    with open(os.path.join(dir, "prog.c"), "w") as f:
        f.write(source)
    costs.run([vorn, "-p", DEVICE] + options + ["prog.c"], dir)
    costs.run([vorn, "-p", DEVICE, "-o", "prog.asm", "prog.slb"], dir)
    costs.run([vorn, "-a", "-p", DEVICE, "prog.asm"], dir)
    layout = Layout(dir, library_modules([os.path.join(dir, "prog.slb")] + libs))
    used = called_by(layout.calls, "C18_kernel")
    total = layout.words["C18_kernel"] + sum(layout.words[r] for r in used)
    cycles = costs.cycles_at(sim, dir, "bench_end") - costs.cycles_at(sim, dir, "bench_start")
    os.mkdir(os.path.join(dir, "result"))
    out = costs.run([sim, os.path.join(dir, "prog.cod"), "--show", "C18_result:4", "--work",
                     os.path.join(dir, "result")], dir)
    result = int(re.search(r"C18_result = \S+ \((\d+)\)", out).group(1))
    spent = profile(dir, layout, cycles) if profiled else None
    frame = frame_cycles(dir, spent) if profiled else None
    return {"words": total, "cycles": cycles, "result": result, "routines": used, "spent": spent,
            "frame": frame}


# The cycles of the instructions an entry or exit is made of; a call's routine is counted
# from the profile.
INSTRUCTION_CYCLES = {"movff": 2, "ICALL": 2, "call": 2, "rcall": 2, "lfsr": 2}


def frame_cycles(dir, spent):
    """The cycles of the kernel's entry and exit code, once per call: the frame reserved
    and released, the pool of locals saved, loaded and restored (with the cycles of
    pushPool and popPool), which is all a frame placed by the linker would save."""
    with open(os.path.join(dir, "prog.asm")) as f:
        lines = f.read().split("\n")
    start = lines.index("C18_kernel")
    end = next(k for k in range(start, len(lines)) if lines[k].startswith("\treturn"))
    exit_label = max(k for k in range(start, end) if re.match(r"L18_kernel_\d+$", lines[k]))
    entry = []
    for line in lines[start + 1:]:
        if not line.startswith("\t"):
            break
        entry.append(line)
    exit = [line for line in lines[exit_label + 1:end] if line.startswith("\t")]
    total = 0
    for line in entry + exit:
        mnemonic = line.split()[0]
        total += INSTRUCTION_CYCLES.get(mnemonic, 1)
    return total + spent.get("pushPool", 0) + spent.get("popPool", 0)


def profile(dir, layout, cycles):
    """The cycles of the measured call by the routine executing them: gpsim steps from
    bench_start, one instruction at a time, to bench_end, printing each instruction's
    cycle and address."""
    script = os.path.join(dir, "profile.stc")
    with open(script, "w") as f:
        f.write("load s %s\nbreak e bench_start\nrun\n" % os.path.join(dir, "prog.cod"))
        f.write("step\n" * (cycles + 1) + "quit\n")
    out = costs.run(["gpsim", "-i", "-c", script], dir)
    trace = [(int(m.group(1), 16), int(m.group(2), 16))
             for m in re.finditer(r"^0x([0-9A-Fa-f]+) \S+ 0x([0-9A-Fa-f]+) ", out, re.M)]
    start, end = layout.addresses["bench_start"], layout.addresses["bench_end"]
    while trace and trace[0][1] != start:
        trace.pop(0)
    spent = collections.Counter()
    for (cycle, pc), (after, _) in zip(trace, trace[1:]):
        if pc == end:
            break
        spent[layout.owner(pc)] += after - cycle
    return spent


def measure_all(build, model, profiled=False):
    vorn = os.path.join(build, "bin", "vorn")
    sim = os.path.join(build, "bin", "vorn-sim")
    libs = [os.path.join(build, "lib", name) for name in ("rtl.slb", "libc.slb", "libc-int16.slb")]
    libs = [path for path in libs if os.path.exists(path)]
    measured = {}
    for name, _, text, call in KERNELS:
        with tempfile.TemporaryDirectory(prefix="bench-code-") as dir:
            measured[name] = measure(vorn, sim, libs, dir, text, call, MODELS[model], profiled)
    return measured


def table(model, measured, baseline):
    lines = ["Kernels in %s, on a %s:" % ("the dialect" if model == "dialect" else "C's integer model (-std=c99)",
                                       DEVICE), "",
             "| kernel | what it does | words before | words now | cycles before | cycles now | cycles now/before |",
             "|---|---|---:|---:|---:|---:|---:|"]
    ratios = []
    for name, work, _, _ in KERNELS:
        now, before = measured[name], baseline[name]
        ratio = now["cycles"] / before["cycles"]
        ratios.append(ratio)
        lines.append("| %s | %s | %d | %d | %d | %d | %.3f |" % (
            name, work, before["words"], now["words"], before["cycles"], now["cycles"], ratio))
    mean = math.exp(sum(math.log(r) for r in ratios) / len(ratios))
    lines += ["", "Geometric mean of the cycle ratios: %.3f" % mean]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--std", choices=["c99"], help="the kernels in C's integer model")
    parser.add_argument("--check", action="store_true",
                        help="fail on a wrong result or a kernel slower or larger than its baseline")
    parser.add_argument("--profile", action="store_true", help="the runtime routines each kernel calls")
    parser.add_argument("--write-baseline", action="store_true", help="measure both models into " +
                        os.path.relpath(BASELINE, ROOT))
    args = parser.parse_args()
    if not shutil.which("gpasm") or not shutil.which("gpsim"):
        print("bench-code: needs gpasm and gpsim", file=sys.stderr)
        sys.exit(77)
    build = os.path.abspath(args.build)
    failures = []

    def checked(model, measured):
        for name, _, _, _ in KERNELS:
            want = expected(name)
            if measured[name]["result"] != want:
                failures.append("%s (%s): result %d, not %d" % (name, model, measured[name]["result"], want))

    if args.write_baseline:
        baseline = {}
        for model in MODELS:
            baseline[model] = measure_all(build, model)
            checked(model, baseline[model])
        if failures:
            sys.exit("\n".join(failures))
        with open(BASELINE, "w") as f:
            json.dump({model: {name: {"words": m["words"], "cycles": m["cycles"]} for name, m in kernels.items()}
                       for model, kernels in baseline.items()}, f, indent=2, sort_keys=True)
            f.write("\n")
        print("wrote " + os.path.relpath(BASELINE))
        return

    model = args.std or "dialect"
    with open(BASELINE) as f:
        baseline = json.load(f)[model]
    measured = measure_all(build, model, args.profile)
    checked(model, measured)
    print(table(model, measured, baseline))
    if args.profile:
        print("\n| kernel | cycles of the call | cycles of its entry and exit | share |\n|---|---:|---:|---:|")
        for name, _, _, _ in KERNELS:
            m = measured[name]
            print("| %s | %d | %d | %.1f%% |" % (name, m["cycles"], m["frame"], 100 * m["frame"] / m["cycles"]))
        print("\n| kernel | cycles in runtime routines | the routines, by their cycles |\n|---|---:|---|")
        for name, _, _, _ in KERNELS:
            spent = measured[name]["spent"]
            runtime = [(c, r) for r, c in spent.items() if r in measured[name]["routines"]]
            share = sum(c for c, _ in runtime) / max(1, sum(spent.values()))
            print("| %s | %.0f%% | %s |" % (name, 100 * share, ", ".join(
                "%s %d" % (r, c) for c, r in sorted(runtime, reverse=True)) or "none"))
    if args.check:
        for name, _, _, _ in KERNELS:
            now, before = measured[name], baseline[name]
            if now["cycles"] > before["cycles"]:
                failures.append("%s (%s): %d cycles, baseline %d" % (name, model, now["cycles"], before["cycles"]))
            if now["words"] > before["words"]:
                failures.append("%s (%s): %d words, baseline %d" % (name, model, now["words"], before["words"]))
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
