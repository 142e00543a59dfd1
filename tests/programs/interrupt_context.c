/* The context of an interrupt: main's loop body, work(), does 16- and 32-bit
   multiplications and divisions through the runtime, a switch through a jump table
   and a call through a function pointer, and checks every result; its 16 bytes of
   locals make the stack moves at its entry and exit sections with the global enables
   off. Timer 1 interrupts each pass once, `delay` cycles after it was started; the
   delay grows by one cycle every ten passes (one per variant of the data) until it
   exceeds the longest pass, so the interrupt lands on every instruction of work() that
   runs with the enables on. The handler records where it landed (the return address
   on the hardware stack, one bit per program word of 0x2000..0x27ff), then does 16-bit
   arithmetic through the runtime routines, a switch through a table and, when
   HANDLER_CALLS_A_FUNCTION is defined, a call of a C function (which makes it save
   everything; without it, it saves what those routines change): if its entry and exit
   did not save and restore what it changes (R0, the runtime's scratch, PRODL/PRODH,
   TBLPTR, TABLAT), main would count errors. Interrupts are enabled the usual way,
   through INTCON alone. With FAR_FRAMES defined, a 140-byte array above the other
   locals of work() and of the handler puts those locals and the parameters beyond the
   128 bytes PLUSW0 reaches: both reach them through FSR2, which the interrupt lands
   between the loading and the use of; there the locals are volatile, which keeps them
   in the frame (the other builds keep them in the pool of locals, saved and restored
   by the handler as by every function). */
#include "vorn_test.h"

#ifdef FAR_FRAMES
#define FRAMED volatile
#else
#define FRAMED
#endif

u8 PIR1@0xF9E;
u8 PIE1@0xF9D;
u8 IPR1@0xF9F;
u8 RCON@0xFD0;
u8 T1CON@0xFCD;
u8 TMR1L@0xFCE;
u8 TMR1H@0xFCF;
u8 INTCON@0xFF2;
u8 TOSL@0xFFD;
u8 TOSH@0xFFE;

u8 hit[128];                     /* where the interrupts landed in 0x2000..0x27ff */
u16 outside;                     /* those that landed elsewhere */
u16 handled, hsum;
u8 hsel, errors;

u16 hdouble(u16 v) { return v + v; }

__interrupt__ void hi_pri_ISR(void) {
  FRAMED u16 pc;
#ifdef FAR_FRAMES
  u8 pad[140];
  pad[139] = 0;
#endif
  pc = TOSL | (u16)TOSH << 8;
  T1CON = 0;                     /* once per pass */
  PIR1 = PIR1 & 0xfe;
  pc = pc - 0x2000;
  if (pc < 2048u) hit[pc >> 4] = hit[pc >> 4] | 1 << ((pc >> 1) & 7);
  else outside++;
  switch (hsel) {
    case 0: hsum = hsum * 3; break;
    case 1: hsum = hsum / 7; break;
    case 2: hsum = hsum + 1000; break;
    case 3: hsum = hsum ^ 0x5a5a; break;
    case 4: hsum = hsum % 1013; break;
    case 5: hsum = hsum * hsum; break;
    case 6: hsum = hsum - 77; break;
    case 7: hsum = hsum >> 3; break;
    case 8: hsum = hsum << 2; break;
    default: hsum = hsum + 1; break;
  }
  hsel = hsel == 9u ? 0 : hsel + 1;
#ifdef HANDLER_CALLS_A_FUNCTION
  hsum = hdouble(hsum) + 12345;
#else
  hsum = hsum + hsum + 12345;
#endif
  handled++;
}

typedef u16 (*step_fn)(u16);
u16 add7(u16 v) { return v + 7; }
u16 twice(u16 v) { return v << 1; }
step_fn steps[2] = {add7, twice};

void check(u32 got, u32 want) {
  if (got != want) errors++;
}

u8 work@0x2200(u8 v, u16 d) {
  FRAMED u16 a, b, q, r;
  FRAMED u32 p, m;
#ifdef FAR_FRAMES
  u8 pad[140];
  pad[0] = v;
#endif
  a = v * 4099 + 7;
  b = v + 3;
  q = a / b;
  r = a % b;
  check(q * b + r, a);
  m = b + 100000;
  p = (u32)a * m;
  check(p / m, a);
  check(p % m, 0);
  switch (v) {
    case 0: r = 11; break;
    case 1: r = 22; break;
    case 2: r = 33; break;
    case 3: r = 44; break;
    case 4: r = 55; break;
    case 5: r = 66; break;
    case 6: r = 77; break;
    case 7: r = 88; break;
    case 8: r = 99; break;
    default: r = 110; break;
  }
  check(r, v * 11 + 11);
  check(steps[v & 1](a), (v & 1) ? a << 1 : a + 7);
#ifdef FAR_FRAMES
  check(pad[0], v);
#endif
  return 0;
}

u16 delay;
u8 variant;
void sweep@0x2000(u16 last) {
  u16 start;
  for (delay = 1; delay <= last; delay++)
    for (variant = 0; variant < 10u; variant++) {
      start = 0 - delay;
      TMR1H = start >> 8;
      TMR1L = start;
      T1CON = 0x01;
      work(variant, delay);
    }
}

void main(void) {
  RCON = RCON | 0x80;            /* IPEN */
  IPR1 = 0x01;                   /* timer 1 high priority (gpsim starts IPR1 at 0) */
  PIE1 = 0x01;                   /* TMR1IE */
  INTCON = 0xc0;                 /* GIEH, GIEL */
  sweep(4600);
  INTCON = 0;
}
