/* What this C computes differently from a desktop one: arithmetic in the width of its
   operands (an int is one byte, with no promotion), a signed byte balanced to unsigned
   against an unsigned one, enumerations one byte wide (signed, as an int), case constants
   taken as the selector's type holds them (a byte selector's cases are bytes), and binary
   constants with digit separators. */

enum sign { MINUS = -1, ZERO, PLUS };

long int_product;
long32 long_product;
unsigned char mixed_quotient, mixed_sum;
unsigned char enum_order, enum_equal;
unsigned char byte_selector_case, binary, binary_long_low, binary_long_high;

unsigned char dispatch(unsigned char v) {
  switch (v) {
    case 0x0105L: return 1;    /* case 5 */
    case 0x0206L: return 2;    /* case 6 */
    default: return 3;
  }
}

void main(void) {
  int a;
  long w;
  unsigned char u;
  char s;
  unsigned long bits;
  a = 100;
  int_product = a * 3;         /* 300 in one byte: 44, then widened */
  w = 1000;
  long_product = w * w;        /* 1000000 in two bytes: 16960, then widened */
  u = 3;
  s = -6;
  mixed_quotient = s / u;      /* -6 is read as 250: 83 */
  mixed_sum = s + u;           /* 253 */
  enum_order = MINUS < ZERO;   /* -1 against 0: yes */
  enum_equal = MINUS == -1;
  byte_selector_case = dispatch(5) * 10 + dispatch(6);  /* cases 0x0105L and 0x0206L */
  binary = 0b1010_0101;
  bits = 0b1111_0000_0000_1111lu;
  binary_long_low = bits;
  binary_long_high = bits >> 8;
}
