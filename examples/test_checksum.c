/* Unit tests of a Fletcher-16 checksum, run in gpsim by vorn-test:

     build/bin/vorn-test examples/test_checksum.c

   Each function void test_name(void) is a test; setUp() runs before each. The code under
   test comes first here; in a project it lives in its own file, which the test file
   includes (#include "fletcher.c") so that vorn-test builds both as one program. */
#include <stdint.h>
#include <string.h>
#include <vorn/test.h>

/* The code under test: the checksum of `count` bytes, the second sum in the high byte. */
uint16_t fletcher16(const uint8_t *data, uint8_t count)
{
    uint16_t sum1 = 0, sum2 = 0;
    while (count != 0) {
        sum1 = (sum1 + *data++) % 255;
        sum2 = (sum2 + sum1) % 255;
        count--;
    }
    return (sum2 << 8) | sum1;
}

/* The tests. */
static uint8_t block[8];

void setUp(void)
{
    uint8_t i;
    for (i = 0; i < sizeof(block); i++)
        block[i] = i + 1;
}

void test_empty_block_sums_to_zero(void)
{
    TEST_ASSERT_EQUAL(0, fletcher16(block, 0));
}

void test_one_byte_is_both_sums(void)
{
    TEST_ASSERT_EQUAL_HEX16(0x0101, fletcher16(block, 1));
}

void test_known_checksum(void)
{
    /* sum1 = 1 + 2 + ... + 8 = 36; sum2 = 1 + 3 + 6 + ... + 36 = 120 */
    uint16_t sum = fletcher16(block, 8);
    TEST_ASSERT_EQUAL_HEX8(36, sum);
    TEST_ASSERT_EQUAL_HEX8(120, sum >> 8);
    TEST_ASSERT_EQUAL(120 * 256 + 36, sum);
}

void test_sums_stay_below_255(void)
{
    uint8_t ones[4];
    uint16_t sum;
    memset(ones, 0xFF, sizeof(ones));
    sum = fletcher16(ones, 4);
    TEST_ASSERT_EQUAL_HEX16(0x0000, sum);
}

void test_swapped_bytes_change_the_checksum(void)
{
    uint16_t before = fletcher16(block, 8);
    uint8_t t = block[0];
    block[0] = block[1];
    block[1] = t;
    TEST_ASSERT_FALSE(fletcher16(block, 8) == before);
}

void test_checksum_leaves_the_data_alone(void)
{
    static const uint8_t expected[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    fletcher16(block, 8);
    TEST_ASSERT_EQUAL_MEMORY(expected, block, sizeof(block));
    TEST_ASSERT_TRUE(block[7] == 8);
}
