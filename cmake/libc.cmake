# The C library, once per integer model: every C file of runtime/libc compiled by the
# vorn just built, against the installed headers, and their libraries joined in name
# order. Each function is a module of its own, so a program links only the functions it
# calls.
#
#   lib/libc.slb        the dialect's (8-bit int, 16-bit long)
#   lib/libc-int16.slb  C's integer model (-std=c99: 16-bit int, 32-bit long); each of its
#                       modules starts with the model's mark, which the link reads
#
# C's model has no long long: the files of the long long functions, and the 16-bit
# magnitude reader that only the dialect's long uses, are the dialect's alone.
#
# The library serves every PIC18: it is compiled for a device with more than 64 Kbytes
# of program memory, so that a switch table would hold distances, which reach anywhere,
# rather than addresses; nothing else of its code depends on the device.
set(VORN_LIBC_DEVICE p18f8722)
set(VORN_LIBC_DIALECT_ONLY atoll llabs lldiv lltoa strtoll strtou16 strtoull ulltoa)
file(GLOB VORN_LIBC_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/libc/*.c)
file(GLOB VORN_LIBC_INTERNAL CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/libc/*.h)
list(SORT VORN_LIBC_SOURCES)

# vorn_libc_library(name folder flag skipped...): lib/<name> from the sources but the
# skipped ones, each compiled into <build>/<folder>/ with the compile's model flag
# ("" for the dialect).
function(vorn_libc_library name folder flag)
  set(modules)
  foreach(source ${VORN_LIBC_SOURCES})
    get_filename_component(stem ${source} NAME_WE)
    if(stem IN_LIST ARGN)
      continue()
    endif()
    set(module ${CMAKE_BINARY_DIR}/${folder}/${stem}.slb)
    add_custom_command(
      OUTPUT ${module}
      COMMAND ${CMAKE_COMMAND} -DVORN=$<TARGET_FILE:vorn> -DSOURCE=${source}
              -DINTERNAL=${CMAKE_SOURCE_DIR}/runtime/libc -DOUT=${module} -DDEVICE=${VORN_LIBC_DEVICE}
              "-DFLAG=${flag}" -P ${CMAKE_SOURCE_DIR}/cmake/libc_module.cmake
      DEPENDS vorn ${source} ${VORN_LIBC_INTERNAL} ${VORN_HEADER_COPIES} ${CMAKE_SOURCE_DIR}/cmake/libc_module.cmake
      COMMENT "Compiling ${folder}/${stem}.c"
      VERBATIM)
    list(APPEND modules ${module})
  endforeach()
  vorn_join_library(${name} ${modules})
endfunction()

vorn_libc_library(libc.slb libc "")
vorn_libc_library(libc-int16.slb libc-int16 -std=c99 ${VORN_LIBC_DIALECT_ONLY})
add_custom_target(vorn_libc ALL DEPENDS ${VORN_ROOT}/lib/libc.slb ${VORN_ROOT}/lib/libc-int16.slb)
install(FILES ${VORN_ROOT}/lib/libc.slb ${VORN_ROOT}/lib/libc-int16.slb DESTINATION lib)
