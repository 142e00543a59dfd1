// Building linked programs for the runtime tests: the linker's head lines with the
// installed prologue, modules taken from the installed rtl.slb, and linking through vorn.
#pragma once

#include <string>
#include <vector>

namespace vorn::testing {

// The six lines the linker writes for a device, then the installed lib/vorn.prolog.
std::string linkedHead(const std::string& device);

// The body lines of module `name` of the installed lib/rtl.slb (no header, end or
// reference lines), each with its line feed; "" when there is no such module.
std::string runtimeModule(const std::string& name);

// Writes `library` as dir/t.slb, links it with `vorn -p device -o t.asm t.slb` and
// returns the path of t.asm, or "" with the linker's messages in `failure`.
std::string linkThroughVorn(const std::string& dir, const std::string& library,
                            const std::string& device, std::string& failure);

// A data module of the library format: ";<+name|tag>", its CBLOCK of `size` bytes (or
// "name equ address" when the tag is empty) and the data lines of `items`, 8 a line.
std::string dataModule(const std::string& name, const std::string& tag, unsigned size,
                       const std::vector<unsigned>& items, unsigned fixedAddress = 0);

// The byte at program-memory address `address` of an Intel-hex file's text, or -1.
int hexByte(const std::string& hexText, unsigned long address);

}  // namespace vorn::testing
