#ifndef QUOBRIX_PLATFORM_H
#define QUOBRIX_PLATFORM_H

#include <stddef.h>

/* The program's arguments as the user typed them: on Windows the wide
   ones of wmain, since the 8-bit ones have been through the code page's
   best-fit mapping (a full-width digit arrives as a digit). */
#ifdef _WIN32
typedef wchar_t ArgumentText;
#define PROGRAM_MAIN wmain
#else
typedef char ArgumentText;
#define PROGRAM_MAIN main
#endif

/* A ReadEntryText for an array of arguments: the text of argument k as
   bytes, in UTF-8 on Windows, where every character outside ASCII becomes
   bytes of 0x80 and above as on Linux, whatever the code page. */
int ReadArgument(int k, char *buffer, const void *arguments);

/* Reads up to size bytes of the descriptor: a ReadBytes of the line
   reader. */
long ReadInput(int fd, unsigned char *buffer, size_t size);

/* Standard input is a terminal or a console that someone types at. */
bool InputIsTerminal(void);

/* In a Windows console a line of Ctrl+Z ends what is typed. */
#ifdef _WIN32
#define CTRL_Z_ENDS_TYPING true
#else
#define CTRL_Z_ENDS_TYPING false
#endif

/* Standard output is a terminal or a console. */
bool OutputIsTerminal(void);

/* Standard output and standard error show on the same terminal. */
bool OutputsShareTerminal(void);

/* Binary standard streams: the same bytes in and out as on Linux. */
void UseBinaryStreams(void);

/* After a failed write: the reader of the output has gone away. */
bool ReaderIsGone(void);

/* After a failed read or write: its cause, in the words of the C library
   (on Windows, from the system's error where the C library's errno says
   less). */
const char *FailureCause(void);

#endif
