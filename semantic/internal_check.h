// Internal inconsistencies: a broken invariant of the compiler itself (not of the compiled
// program) stops the run at once with a line naming the source that detected it.
#pragma once

namespace vorn {

// Writes "<source>: Assertion `<condition>' failed." on standard error and aborts.
[[noreturn]] void internalAssertFailed(const char* source, const char* condition);

}  // namespace vorn
