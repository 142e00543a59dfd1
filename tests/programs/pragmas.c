/* The configuration and ID-location pragmas reach the device: main reads configuration
   bytes 2H (watchdog off, the last of two values) and 4L, and ID location 0, back from
   program memory with table reads. */
#include "vorn_test.h"

#pragma _CONFIG2H 0x0F
#pragma _CONFIG2H 0x00
#pragma _CONFIG4L 0x81
#pragma _IDLOC0 0x3

u8 config2h, config4l, idloc0;

void main(void) {
  /* C names the globals, so the link takes them; the table reads must then replace these */
  config2h = 0xee;
  config4l = 0xee;
  idloc0 = 0xee;
  __asm__("\tmovlw 0x30\n\tmovwf TBLPTRU,0\n\tclrf TBLPTRH,0\n\tmovlw 3\n\tmovwf TBLPTRL,0\n"
          "\ttblrd*\n\tmovff TABLAT,C18_config2h");
  __asm__("\tmovlw 6\n\tmovwf TBLPTRL,0\n\ttblrd*\n\tmovff TABLAT,C18_config4l");
  __asm__("\tmovlw 0x20\n\tmovwf TBLPTRU,0\n\tclrf TBLPTRL,0\n\ttblrd*\n\tmovff TABLAT,C18_idloc0\n"
          "\tclrf TBLPTRU,0");
}
