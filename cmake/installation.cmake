# Lays out the installation data beside bin/: lib/ (runtime library, C library and
# prologue), lkr/ (one linker script per PIC18 device, named as vorn looks them up) and
# include/ (the standard headers of include/ and the device headers).

# vorn_join_library(name part...): lib/<name>, the parts one after the other.
function(vorn_join_library name)
  # A ";" inside a command argument would split it: the parts travel joined by "|".
  string(REPLACE ";" "|" parts "${ARGN}")
  add_custom_command(
    OUTPUT ${VORN_ROOT}/lib/${name}
    COMMAND ${CMAKE_COMMAND} -DOUT=${VORN_ROOT}/lib/${name} "-DPARTS=${parts}"
            -P ${CMAKE_SOURCE_DIR}/cmake/concat.cmake
    DEPENDS ${ARGN} ${CMAKE_SOURCE_DIR}/cmake/concat.cmake
    COMMENT "Building lib/${name}"
    VERBATIM)
endfunction()

# lib/rtl.slb is the concatenation of the runtime's module files, in name order, so
# each group of routines can live in a file of its own.
file(GLOB VORN_RTL_PARTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/rtl/*.slb)
list(SORT VORN_RTL_PARTS)
vorn_join_library(rtl.slb ${VORN_RTL_PARTS})
add_custom_command(
  OUTPUT ${VORN_ROOT}/lib/vorn.prolog
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/runtime/vorn.prolog ${VORN_ROOT}/lib/vorn.prolog
  DEPENDS ${CMAKE_SOURCE_DIR}/runtime/vorn.prolog)

file(GLOB VORN_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/include/*.h)
set(VORN_HEADER_COPIES)
foreach(header ${VORN_HEADERS})
  get_filename_component(name ${header} NAME)
  add_custom_command(OUTPUT ${VORN_ROOT}/include/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${header} ${VORN_ROOT}/include/${name}
    DEPENDS ${header})
  list(APPEND VORN_HEADER_COPIES ${VORN_ROOT}/include/${name})
endforeach()
file(MAKE_DIRECTORY ${VORN_ROOT}/include)

add_custom_target(vorn_data ALL DEPENDS
  ${VORN_ROOT}/lib/rtl.slb ${VORN_ROOT}/lib/vorn.prolog ${VORN_HEADER_COPIES})
add_dependencies(vorn vorn_data)

# lib/libc.slb, compiled by vorn itself.
include(${CMAKE_SOURCE_DIR}/cmake/libc.cmake)

# gputils names its scripts 18f452_g.lkr; vorn reads 18f452.lkr.
file(MAKE_DIRECTORY ${VORN_ROOT}/lkr)
file(GLOB VORN_GPUTILS_LKR ${GPUTILS_LKR_DIR}/18*_g.lkr)
if(NOT VORN_GPUTILS_LKR)
  message(WARNING "No PIC18 linker scripts in ${GPUTILS_LKR_DIR}: is gputils installed?")
endif()
foreach(script ${VORN_GPUTILS_LKR})
  get_filename_component(name ${script} NAME)
  string(REGEX REPLACE "_g\\.lkr$" ".lkr" name ${name})
  configure_file(${script} ${VORN_ROOT}/lkr/${name} COPYONLY)
endforeach()

install(TARGETS vorn RUNTIME DESTINATION bin)
install(FILES ${VORN_ROOT}/lib/rtl.slb ${VORN_ROOT}/lib/vorn.prolog DESTINATION lib)
install(DIRECTORY ${VORN_ROOT}/lkr/ DESTINATION lkr)
install(DIRECTORY ${VORN_ROOT}/include/ DESTINATION include)

# lib/config: gpasm's configuration settings of each PIC18, for #pragma config.
find_program(VORN_GPASM gpasm)
if(VORN_GPASM)
  add_custom_command(
    OUTPUT ${VORN_ROOT}/lib/config/devices.txt
    COMMAND ${CMAKE_COMMAND} -DGPASM=${VORN_GPASM} -DOUT=${VORN_ROOT}/lib/config
            -P ${CMAKE_SOURCE_DIR}/cmake/config_tables.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/config_tables.cmake
    COMMENT "Writing the configuration tables"
    VERBATIM)
  add_custom_target(vorn_config_tables ALL DEPENDS ${VORN_ROOT}/lib/config/devices.txt)
  add_dependencies(vorn vorn_config_tables)
  install(DIRECTORY ${VORN_ROOT}/lib/config DESTINATION lib)
else()
  message(WARNING "gpasm not found: no configuration tables, #pragma config goes unchecked")
endif()
