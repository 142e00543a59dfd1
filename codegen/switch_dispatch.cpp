// The dispatch of a switch statement: on the byte in W, a compare chain for a few case
// values and jump tables for runs of many close values; on a 2- or 4-byte value in R,
// byte by byte from the most significant one down to the low byte, which the same
// chains and tables take.
//
// The compare chain subtracts the differences between consecutive sorted case values
// from W, so each case costs two instructions and a difference of one costs a single
// dcfsnz. A jump table serves a run of more than 8 entries; values outside it fail its
// range check with W reduced by the end of the run, and go on to the next table or to
// the chain of the values left.
//
// On a wider value the case values that agree in a byte form a group: the dispatch
// tests the byte for each group and enters it, down to the low byte, which is
// dispatched on among the group's values. The group of the body's first case comes last
// at every level, so that its low-byte dispatch falls into the body as a byte switch's
// does; every other group follows its own test and ends in jumps, and the test of the
// next group is reached past it. Bytes that are 0 in every case value are tested at once.
//
// A body that does not begin with its first case gets a dispatch that ends in jumps only.
#include "codegen/switch_dispatch.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "codegen/code_gen.h"
#include "driver/compiler_driver.h"
#include "driver/helpers.h"

namespace vorn {

namespace {

constexpr long kDefaultMarker = 1000000000;  // stands for "default" in a byte switch's case list
constexpr char kDefaultWord[] = "default";   // and in a wider one's, whose values may be any
constexpr std::size_t kLongestChain = 7;     // more values go to the table dispatch
constexpr int kShortestTable = 9;            // a table serves a run of more entries than 8
constexpr int kGapLength = 8;                // absent entries that end a run
constexpr long kSmallProgramMemory = 65536;  // up to this, tables hold absolute addresses

long mod256(long x) { return ((x % 256) + 256) % 256; }

// The decimal values of a case list separated by single blanks; a piece that is not a
// number counts as 0.
std::vector<long> parseCaseList(const std::string& text) {
  std::vector<long> values;
  for (const std::string& piece : splitList(text, ' '))
    values.push_back(std::strtol(piece.c_str(), nullptr, 10));
  return values;
}

// Sorted ascending, without the default marker.
std::vector<long> sortedCases(std::vector<long> values) {
  std::sort(values.begin(), values.end());
  if (!values.empty() && values.back() == kDefaultMarker) values.pop_back();
  return values;
}

// The labels of one byte dispatch. The case label of the byte value x is prefix_(base +
// x), base being what the values dispatched on have above their low byte (0 in a byte
// switch); the dispatch's own labels (its tables, the misses of their range checks) are
// named from `own`.
struct Labels {
  std::string prefix;
  std::string own;
  long long base = 0;
  std::string of(long x) const { return prefix + "_" + std::to_string(base + x); }
  std::string otherwise() const { return prefix + "_default"; }
};

// Compares W (reduced by total so far) with each value in turn; returns the new total.
// zeroTested: W has just been loaded, and Z tells whether it is 0.
long emitCompareChain(CodeGen& g, const Labels& labels, const std::vector<long>& values, long total,
                      bool zeroTested = false) {
  for (long x : values) {
    const long b = x - total;
    if (b == 0 && zeroTested) {
      g.emitInstruction("IBZ " + labels.of(x));
    } else if (b == 1) {
      g.emitInstruction("dcfsnz WREG, F, 0");
      g.emitInstruction("IBRA " + labels.of(x));
    } else {
      g.emitInstruction("addlw " + decimalText(mod256(-b)));
      g.emitInstruction("IBZ " + labels.of(x));
    }
    total += b;
  }
  return total;
}

// Goes on when W (reduced by the total so far) is d more than that total, else to miss;
// W ends reduced by d more.
void emitMatch(CodeGen& g, long d, const std::string& miss, bool zeroTested = false) {
  if (d == 0 && zeroTested) {
    g.emitInstruction("IBNZ " + miss);
  } else if (d == 1) {
    g.emitInstruction("decfsz WREG, F, 0");
    g.emitInstruction("IBRA " + miss);
  } else if (d == 255) {
    g.emitInstruction("incfsz WREG, F, 0");
    g.emitInstruction("IBRA " + miss);
  } else {
    g.emitInstruction("addlw " + decimalText(mod256(-d)));
    g.emitInstruction("IBNZ " + miss);
  }
}

// One table for the count entries from start; W arrives reduced by r. Out of range,
// control goes to miss with W reduced by start + count.
void emitJumpTable(CodeGen& g, const Labels& labels, int k, const CaseTable& entries, int start,
                   int count, long r, const std::string& miss) {
  const std::string tableLabel = labels.own + "_table_" + decimalText(k);
  const long d = mod256(r - start);
  // W must become the entry index also for a table of all 256 entries, which needs no
  // range check but may follow another table.
  if (d != 0) g.emitInstruction("addlw " + decimalText(d));
  if (count != 256) {
    g.emitInstruction("addlw " + decimalText(256 - count));
    g.emitInstruction("IBC   " + miss);
    g.emitInstruction("addlw " + decimalText(count));
  }
  const bool large = driver().programMemorySize > kSmallProgramMemory;
  if (large) {
    g.emitCall("tableJump");
    g.emitLabel(tableLabel);
  } else {
    g.emitCall("tableJump16");
  }
  for (int i = 0; i < count; ++i) {
    const auto& entry = entries[(start + i) % 256];
    const std::string target = entry ? labels.of(*entry) : labels.otherwise();
    g.emitInstruction("dw    " + target + (large ? " - " + tableLabel : ""));
  }
}

// Tables and the chain of what they leave; never falls through.
void emitTableDispatch(CodeGen& g, const Labels& labels, const std::vector<long>& list) {
  CaseTable present;
  for (long x : sortedCases(list)) present[mod256(x)] = static_cast<int32_t>(x);

  DenseRange range = findDenseRange(present);
  long r = 0;
  int k = 1;
  while (range.count > kShortestTable - 1) {
    const CaseTable table = present;
    for (int i = 0; i < range.count; ++i) present[(range.start + i) % 256].reset();
    const DenseRange next = findDenseRange(present);
    const std::string miss = next.count != 0 ? labels.own + "_next_" + decimalText(k) : labels.otherwise();
    emitJumpTable(g, labels, k, table, range.start, range.count, r, miss);
    r = (range.start + range.count) % 256;
    if (next.count != 0) g.emitLabel(miss);
    range = next;
    ++k;
    if (range.count < kShortestTable) break;
  }
  // The values no table took. When no run exists at all (no eight absent byte values
  // anywhere), that is every value: the chain then dispatches the whole switch.
  if (range.count != 0 || k == 1) {
    std::vector<long> rest;
    for (const auto& entry : present)
      if (entry) rest.push_back(*entry);
    emitCompareChain(g, labels, rest, r);
    g.emitInstruction("IBRA " + labels.otherwise());
  }
}

// The byte dispatch of a case list in body order. The first value of the list is the
// case the body begins with: the dispatch ends by falling into it when W matches, else by
// jumping to the default label (or, for the default, by falling into it).
void emitByteDispatch(CodeGen& g, const Labels& labels, const std::vector<long>& values,
                      bool zeroTested = false) {
  if (values.empty()) return;
  if (values.size() > kLongestChain) {
    emitTableDispatch(g, labels, values);
    return;
  }
  const long first = values.front();
  const std::vector<long> rest = sortedCases(std::vector<long>(values.begin() + 1, values.end()));
  const long total = emitCompareChain(g, labels, rest, 0, zeroTested);
  if (first != kDefaultMarker) emitMatch(g, mod256(first - total), labels.otherwise(), zeroTested && rest.empty());
}

// The dispatch of a 2- or 4-byte value in R.
class WideDispatch {
 public:
  // Where a dispatch on some of the values may end: falling into the body when the body's
  // first case is selected (a value), falling into the body, which begins with the
  // default label, when nothing is (kBodyDefault), or only by jumps (none).
  using Fall = std::optional<long long>;
  static constexpr long long kBodyDefault = -1;

