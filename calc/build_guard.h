/* Refuses to build the calculation code where it could show other digits
   than every other build. Included by the calculation code before any
   header of the C++ library (see the C runtime below). */
#ifndef QUOBRIX_BUILD_GUARD_H
#define QUOBRIX_BUILD_GUARD_H

#include <float.h>
#include <stdio.h>

/* The rounding points of the determinant are what the user sees in the
   sixth digit. x87 extended precision would move them (on 32-bit x86 use
   -msse2 -mfpmath=sse). clang with SSE but not SSE2 (-msse, -march=pentium3)
   reports FLT_EVAL_METHOD 0 yet does the double arithmetic on the x87
   unit, which only the SSE2 math macro tells apart. */
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "floating point must be evaluated in its own type (FLT_EVAL_METHOD 0)"
#endif
#if (defined(__i386__) || defined(__x86_64__)) && !defined(__SSE2_MATH__)
#error "double arithmetic must be done with SSE2 (-msse2 -mfpmath=sse)"
#endif

/* The fast-math family assumes there is no NaN or infinity, drops the sign
   of zero, reassociates and flushes subnormals: NaN then prints as "-nan"
   and the smallest subnormal becomes 0. These macros are all a compiler
   tells; nothing reveals clang's -funsafe-math-optimizations,
   -fassociative-math, -freciprocal-math, -fno-signed-zeros,
   -fno-honor-nans, -fno-honor-infinities or -fdenormal-fp-math, nor
   -ffp-contract=fast in either compiler (CMakeLists.txt turns contraction
   off for our code). */
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__) ||           \
    defined(__ASSOCIATIVE_MATH__) || defined(__RECIPROCAL_MATH__) || defined(__NO_SIGNED_ZEROS__)
#error "no fast-math: NaN, infinity, signed zeros and subnormals must keep their meaning"
#endif

/* MinGW's own printf family, linked in, rounds exact ties to even like
   glibc on every Windows; the platform's msvcrt does not (under Wine it
   writes 1234565 as 1.23457e+006). stdio.h chooses its snprintf by this
   setting when it is first read, which is here; a C++ library header read
   before would have set it to 1 whatever the build asked for. */
#if defined(__MINGW32__) && !__USE_MINGW_ANSI_STDIO
#error "MinGW's own snprintf is needed (__USE_MINGW_ANSI_STDIO 1)"
#endif

#endif
