/* <assert.h>: assert(expression).

   assert(e) does nothing when e is true (not 0). When e is 0 the program stops for
   good: interrupts are switched off, the line of the assert goes into the 16-bit
   global __vorn_assert_line (symbol C18___vorn_assert_line) and the processor loops at
   the label __vorn_assert_stop, clearing the watchdog. In gpsim:

       tools/simulate prog.cod --until __vorn_assert_stop --show C18___vorn_assert_line:2

   The return address on top of the hardware stack is the place of the assert that
   failed. With NDEBUG defined where <assert.h> is included, assert(e) is left out and
   e is not evaluated; the header may be included again to change that. It then expands
   to nothing, so that `assert(e);` is an empty statement (vorn warns of a statement such
   as ((void)0) that has no effect). */
#undef assert

#ifdef NDEBUG
#define assert(e)
#else
/* Records line and stops the program; never returns (the int result lets assert be an
   expression of the conditional operator). */
#ifdef __VORN_INT16__
int __vorn_assert_failed(unsigned int line);
#define __VORN_ASSERT_LINE(line) line##U
#else
int __vorn_assert_failed(unsigned long line);
#define __VORN_ASSERT_LINE(line) line##UL
#endif
#define __VORN_ASSERT_AT(line) __VORN_ASSERT_LINE(line)
#define assert(e) ((void)((e) ? 0 : __vorn_assert_failed(__VORN_ASSERT_AT(__LINE__))))
#endif
