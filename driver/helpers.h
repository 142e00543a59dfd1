// Small text, path and file services shared by every part of vorn.
#pragma once

#include <string>
#include <vector>

namespace vorn {

// Splits at every separator; an inner or leading empty piece is kept, a trailing one
// is not ("a,,b" -> a,"",b; "a," -> a; ",a" -> "",a).
std::vector<std::string> splitList(const std::string& text, char separator);

std::string extensionOf(const std::string& name);      // text after the last ".", or ""
std::string withoutExtension(const std::string& name); // text before the last ".", or all
bool isCSource(const std::string& name);                // extension "c" or "C"
std::string quoted(const std::string& text);            // "text"
std::string stripSymbolPrefix(const std::string& name); // drops a leading "C18_"
std::string symbolBase(const std::string& text);        // text before the first "+", else "-"

struct NumberRead {
  bool ok = false;
  long value = 0;
};
// "0x" and hexadecimal digits, else a signed decimal integer.
NumberRead readNumber(const std::string& text);

std::string decimalText(long n);
std::string hexByteText(unsigned long n);  // lower case, at least two digits

bool fileExists(const std::string& path);
// True when both names reach one existing file (the same inode), however they are written.
bool sameFile(const std::string& a, const std::string& b);
bool isAbsolutePath(const std::string& path);  // begins with "/"
char pathSeparator();                          // '/'

// An absolute name that exists is used as it is; any other name is looked for in the
// directories in order. Returns "" when nothing is found.
std::string findFile(const std::string& name, const std::vector<std::string>& directories);

// The installation: two levels above the running executable (/opt/vorn/bin/vorn ->
// /opt/vorn), with lkr/, lib/ and include/ inside it.
std::string installRoot();
std::string lkrDirectory();
std::string libDirectory();
std::string includeDirectory();

struct Region {
  bool found = false;
  unsigned long start = 0;
  unsigned long end = 0;
};
// Reads lkrDirectory()/<device without its first letter>.lkr for the line
// "<word> NAME=<region> START=0x.. END=0x..".
Region findRegion(const std::string& deviceName, const std::string& regionName);
// The linker script findRegion reads for a device.
std::string deviceScriptPath(const std::string& deviceName);
// The same scan over one already-opened script; exposed for tests.
Region findRegionInFile(const std::string& path, const std::string& regionName);
// The bytes of RAM of a device, from the list the build writes (lkr/devices.txt: a line
// "<device> <program bytes> <data bytes>" per device with a linker script); 0 when the
// device is not listed.
long deviceDataMemory(const std::string& deviceName);

}  // namespace vorn
