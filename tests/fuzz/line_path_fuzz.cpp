// Arbitrary bytes through quobrix-cli's line path as the program takes its
// standard input: the line reader in reads of sizes that the input's first
// byte chooses (as a pipe delivers them), the line format and the answer
// of each line. It fails when the path does more than the input asks of
// it: a read after the end, more lines than the input has line ends and a
// last line, an allocation by the program's code (whose memory is fixed
// whatever the input); and when an answer depends on the sizes of the
// reads, when nine fields answer otherwise as the nine arguments, or when
// the nine fields written as quoted CSV read back as other fields. A
// reader that loops without reading is a hang, which libFuzzer's -timeout
// reports.
#include "line_run.h"
#include "platform.h"

#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Allocations while the line path runs on this thread: libFuzzer's own
// threads (its memory watch among them) allocate when they like.
thread_local bool g_watching;
size_t g_allocations;

// The first one shows where it comes from.
void CountAllocation(const volatile void *, size_t)
{
    if (!g_watching)
        return;
    g_watching = false;
    if (g_allocations++ == 0)
        __sanitizer_print_stack_trace();
    g_watching = true;
}

void IgnoreFree(const volatile void *) {}

[[noreturn]] void Fail(const std::string &what, const std::string &input)
{
    std::string shown;
    for (size_t i = 0; i < input.size() && i < 200; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(input[i]));
        shown += hex;
    }
    std::fprintf(stderr, "line_path_fuzz: %s; input (%zu bytes) \"%s\"\n", what.c_str(),
                 input.size(), shown.c_str());
    std::abort();
}

// Sizes of reads from one seed byte: mostly a few bytes, now and then up
// to a few thousand, enough of them to deliver the whole input.
std::vector<size_t> ReadSizes(uint8_t seed, size_t total)
{
    uint32_t state = 0x9E3779B9u ^ (static_cast<uint32_t>(seed) * 0x01000193u);
    std::vector<size_t> sizes;
    size_t sum = 0;
    while (sum < total) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        size_t size = 1 + state % ((state >> 24) < 16 ? 4096 : 8);
        sizes.push_back(size);
        sum += size;
    }
    return sizes;
}

struct LineAnswer {
    std::string out;
    std::string report;
    bool failed;
};

// The nine fields as nine arguments give the same output line. A field of
// more than ENTRY_TEXT_MAX bytes stands as one of ENTRY_TOO_LONG; one that
// holds a NUL byte cannot be an argument.
void CheckArguments(const Line &line, const Answer &answer, const std::string &input)
{
    std::string texts[MATRIX_ENTRIES];
    const char *arguments[MATRIX_ENTRIES];
    for (int k = 0; k < MATRIX_ENTRIES; ++k) {
        int length = line.fields.length[k];
        std::string &text = texts[k];
        text = length > ENTRY_TEXT_MAX ? std::string(ENTRY_TOO_LONG, '7')
                                       : std::string(line.fields.text[k], size_t(length));
        if (text.find('\0') != std::string::npos)
            return;
        arguments[k] = text.c_str();
    }
    char out[ANSWER_SIZE];
    EntryFault fault;
    AnswerEntries(ReadArgument, arguments, out, &fault);
    if (answer.out != std::string(out))
        Fail("line answered \"" + std::string(answer.out) + "\", its fields as arguments \"" + out +
                 "\"",
             input);
}

// The nine fields, each in double quotes with its quotes doubled and
// separated by commas, read back as themselves.
void CheckQuoted(const Line &line, const std::string &input)
{
    std::string quoted;
    for (int k = 0; k < MATRIX_ENTRIES; ++k) {
        int length = line.fields.length[k];
        if (length > ENTRY_TEXT_MAX)
            return;
        quoted += k > 0 ? ",\"" : "\"";
        for (int i = 0; i < length; ++i)
            quoted +=
                line.fields.text[k][i] == '"' ? "\"\"" : std::string(1, line.fields.text[k][i]);
        quoted += "\"";
    }
    static Line again;
    CutLine(&again, quoted.data(), quoted.size(), DEFAULT_SEPARATORS);
    if (again.shape != LineOfNine)
        Fail("nine fields quoted read back as another shape of line", input);
    for (int k = 0; k < MATRIX_ENTRIES; ++k)
        if (again.fields.length[k] != line.fields.length[k] ||
            std::string(again.fields.text[k]) != std::string(line.fields.text[k]))
            Fail("field " + std::to_string(k + 1) + " quoted read back as another text", input);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the reads' sizes and whether a line of Ctrl+Z
    // ends the input, as at a console; the rest is the input.
    const std::string input(reinterpret_cast<const char *>(data) + 1, size - 1);
    const bool console = (data[0] & 1) != 0;
    const std::vector<size_t> sizes = ReadSizes(data[0], input.size());

    std::vector<LineAnswer> whole;
    lines::RunLines(input, {}, console, [&](const Line &, const Answer &answer) {
        whole.push_back({answer.out, answer.report, answer.failed});
    });

    static LineReader reader;
    static Line line;
    static Answer answer;
    reader = LineReader{};
    reader.read = lines::ReadPieces;
    reader.console = console;
    lines::g_pieces = lines::Pieces{&input, sizes};
    size_t ends = 0;
    for (char c : input)
        ends += c == '\n' || c == '\r';
    size_t count = 0;
    g_allocations = 0;
    for (;;) {
        g_watching = true;
        LineStatus status = ReadLine(&reader, &line);
        if (status == LineRead)
            AnswerLine(&line, &answer);
        g_watching = false;
        if (status != LineRead)
            break;
        if (++count > ends + 1)
            Fail("more lines than the input has line ends and a last line", input);
        if (count > whole.size() || whole[count - 1].out != answer.out ||
            whole[count - 1].report != answer.report || whole[count - 1].failed != answer.failed)
            Fail("line " + std::to_string(count) + " answered otherwise in reads of other sizes",
                 input);
        if (line.shape == LineOfNine) {
            CheckArguments(line, answer, input);
            CheckQuoted(line, input);
        }
    }
    if (count != whole.size())
        Fail("another number of lines in reads of other sizes", input);
    if (g_allocations != 0)
        Fail(std::to_string(g_allocations) + " allocations by the line path", input);
    if (lines::g_pieces.reads > sizes.size() + 1)
        Fail("a read after the end of the input", input);
    return 0;
}
