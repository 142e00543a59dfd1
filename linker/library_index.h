// A library read once for a link: its module headers in file order, where each taken
// module ends, and which headers carry each name, so that the link's passes find a
// wanted module by its name instead of reading the whole library again.
//
// A pass over a library takes, in file order, every module whose name is wanted when
// the pass reaches its header; the headers inside a taken module are part of its body
// (the reader drops them), but a later pass that does not take it sees them as headers.
// The index keeps exactly that: the pending set holds the headers whose names have been
// wanted, a pass takes the first pending one at or after where it stands and goes on
// after the taken module's end line.
#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "linker/slb_module.h"

namespace vorn {

class LibraryIndex {
 public:
  // False when the file cannot be read.
  bool read(const std::string& path);

  // The headers of name become pending (they stay so until a pass looks at them).
  void want(const std::string& name);

  // The first pending header at or after from, taken out of the pending set; false
  // when there is none.
  bool nextPending(size_t from, size_t& header);

  const ModuleHeader& header(size_t k) const { return headers_[k]; }
  // The module of header k, as the reader gives it after reading that header.
  SlbModule module(size_t k) const;
  // The first header after the end of module k: where a pass goes on after taking it.
  size_t resumeAfter(size_t k) const { return resume_[k]; }

 private:
  std::string line(size_t at) const;

  std::string text_;                   // the whole file
  std::vector<size_t> lineStart_;      // where each line starts in text_, and its end
  std::vector<ModuleHeader> headers_;  // every header line, in file order
  std::vector<size_t> headerLine_;     // the line of each header
  std::vector<size_t> resume_;         // see resumeAfter
  std::unordered_map<std::string, std::vector<size_t>> byName_;
  std::set<size_t> pending_;
};

}  // namespace vorn
