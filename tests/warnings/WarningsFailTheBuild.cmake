# cmake -DROOT=<source root> -DPROJECT=<fixture> -DWORK=<folder> -DGENERATOR=<g>
#       -DMAKE_PROGRAM=<tool> -DCXX=<compiler> -P WarningsFailTheBuild.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${PROJECT} -B ${WORK} -G ${GENERATOR}
                        -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CXX}
                        -DTAMRO_ROOT=${ROOT} -DTAMRO_WARNINGS_AS_ERRORS=ON
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "The fixture project did not configure:\n${_out}")
endif()

# A clean file builds, though a system header it includes has an unused variable.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target quiet
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "A file without warnings of its own did not build:\n${_out}")
endif()

# A file of ours with an unused variable fails, on that warning (GCC marks
# it "-Werror=unused-variable", clang "-Werror,-Wunused-variable").
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target warns
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(_rc EQUAL 0)
  message(FATAL_ERROR "A file with an unused variable built:\n${_out}")
endif()
if(NOT _out MATCHES "-Werror(=|,-W)unused-variable")
  message(FATAL_ERROR "The build failed, but not on the warning:\n${_out}")
endif()
message(STATUS "A warning failed the build:\n${_out}")
