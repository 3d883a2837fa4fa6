// quobrix-cli's line path in memory: the line reader fed from a string in
// reads of given sizes, as a pipe delivers input, and the answer of each
// line as the program writes it. For lines_test and the line path's fuzz
// target.
#ifndef QUOBRIX_LINE_RUN_H
#define QUOBRIX_LINE_RUN_H

#include "answer.h"
#include "lines.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace lines
{

// What reads take from: the bytes and the size of each read in turn (the
// last one repeats).
struct Pieces {
    const std::string *bytes = nullptr;
    std::vector<size_t> sizes;
    size_t at = 0;
    size_t reads = 0;
};

inline Pieces g_pieces;

inline long ReadPieces(int, unsigned char *buffer, size_t size)
{
    Pieces &p = g_pieces;
    size_t piece = p.sizes.empty() ? size : p.sizes[std::min(p.reads, p.sizes.size() - 1)];
    size_t count = std::min({size, piece, p.bytes->size() - p.at});
    std::memcpy(buffer, p.bytes->data() + p.at, count);
    p.at += count;
    ++p.reads;
    return static_cast<long>(count);
}

struct Run {
    std::string out;
    std::string err;
    int exit = 0;
    size_t lines = 0;
    size_t reads = 0;
    // More lines came than the input has line ends and a last line.
    bool runaway = false;
};

// Reads the input through the line reader and answers each line, standard
// error as the program writes it when it is not the terminal of standard
// output; each line and its answer also go to check.
template <typename Check>
Run RunLines(const std::string &input, const std::vector<size_t> &sizes, bool console, Check check)
{
    static LineReader reader;
    static Line line;
    static Answer answer;
    reader = LineReader{};
    reader.read = ReadPieces;
    reader.console = console;
    g_pieces = Pieces{&input, sizes};
    size_t bound = 1 + static_cast<size_t>(std::count_if(input.begin(), input.end(), [](char c) {
                       return c == '\n' || c == '\r';
                   }));
    Run run;
    while (ReadLine(&reader, &line) == LineRead) {
        if (++run.lines > bound) {
            run.runaway = true;
            break;
        }
        AnswerLine(&line, &answer);
        check(line, answer);
        run.out += std::string(answer.out) + "\n";
        if (answer.report[0] != '\0')
            run.err += "quobrix-cli: line " + std::to_string(run.lines) + answer.report + "\n";
        if (answer.failed)
            run.exit = 1;
    }
    run.reads = g_pieces.reads;
    return run;
}

inline Run RunLines(const std::string &input, const std::vector<size_t> &sizes,
                    bool console = false)
{
    return RunLines(input, sizes, console, [](const Line &, const Answer &) {});
}

}  // namespace lines

#endif
