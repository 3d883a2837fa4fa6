# Installs the tree into a fresh prefix and checks that it holds the
# program, which runs, and its manual page, which the manual formatters
# mandoc and groff read without a warning.
#   cmake -DTREE=BUILD-TREE -DPREFIX=DIR -P install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${TREE} --prefix ${PREFIX}
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(program ${PREFIX}/bin/quobrix-cli)
set(manual ${PREFIX}/share/man/man1/quobrix-cli.1)
execute_process(COMMAND ${program} 1 2 3 4 5 6 7 8 10 OUTPUT_VARIABLE result)
if(NOT result STREQUAL "Result: -3\n")
  message(FATAL_ERROR "${program} gave '${result}'")
endif()
if(NOT EXISTS ${manual})
  message(FATAL_ERROR "no ${manual}")
endif()
# Both formatters come with tools/deps.sh host.
find_program(MANDOC mandoc REQUIRED)
find_program(GROFF groff REQUIRED)
foreach(lint "${MANDOC};-T;lint" "${GROFF};-ww;-z;-man")
  execute_process(COMMAND ${lint} ${manual} RESULT_VARIABLE failed
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(failed OR NOT out STREQUAL "")
    message(FATAL_ERROR "${lint} ${manual}:\n${out}")
  endif()
  message(STATUS "${lint}: no warnings")
endforeach()
