/*
 * Turns a finished profile into a string, either aligned text or JSON, without changing the
 * profile or printing anything. Both forms copy the profile's maps into vectors, because a map is
 * ordered by name and the output is ordered by cycles. Shares are taken of the profile's own cycle
 * sum, while the simulator's counter is only shown beside it. Both index lineCycles by position in
 * the listing's lines, so the profile must have been made from the same listing.
 */
#include "tools/prof/report.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace vorn::prof {

namespace {

// A profile without cycles shows 0.0% instead of dividing by zero. 250 of 1000 gives " 25.0%", six
// characters wide, so the column stays aligned up to 100%.
std::string share(uint64_t part, uint64_t total) {
  char text[16];
  std::snprintf(text, sizeof text, "%5.1f%%", total ? 100.0 * static_cast<double>(part) / static_cast<double>(total) : 0.0);
  return text;
}

// One table row: the padded name, the cycles, their share, then `extra` as it stands. A name
// longer than `width` is kept whole and pushes its own figures to the right; resize without the
// test would cut it.
std::string row(const std::string& name, size_t width, uint64_t cycles, uint64_t total, const std::string& extra) {
  char text[64];
  std::snprintf(text, sizeof text, " %10llu  %s", static_cast<unsigned long long>(cycles), share(cycles, total).c_str());
  std::string padded = name;
  if (padded.size() < width) padded.resize(width, ' ');
  return "  " + padded + text + extra + "\n";
}

// Entries by cycles, most first; equal ones by name.
template <typename Entry>
void sortByCycles(std::vector<std::pair<std::string, Entry>>& entries, uint64_t (*cyclesOf)(const Entry&)) {
  // The name decides between equal cycles, so the same profile prints in the same order each time.
  std::stable_sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
    return cyclesOf(a.second) != cyclesOf(b.second) ? cyclesOf(a.second) > cyclesOf(b.second) : a.first < b.first;
  });
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string reportJson(const Listing& listing, const Profile& profile, uint64_t counted) {
  std::string out = "{\n  \"cycles\": " + std::to_string(profile.cycles) +
                    ",\n  \"gpsimCycles\": " + std::to_string(profile.gpsimCycles) +
                    ",\n  \"counter\": " + std::to_string(counted) +
                    ",\n  \"instructions\": " + std::to_string(profile.instructions) + ",\n  \"functions\": [";
  std::vector<std::pair<std::string, FunctionCost>> functions(profile.functions.begin(), profile.functions.end());
  // The type is given explicitly because a lambda converts to the function pointer parameter only
  // when Entry need not be deduced from it.
  sortByCycles<FunctionCost>(functions, [](const FunctionCost& f) { return f.cycles; });
  // The first entry gets only a line break, later ones a comma before it, so neither an empty
  // array nor the last entry leaves a stray comma.
  const char* separator = "\n    ";
  for (const auto& entry : functions) {
    out += separator + std::string("{\"name\": ") + jsonString(entry.first) +
           ", \"cycles\": " + std::to_string(entry.second.cycles) + ", \"calls\": " + std::to_string(entry.second.calls) + "}";
    separator = ",\n    ";
  }
  out += "\n  ],\n  \"lines\": [";
  std::vector<size_t> order;
  for (size_t k = 0; k < listing.lines.size(); ++k) {
    if (profile.lineCycles[k] != 0) order.push_back(k);
  }
  // Lines of equal cycles keep their order in the listing, since the sort is stable and compares
  // nothing else.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return profile.lineCycles[a] > profile.lineCycles[b]; });
  separator = "\n    ";
  for (size_t k : order) {
    const SourceLine& line = listing.lines[k];
    out += separator + std::string("{\"function\": ") + jsonString(line.function) +
           ", \"asmLine\": " + std::to_string(line.asmLine) + ", \"text\": " + jsonString(line.text) +
           ", \"cycles\": " + std::to_string(profile.lineCycles[k]) + "}";
    separator = ",\n    ";
  }
  out += "\n  ],\n  \"routines\": [";
  std::vector<std::pair<std::string, uint64_t>> routines(profile.routines.begin(), profile.routines.end());
  sortByCycles<uint64_t>(routines, [](const uint64_t& c) { return c; });
  separator = "\n    ";
  for (const auto& entry : routines) {
    out += separator + std::string("{\"name\": ") + jsonString(entry.first) +
           ", \"cycles\": " + std::to_string(entry.second) + "}";
    separator = ",\n    ";
  }
  return out + "\n  ]\n}\n";
}

std::string reportText(const Listing& listing, const Profile& profile, uint64_t counted, bool lines) {
  uint64_t total = profile.cycles;
  std::string out = "Functions (with the runtime routines they call):\n";
  std::vector<std::pair<std::string, FunctionCost>> functions(profile.functions.begin(), profile.functions.end());
  sortByCycles<FunctionCost>(functions, [](const FunctionCost& f) { return f.cycles; });
  // 8 is the length of the heading "function"; starting there keeps `width - 8` below from
  // wrapping when the names are short.
  size_t width = 8;
  for (const auto& entry : functions) width = std::max(width, entry.first.size());
  out += "  " + std::string("function") + std::string(width - 8, ' ') + "     cycles   share  calls\n";
  for (const auto& entry : functions)
    out += row(entry.first, width, entry.second.cycles, total, "  " + std::to_string(entry.second.calls));

  if (lines) {
    out += "\nC lines (asm line, function, text):\n";
    std::vector<std::pair<std::string, uint64_t>> rows;
    for (size_t k = 0; k < listing.lines.size(); ++k) {
      if (profile.lineCycles[k] == 0) continue;
      const SourceLine& line = listing.lines[k];
      char where[24];
      std::snprintf(where, sizeof where, "%5u ", line.asmLine);
      // The line number is padded to five places, so rows of equal cycles, which sort by this
      // text, come in order of their .asm line up to 99999.
      rows.emplace_back(where + line.function + "  " + line.text, profile.lineCycles[k]);
    }
    sortByCycles<uint64_t>(rows, [](const uint64_t& c) { return c; });
    size_t lineWidth = 8;
    // Long C statements widen the column to 60 characters at most; a longer one shifts only its
    // own row.
    for (const auto& entry : rows) lineWidth = std::max(lineWidth, std::min<size_t>(entry.first.size(), 60));
    for (const auto& entry : rows) out += row(entry.first, lineWidth, entry.second, total, "");
  }

  if (!profile.routines.empty()) {
    out += "\nRuntime routines (counted above in their callers):\n";
    std::vector<std::pair<std::string, uint64_t>> routines(profile.routines.begin(), profile.routines.end());
    sortByCycles<uint64_t>(routines, [](const uint64_t& c) { return c; });
    size_t routineWidth = 8;
    for (const auto& entry : routines) routineWidth = std::max(routineWidth, entry.first.size());
    // These shares are of the same total as the functions' and overlap them, so the two tables
    // must not be added together.
    for (const auto& entry : routines) out += row(entry.first, routineWidth, entry.second, total, "");
  }
  out += "\nTotal: " + std::to_string(total) + " cycles in " + std::to_string(profile.instructions) +
         " instructions; " + std::to_string(profile.gpsimCycles) +
         " as gpsim counts them (table reads and writes 1 cycle); gpsim's counter: " + std::to_string(counted) + "\n";
  return out;
}

}  // namespace vorn::prof
