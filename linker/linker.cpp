#include "linker/linker.h"

#include <algorithm>

#include "driver/compiler_driver.h"

namespace vorn {

namespace {

// The symbols every program needs: configuration, start-up code, interrupt handlers.
constexpr const char* kRoots[] = {"__config", "__idlocs", "cstart", "C18_lo_pri_ISR",
                                  "C18_hi_pri_ISR"};

constexpr const char* kRuntimeLibrary = "rtl.slb";

// The C library of each integer model, and how a message names the model. A program's
// libraries are all of one model, and the link takes that model's C library; the runtime
// library, of assembly alone, serves both.
struct ModelRow {
  IntegerModel model;
  const char* cLibrary;
  const char* named;
};
constexpr ModelRow kModels[] = {
    // model                 C library          named in messages
    {IntegerModel::dialect,  "libc.slb",        "the dialect's integer model"},
    {IntegerModel::int16,    "libc-int16.slb",  "C's integer model (-std=c99)"},
};

const ModelRow& modelRow(IntegerModel model) {
  for (const ModelRow& row : kModels)
    if (row.model == model) return row;
  return kModels[0];
}

IntegerModel modelOfFile(const std::string& path) {
  std::ifstream file(path);
  return integerModelOf(file);
}
constexpr const char* kPrologueFile = "vorn.prolog";
constexpr const char* kStaticLoader = "C18___static_loader";
constexpr const char* kUdataClear = "C18___udata_clear";
constexpr const char* kIdataImageKey = "_IDATA_BEGIN";
// Up to this many zero bytes at the two ends, an initialised variable is copied whole.
constexpr size_t kZerosCopiedWhole = 6;

// A zero-valued image item has more than one spelling; only these count as zero.
bool isZeroItem(const std::string& item) {
  return item == "0x00" || item == "0x0" || item == "0";
}

// What the initial-value rule decides for one data module.
struct ImagePlacement {
  Section section;                  // where the module's body goes
  std::string key;                  // init-image key; empty when nothing is recorded
  std::vector<std::string> items;   // the bytes to append to the record under the key
};

// Start-up copies byte for byte unless enough of the image is zero that clearing the
// variable (moving it to UDATA) and copying only its non-zero middle is shorter.
//
// A module of the code section (a variable at a fixed address) is not placed by CBLOCK,
// so the UDATA clearing never reaches it: moving it there would leave its zero bytes
// unwritten. Its whole image is therefore always recorded under its own name.
ImagePlacement placeImage(const std::string& name, Section section,
                          const std::vector<std::string>& image) {
  ImagePlacement placement{section, std::string(), {}};
  const size_t n = image.size();
  if (section == Section::code) {
    placement.key = name;  // a module is taken once, so its own record starts empty
    placement.items = image;
    return placement;
  }
  size_t leading = 0;
  while (leading < n && isZeroItem(image[leading])) ++leading;
  if (leading == n) {
    placement.section = Section::udata;
    return placement;
  }
  size_t trailing = 0;
  while (isZeroItem(image[n - 1 - trailing])) ++trailing;
  if (leading + trailing <= kZerosCopiedWhole) {
    if (section == Section::idata) {
      placement.key = kIdataImageKey;
      placement.items = image;
    }
    return placement;
  }
  placement.section = Section::udata;
  placement.key = name + "+" + decimalText(static_cast<long>(leading));
  placement.items.assign(image.begin() + static_cast<long>(leading),
                         image.end() - static_cast<long>(trailing));
  return placement;
}

}  // namespace

void Linker::reference(const std::string& name) {
  SymbolFlags& flags = symbols[name];
  if (flags.referenced) return;
  flags.referenced = true;
  if (flags.defined) return;
  for (auto& [path, library] : libraries_) library.want(name);
}

void Linker::define(const std::string& name) { symbols[name].defined = true; }

bool Linker::isDefined(const std::string& name) const {
  auto found = symbols.find(name);
  return found != symbols.end() && found->second.defined;
}

bool Linker::isWanted(const std::string& name) const {
  auto found = symbols.find(name);
  return found != symbols.end() && found->second.referenced && !found->second.defined;
}

void Linker::writeLines(const std::vector<std::string>& section) {
  for (const std::string& line : section) out << line << '\n';
}

std::vector<std::string>& Linker::linesOf(Section section) {
  switch (section) {
    case Section::idata: return idataLines;
    case Section::udata: return udataLines;
    case Section::cdata: return cdataLines;
    case Section::code: break;
  }
  return codeLines;
}

int Linker::passOverAll() {
  int taken = 0;
  for (const std::string& input : inputs) taken += passOverFile(input);
  return taken;
}

// A library is read once per link; its index starts with the names wanted so far.
LibraryIndex* Linker::indexOf(const std::string& path) {
  auto found = libraries_.find(path);
  if (found != libraries_.end()) return &found->second;
  LibraryIndex library;
  if (!library.read(path)) return nullptr;
  for (const auto& [name, flags] : symbols)
    if (flags.referenced && !flags.defined) library.want(name);
  return &libraries_.emplace(path, std::move(library)).first->second;
}

// The pass goes from one pending header to the next: a header between them names no
// wanted module (nothing was taken since the pass passed the last one, so nothing more
// became wanted), which is the module a reading of the whole file would take next.
int Linker::passOverFile(const std::string& path) {
  LibraryIndex* library = indexOf(path);
  if (!library) return 0;
  int taken = 0;
  size_t header = 0;
  for (size_t from = 0; library->nextPending(from, header);) {
    ++headersExamined;
    const std::string& name = library->header(header).name;
    if (!isWanted(name)) continue;  // taken from elsewhere since it was wanted
    ++taken;
    define(name);
    takeModule(library->module(header));
    from = library->resumeAfter(header);
  }
  return taken;
}

void Linker::takeModule(const SlbModule& module) {
  for (const std::string& name : module.references) reference(name);
  Section section = sectionOfTag(module.header.tag);
  if (!module.image.empty()) {
    ImagePlacement placement = placeImage(module.header.name, section, module.image);
    section = placement.section;
    if (!placement.key.empty()) {
      std::vector<std::string>& record = initImages[placement.key];
      record.insert(record.end(), placement.items.begin(), placement.items.end());
    }
  }
  std::vector<std::string>& lines = linesOf(section);
  lines.insert(lines.end(), module.body.begin(), module.body.end());
}

Message Linker::writePrologue(const std::string& runtimeDirectory) {
  out << ";\n"
      << "; vorn C compiler V" << driver().versionText() << " - an open C toolchain for PIC18\n"
      << "; Linked program: prologue, code, data areas and start-up table\n"
      << ";\n"
      << "\tPROCESSOR  " << deviceName << '\n'
      << "\tinclude \"" << deviceName << ".inc\"\n";
  std::ifstream prologue(runtimeDirectory + pathSeparator() + kPrologueFile);
  if (!prologue) return std::string("Can't open \"vorn.prolog\"");
  std::string line;
  while (std::getline(prologue, line)) out << line << '\n';
  return std::nullopt;
}

Message Linker::resolveInputs(const std::string& runtimeDirectory) {
  libraryDirectories.push_back(runtimeDirectory);
  const std::vector<std::string> named = inputs;
  for (std::string& input : inputs) {
    std::string path = findFile(input, libraryDirectories);
    if (path.empty()) return "Link: file \"" + input + "\" does not exist.";
    input = path;
  }
  // The program's libraries are of one integer model, the first one's.
  IntegerModel model = IntegerModel::dialect;
  for (size_t k = 0; k < inputs.size(); ++k) {
    const IntegerModel found = modelOfFile(inputs[k]);
    if (k == 0) model = found;
    if (found != model)
      return "Link: \"" + named[0] + "\" is of " + modelRow(model).named + ", \"" + named[k] + "\" of " +
             modelRow(found).named + ": the libraries of one program are of one model.";
  }
  // The C library comes after the user's libraries, so that a module of theirs replaces
  // a function of it, and before the runtime, whose routines its functions call. An
  // installation without it still links every program that calls none of it.
  std::vector<std::string> added;
  const char* cLibrary = modelRow(model).cLibrary;
  if (std::find(named.begin(), named.end(), cLibrary) == named.end() &&
      fileExists(runtimeDirectory + pathSeparator() + cLibrary))
    added.push_back(cLibrary);
  if (std::find(named.begin(), named.end(), kRuntimeLibrary) == named.end()) added.push_back(kRuntimeLibrary);
  for (const std::string& input : added) {
    std::string path = findFile(input, libraryDirectories);
    if (path.empty()) return "Link: file \"" + input + "\" does not exist.";
    inputs.push_back(path);
  }
  return std::nullopt;
}

// A start-up routine with nothing to do is an empty one written here; one that is needed
// comes from the libraries, taken by one more pass unless a library already supplied it.
bool Linker::supplyRoutine(const char* name, bool needed) {
  if (!needed) {
    out << name << "\n\treturn 0\n";
    return false;
  }
  if (!isDefined(name)) {
    reference(name);
    passOverAll();
  }
  return true;
}

// The table the start-up code walks: records of a 16-bit count (its low byte, then the
// high byte of count-1 plus one), a destination word and the bytes padded to an even
// number, ended by a zero word.
void Linker::writeStaticLoader() {
  if (!supplyRoutine(kStaticLoader, !initImages.empty())) return;
  out << ";\n__static_init_table\n";
  for (const auto& [key, image] : initImages) {
    const std::string count = decimalText(static_cast<long>(image.size()));
    out << ";\n\tdb LOW(" << count << "), HIGH(" << count << "-1)+1\n";
    out << "\tdw " << key << '\n';
    std::vector<std::string> items = image;
    if (items.size() % 2 != 0) items.push_back("0x0");
    for (size_t at = 0; at < items.size(); at += 8) {
      out << "\tdb ";
      for (size_t k = at; k < items.size() && k < at + 8; ++k)
        out << (k == at ? "" : ",") << items[k];
      out << '\n';
    }
  }
  out << ";\n\tdw 0x0\n";
}

void Linker::writeUdataClear() { supplyRoutine(kUdataClear, !udataLines.empty()); }

void Linker::writeDataAreas() {
  out << "\tCBLOCK\n\t_UDATA_BEGIN:0\n\tENDC\n";
  writeLines(udataLines);
  out << "\tCBLOCK\n\t_UDATA_END:0\n\tENDC\n";
  out << "_UDATA_SIZE equ _UDATA_END-_UDATA_BEGIN\n";
  out << "\tCBLOCK\n\t_IDATA_BEGIN:0\n\tENDC\n";
  writeLines(idataLines);
  out << "\tCBLOCK\n\tsoft_stack_start:1\n\tENDC\n\tend\n";
}

// Closes the output; a write that failed (a full disk) must not pass for a linked program.
Message Linker::finish() {
  bool written = out.good();
  out.close();
  if (!written || out.fail()) return std::string("Link: Can't write output file.");
  return std::nullopt;
}

Message Linker::link(const std::string& runtimeDirectory) {
  symbols.clear();
  libraries_.clear();
  headersExamined = 0;
  initImages.clear();
  idataLines.clear();
  udataLines.clear();
  codeLines.clear();
  cdataLines.clear();

  // Opening the output truncates it: it must not be one of the libraries to read.
  std::vector<std::string> searched = libraryDirectories;
  searched.push_back(runtimeDirectory);
  std::vector<std::string> toRead = inputs;
  for (const ModelRow& row : kModels) toRead.push_back(row.cLibrary);
  toRead.push_back(kRuntimeLibrary);
  for (const std::string& input : toRead) {
    std::string path = findFile(input, searched);
    if (!path.empty() && sameFile(path, outputName))
      return "Link: output file \"" + outputName + "\" is also an input.";
  }

  out.open(outputName, std::ios::out | std::ios::trunc);
  if (!out) return std::string("Link: Can't open output file.");

  Message failure = writePrologue(runtimeDirectory);
  if (!failure) {
    for (const char* root : kRoots) reference(root);
    failure = resolveInputs(runtimeDirectory);
  }
  if (failure) {
    finish();  // what was written so far stays
    return failure;
  }

  // Passes until nothing more is taken. After a library gives a module, the passes start
  // again at the first library, so that a wanted module comes from the first library that
  // has one wherever it stands in its file: a program's own function (defined before the
  // function that calls it) before the C library's, the C library's before the runtime's.
  for (size_t k = 0; k < inputs.size();) k = passOverFile(inputs[k]) > 0 ? 0 : k + 1;
  writeLines(cdataLines);
  writeLines(codeLines);
  codeLines.clear();
  writeStaticLoader();
  writeUdataClear();
  writeLines(codeLines);  // the loader and the clearing routine, when taken
  writeDataAreas();

  if (Message failed = finish()) return failed;

  std::string undefined;
  for (const auto& [name, flags] : symbols)
    if (flags.referenced && !flags.defined) undefined += name + "\n";
  if (!undefined.empty()) return "Link: Undefined symbol(s):\n" + undefined;
  return std::nullopt;
}

}  // namespace vorn
