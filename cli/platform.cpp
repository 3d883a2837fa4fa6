#include "platform.h"

#include "entry.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef _WIN32

int ReadArgument(int k, char *buffer, const void *arguments)
{
    const wchar_t *text = ((const wchar_t *const *)arguments)[k];
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, TEXT_BUFFER_SIZE, NULL, NULL);
    return size > 0 ? size - 1 : ENTRY_TOO_LONG;
}

long ReadInput(int fd, unsigned char *buffer, size_t size)
{
    return _read(fd, buffer, (unsigned)size);
}

static bool IsConsole(DWORD handle)
{
    DWORD mode;
    return GetConsoleMode(GetStdHandle(handle), &mode) != 0;
}

bool InputIsTerminal(void)
{
    return IsConsole(STD_INPUT_HANDLE);
}

bool OutputIsTerminal(void)
{
    return IsConsole(STD_OUTPUT_HANDLE);
}

/* A process has at most one console. */
bool OutputsShareTerminal(void)
{
    return IsConsole(STD_OUTPUT_HANDLE) && IsConsole(STD_ERROR_HANDLE);
}

void UseBinaryStreams(void)
{
    /* Text mode would end the input at a 0x1A byte and write CR LF. */
    for (int fd = 0; fd <= 2; ++fd)
        _setmode(fd, _O_BINARY);
}

/* A pipe whose reader has gone, as Windows and Wine report it. */
bool ReaderIsGone(void)
{
    DWORD error = GetLastError();
    return errno == EPIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED;
}

/* The C library gives EINVAL for reading a directory, whose read fails
   with ERROR_INVALID_FUNCTION. */
const char *FailureCause(void)
{
    if (errno == EINVAL && GetLastError() == ERROR_INVALID_FUNCTION)
        return strerror(EISDIR);
    return strerror(errno);
}

#else

int ReadArgument(int k, char *buffer, const void *arguments)
{
    const char *text = ((const char *const *)arguments)[k];
    size_t length = strlen(text);
    if (length > ENTRY_TEXT_MAX)
        return ENTRY_TOO_LONG;
    memcpy(buffer, text, length + 1);
    return (int)length;
}

long ReadInput(int fd, unsigned char *buffer, size_t size)
{
    return (long)read(fd, buffer, size);
}

bool InputIsTerminal(void)
{
    return isatty(STDIN_FILENO) != 0;
}

bool OutputIsTerminal(void)
{
    return isatty(STDOUT_FILENO) != 0;
}

bool OutputsShareTerminal(void)
{
    struct stat out, err;
    return isatty(STDOUT_FILENO) && isatty(STDERR_FILENO) && fstat(STDOUT_FILENO, &out) == 0 &&
           fstat(STDERR_FILENO, &err) == 0 && out.st_rdev == err.st_rdev;
}

void UseBinaryStreams(void) {}

bool ReaderIsGone(void)
{
    return errno == EPIPE;
}

const char *FailureCause(void)
{
    return strerror(errno);
}

#endif
