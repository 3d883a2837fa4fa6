# Runs PROGRAM (tests/pe/stack_overrun.cpp) under EMULATOR and expects the
# stack protector to stop it: libssp ends the process with an illegal
# instruction, STATUS_ILLEGAL_INSTRUCTION (0xC000001D), whose low byte, 29,
# Wine passes on as the exit status. Unprotected, the function returns into
# the overwritten bytes and the process ends with an access violation
# instead (status 5).
#   cmake -DEMULATOR=wine.sh -DPROGRAM=stack_overrun.exe -P stopped.cmake
execute_process(COMMAND ${EMULATOR} ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
string(FIND "${output}" "returned" returned)
if(NOT status EQUAL 29 OR NOT returned EQUAL -1)
  message(FATAL_ERROR "${PROGRAM}: expected the stack protector to stop it with status 29 "
                      "(0xC000001D), seen status ${status}:\n${output}")
endif()