  WideDispatch(CodeGen& g, const std::string& prefix) : g_(g), prefix_(prefix) {}

  // Dispatches on bytes k ... 0 of R among values, sorted, which agree above byte k.
  void level(int k, const std::vector<long long>& values, Fall fall) {
    const int top = k;
    while (k > 0 && std::all_of(values.begin(), values.end(), [&](long long v) { return byteOf(v, k) == 0; }))
      --k;
    if (k < top) {
      g_.emitInstruction("movf " + rByte(top) + ",W,0");
      for (int m = top - 1; m > k; --m) g_.emitInstruction("iorwf " + rByte(m) + ",W,0");
      g_.emitInstruction("IBNZ " + prefix_ + "_default");
    }
    g_.emitInstruction("movf " + rByte(k) + ",W,0");
    if (k == 0) {
      lowByte(values, fall);
      return;
    }
    std::vector<std::vector<long long>> groups;
    for (long long v : values) {
      if (groups.empty() || byteOf(groups.back().front(), k) != byteOf(v, k)) groups.emplace_back();
      groups.back().push_back(v);
    }
    std::size_t last = groups.size() - 1;
    if (fall && *fall != kBodyDefault)
      for (std::size_t i = 0; i < groups.size(); ++i)
        if (byteOf(groups[i].front(), k) == byteOf(*fall, k)) last = i;
    long total = 0;
    bool zeroTested = true;
    for (std::size_t i = 0; i < groups.size(); ++i) {
      if (i == last) continue;
      const long b = byteOf(groups[i].front(), k);
      const std::string skip = groupName(k, groups[i].front()) + "_skip";
      emitMatch(g_, mod256(b - total), skip, zeroTested);
      level(k - 1, groups[i], std::nullopt);
      g_.emitLabel(skip);
      total = b;
      zeroTested = false;
    }
    emitMatch(g_, mod256(byteOf(groups[last].front(), k) - total), prefix_ + "_default", zeroTested);
    level(k - 1, groups[last], fall);
  }

