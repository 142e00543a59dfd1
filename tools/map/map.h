// vorn-map: the memory and stack report of a linked, assembled program, read from the
// gpasm listing (.lst) of `vorn -a`, the linked .asm (its CBLOCK data areas), the
// installation's libraries (lib/*.slb: which module each label belongs to) and
// lkr/devices.txt (program and data memory sizes). docs/memory-map.md says how each
// figure is computed.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn::map {

// One line of the listing that gpasm gave an address or a label.
struct Line {
  bool hasAddress = false;
  unsigned address = 0;    // byte address in program memory
  unsigned words = 0;      // code words the line assembled into
  std::string label;       // a label at column 0, "" if none
  std::string mnemonic;    // lower case, "" for a label-only line
  std::vector<std::string> operands;
  std::string text;        // the source text without the comment
};

// The lines of a gpasm listing that assembled into program memory or carry a label.
std::vector<Line> readListing(const std::string& listingText);

// The labels each module of a library defines at column 0: module -> labels.
std::map<std::string, std::vector<std::string>> readModules(const std::string& libraryText);

struct Device {
  std::string name;
  unsigned programBytes = 0;
  unsigned dataBytes = 0;
};
std::optional<Device> findDevice(const std::string& devicesText, const std::string& name);

// A CBLOCK entry of the linked program: name and size (address from the symbol table).
struct RamEntry {
  std::string name;
  unsigned address = 0;
  unsigned size = 0;
  std::string kind;  // "machine", "pool", "stack", "variable", "other"
};
std::vector<RamEntry> readDataAreas(const std::string& asmText);

// The stack use of one entry label (a function or a runtime routine).
struct Depth {
  bool known = true;
  long own = 0;     // deepest point of its own code (pushes and frame), callees excluded
  long total = 0;   // with the deepest callee chain
  long net = 0;     // depth at its return (what it leaves pushed or popped)
  std::set<std::string> calls;      // direct call and tail-jump targets
  std::vector<std::string> unknown; // why the depth is unknown
  std::vector<std::string> notes;   // conservative assumptions made
  std::vector<std::string> path;    // the deepest chain from here (this label first)
};

class StackAnalysis {
 public:
  explicit StackAnalysis(const std::vector<Line>& lines);
  // The depth from a label (memoized); recursion and pointer calls make it unknown.
  const Depth& depth(const std::string& label);
  bool hasLabel(const std::string& label) const { return labelIndex_.count(label) != 0; }
  // The target of the goto at a vector address (0x08, 0x18), "" if none.
  std::string vectorTarget(unsigned address) const;

 private:
  const std::vector<Line>& lines_;
  std::map<std::string, size_t> labelIndex_;   // label -> index of its first instruction
  std::map<unsigned, size_t> addressIndex_;    // address -> instruction index
  std::vector<size_t> instructions_;           // indices of lines with a mnemonic
  std::map<std::string, Depth> done_;
  std::set<std::string> active_;
  std::vector<std::string> activeStack_;
  Depth analyse(const std::string& label);
};

struct Options {
  bool json = false;
  std::string root;  // installation (lib/, lkr/); "" = two levels above the executable
  unsigned accessSplit = 0x60;
};

// The whole report. Returns the exit status: 0 fits, 1 does not fit, 2 unusable input;
// `out` gets the report, `message` the one line for the standard error (status 1 or 2).
int report(const std::string& asmPath, const Options& options, std::string& out, std::string& message);

}  // namespace vorn::map
