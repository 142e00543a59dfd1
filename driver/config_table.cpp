#include "driver/config_table.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "driver/helpers.h"

namespace vorn {

namespace {

bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(a[k])) != std::toupper(static_cast<unsigned char>(b[k])))
      return false;
  return true;
}

// The watchdog setting's names across gputils' PIC18 devices: every device with a
// table has exactly one of them, and it has the value OFF.
constexpr const char* kWatchdogNames[] = {"WDT", "WDTEN"};

}  // namespace

int ConfigTable::findSetting(const std::string& name) const {
  for (std::size_t k = 0; k < settings.size(); ++k)
    if (sameName(settings[k].name, name)) return static_cast<int>(k);
  return -1;
}

int ConfigTable::findOption(const ConfigSetting& setting, const std::string& name) {
  for (std::size_t k = 0; k < setting.options.size(); ++k)
    if (sameName(setting.options[k], name)) return static_cast<int>(k);
  return -1;
}

int ConfigTable::watchdog() const {
  for (const char* name : kWatchdogNames) {
    int found = findSetting(name);
    if (found >= 0) return found;
  }
  return -1;
}

// "      Directive: WDT" opens a setting; "         Option:   OFF   = 0x00 (default)"
// adds a value to the last one opened.
ConfigTable readConfigTable(std::istream& listing) {
  ConfigTable table;
  std::string line;
  while (std::getline(listing, line)) {
    std::istringstream fields(line);
    std::string kind, name;
    if (!(fields >> kind >> name)) continue;
    if (kind == "Directive:")
      table.settings.push_back({name, {}});
    else if (kind == "Option:" && !table.settings.empty())
      table.settings.back().options.push_back(name);
  }
  return table;
}

std::string configTablePath(const std::string& deviceName) {
  return libDirectory() + pathSeparator() + "config" + pathSeparator() + deviceName + ".txt";
}

std::optional<ConfigTable> loadConfigTable(const std::string& deviceName) {
  std::ifstream listing(configTablePath(deviceName));
  if (!listing) return std::nullopt;
  ConfigTable table = readConfigTable(listing);
  if (table.settings.empty()) return std::nullopt;
  return table;
}

}  // namespace vorn
