// The pragmas the source reader finds, filed with the driver: by name in the pragma
// table, and the settings of #pragma config in the configuration settings, checked
// against the device's table when the pragma is read.
//
// gpasm refuses CONFIG lines beside __CONFIG lines in one program, so the two forms of
// configuration exclude each other: the pragma of the second form is an error.
#include <algorithm>

#include "driver/compiler_driver.h"

namespace vorn {

namespace {

bool isConfigWordPragma(const std::string& name) {
  const std::vector<std::string>& names = configWordPragmaNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string mixingMessage(const std::string& given, const std::string& earlier) {
  return "#pragma " + given + " cannot be mixed with #pragma " + earlier +
         " in one program (gpasm takes CONFIG or __CONFIG lines, not both).";
}

}  // namespace

void CompilerDriver::filePragma(const std::string& name, const std::string& value) {
  pragmas[name] = value;
  if (configSettings && isConfigWordPragma(name)) parser.reportError(mixingMessage(name, "config"));
}

void CompilerDriver::fileConfigPragma(const std::string& settings) {
  if (!configSettings) {
    configSettings.emplace(linker.deviceName, loadConfigTable(linker.deviceName));
    if (!configSettings->hasTable())
      parser.reportWarning("No configuration table for device " + linker.deviceName + " (" +
                           configTablePath(linker.deviceName) +
                           "): its #pragma config settings go to gpasm unchecked, and the "
                           "watchdog is left as erased unless they set it.");
  }
  for (const std::string& name : configWordPragmaNames())
    if (pragmas.count(name) != 0) {
      parser.reportError(mixingMessage("config", name));
      break;
    }
  for (const std::string& error : configSettings->add(settings)) parser.reportError(error);
}

}  // namespace vorn
