// The version and usage texts.
#include <iostream>

#include "driver/compiler_driver.h"
#include "driver/helpers.h"

namespace vorn {

// Ends with a blank line, because printUsage puts this text above its own as a heading.
void CompilerDriver::printVersion() const {
  std::cout << "vorn C compiler (v" << version << ") for pic18 devices from Microchip\n"
            << "An open C toolchain for PIC18: compiler, linker and gpasm driver.\n"
            << "\n";
}

// Apart from the version block and one path, the text is fixed literals, so a change to the
// options has to be repeated here by hand. The include example is built at run time from
// includeDirectory(): a program at /opt/vorn/bin/vorn shows "-I /opt/vorn/include,mydir", a path
// the user can copy as it stands. Literals without "<<" between them are joined into one line of
// output.
void CompilerDriver::printUsage() const {
  printVersion();
  std::cout
      << "Please note that vorn is both a compiler and a linker.\n"
      << "In addition, it can invoke gpasm for global optimization of jumps.\n"
      << "\n"
      << "Compiler usage:\n"
      << "vorn [-c] [-v] [-o output_slb_file] [-p device_name] [-I include_path[,include_path]] "
         "[-d<value>] [-std=c99|-std=c89] [-funsigned-char] input_c_file\n"
      << "      examples:\n"
      << "vorn -v\n"
      << "vorn -c -o prog.slb -p p18f2525 prog.c\n"
      << "vorn -p p18f2525 prog.c\n"
      << "vorn -p p18f2525 -I " << includeDirectory() << ",mydir prog.c\n"
      << "vorn -std=c99 -p p18f2525 prog.c    (C's integer model: int 16 bits, long 32)\n"
      << "\n"
      << "Linker usage:\n"
      << "vorn [-v] [-o output_asm_file] [-p device_name] [-L library_path[,library_path]] "
         "input_slb_file [input_slb_files] \n"
      << "      examples:\n"
      << "vorn -o prog.asm prog.slb\n"
      << "\n"
      << "Assembler usage:\n"
      << "vorn -a [-o output_hex_file] [-p device_name] [-A gpasm_executable_path] input_asm_file\n"
      << "      example:\n"
      << "vorn -a -o prog.hex -A /usr/local/bin/gpasm prog.asm\n";
}

}  // namespace vorn
