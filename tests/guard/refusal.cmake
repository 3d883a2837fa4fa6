# Compiles calc/determinant.cpp and calc/entry.cpp, the code that includes
# calc/build_guard.h, with one compiler and set of flags, and checks the
# outcome: with MESSAGE empty both must compile; otherwise both must stop
# with MESSAGE, the guard's own words, so that no other error can pass.
#   cmake -DNAME=case -DCOMPILER=c++ -DFLAGS="flags" -DSOURCE_DIR=dir
#         [-DMESSAGE=text] -P refusal.cmake
separate_arguments(flags UNIX_COMMAND "${FLAGS}")
foreach(source calc/determinant.cpp calc/entry.cpp)
  execute_process(
    COMMAND ${COMPILER} ${flags} -std=c++17 -fsyntax-only -I${SOURCE_DIR}/calc
            -I${SOURCE_DIR}/res ${SOURCE_DIR}/${source}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(what "${NAME}: ${source} compiled with ${FLAGS}")
  if(MESSAGE STREQUAL "")
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${what}: expected it to compile, seen status ${status}:\n${output}")
    endif()
    continue()
  endif()
  string(FIND "${output}" "${MESSAGE}" at)
  if(status EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "${what}: expected the build guard to stop it with \"${MESSAGE}\", "
                        "seen status ${status}:\n${output}")
  endif()
endforeach()
