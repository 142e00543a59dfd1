// A device's configuration settings as gpasm lists them (gpasm -p18f452 -s): each
// setting ("Directive: WDT") with the names of its values ("Option: OFF = 0x00"), in
// the order of the listing, word by word. The build keeps one listing per device in
// lib/config/<device>.txt; the compile run reads the one of the device given with -p.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

struct ConfigSetting {
  std::string name;                  // as gpasm spells it: WDT, OSC, ...
  std::vector<std::string> options;  // its values, as listed: OFF, ON, ...
};

struct ConfigTable {
  std::vector<ConfigSetting> settings;

  // The index of the setting or of one of its options, names compared without regard
  // to case (as gpasm compares them); -1 when there is none.
  int findSetting(const std::string& name) const;
  static int findOption(const ConfigSetting& setting, const std::string& name);
  // The watchdog's setting (WDT or WDTEN, by device), or -1.
  int watchdog() const;
};

// The settings of a listing; lines of other kinds are passed over.
ConfigTable readConfigTable(std::istream& listing);
// lib/config/<device>.txt of the installation.
std::string configTablePath(const std::string& deviceName);
// The table of the device, or nothing when its file cannot be read or lists no setting.
std::optional<ConfigTable> loadConfigTable(const std::string& deviceName);

}  // namespace vorn
