/*
 * Reports a broken invariant on standard error, flushed first because abort need not flush
 * streams.
 */
#include "semantic/internal_check.h"

#include <cstdio>
#include <cstdlib>

namespace vorn {

void internalAssertFailed(const char* source, const char* condition) {
  std::fprintf(stderr, "%s: Assertion `%s' failed.\n", source, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace vorn
