#include "entry.h"
#include "lines.h"
#include "version.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#define PROGRAM "quobrix-cli"

#define EXIT_RESULTS 0
#define EXIT_FAULT 1
#define EXIT_USAGE 2

#define USAGE                                                                                      \
    "Usage: " PROGRAM " A11 A12 A13 A21 A22 A23 A31 A32 A33\n"                                     \
    "       " PROGRAM " < MATRICES\n"                                                              \
    "       " PROGRAM " --help | --version\n"

static const char HELP[] =
    USAGE "\n"
          "Prints the determinant of a 3x3 matrix as Quobrix's result label shows it,\n"
          "or the warning that Quobrix gives for the first empty or malformed entry.\n"
          "\n"
          "With nine arguments, the entries row by row. With none, one matrix per line\n"
          "of standard input: nine entries separated by commas or tabs, each separator\n"
          "ending one field (\"1,,3\" has an empty second field), lines ending in LF or\n"
          "CR LF. Each input line gives one output line: \"Result: ...\", \"Warning: row R,\n"
          "column C: ...\", or \"Error: ...\" for a blank line or one without nine fields,\n"
          "which is also reported on standard error with its line number.\n"
          "\n"
          "Exit status: 0 when every matrix gave a result, 1 when a line gave a warning\n"
          "or an error or the input or output failed, 2 for wrong arguments.\n";

/* Results leave in large writes; static, as the program allocates nothing. */
static char output[1 << 16];

static int WriteFailed(void)
{
    fprintf(stderr, PROGRAM ": cannot write the output: %s\n", strerror(errno));
    return EXIT_FAULT;
}

/* Buffered data, and a failure that only the close shows, are part of the
   output: a truncated output never ends with success. */
static bool CloseOutput(void)
{
    if (fflush(stdout) == 0 && fclose(stdout) == 0)
        return true;
    WriteFailed();
    return false;
}

/* Writes the dialog's text for one matrix: the label text, or the warning
   about the first empty or malformed entry. True for a result. */
static bool WriteOutcome(ReadEntryText read, const void *context)
{
    char text[TEXT_BUFFER_SIZE];
    EntryFault fault;
    if (!CalculateResultText(read, context, text, &fault)) {
        printf("Warning: row %d, column %d: %s\n", fault.index / MATRIX_ORDER + 1,
               fault.index % MATRIX_ORDER + 1, fault.warning);
        return false;
    }
    fputs(text, stdout);
    putchar('\n');
    return true;
}

static int ReadArgument(int k, char *buffer, const void *context)
{
    const char *text = ((const char *const *)context)[k];
    size_t length = strlen(text);
    if (length > ENTRY_TEXT_MAX)
        return ENTRY_TOO_LONG;
    memcpy(buffer, text, length + 1);
    return (int)length;
}

static int ReadLineField(int k, char *buffer, const void *context)
{
    const Line *line = (const Line *)context;
    int length = line->length[k];
    if (length <= ENTRY_TEXT_MAX)
        memcpy(buffer, line->text[k], (size_t)length + 1);
    return length;
}

/* The output keeps one line per input line, so a line that holds no
   matrix gets an "Error:" line there as well as its number on stderr. */
static bool WriteLine(const Line *line, unsigned long long number)
{
    if (line->fields == MATRIX_ENTRIES)
        return WriteOutcome(ReadLineField, line);
    char problem[64];
    if (line->fields == 1 && line->length[0] == 0)
        snprintf(problem, sizeof problem, "blank line, expected %d fields", MATRIX_ENTRIES);
    else
        snprintf(problem, sizeof problem, "%llu %s, expected %d", line->fields,
                 line->fields == 1 ? "field" : "fields", MATRIX_ENTRIES);
    printf("Error: %s\n", problem);
    fprintf(stderr, PROGRAM ": line %llu: %s\n", number, problem);
    return false;
}

static int RunArguments(char **texts)
{
    bool result = WriteOutcome(ReadArgument, texts);
    if (!CloseOutput())
        return EXIT_FAULT;
    return result ? EXIT_RESULTS : EXIT_FAULT;
}

static int RunLines(void)
{
    /* 64 KiB of input buffer: static rather than on the stack. */
    static LineReader reader;
    static Line line;
    reader.in = fileno(stdin);
    reader.answers = stdout;
    setvbuf(stdout, output, _IOFBF, sizeof output);
    bool allResults = true;
    unsigned long long number = 0;
    LineStatus status;
    while ((status = ReadLine(&reader, &line)) == LineRead) {
        if (!WriteLine(&line, ++number))
            allResults = false;
        if (ferror(stdout))
            return WriteFailed();
    }
    if (status == LineWriteError)
        return WriteFailed();
    if (status == LineReadError) {
        fprintf(stderr, PROGRAM ": cannot read line %llu of the input: %s\n", number + 1,
                strerror(errno));
        CloseOutput();
        return EXIT_FAULT;
    }
    if (!CloseOutput())
        return EXIT_FAULT;
    return allResults ? EXIT_RESULTS : EXIT_FAULT;
}

static int WriteText(const char *text)
{
    fputs(text, stdout);
    return CloseOutput() ? EXIT_RESULTS : EXIT_FAULT;
}

int main(int argc, char **argv)
{
#ifdef _WIN32
    /* Text mode would end the input at a 0x1A byte and write CR LF: binary
       mode gives the same bytes as on Linux, and CR LF input is accepted
       anyway. */
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    if (argc == 1)
        return RunLines();
    if (argc == 1 + MATRIX_ENTRIES)
        return RunArguments(argv + 1);
    if (argc == 2 && strcmp(argv[1], "--help") == 0)
        return WriteText(HELP);
    if (argc == 2 && strcmp(argv[1], "--version") == 0)
        return WriteText(PROGRAM " " QUOBRIX_VERSION_AND_COMMIT "\n");
    fputs(USAGE, stderr);
    return EXIT_USAGE;
}
