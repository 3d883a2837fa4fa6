#include "entry.h"
#include "lines.h"
#include "numbers.h"
#include "platform.h"
#include "version.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#define PROGRAM "quobrix-cli"

#define EXIT_RESULTS 0
#define EXIT_FAULT 1
#define EXIT_USAGE 2

/* A line's problem, and its faulty field as shown on standard error: up
   to SHOWN_TEXT_MAX bytes, each escaped in at most four, within quotes,
   and the length where it is cut. */
#define PROBLEM_SIZE 128
#define SHOWN_TEXT_MAX 40
#define SHOWN_CUT_SIZE 32
#define SHOWN_SIZE (4 + 4 * SHOWN_TEXT_MAX + SHOWN_CUT_SIZE)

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
          "standard input holds nine, separated by commas or tabs (\"1,,3\" has an empty\n"
          "second field) or else by spaces. Blanks around an entry are not part of it.\n"
          "Lines end in LF, CR LF or CR. A byte-order mark starting the input is\n"
          "skipped, and UTF-16 with one is read. At a terminal, Ctrl+D ends the input\n"
          "(Ctrl+Z Enter on Windows).\n"
          "\n"
          "Each line gives one output line: \"Result: ...\", \"Warning: row R, column C:\n"
          "...\" or \"Error: ...\" (a blank line, or not nine fields). A line without a\n"
          "result is also reported on standard error, unless that is the same terminal.\n"
          "\n"
          "-h, --help (and /? on Windows): this help. --version: the version.\n"
          "Exit status: 0 when every matrix gave a result, 1 when a line did not or the\n"
          "input or output failed, 2 for wrong arguments.\n";

/* Shorter than a console's 80 columns. */
#ifdef _WIN32
#define END_OF_TYPING "Ctrl+Z, Enter"
#else
#define END_OF_TYPING "Ctrl+D"
#endif

static const char TYPING_HINT[] =
    PROGRAM ": nine entries per line, separated by commas; " END_OF_TYPING " to end\n";

static const char SEMICOLON_HINT[] = "; fields are separated by commas, tabs or spaces";

/* Results leave in large writes; static, as the program allocates nothing. */
static char output[1 << 16];

/* How the answers reach the user: at a terminal line by line, and each
   problem once when the two outputs share it. */
static bool g_flushEachLine;
static bool g_reportOnStderr;

/* printf, formatted by snprintf: the result text needs that one anyway,
   and the C library's printf to a stream would bring its own copy of the
   stream locking into an executable that is kept within 64 KiB. A text
   that does not fit the line is cut. */
static void Print(FILE *stream, const char *format, ...)
{
    char line[512];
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

/* Writes the dialog's text for one matrix: the label text, or a warning
   line about the first empty or malformed entry, whose text ("row R,
   column C: ...") is left in problem. True for a result. */
static bool WriteOutcome(ReadEntryText read, const void *context, char *problem, EntryFault *fault)
{
    char text[TEXT_BUFFER_SIZE];
    if (CalculateResultTextWith(&kQuickNumbers, read, context, text, fault)) {
        /* One write for the line: msvcrt as Wine has it empties a buffered
           stream at every fputc of a line end. */
        size_t length = strlen(text);
        text[length] = '\n';
        fwrite(text, 1, length + 1, stdout);
        return true;
    }
    snprintf(problem, PROBLEM_SIZE, "row %d, column %d: %s", fault->index / MATRIX_ORDER + 1,
             fault->index % MATRIX_ORDER + 1, fault->warning);
    Print(stdout, "Warning: %s\n", problem);
    return false;
}

static int ReadLineField(int k, char *buffer, const void *context)
{
    const Fields *fields = (const Fields *)context;
    int length = fields->length[k];
    if (length <= ENTRY_TEXT_MAX)
        memcpy(buffer, fields->text[k], (size_t)length + 1);
    return length;
}

/* Writes ": " and the field as a C string literal would show it into
   shown (quotes and backslashes escaped too), cut when long. */
static void ShowText(char *shown, const char *text, int length)
{
    static const char kHex[] = "0123456789ABCDEF";
    memcpy(shown, ": \"", 3);
    int at = 3;
    for (int i = 0; i < length && i < SHOWN_TEXT_MAX; ++i) {
        unsigned char c = (unsigned char)text[i];
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            shown[at++] = '\\';
            shown[at++] = 'x';
            shown[at++] = kHex[c >> 4];
            c = (unsigned char)kHex[c & 0xF];
        }
        shown[at++] = (char)c;
    }
    shown[at++] = '"';
    shown[at] = '\0';
    if (length > ENTRY_TEXT_MAX)
        snprintf(shown + at, SHOWN_CUT_SIZE, "... (over %d bytes)", ENTRY_TEXT_MAX);
    else if (length > SHOWN_TEXT_MAX)
        snprintf(shown + at, SHOWN_CUT_SIZE, "... (%d bytes)", length);
}

/* The output keeps one line per input line, so a line that holds no
   matrix gets an "Error:" line there; every line without a result is
   also named on standard error, with the text at fault. */
static bool WriteLine(const Line *line, unsigned long long number)
{
    const Fields *fields = line->fields;
    char problem[PROBLEM_SIZE];
    char shown[SHOWN_SIZE];
    shown[0] = '\0';
    const char *separator = ", ";
    if (fields->count == MATRIX_ENTRIES) {
        EntryFault fault;
        if (WriteOutcome(ReadLineField, fields, problem, &fault))
            return true;
        if (fault.check == Invalid)
            ShowText(shown, fields->text[fault.index], fields->length[fault.index]);
    } else {
        if (fields->count == 0)
            snprintf(problem, sizeof problem, "blank line, expected %d fields", MATRIX_ENTRIES);
        else
            snprintf(problem, sizeof problem, "%llu %s, expected %d%s", fields->count,
                     fields->count == 1 ? "field" : "fields", MATRIX_ENTRIES,
                     line->semicolon ? SEMICOLON_HINT : "");
        Print(stdout, "Error: %s\n", problem);
        separator = ": ";
    }
    if (g_reportOnStderr)
        Print(stderr, PROGRAM ": line %llu%s%s%s\n", number, separator, problem, shown);
    return false;
}

static int RunArguments(ArgumentText **texts)
{
    EntryFault fault;
    char problem[PROBLEM_SIZE];
    bool result = WriteOutcome(ReadArgument, texts, problem, &fault);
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
