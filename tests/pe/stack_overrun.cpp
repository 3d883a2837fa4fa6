// Writes past the end of a stack buffer. Built like the program's own code,
// with its stack protector, it must be stopped before the function returns
// into the overwritten bytes (tests/pe/stopped.cmake).
#include <stdio.h>
#include <string.h>

// Read at run time, so that the compiler sees no fixed overrun to warn
// about or to fold away.
static volatile size_t g_length = 64;

static void __attribute__((noinline)) Overrun(void)
{
    char buffer[16];
    memset(buffer, 'x', g_length);
    buffer[sizeof buffer - 1] = '\0';
    puts(buffer);
}

int main(void)
{
    Overrun();
    puts("returned");
    return 0;
}