 private:
  static long byteOf(long long v, int k) { return static_cast<long>((v >> (8 * k)) & 0xFF); }
  static std::string rByte(int k) { return k == 0 ? "R0" : "R0+" + decimalText(k); }
  // The label names of the group of values that agree with v from byte k up.
  std::string groupName(int k, long long v) const {
    return prefix_ + "_byte" + decimalText(k) + "_" + std::to_string(v >> (8 * k));
  }

  void lowByte(const std::vector<long long>& values, Fall fall) {
    const Labels labels{prefix_, groupName(1, values.front()), values.front() & ~0xFFLL};
    std::vector<long> low;
    if (fall) low.push_back(*fall == kBodyDefault ? kDefaultMarker : byteOf(*fall, 0));
    for (long long v : values)
      if (!fall || v != *fall) low.push_back(byteOf(v, 0));
    if (fall) {
      emitByteDispatch(g_, labels, low, true);
    } else if (low.size() > kLongestChain) {
      emitTableDispatch(g_, labels, low);
    } else {
      emitCompareChain(g_, labels, low, 0, true);
      g_.emitInstruction("IBRA " + labels.otherwise());
    }
  }

  CodeGen& g_;
  const std::string prefix_;
};

// A wider switch's list: its values and "default".
std::vector<long long> parseWideCaseList(const std::string& text, long long defaultValue) {
  std::vector<long long> values;
  for (const std::string& piece : splitList(text, ' '))
    values.push_back(piece == kDefaultWord ? defaultValue : std::strtoll(piece.c_str(), nullptr, 10));
  return values;
}

// The case values of a wider switch's list, ascending, without the default.
std::vector<long long> caseValuesOf(const std::vector<long long>& list) {
  std::vector<long long> values;
  for (long long v : list)
    if (v != WideDispatch::kBodyDefault) values.push_back(v);
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

// A dispatch that reaches every case, the default too, by a jump: the body does not
// begin with its first case (a statement or a nested one comes before), or it has no
// case at all, whose dispatch jumps to the default label past the body.
void emitJumpingDispatch(CodeGen& g, const std::string& prefix, const std::string& caseList, long width) {
  const Labels labels{prefix, prefix, 0};
  if (width <= 1) {
    const std::vector<long> values = parseCaseList(caseList);
    if (values.size() > kLongestChain) {
      emitTableDispatch(g, labels, values);
      return;
    }
    emitCompareChain(g, labels, sortedCases(values), 0);
    g.emitInstruction("IBRA " + labels.otherwise());
    return;
  }
  const std::vector<long long> values = caseValuesOf(parseWideCaseList(caseList, WideDispatch::kBodyDefault));
  if (values.empty())
    g.emitInstruction("IBRA " + labels.otherwise());
  else
    WideDispatch(g, prefix).level(static_cast<int>(width) - 1, values, std::nullopt);
}

}  // namespace

DenseRange findDenseRange(const CaseTable& present) {
  // Find a present entry a just above a gap of eight, scanning down from the top.
  int a = 0;
  int absent = 0;
  for (int i = 255; i >= 0; --i) {
    if (present[i]) {
      absent = 0;
      a = i;
    } else if (++absent == kGapLength) {
      if (i == 1) return {256, 0};
      break;
    }
  }
  // Walk the circle once from a; a run closes at the eighth absent entry after it.
  int best = 0, bestStart = 0;
  int runStart = -1;
  int gap = 0;
  for (int j = 0; j < 256; ++j) {
    if (present[(a + j) % 256]) {
      if (runStart < 0) runStart = j;
      gap = 0;
    } else if (++gap == kGapLength && runStart >= 0) {
      const int length = j + 1 - runStart - gap;
      if (length > best) {
        best = length;
        bestStart = runStart;
      }
      runStart = -1;
    }
  }
  if (best == 0) return {0, 0};
  return {best, (a + bestStart) % 256};
}

void CodeGen::emitSwitchDispatch(const std::string& prefix, const std::string& caseList, long width,
                                 bool fallsIntoBody) {
  if (!fallsIntoBody) {
    emitJumpingDispatch(*this, prefix, caseList, width);
    wKnown = false;
    return;
  }
  if (caseList.empty()) return;  // no case: nothing is written, and W stays as it was
  if (width <= 1) {
    emitByteDispatch(*this, Labels{prefix, prefix, 0}, parseCaseList(caseList));
  } else {
    const std::vector<long long> list = parseWideCaseList(caseList, WideDispatch::kBodyDefault);
    const std::vector<long long> values = caseValuesOf(list);
    // A list of the default alone falls into the body, which begins with it.
    if (!values.empty()) WideDispatch(*this, prefix).level(static_cast<int>(width) - 1, values, list.front());
  }
  wKnown = false;
}

}  // namespace vorn
