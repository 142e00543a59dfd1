# cmake -DVORN=vorn -DSOURCE=x.c -DINTERNAL=dir -DOUT=dir/x.slb -DDEVICE=p18... [-DFLAG=-std=c99]
#       -P libc_module.cmake
# Compiles one C file of the C library into its .slb, in the integer model of FLAG (the
# dialect's without one). The source is copied beside the output first, since vorn
# writes its preprocessed text next to the file it compiles. A warning fails the build:
# vorn leaves out a statement it warns of.
get_filename_component(dir ${OUT} DIRECTORY)
get_filename_component(name ${SOURCE} NAME)
file(MAKE_DIRECTORY ${dir})
configure_file(${SOURCE} ${dir}/${name} COPYONLY)
execute_process(COMMAND ${VORN} -p ${DEVICE} ${FLAG} -I ${INTERNAL} -o ${OUT} ${dir}/${name}
                RESULT_VARIABLE status ERROR_VARIABLE messages)
if(NOT status EQUAL 0 OR NOT messages STREQUAL "")
  message(FATAL_ERROR "${SOURCE} does not compile cleanly:\n${messages}")
endif()
