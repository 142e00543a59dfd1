/* <pic18fregs.h>: the special-function registers of the device given with -p, as the
   other PIC18 compilers' programs include them (vorn -p p18f4550 includes
   <p18f4550.h>); an unknown device is an #error. */
#ifndef _PIC18FREGS_H
#define _PIC18FREGS_H

#include <_vorn_device.h>

#endif
