# cmake -DINCLUDE_DIR=build/include -P device_select.cmake
# Writes INCLUDE_DIR/_vorn_device.h, which <xc.h> and <pic18fregs.h> include: one #elif
# for each device header p18*.h of INCLUDE_DIR, testing the macro vorn defines for the
# device of -p (p18f452 gives __18F452, its name after the "p" in capitals), and an
# #error for a device that has none. Written only when the text changes.
file(GLOB headers RELATIVE ${INCLUDE_DIR} ${INCLUDE_DIR}/p18*.h)
list(SORT headers)
set(text "/* _vorn_device.h: includes the header of the device vorn compiles for (-p), chosen
   by the device macro vorn defines (__18F452 for -p p18f452); written by vorn's build,
   one test for each device header. */
#ifndef _VORN_DEVICE_H
#define _VORN_DEVICE_H

")
set(keyword "#if")
foreach(header ${headers})
  string(REGEX REPLACE "^p(.*)\\.h$" "\\1" device ${header})
  string(TOUPPER ${device} device)
  string(REGEX REPLACE "[^A-Z0-9]" "_" device ${device})
  string(APPEND text "${keyword} defined(__${device})\n#include <${header}>\n")
  set(keyword "#elif")
endforeach()
string(APPEND text "#else
#error \"no device header for the device of -p: vorn's include folder has a p18*.h for each device it knows\"
#endif

#endif
")
set(out ${INCLUDE_DIR}/_vorn_device.h)
set(old "")
if(EXISTS ${out})
  file(READ ${out} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${out} "${text}")
endif()
