# cmake -DGPASM=gpasm -DOUT=<root>/lib/config -P config_tables.cmake
# Writes gpasm's listing of the configuration settings of every PIC18 it knows
# (gpasm -p18f452 -s) to OUT/<device>.txt, which the compile run reads to check the
# settings of #pragma config, and OUT/devices.txt, the devices listed. A device gpasm
# has no configuration data for gets no file.
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${GPASM} -l OUTPUT_VARIABLE known RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GPASM} -l failed: no configuration tables")
endif()
string(REGEX MATCHALL "p18[a-z0-9]+" devices "${known}")
set(listed "")
foreach(device ${devices})
  execute_process(COMMAND ${GPASM} -${device} -s OUTPUT_VARIABLE listing ERROR_QUIET)
  if(listing MATCHES "Directive:")
    file(WRITE ${OUT}/${device}.txt "${listing}")
    string(APPEND listed "${device}\n")
  endif()
endforeach()
file(WRITE ${OUT}/devices.txt "${listed}")
