# 0 "hand.c"
# 0 "<built-in>"
# 1 "hand.c"
#pragma _CONFIG2H _WDT_OFF_2H
#pragma firstsfr 0x60
#pragma _IDLOC0 1
# 1 "dev.h" 1 3
unsigned char PORTB@0xF81;
# 5 "hand.c" 2
typedef struct point { int x; long y; } point_t;
enum mode { IDLE, RUN = 4, STOP };
/* Both escapes are 'A' (hex 41 and octal 101 are 65), so the loop in main finds two. */
static const char text[] = "a\x41\101\n";
point_t points[2] = { { 1, 2L }, { 3, 40000UL } };
long32 big = 100000UL;
int (*handler)(int);
int twice(int v) { return v + v; }
__interrupt__ void hi_pri_ISR(void) { PORTB ^= 1; }
void main(void) {
  int i; long sum = 0; char *p = text;
  for (i = 0; i < 2; i++) sum += points[i].y << 1;
  switch (*p) { case 'a': sum--; break; default: goto out; }
  while (*p) { if (*p++ == 'A') continue; sum = sum * 3 / 2 % 7; }
  do { i = twice(i) ? i >> 1 : ~i; } while (i && !sum);
out:
  handler = twice;
  __asm__("\tnop");
}
