# Runs PROGRAM (tests/pe/stack_overrun.cpp) under EMULATOR and expects the
# stack protector to stop it: libssp ends the process with an illegal
# instruction, which Wine reports as an unhandled one. Unprotected, the
# function returns into the overwritten bytes and Wine reports a page fault
# instead, or the program prints "returned". The report is what is checked,
# not the exit status, which a crash debugger could change; and no debugger
# may run in a test prefix (tools/lib/winenv.sh turns it off), so none of
# its backtrace may appear.
#   cmake -DEMULATOR=wine.sh -DPROGRAM=stack_overrun.exe -P stopped.cmake
execute_process(COMMAND ${EMULATOR} ${PROGRAM} OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(FIND "${output}" "Unhandled illegal instruction" stopped)
string(FIND "${output}" "returned" returned)
string(FIND "${output}" "Backtrace:" debugged)
if(stopped EQUAL -1 OR NOT returned EQUAL -1 OR NOT debugged EQUAL -1)
  message(FATAL_ERROR "${PROGRAM}: expected the stack protector to stop it with an illegal "
                      "instruction, and no debugger to start; seen:\n${output}")
endif()
