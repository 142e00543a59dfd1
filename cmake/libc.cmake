# lib/libc.slb, the C library: every C file of runtime/libc compiled by the vorn just
# built, against the installed headers, and their libraries joined in name order. Each
# function is a module of its own, so a program links only the functions it calls.
#
# The library serves every PIC18: it is compiled for a device with more than 64 Kbytes
# of program memory, so that a switch table would hold distances, which reach anywhere,
# rather than addresses; nothing else of its code depends on the device.
set(VORN_LIBC_DEVICE p18f8722)
file(GLOB VORN_LIBC_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/libc/*.c)
file(GLOB VORN_LIBC_INTERNAL CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/libc/*.h)
list(SORT VORN_LIBC_SOURCES)
set(VORN_LIBC_MODULES)
foreach(source ${VORN_LIBC_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  set(module ${CMAKE_BINARY_DIR}/libc/${name}.slb)
  add_custom_command(
    OUTPUT ${module}
    COMMAND ${CMAKE_COMMAND} -DVORN=$<TARGET_FILE:vorn> -DSOURCE=${source}
            -DINTERNAL=${CMAKE_SOURCE_DIR}/runtime/libc -DOUT=${module} -DDEVICE=${VORN_LIBC_DEVICE}
            -P ${CMAKE_SOURCE_DIR}/cmake/libc_module.cmake
    DEPENDS vorn ${source} ${VORN_LIBC_INTERNAL} ${VORN_HEADER_COPIES} ${CMAKE_SOURCE_DIR}/cmake/libc_module.cmake
    COMMENT "Compiling libc/${name}.c"
    VERBATIM)
  list(APPEND VORN_LIBC_MODULES ${module})
endforeach()
vorn_join_library(libc.slb ${VORN_LIBC_MODULES})
add_custom_target(vorn_libc ALL DEPENDS ${VORN_ROOT}/lib/libc.slb)
install(FILES ${VORN_ROOT}/lib/libc.slb DESTINATION lib)
