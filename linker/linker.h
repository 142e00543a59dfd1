// Links source libraries into one assembly file: starting from the start-up code and the
// interrupt handlers it takes, transitively, the modules whose symbols are needed, from the
// given libraries in order and rtl.slb last, and writes the prologue, the code, the data
// areas and the start-up initialisation table.
#pragma once

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "driver/helpers.h"
#include "driver/message.h"
#include "linker/library_index.h"
#include "linker/slb_module.h"

namespace vorn {

class Linker {
 public:
  struct SymbolFlags {
    bool referenced = false;  // a root or a taken module needs it
    bool defined = false;     // the module of that name has been taken
  };

  std::vector<std::string> inputs;              // library files; after resolution, the paths opened
  std::vector<std::string> libraryDirectories;  // -L, ".", then the lib directory
  std::string outputName;
  std::map<std::string, SymbolFlags> symbols;
  // Start-up copies: destination address expression -> the bytes to copy there.
  std::map<std::string, std::vector<std::string>> initImages;
  std::vector<std::string> idataLines;
  std::vector<std::string> udataLines;
  std::vector<std::string> codeLines;
  std::vector<std::string> cdataLines;
  std::ofstream out;
  std::string deviceName = "p18f1220";

  // The link run. runtimeDirectory holds vorn.prolog and rtl.slb: the installation's lib
  // directory unless a caller (a test) points elsewhere.
  Message link(const std::string& runtimeDirectory = libDirectory());

  // A pass over each library in order; a pass over one, taking in file order every
  // module whose name is wanted when the pass reaches it. Each returns the modules taken.
  int passOverAll();
  int passOverFile(const std::string& path);

  // The module headers the passes have looked at (taken or found no longer wanted): the
  // work of a link, which grows with the modules it takes and not with the passes it
  // makes, since a pass goes from one wanted module to the next through the index.
  size_t headersExamined = 0;

  void reference(const std::string& name);
  void define(const std::string& name);
  bool isDefined(const std::string& name) const;
  bool isWanted(const std::string& name) const;  // referenced and not defined

  void writeLines(const std::vector<std::string>& section);

 private:
  Message writePrologue(const std::string& runtimeDirectory);
  Message resolveInputs(const std::string& runtimeDirectory);
  LibraryIndex* indexOf(const std::string& path);
  void takeModule(const SlbModule& module);
  std::vector<std::string>& linesOf(Section section);
  bool supplyRoutine(const char* name, bool needed);
  void writeStaticLoader();
  void writeUdataClear();
  void writeDataAreas();
  Message finish();

  // Each library read so far in this link, by its path.
  std::map<std::string, LibraryIndex> libraries_;
};

}  // namespace vorn
