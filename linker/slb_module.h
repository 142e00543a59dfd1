// The source-library (.slb) module format, reader side.
//
// A library is assembly text cut into modules by comment lines:
//   ;<+NAME|TAG> comment    module header (the tag is optional)
//   ;<?NAME> comment        the module needs NAME
//   ;<= item item ... >     bytes of the module's initial-value image
//   ;<-> comment            module end
// Every other line inside a module is a body line; outside a module it is ignored.
// A library compiled in C's integer model (-std=c99) starts with the line
//   ;<model int16> comment
// which the link reads; a library without it is of the dialect's model.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace vorn {

enum class SlbLine {
  header,     // ";<+"
  end,        // ";<->"
  reference,  // ";<?"
  data,       // ";<=" holding at least one item
  text,       // anything else, an empty data line included
};

SlbLine classifySlbLine(const std::string& line);

// The integer model of a library's C code: the dialect's (8-bit int) or C's (16-bit int).
enum class IntegerModel { dialect, int16 };

// The first line of a library of C's model, with the comment after the mark.
constexpr const char* kInt16ModelLine = ";<model int16> C's integer model: int 16 bits, long 32";

// The model a library names by its first line.
IntegerModel integerModelOf(std::istream& library);

struct ModuleHeader {
  std::string name;  // up to the first "|" or ">", or the end of the line
  std::string tag;   // after "|" up to the first ">"; empty without "|"
};

// The parsers take a line of the matching kind; nothing in the names is trimmed.
ModuleHeader parseModuleHeader(const std::string& line);
std::string parseReferenceName(const std::string& line);
// Items separated by white space, up to an item that is exactly ">" or the end of line.
std::vector<std::string> parseDataItems(const std::string& line);

// Where a module's body goes in the linked file, chosen by its tag.
enum class Section {
  idata,  // "IDATA": RAM copied from the init table at start-up
  udata,  // "UDATA": RAM cleared at start-up
  cdata,  // "CDATA": constant data, before all code
  code,   // no tag or any other tag
};

Section sectionOfTag(const std::string& tag);

struct SlbModule {
  ModuleHeader header;
  std::vector<std::string> body;        // text lines, in order
  std::vector<std::string> references;  // names of the reference lines, in order
  std::vector<std::string> image;       // items of all data lines, concatenated
};

// Adds a line that follows a module's header to the module; false on its end line.
bool addModuleLine(SlbModule& module, const std::string& line);

// Reads a library one module at a time. Outside a module only header lines count;
// readModule then collects the module up to its end line or the end of the input.
// A header met inside a module is dropped and the module goes on.
class SlbReader {
 public:
  explicit SlbReader(std::istream& in) : in_(in) {}

  // Skips to the next header line; false at the end of the input.
  bool nextHeader(ModuleHeader& header);
  // The rest of the module whose header nextHeader has just given.
  SlbModule readModule(const ModuleHeader& header);

 private:
  std::istream& in_;
};

}  // namespace vorn
