// The configuration settings of a program's #pragma config lines
// ("#pragma config OSC = HS, WDT = OFF"), checked against its device's table and
// written as gpasm's CONFIG lines. A setting given twice must have one value; the
// watchdog, when not given, is switched off, as vorn's default configuration does.
// Without a table (a device gpasm has no configuration data for) the settings are
// only read for their form and passed on for gpasm to check.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "driver/config_table.h"

namespace vorn {

class ConfigSettings {
 public:
  ConfigSettings(std::string deviceName, std::optional<ConfigTable> table);

  bool hasTable() const { return table_.has_value(); }
  // Reads the settings of one pragma, "NAME = VALUE, ...": the messages of its errors,
  // one per setting in error, the others taken.
  std::vector<std::string> add(const std::string& text);
  // One "CONFIG NAME=VALUE" line per setting, in the table's order (without a table, in
  // the order given), the watchdog's among them.
  std::vector<std::string> lines() const;

 private:
  struct Entry {
    int order;  // index in the table, or in the order given
    std::string name, value;
  };
  std::optional<std::string> take(const std::string& name, const std::string& value);

  std::string deviceName_;
  std::optional<ConfigTable> table_;
  std::map<std::string, Entry> entries_;  // by the name in upper case
};

// The names of the word pragmas ("#pragma _CONFIG2H _WDT_OFF_2H") that reach the
// __config module, in the order of their words: _CONFIG1L, _CONFIG1H, ... _CONFIG7H.
const std::vector<std::string>& configWordPragmaNames();

}  // namespace vorn
