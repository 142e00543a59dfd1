// The dispatch of a switch statement on the byte in W: a compare chain for a few case
// values, jump tables for runs of many close values.
//
// The compare chain subtracts the differences between consecutive sorted case values
// from W, so each case costs two instructions and a difference of one costs a single
// dcfsnz. A jump table serves a run of more than 8 entries; values outside it fail its
// range check with W reduced by the end of the run, and go on to the next table or to
// the chain of the values left.
#include "codegen/switch_dispatch.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "codegen/code_gen.h"
#include "driver/compiler_driver.h"
#include "driver/helpers.h"

namespace vorn {

namespace {

constexpr long kDefaultMarker = 1000000000;  // stands for "default" in a case list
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

// Compares W (reduced by total so far) with each value in turn; returns the new total.
long emitCompareChain(CodeGen& g, const std::string& prefix, const std::vector<long>& values,
                      long total) {
  for (long x : values) {
    const long b = x - total;
    if (b == 1) {
      g.emitInstruction("dcfsnz WREG, F, 0");
      g.emitInstruction("IBRA " + prefix + "_" + decimalText(x));
    } else {
      g.emitInstruction("addlw " + decimalText(mod256(-b)));
      g.emitInstruction("IBZ " + prefix + "_" + decimalText(x));
    }
    total += b;
  }
  return total;
}

// One table for the count entries from start; W arrives reduced by r. Out of range,
// control goes to miss with W reduced by start + count.
void emitJumpTable(CodeGen& g, const std::string& prefix, int k, const CaseTable& entries,
                   int start, int count, long r, const std::string& miss) {
  const std::string defaultLabel = prefix + "_default";
  const std::string tableLabel = prefix + "_table_" + decimalText(k);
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
    const std::string target = entry ? prefix + "_" + decimalText(*entry) : defaultLabel;
    g.emitInstruction("dw    " + target + (large ? " - " + tableLabel : ""));
  }
}

void emitTableDispatch(CodeGen& g, const std::string& prefix, const std::vector<long>& list) {
  const std::string defaultLabel = prefix + "_default";
  CaseTable present;
  for (long x : sortedCases(list)) present[mod256(x)] = static_cast<int32_t>(x);

  DenseRange range = findDenseRange(present);
  long r = 0;
  int k = 1;
  while (range.count > kShortestTable - 1) {
    const CaseTable table = present;
    for (int i = 0; i < range.count; ++i) present[(range.start + i) % 256].reset();
    const DenseRange next = findDenseRange(present);
    const std::string miss =
        next.count != 0 ? prefix + "_next_" + decimalText(k) : defaultLabel;
    emitJumpTable(g, prefix, k, table, range.start, range.count, r, miss);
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
    emitCompareChain(g, prefix, rest, r);
    g.emitInstruction("IBRA " + defaultLabel);
  }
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

// The first value of the list is the case the body begins with: the dispatch ends by
// falling into it when W matches, else by jumping to the default label.
void CodeGen::emitSwitchDispatch(const std::string& prefix, const std::string& caseList) {
  const std::vector<long> values = parseCaseList(caseList);
  if (values.empty()) return;
  if (values.size() > kLongestChain) {
    emitTableDispatch(*this, prefix, values);
    wKnown = false;
    return;
  }
  const long first = values.front();
  const std::vector<long> rest = sortedCases(std::vector<long>(values.begin() + 1, values.end()));
  const long total = emitCompareChain(*this, prefix, rest, 0);
  if (first != kDefaultMarker) {
    const long d = mod256(first - total);
    const std::string defaultLabel = prefix + "_default";
    if (d == 1) {
      emitInstruction("decfsz WREG, F, 0");
      emitInstruction("IBRA " + defaultLabel);
    } else if (d == 255) {
      emitInstruction("incfsz WREG, F, 0");
      emitInstruction("IBRA " + defaultLabel);
    } else {
      emitInstruction("addlw " + decimalText(mod256(-d)));
      emitInstruction("IBNZ " + defaultLabel);
    }
  }
  wKnown = false;
}

}  // namespace vorn
