# Debian's clang for 32-bit Windows, with the MinGW-w64 headers and
# libraries and the C++ library of Debian's MinGW-w64 g++ (POSIX-threads
# flavour, as in mingw-i686.cmake), so that both compilers build the same
# program against the same runtime.
include(${CMAKE_CURRENT_LIST_DIR}/i686-windows.cmake)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET i686-w64-mingw32)

# clang finds g++'s folder by reading a version number from its name and
# skips Debian's "12-posix", so it finds no C++ headers, no libstdc++ and no
# crtbegin.o, and falls back to the host's /usr/include. So the folder is
# named here, as g++ reports it, and the MinGW-w64 tree is the sysroot.
execute_process(COMMAND i686-w64-mingw32-gcc-posix -print-libgcc-file-name
  OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(gcc_dir "${libgcc}" DIRECTORY)
set(mingw_flags "--sysroot=/usr/i686-w64-mingw32")
set(cxx_library_flags "-stdlib++-isystem ${gcc_dir}/include/c++"
  "-stdlib++-isystem ${gcc_dir}/include/c++/i686-w64-mingw32"
  "-stdlib++-isystem ${gcc_dir}/include/c++/backward")
string(JOIN " " cxx_library_flags ${cxx_library_flags})

set(CMAKE_C_FLAGS_INIT "${mingw_flags} ${QUOBRIX_FP_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${mingw_flags} ${cxx_library_flags} ${QUOBRIX_FP_FLAGS}")
# GNU ld rather than lld: it is the g++ build's linker, so the two
# executables differ only by what the compilers made of the code, and the
# layout options (--tsaware, --no-seh, --no-insert-timestamp) mean the same
# to both. -B and -L give it g++'s crtbegin.o, libgcc and libstdc++, as g++
# links them; -pthread adds winpthread, which g++'s POSIX-threads flavour
# always links and libgcc's thread-local emulation needs. All static: no
# runtime DLLs to ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -pthread -B${gcc_dir} -L${gcc_dir}")

# clang 14 and g++ 12 disagree on i686 about one calling detail: a member
# function (thiscall, the callee pops its arguments) that takes an empty
# class by value, such as basic_string::_M_construct with an iterator tag,
# pops four bytes more when g++ built it. At -Os clang calls such members
# of the C++ library out of line and emits its own copies of them, so code
# built by one compiler runs the other's: the test programs crash on their
# first std::string. At -O2 clang inlines them. So code that uses the C++
# library, the tests and GoogleTest, is built at -O2; the program's own
# code calls none of it and keeps -Os.
set(QUOBRIX_TEST_COMPILE_OPTIONS -O2)
