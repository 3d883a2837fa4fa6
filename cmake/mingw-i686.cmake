# Debian's MinGW-w64 cross compiler for 32-bit Windows, in its POSIX-threads
# flavour: GoogleTest needs std::mutex, which the win32 flavour lacks.
include(${CMAKE_CURRENT_LIST_DIR}/i686-windows.cmake)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)

set(CMAKE_CXX_FLAGS_INIT "${QUOBRIX_FP_FLAGS}")
# No runtime DLLs to ship: libgcc, libstdc++ and winpthread are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
