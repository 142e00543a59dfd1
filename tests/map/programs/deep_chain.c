/* Calls nested too deep for a p18f1220 (256 bytes of RAM): each level keeps a 40-byte
   local array on the software stack while it calls the next. */
unsigned char out;

unsigned char level4(unsigned char x) {
  unsigned char a[40];
  unsigned char i;
  for (i = 0; i < 40u; i++) a[i] = x + i;
  return a[39];
}
unsigned char level3(unsigned char x) {
  unsigned char a[40];
  a[0] = x;
  return level4(a[0]) + a[0];
}
unsigned char level2(unsigned char x) {
  unsigned char a[40];
  a[0] = x;
  return level3(a[0]) + a[0];
}
unsigned char level1(unsigned char x) {
  unsigned char a[40];
  a[0] = x;
  return level2(a[0]) + a[0];
}
unsigned char level0(unsigned char x) {
  unsigned char a[40];
  a[0] = x;
  return level1(a[0]) + a[0];
}
void main(void) { out = level0(1); }
