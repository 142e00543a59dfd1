#include "driver/config_settings.h"

#include <algorithm>
#include <cctype>

#include "driver/helpers.h"

namespace vorn {

namespace {

// The cast matters because std::isalnum is undefined for negative values other than EOF, and a
// plain char above 127 can be negative; upperCase casts for the same reason.
bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// A run of letters, digits and underscores from at; empty when there is none.
std::string readName(const std::string& text, std::size_t& at) {
  std::size_t start = at;
  while (at < text.size() && isNameCharacter(text[at])) ++at;
  return text.substr(start, at - start);
}

// "NAME = VALUE", blanks around the "=" allowed; false for anything else.
bool splitSetting(const std::string& setting, std::string& name, std::string& value) {
  // The value must end the text. In "OSC = HS" at moves through 3, 4, 5 and 6 to 8, which is the
  // size; "OSC = HS X" also stops at 8 but has size 10 and is refused. A blank after the value
  // would fail likewise, so add trims each piece first.
  std::size_t at = 0;
  name = readName(setting, at);
  while (at < setting.size() && isBlank(setting[at])) ++at;
  if (name.empty() || at >= setting.size() || setting[at] != '=') return false;
  ++at;
  while (at < setting.size() && isBlank(setting[at])) ++at;
  value = readName(setting, at);
  return !value.empty() && at == setting.size();
}

// "A, B or C".
std::string alternatives(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k > 0) text += k + 1 == names.size() ? " or " : ", ";
    text += names[k];
  }
  return text;
}

}  // namespace

ConfigSettings::ConfigSettings(std::string deviceName, std::optional<ConfigTable> table)
    : deviceName_(std::move(deviceName)), table_(std::move(table)) {}

std::vector<std::string> ConfigSettings::add(const std::string& text) {
  std::vector<std::string> errors;
  for (const std::string& piece : splitList(text + ",", ',')) {
    std::string setting = trimmed(piece), name, value;
    if (!splitSetting(setting, name, value)) {
      errors.push_back("Expected a configuration setting NAME = VALUE, found " +
                       (setting.empty() ? std::string("nothing") : "'" + setting + "'") + ".");
      continue;
    }
    if (std::optional<std::string> error = take(name, value)) errors.push_back(*error);
  }
  return errors;
}

// Records one well-formed setting, spelled as the table spells it; the message when the
// device has no such setting or value, or when the setting has another value already.
std::optional<std::string> ConfigSettings::take(const std::string& name, const std::string& value) {
  // Without a table, the number of entries so far is the setting's position. A repeated setting is
  // not inserted, so it leaves no gap in the numbering.
  Entry entry{static_cast<int>(entries_.size()), name, value};
  if (table_) {
    const std::string listing = " (gpasm -" + deviceName_ + " -s lists them).";
    entry.order = table_->findSetting(name);
    if (entry.order < 0)
      return "Unknown configuration setting '" + name + "' of the " + deviceName_ + listing;
    const ConfigSetting& known = table_->settings[static_cast<std::size_t>(entry.order)];
    int option = ConfigTable::findOption(known, value);
    if (option < 0)
      return "Configuration setting " + known.name + " of the " + deviceName_ + " takes " +
             alternatives(known.options) + ", not '" + value + "'.";
    entry.name = known.name;
    entry.value = known.options[static_cast<std::size_t>(option)];
  }
  // emplace keeps an entry that is already there, so the first value stays even after a
  // contradiction. Without a table, WDT = OFF followed by wdt = off is one setting and no error,
  // while wdt = ON gives the message.
  auto [place, added] = entries_.emplace(upperCase(entry.name), entry);
  const Entry& earlier = place->second;
  if (added || upperCase(earlier.value) == upperCase(entry.value)) return std::nullopt;
  return "Configuration setting " + entry.name + " = " + entry.value + " contradicts " + earlier.name + " = " +
         earlier.value + " given before.";
}

std::vector<std::string> ConfigSettings::lines() const {
  std::vector<Entry> written;
  for (const auto& named : entries_) written.push_back(named.second);
  int watchdog = table_ ? table_->watchdog() : -1;
  if (watchdog >= 0) {
    const ConfigSetting& setting = table_->settings[static_cast<std::size_t>(watchdog)];
    auto given = [&](const Entry& e) { return e.order == watchdog; };
    // The default goes into the local copy, not into entries_, so a later add can still set the
    // watchdog without a contradiction. It is left out when the table offers no OFF for that
    // setting.
    if (std::none_of(written.begin(), written.end(), given) && ConfigTable::findOption(setting, "OFF") >= 0)
      written.push_back({watchdog, setting.name, "OFF"});
  }
  // The map yields the entries by name, not by order. Without a table, WDT = OFF, OSC = HS comes
  // out as OSC (1), WDT (0), and the sort puts WDT first again.
  std::stable_sort(written.begin(), written.end(),
                   [](const Entry& a, const Entry& b) { return a.order < b.order; });
  std::vector<std::string> result;
  for (const Entry& entry : written) result.push_back("CONFIG " + entry.name + "=" + entry.value);
  return result;
}

const std::vector<std::string>& configWordPragmaNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (char n = '1'; n <= '7'; ++n) {
      list.push_back(std::string("_CONFIG") + n + "L");
      list.push_back(std::string("_CONFIG") + n + "H");
    }
    return list;
  }();
  return names;
}

}  // namespace vorn
