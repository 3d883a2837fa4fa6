// The least work a batch of matrices can cost: read standard input in
// chunks, find the end of every field and line, and write one output line
// (the line's field count) per input line, in one write each as
// quobrix-cli does. tools/cli-bench.sh measures quobrix-cli against it.
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main()
{
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    static char input[1 << 16];
    static char output[1 << 16];
    std::setvbuf(stdout, output, _IOFBF, sizeof output);
    unsigned fields = 1;
    size_t got;
    while ((got = std::fread(input, 1, sizeof input, stdin)) > 0) {
        for (size_t i = 0; i < got; ++i) {
            char c = input[i];
            if (c == ',' || c == '\t') {
                ++fields;
            } else if (c == '\n') {
                // The count in decimal, written backwards from the line end.
                char line[16];
                char *start = line + sizeof line - 1;
                *start = '\n';
                do {
                    *--start = static_cast<char>('0' + fields % 10);
                    fields /= 10;
                } while (fields > 0);
                std::fwrite(start, 1, static_cast<size_t>(line + sizeof line - start), stdout);
                fields = 1;
            }
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
