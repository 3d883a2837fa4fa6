# What both toolchains for 32-bit Windows share: the target, the MinGW-w64
# tree to find libraries and headers in, the resource compiler, the
# floating-point flags and Wine to run the test programs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The compilers' default is x87 extended precision; SSE2 gives every
# operation exactly its own type, as on x86-64. tests/guard/ builds the
# calculation code without these flags to see it refused.
set(QUOBRIX_FP_FLAGS "-msse2 -mfpmath=sse")

# Test programs run under Wine in the prefix that the test preset names
# for the tree (tools/wine.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine.sh)
