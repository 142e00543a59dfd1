/*
 * Splits a library's text into lines once and answers later lookups from tables of positions. read
 * appends to those tables, so it runs once, on a fresh object, before the other methods. want
 * turns a name into pending header numbers, nextPending hands them out in ascending order, and
 * module parses a body only when asked.
 */
#include "linker/library_index.h"

#include <algorithm>
#include <fstream>

namespace vorn {

// The text is kept whole, each line as getline cuts it ended by a newline, with the
// starts of the lines.
bool LibraryIndex::read(const std::string& path) {
  std::ifstream file(path);
  if (!file) return false;
  for (std::string text; std::getline(file, text);) {
    lineStart_.push_back(text_.size());
    text_ += text;
    text_ += '\n';
  }
  const size_t lines = lineStart_.size();
  // This extra entry lets line() measure the last line too.
  lineStart_.push_back(text_.size());
  std::vector<size_t> endAfter(lines + 1, lines);  // a module runs to its end line or the file's end
  // Going backwards, each line takes its nearest end from the line below; the headers therefore
  // come out reversed.
  for (size_t at = lines; at-- > 0;) {
    const std::string text = line(at);
    const SlbLine kind = classifySlbLine(text);
    endAfter[at] = kind == SlbLine::end ? at : endAfter[at + 1];
    if (kind == SlbLine::header) {
      headers_.push_back(parseModuleHeader(text));
      headerLine_.push_back(at);
    }
  }
  std::reverse(headers_.begin(), headers_.end());
  std::reverse(headerLine_.begin(), headerLine_.end());
  for (size_t k = 0; k < headers_.size(); ++k) {
    byName_[headers_[k].name].push_back(k);
    const size_t end = endAfter[headerLine_[k] + 1];
    resume_.push_back(static_cast<size_t>(
        std::upper_bound(headerLine_.begin(), headerLine_.end(), end) - headerLine_.begin()));
  }
  return true;
}

std::string LibraryIndex::line(size_t at) const {
  return text_.substr(lineStart_[at], lineStart_[at + 1] - lineStart_[at] - 1);
}

void LibraryIndex::want(const std::string& name) {
  auto found = byName_.find(name);
  if (found != byName_.end()) pending_.insert(found->second.begin(), found->second.end());
}

bool LibraryIndex::nextPending(size_t from, size_t& header) {
  auto next = pending_.lower_bound(from);
  if (next == pending_.end()) return false;
  header = *next;
  // Once erased, a header comes back only through another want.
  pending_.erase(next);
  return true;
}

SlbModule LibraryIndex::module(size_t k) const {
  SlbModule module;
  module.header = headers_[k];
  size_t at = headerLine_[k] + 1;
  while (at + 1 < lineStart_.size() && addModuleLine(module, line(at))) ++at;
  return module;
}

}  // namespace vorn
