// The least work a batch of matrices can cost: quobrix-cli's line reading
// and output, and per line only the nine strtod calls and one snprintf of
// a result. tools/cli-bench.sh measures quobrix-cli against it.
#include "lines.h"
#include "platform.h"

#include <cstdio>
#include <cstdlib>

int main()
{
    static LineReader reader;
    static Line line;
    static char output[1 << 16];
    reader.read = ReadInput;
    reader.in = fileno(stdin);
    reader.answers = stdout;
    std::setvbuf(stdout, output, _IOFBF, sizeof output);
    while (ReadLine(&reader, &line) == LineRead) {
        double sum = 0;
        for (int k = 0; k < MATRIX_ENTRIES; ++k)
            sum += std::strtod(line.fields->text[k], nullptr);
        char text[TEXT_BUFFER_SIZE];
        std::snprintf(text, sizeof text, "Result: %g", sum);
        std::fputs(text, stdout);
        std::putchar('\n');
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
