// The registers an interrupt function saves beyond its fixed context (BSR, FSR1, FSR2,
// STATUS, W): the bytes of the machine model and the special registers that the code it
// interrupts may hold live, as far as the handler's own translated code can change them.
//
// The rule reads the handler's assembly text:
//   - a call of a runtime routine counts what the routine's own text (and what it calls)
//     changes, read from the runtime library; a call of a C function, through a function
//     pointer (indirect_call) or of a name the library does not have may change
//     everything, so all of them are saved;
//   - each byte of R0 and RTL_TMP the code names ("R0+3", "R0L", "RTL_TMP+7")
//     is saved, all of R0 (or RTL_TMP) when an FSR is loaded with its address;
//   - PRODL/PRODH when named or when the code multiplies; TBLPTRL/H/U and TABLAT when
//     named or when it reads or writes program memory; PCLATH/PCLATU when named or when
//     the code touches PCL (a read of PCL loads both latches).
// A handler that names none of them (one that only counts in a 1-byte global) saves
// nothing more.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vorn {

// The modules of a source library by name: the text between ";<+name...>" and ";<->".
using RoutineLibrary = std::map<std::string, std::string>;
RoutineLibrary readRoutineLibrary(const std::string& libraryText);

// The runtime library of the installation (lib/rtl.slb), read once; empty when missing.
const RoutineLibrary& installedRoutines();

// The operands to save, in the order they are pushed ("R0+0", ..., "PRODL", ...).
std::vector<std::string> interruptSaves(const std::string& handlerText, const RoutineLibrary& routines = {});

}  // namespace vorn
