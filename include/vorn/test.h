/* <vorn/test.h>: assertions of unit tests that vorn-test runs in gpsim.

   A test is a function `void test_name(void)` of a test file; vorn-test finds them in
   the file's text, calls each in turn (between setUp() and tearDown() when the file
   defines them) and reads the outcome of each back from RAM. An assertion that fails
   records its line, its kind and the expected and actual values, and returns from the
   test, so the test ends at its first failure:

     TEST_ASSERT(cond)                  Expression Evaluated To FALSE
     TEST_ASSERT_TRUE(cond)             Expected TRUE Was FALSE
     TEST_ASSERT_FALSE(cond)            Expected FALSE Was TRUE
     TEST_ASSERT_EQUAL(e, a)            Expected 3 Was 4 (signed decimal)
     TEST_ASSERT_EQUAL_HEX8(e, a)       Expected 0x03 Was 0x04 (the low 8 bits)
     TEST_ASSERT_EQUAL_HEX16(e, a)      Expected 0x0003 Was 0x0004 (the low 16 bits)
     TEST_ASSERT_EQUAL_MEMORY(e, a, n)  Memory Mismatch. Byte 2 Expected 0x03 Was 0x09

   Values are compared after conversion to the widest integer of both integer models,
   vorn_test_value: 32 bits (long long in the dialect, long in C's model), so one macro
   serves chars, ints and longs alike. Each argument is evaluated once. */
#ifndef _VORN_TEST_H
#define _VORN_TEST_H

#ifdef __VORN_INT16__
typedef long vorn_test_value;
typedef unsigned int vorn_test_size;
#else
typedef long long vorn_test_value;
typedef unsigned long vorn_test_size;
#endif

/* The kinds of failure, as the runner reads them back. */
#define VORN_TEST_KIND_ASSERT 1
#define VORN_TEST_KIND_TRUE 2
#define VORN_TEST_KIND_FALSE 3
#define VORN_TEST_KIND_EQUAL 4
#define VORN_TEST_KIND_HEX8 5
#define VORN_TEST_KIND_HEX16 6
#define VORN_TEST_KIND_MEMORY 7

/* A line number as a 16-bit constant in both models (a plain constant of the dialect
   is an 8-bit int). */
#define VORN_TEST_LONG_(n) n##L
#define VORN_TEST_LONG(n) VORN_TEST_LONG_(n)
#define VORN_TEST_LINE ((vorn_test_size)VORN_TEST_LONG(__LINE__))

void vorn_test_fail(vorn_test_size line, unsigned char kind, vorn_test_value expected, vorn_test_value actual);
/* Nonzero, with the failure recorded, when the values differ in the bits of the kind. */
unsigned char vorn_test_differ(vorn_test_size line, unsigned char kind, vorn_test_value expected,
                               vorn_test_value actual);
/* Nonzero, with the first differing byte recorded, when the blocks differ. */
unsigned char vorn_test_memory_differ(vorn_test_size line, const unsigned char *expected,
                                      const unsigned char *actual, vorn_test_size count);

#define VORN_TEST_EXPECT(cond, kind, e, a) \
  do { \
    if (!(cond)) { \
      vorn_test_fail(VORN_TEST_LINE, kind, e, a); \
      return; \
    } \
  } while (0)

#define TEST_ASSERT(cond) VORN_TEST_EXPECT(cond, VORN_TEST_KIND_ASSERT, 0, 0)
#define TEST_ASSERT_TRUE(cond) VORN_TEST_EXPECT(cond, VORN_TEST_KIND_TRUE, 1, 0)
#define TEST_ASSERT_FALSE(cond) VORN_TEST_EXPECT(!(cond), VORN_TEST_KIND_FALSE, 0, 1)

#define VORN_TEST_COMPARE(kind, e, a) \
  do { \
    if (vorn_test_differ(VORN_TEST_LINE, kind, (vorn_test_value)(e), (vorn_test_value)(a))) return; \
  } while (0)

#define TEST_ASSERT_EQUAL(e, a) VORN_TEST_COMPARE(VORN_TEST_KIND_EQUAL, e, a)
#define TEST_ASSERT_EQUAL_HEX8(e, a) VORN_TEST_COMPARE(VORN_TEST_KIND_HEX8, e, a)
#define TEST_ASSERT_EQUAL_HEX16(e, a) VORN_TEST_COMPARE(VORN_TEST_KIND_HEX16, e, a)
#define TEST_ASSERT_EQUAL_MEMORY(e, a, n) \
  do { \
    if (vorn_test_memory_differ(VORN_TEST_LINE, (const unsigned char *)(e), (const unsigned char *)(a), \
                                (vorn_test_size)(n))) \
      return; \
  } while (0)

/* The runner's side: the generated main defines VORN_TEST_RUNNER and VORN_TEST_COUNT (the
   number of tests) before it includes this header and the test file. Per test, the
   outcome (0 not run, 1 passed, 2 failed, 3 running: a test that never ended) and for a
   failure its line, kind, values and the byte of a memory mismatch. */
#ifdef VORN_TEST_RUNNER
vorn_test_size vorn_test_current;
unsigned char vorn_test_outcome[VORN_TEST_COUNT];
vorn_test_size vorn_test_line[VORN_TEST_COUNT];
unsigned char vorn_test_kind[VORN_TEST_COUNT];
vorn_test_value vorn_test_expected[VORN_TEST_COUNT];
vorn_test_value vorn_test_actual[VORN_TEST_COUNT];
vorn_test_size vorn_test_byte[VORN_TEST_COUNT];

void vorn_test_fail(vorn_test_size line, unsigned char kind, vorn_test_value expected, vorn_test_value actual) {
  vorn_test_size k;
  k = vorn_test_current;
  if (vorn_test_outcome[k] == 2) return; /* the first failure of a test is the one shown */
  vorn_test_outcome[k] = 2;
  vorn_test_line[k] = line;
  vorn_test_kind[k] = kind;
  vorn_test_expected[k] = expected;
  vorn_test_actual[k] = actual;
}

unsigned char vorn_test_differ(vorn_test_size line, unsigned char kind, vorn_test_value expected,
                               vorn_test_value actual) {
  if (kind == VORN_TEST_KIND_HEX8) {
    expected = expected & 0xFF;
    actual = actual & 0xFF;
  } else if (kind == VORN_TEST_KIND_HEX16) {
    expected = expected & 0xFFFFL;
    actual = actual & 0xFFFFL;
  }
  if (expected == actual) return 0;
  vorn_test_fail(line, kind, expected, actual);
  return 1;
}

unsigned char vorn_test_memory_differ(vorn_test_size line, const unsigned char *expected,
                                      const unsigned char *actual, vorn_test_size count) {
  vorn_test_size i;
  for (i = 0; i != count; i++) {
    if (expected[i] != actual[i]) {
      vorn_test_fail(line, VORN_TEST_KIND_MEMORY, expected[i], actual[i]);
      vorn_test_byte[vorn_test_current] = i;
      return 1;
    }
  }
  return 0;
}

/* Before and after each test. */
void vorn_test_begin(vorn_test_size index) {
  vorn_test_current = index;
  vorn_test_outcome[index] = 3;
}

void vorn_test_end(void) {
  if (vorn_test_outcome[vorn_test_current] == 3) vorn_test_outcome[vorn_test_current] = 1;
}
#endif

#endif
