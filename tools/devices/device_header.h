// The C header of one device (include/p18f452.h) and its line in the device list.
#pragma once

#include <string>

#include "tools/devices/device_file.h"

namespace vorn::devices {

// Every register as a volatile fixed-address declaration of its size, every named bit
// as a NAME_MASK macro (REGISTER_NAME_MASK for a name that stands for different bits in
// different registers) and as a field of the register's union REGISTERbits, the
// configuration options as a comment, and the "firstsfr" pragma when the device's
// access bank holds special registers below 0xF80.
std::string headerText(const Device& device, const Memory& memory);

// "p18f452      32768    1536": the name, program and data memory in bytes.
std::string deviceListLine(const std::string& name, const Memory& memory);
std::string deviceListHeading();

}  // namespace vorn::devices
