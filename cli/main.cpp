#include "answer.h"
#include "entry.h"
#include "line_rules.h"
#include "lines.h"
#include "platform.h"
#include "version.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#define PROGRAM "quobrix-cli"

#define EXIT_RESULTS 0
#define EXIT_FAULT 1
#define EXIT_USAGE 2

#define USAGE                                                                                      \
    "Usage: " PROGRAM " A11 A12 A13 A21 A22 A23 A31 A32 A33\n"                                     \
    "       " PROGRAM " < MATRICES\n"                                                              \
    "       " PROGRAM " -h | --help | --version\n"

static const char HELP[] =
    USAGE "\n"
          "Prints the determinant of a 3x3 matrix as Quobrix's result label shows it,\n"
          "or the warning that Quobrix gives for the first empty or malformed entry.\n"
          "\n"
          "Nine arguments are the entries row by row. Without arguments, each line of\n"
          "standard input holds a matrix.\n"
          "\n" LINE_RULES "\n"
          "A byte-order mark starting the input is skipped; UTF-16 is read, with a mark\n"
          "or without one when its start is consistently UTF-16. At a terminal, Ctrl+D\n"
          "ends the input (Ctrl+Z Enter on Windows).\n"
          "\n"
          "Each line gives one output line: \"Result: ...\", \"Warning: row R, column C:\n"
          "...\" or \"Error: ...\" (not nine fields); a blank line, or one beginning\n"
          "with \"#\", gives an empty one. A line without a result is also reported on\n"
          "standard error with its cause, unless that is the same terminal.\n"
          "\n"
          "-h, --help (and /? on Windows): this help. --version: the version.\n"
          "Exit status: 0 when every matrix gave a result, 1 when a line gave a warning\n"
          "or an error or the input or output failed, 2 for wrong arguments.\n";

/* Shorter than a console's 80 columns. */
#ifdef _WIN32
#define END_OF_TYPING "Ctrl+Z, Enter"
#else
#define END_OF_TYPING "Ctrl+D"
#endif

static const char TYPING_HINT[] =
    PROGRAM ": nine entries per line, separated by commas; " END_OF_TYPING " to end\n";

/* Results leave in large writes; static, as the program allocates nothing. */
static char output[1 << 16];

/* How the answers reach the user: at a terminal line by line, and each
   problem once when the two outputs share it. */
static bool g_flushEachLine;
static bool g_reportOnStderr;

/* printf, formatted by snprintf: the result text needs that one anyway,
   and the C library's printf to a stream would bring its own copy of the
   stream locking into the executable. A text that does not fit the line
   is cut. */
static void Print(FILE *stream, const char *format, ...)
{
    char line[REPORT_SIZE + 64];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    fputs(line, stream);
}

static int WriteFailed(void)
{
    if (!ReaderIsGone())
        Print(stderr, PROGRAM ": cannot write the output: %s\n", FailureCause());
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

/* The output keeps one line per input line, in order; every line without
   a result is also named on standard error, with the cause. True unless
   the line counts against the exit status. */
/* One write for the line and its end: msvcrt as Wine has it empties a
   buffered stream at every fputc of a line end. */
static void WriteAnswer(const char *out)
{
    char line[ANSWER_SIZE + 1];
    size_t length = strlen(out);
    memcpy(line, out, length);
    line[length] = '\n';
    fwrite(line, 1, length + 1, stdout);
}

static bool WriteLine(const Line *line, unsigned long long number)
{
    static Answer answer;
    AnswerLine(line, &answer);
    WriteAnswer(answer.out);
    if (answer.report[0] != '\0' && g_reportOnStderr)
        Print(stderr, PROGRAM ": line %llu%s\n", number, answer.report);
    return !answer.failed;
}

static int RunArguments(ArgumentText **texts)
{
    EntryFault fault;
    char out[ANSWER_SIZE];
    bool result = AnswerEntries(ReadArgument, texts, out, &fault);
    WriteAnswer(out);
    if (!CloseOutput())
        return EXIT_FAULT;
    return result ? EXIT_RESULTS : EXIT_FAULT;
}

static int RunLines(void)
{
    /* 64 KiB of input buffer: static rather than on the stack. */
    static LineReader reader;
    static Line line;
    /* Standard input's descriptor, on Windows as on Linux. */
    reader.read = ReadInput;
    reader.in = 0;
    reader.answers = stdout;
    bool typed = InputIsTerminal();
    reader.console = CTRL_Z_ENDS_TYPING && typed;
    g_flushEachLine = OutputIsTerminal();
    g_reportOnStderr = !OutputsShareTerminal();
    if (typed)
        fputs(TYPING_HINT, stderr);
    setvbuf(stdout, output, _IOFBF, sizeof output);
    bool allResults = true;
    unsigned long long number = 0;
    LineStatus status;
    while ((status = ReadLine(&reader, &line)) == LineRead) {
        if (!WriteLine(&line, ++number))
            allResults = false;
        if (g_flushEachLine)
            fflush(stdout);
        if (ferror(stdout))
            return WriteFailed();
    }
    if (status == LineWriteError)
        return WriteFailed();
    if (status == LineReadError) {
        Print(stderr, PROGRAM ": cannot read line %llu of the input: %s\n", number + 1,
              FailureCause());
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

static bool IsHelpOption(const char *text)
{
#ifdef _WIN32
    if (strcmp(text, "/?") == 0)
        return true;
#endif
    return strcmp(text, "-h") == 0 || strcmp(text, "--help") == 0;
}

/* HELP begins with USAGE: one copy of the text in the executable. */
static int Usage(int entries)
{
    fwrite(HELP, 1, sizeof USAGE - 1, stderr);
    Print(stderr, PROGRAM ": %d %s given, expected %d\n", entries,
          entries == 1 ? "entry" : "entries", MATRIX_ENTRIES);
    return EXIT_USAGE;
}

int PROGRAM_MAIN(int argc, ArgumentText **argv)
{
    UseBinaryStreams();
    int entries = argc - 1;
    if (entries == 0)
        return RunLines();
    if (entries == MATRIX_ENTRIES)
        return RunArguments(argv + 1);
    char first[TEXT_BUFFER_SIZE];
    if (entries == 1 && ReadArgument(0, first, argv + 1) <= ENTRY_TEXT_MAX) {
        if (IsHelpOption(first))
            return WriteText(HELP);
        if (strcmp(first, "--version") == 0)
            return WriteText(PROGRAM " " QUOBRIX_VERSION_AND_COMMIT "\n");
    }
    return Usage(entries);
}
