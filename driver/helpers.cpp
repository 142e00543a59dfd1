/*
 * Cuts names and numbers out of text, looks up files, and answers questions about a device from
 * the installation's own text files. Paths into the installation start at installRoot, which asks
 * the system where the running program lies, so the tree can be moved as a whole. A region lookup
 * goes from device name to script path to a line-by-line scan of that script. Nothing is cached,
 * and a failed lookup comes back as an empty string, a false flag or 0, which callers must test.
 */
#include "driver/helpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn {

std::vector<std::string> splitList(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::string current;
  for (char c : text) {
    if (c == separator) {
      pieces.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // An empty text therefore gives no pieces at all, not one empty piece.
  if (!current.empty()) pieces.push_back(current);
  return pieces;
}

std::string extensionOf(const std::string& name) {
  auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string withoutExtension(const std::string& name) {
  auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool isCSource(const std::string& name) {
  std::string ext = extensionOf(name);
  return ext == "c" || ext == "C";
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string stripSymbolPrefix(const std::string& name) {
  return name.compare(0, 4, "C18_") == 0 ? name.substr(4) : name;
}

// A "+" wins even when a "-" stands before it: "a-b+1" gives "a-b", while "a-1" gives "a".
std::string symbolBase(const std::string& text) {
  auto cut = text.find('+');
  if (cut == std::string::npos) cut = text.find('-');
  return cut == std::string::npos ? text : text.substr(0, cut);
}

NumberRead readNumber(const std::string& text) {
  NumberRead result;
  unsigned long hex = 0;
  int used = 0;
  // %n is not counted in the result, so 1 means the hexadecimal digits were read; "0x1F" gives 31.
  // Text after the number is ignored in both forms.
  if (std::sscanf(text.c_str(), "0x%lx%n", &hex, &used) == 1 && used > 0) {
    result.ok = true;
    result.value = static_cast<long>(hex);
    return result;
  }
  long decimal = 0;
  if (std::sscanf(text.c_str(), "%ld", &decimal) == 1) {
    result.ok = true;
    result.value = decimal;
  }
  return result;
}

std::string decimalText(long n) { return std::to_string(n); }

std::string hexByteText(unsigned long n) {
  char buffer[32];
  // The width is a minimum: 5 gives "05" and 0x1ff gives "1ff".
  std::snprintf(buffer, sizeof buffer, "%02lx", n);
  return buffer;
}

bool fileExists(const std::string& path) {
  std::ifstream file(path);
  return file.is_open();
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  // Inode numbers are unique only within one file system, so the device must match too. A name
  // that stat cannot reach equals nothing, not even itself.
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

char pathSeparator() { return '/'; }

std::string findFile(const std::string& name, const std::vector<std::string>& directories) {
  if (isAbsolutePath(name) && fileExists(name)) return name;
  for (const std::string& directory : directories) {
    std::string path = directory;
    if (path.empty() || path.back() != pathSeparator()) path += pathSeparator();
    path += name;
    if (fileExists(path)) return path;
  }
  return std::string();
}

std::string installRoot() {
  std::string executable;
  char buffer[4096];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink adds no terminating zero, so the length it returns bounds the text.
  if (length > 0) executable.assign(buffer, static_cast<size_t>(length));
  // The first pass drops the program's name, the second its directory. If the link could not be
  // read, the root stays empty.
  for (int level = 0; level < 2; ++level) {
    auto cut = executable.rfind(pathSeparator());
    executable = cut == std::string::npos ? std::string() : executable.substr(0, cut);
  }
  return executable;
}

std::string lkrDirectory() { return installRoot() + pathSeparator() + "lkr"; }
std::string libDirectory() { return installRoot() + pathSeparator() + "lib"; }
std::string includeDirectory() { return installRoot() + pathSeparator() + "include"; }

Region findRegionInFile(const std::string& path, const std::string& regionName) {
  Region region;
  FILE* script = std::fopen(path.c_str(), "r");
  if (!script) return region;
  char line[4096];
  while (std::fgets(line, sizeof line, script)) {
    char name[30];
    unsigned int start = 0, end = 0;
    // One word, blanks, NAME=, a name of at most 29 characters, START=0x.., END=0x..
    if (std::sscanf(line, "%*s%*[ \t]NAME=%29s%*[ \n]START=0x%x%*[ \n]END=0x%x", name, &start,
                    &end) == 3 &&
        regionName == name) {
      region.found = true;
      region.start = start;
      region.end = end;
      break;
    }
  }
  std::fclose(script);
  return region;
}

std::string deviceScriptPath(const std::string& deviceName) {
  // "p18f452" leads to "18f452.lkr". The test for empty is needed because substr(1) throws on an
  // empty string.
  std::string device = deviceName.empty() ? deviceName : deviceName.substr(1);
  return lkrDirectory() + pathSeparator() + device + ".lkr";
}

Region findRegion(const std::string& deviceName, const std::string& regionName) {
  return findRegionInFile(deviceScriptPath(deviceName), regionName);
}

long deviceDataMemory(const std::string& deviceName) {
  std::ifstream list(lkrDirectory() + pathSeparator() + "devices.txt");
  std::string name;
  long program = 0, data = 0;
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream fields(line);
    // The program size is read only to reach the third column.
    if (fields >> name >> program >> data && name == deviceName) return data;
  }
  return 0;
}

}  // namespace vorn
