/*
 * Recognises the marker lines of a source library and gathers the lines of each module.
 * classifySlbLine settles a line's kind first, and the parsers then cut the name, tag or items out
 * of it by position. SlbReader's two methods advance one shared stream, so readModule has to
 * follow the nextHeader that supplied its header. What a line adds to a module is decided in
 * addModuleLine alone, with readModule as the loop around it.
 */
#include "linker/slb_module.h"

namespace vorn {

namespace {

// Marker prefixes, tried in order; the end marker is the whole ";<->", so ";<-x" is text.
struct MarkerRow {
  const char* prefix;
  SlbLine kind;
};
constexpr MarkerRow kMarkers[] = {
    // prefix   kind
    {";<+",     SlbLine::header},
    {";<->",    SlbLine::end},
    {";<?",     SlbLine::reference},
    {";<=",     SlbLine::data},
};

// Section tags and the section each selects; any other tag selects code.
struct TagRow {
  const char* tag;
  Section section;
};
constexpr TagRow kTags[] = {
    // tag      section
    {"IDATA",   Section::idata},
    {"UDATA",   Section::udata},
    {"CDATA",   Section::cdata},
};

constexpr size_t kMarkerLength = 3;  // ";<+", ";<?", ";<="
constexpr const char* kInt16ModelMark = ";<model int16>";  // how kInt16ModelLine starts

bool startsWith(const std::string& line, const char* prefix) {
  // compare clamps the count to the line's length, so a line shorter than the prefix is simply
  // unequal.
  return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The text from `from` up to the first character of `stops`, or to the end of the line.
std::string fieldUpTo(const std::string& line, size_t from, const char* stops) {
  // substr throws when the start lies beyond the end, so a short line yields an empty field here.
  if (from >= line.size()) return std::string();
  size_t stop = line.find_first_of(stops, from);
  return line.substr(from, stop == std::string::npos ? std::string::npos : stop - from);
}

}  // namespace

IntegerModel integerModelOf(std::istream& library) {
  std::string line;
  if (std::getline(library, line) && startsWith(line, kInt16ModelMark)) return IntegerModel::int16;
  return IntegerModel::dialect;
}

SlbLine classifySlbLine(const std::string& line) {
  for (const MarkerRow& row : kMarkers) {
    if (!startsWith(line, row.prefix)) continue;
    // A data line without items, such as ";<= >", becomes text and so is kept in the module's
    // body.
    if (row.kind == SlbLine::data && parseDataItems(line).empty()) return SlbLine::text;
    return row.kind;
  }
  return SlbLine::text;
}

ModuleHeader parseModuleHeader(const std::string& line) {
  ModuleHeader header;
  header.name = fieldUpTo(line, kMarkerLength, "|>");
  // The untrimmed name gives the position after it: in ";<+abs|IDATA>" the name is "abs",
  // afterName is 6 and the tag is "IDATA".
  size_t afterName = kMarkerLength + header.name.size();
  if (afterName < line.size() && line[afterName] == '|')
    header.tag = fieldUpTo(line, afterName + 1, ">");
  return header;
}

std::string parseReferenceName(const std::string& line) {
  return fieldUpTo(line, kMarkerLength, ">");
}

std::vector<std::string> parseDataItems(const std::string& line) {
  std::vector<std::string> items;
  size_t at = kMarkerLength;
  while (at < line.size()) {
    while (at < line.size() && isBlank(line[at])) ++at;
    size_t start = at;
    while (at < line.size() && !isBlank(line[at])) ++at;
    if (start == at) break;
    std::string item = line.substr(start, at - start);
    // Only a ">" standing alone ends the list: "1 2 >" gives two items, but "1 2>" gives "1" and
    // "2>".
    if (item == ">") break;
    items.push_back(item);
  }
  return items;
}

Section sectionOfTag(const std::string& tag) {
  for (const TagRow& row : kTags)
    if (tag == row.tag) return row.section;
  return Section::code;
}

bool SlbReader::nextHeader(ModuleHeader& header) {
  std::string line;
  while (std::getline(in_, line)) {
    if (classifySlbLine(line) == SlbLine::header) {
      header = parseModuleHeader(line);
      return true;
    }
  }
  return false;
}

bool addModuleLine(SlbModule& module, const std::string& line) {
  switch (classifySlbLine(line)) {
    case SlbLine::end:
      return false;
    case SlbLine::header:  // a header inside a module starts nothing
      break;
    case SlbLine::reference:
      module.references.push_back(parseReferenceName(line));
      break;
    case SlbLine::data:
      for (std::string& item : parseDataItems(line)) module.image.push_back(std::move(item));
      break;
    case SlbLine::text:
      module.body.push_back(line);
      break;
  }
  return true;
}

SlbModule SlbReader::readModule(const ModuleHeader& header) {
  SlbModule module;
  module.header = header;
  std::string line;
  // The end line is consumed here, so the next nextHeader starts after it; input that ends early
  // returns what was collected.
  while (std::getline(in_, line) && addModuleLine(module, line)) {
  }
  return module;
}

}  // namespace vorn
