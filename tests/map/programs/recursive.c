/* Recursion and a call through a pointer: the depth is unknown. */
unsigned char r;
unsigned char fact(unsigned char n) { return n < 2u ? 1 : n * fact(n - 1); }
unsigned char twice(unsigned char n) { return n + n; }
void main(void) {
  unsigned char (*f)(unsigned char) = twice;
  r = fact(4) + f(3);
}
