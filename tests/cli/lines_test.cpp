// The line format as a function of one line, and the line reader in reads
// of every size: each case of the two tables gives its exact output,
// standard error and exit status, in bytes and in UTF-16.
#include "line_cases.h"
#include "line_run.h"

#include "shown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace lines;

std::string Shown(const std::string &bytes)
{
    return ShownBytes(bytes, 60);
}

// Every case of the line table through the line format and the answer,
// the line given whole and in pieces of each size up to 4 bytes.
TEST(LineFormat, EachLineGivesItsAnswer)
{
    static Line line;
    static Answer answer;
    for (const LineCase &c : kLineCases) {
        CutLine(&line, c.line.data(), c.line.size(), DEFAULT_SEPARATORS);
        AnswerLine(&line, &answer);
        EXPECT_EQ(answer.out, c.out) << c.name << ": line " << Shown(c.line);
        EXPECT_EQ(answer.report, c.report) << c.name << ": line " << Shown(c.line);
        EXPECT_EQ(answer.failed, c.failed) << c.name << ": line " << Shown(c.line);
        if (c.line.size() > 4096)
            continue;
        for (size_t piece = 1; piece <= 4; ++piece) {
            BeginLine(&line, DEFAULT_SEPARATORS);
            for (size_t at = 0; at < c.line.size(); at += piece)
                CutBytes(&line, reinterpret_cast<const unsigned char *>(c.line.data()) + at,
                         std::min(piece, c.line.size() - at));
            EndLine(&line);
            AnswerLine(&line, &answer);
            EXPECT_EQ(answer.out + std::string(answer.report), c.out + c.report)
                << c.name << ": pieces of " << piece << " bytes";
        }
    }
}

// The stop search that compares many bytes at once finds what the one
// byte by byte finds: each byte value at each place of a block and of the
// bytes after the last whole block, from each start.
TEST(LineFormat, StopSearchesAgree)
{
    for (int value = 0; value < 256; ++value) {
        for (size_t place = 0; place < 40; ++place) {
            std::vector<unsigned char> bytes(40, 'x');
            bytes[place] = static_cast<unsigned char>(value);
            for (size_t at = 0; at <= place; ++at)
                for (size_t end : {place, place + 1, bytes.size()})
                    ASSERT_EQ(FindStop(bytes.data(), at, end),
                              FindStopPortably(bytes.data(), at, end))
                        << "byte " << value << " at " << place << ", from " << at << " to " << end;
        }
    }
}

// The reads' sizes that the cases run with: one byte at a time up to seven,
// and all at once.
const std::vector<std::vector<size_t>> kReadSizes = {{1}, {2}, {3}, {5}, {7}, {1, 2}, {}};

std::string SizesName(const std::vector<size_t> &sizes)
{
    std::string name = sizes.empty() ? "one read" : "reads of";
    for (size_t size : sizes)
        name += " " + std::to_string(size);
    return name;
}

void ExpectRun(const std::string &name, const std::string &input, const std::string &out,
               const std::string &err, int exit)
{
    for (const std::vector<size_t> &sizes : kReadSizes) {
        Run run = RunLines(input, sizes);
        std::string how = name + ", " + SizesName(sizes) + ": input " + Shown(input);
        EXPECT_FALSE(run.runaway) << how;
        EXPECT_EQ(run.out, out) << how;
        EXPECT_EQ(run.err, err) << how;
        EXPECT_EQ(run.exit, exit) << how;
        // Each read that gave bytes, then the one that found the end.
        if (sizes.size() == 1) {
            EXPECT_EQ(run.reads, (input.size() + sizes[0] - 1) / sizes[0] + 1) << how;
        }
    }
}

TEST(LineReader, WholeInputsInReadsOfEverySize)
{
    for (const InputCase &c : InputCases())
        ExpectRun(c.name, c.input, c.out, c.err, c.exit);
}

// The line table as one input, in bytes and in each UTF-16, through the
// reader: line numbers, fields and characters outside ASCII the same.
TEST(LineReader, TheLineTableInEachEncoding)
{
    auto small = [](const LineCase &c) { return c.line.size() <= 4096; };
    Joined bytes = JoinLines(small);
    ExpectRun("the line table", bytes.input, bytes.out, bytes.err, bytes.exit);
    Joined text = JoinLines([&](const LineCase &c) { return small(c) && IsUtf8(c.line); });
    ExpectRun("the line table in UTF-16 LE", Utf16(text.input, false), text.out, text.err,
              text.exit);
    ExpectRun("the line table in UTF-16 BE without a mark", Utf16(text.input, true, false),
              text.out, text.err, text.exit);
}

// The first field of each line read, with console set or not.
std::vector<std::string> FirstFields(const std::string &bytes, bool console)
{
    std::vector<std::string> fields;
    RunLines(bytes, {}, console, [&](const Line &line, const Answer &) {
        fields.push_back(line.fields.count > 0 ? line.fields.text[0] : "");
    });
    return fields;
}

// The console rule, which no console here can type (Wine's drops a typed
// Ctrl+Z): with console set, a line of only Ctrl+Z ends the input;
// otherwise, and in any other line, 0x1A is an ordinary byte.
TEST(LineReader, ALineOfCtrlZEndsConsoleInputOnly)
{
    struct {
        std::string input;
        std::vector<std::string> console;
        std::vector<std::string> file;
    } cases[] = {
        {"1\r\n\x1A\r\n2\r\n", {"1"}, {"1", "\x1A", "2"}},
        {"\x1A\r\n", {}, {"\x1A"}},
        {" \x1A \n3\n", {}, {"\x1A", "3"}},
        {"\x1A"
         "1\r\n2\r\n",
         {"\x1A"
          "1",
          "2"},
         {"\x1A"
          "1",
          "2"}},
        {"1,\x1A\n2\n", {"1", "2"}, {"1", "2"}},
        {"\"\x1A\"\n2\n", {"\x1A", "2"}, {"\x1A", "2"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FirstFields(c.input, true), c.console) << "console " << Shown(c.input);
        EXPECT_EQ(FirstFields(c.input, false), c.file) << "file " << Shown(c.input);
    }
}

}  // namespace
