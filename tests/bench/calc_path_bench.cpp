// The calculation path from nine entry texts to the label text, against the
// floor (the nine strtod calls alone on the same texts) and against a
// straightforward C++ route (std::stod on std::string, std::ostringstream).
// The argument is the length of each of the nine entries.
#include "determinant.h"
#include "entry.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>

namespace
{

// Nine texts of `length` characters, "d.ddd..." (or one digit), so that
// every value stays finite and the determinant is an ordinary number.
std::array<std::string, 9> Texts(size_t length)
{
    std::array<std::string, 9> texts;
    unsigned state = 12345;
    for (size_t k = 0; k < 9; ++k) {
        std::string t;
        for (size_t i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            char digit = static_cast<char>('0' + (state >> 16) % 9 + (i == 0 ? 1 : 0));
            t += (i == 1 ? '.' : digit);
        }
        texts[k] = t;
    }
    return texts;
}

struct Fields {
    char text[9][TEXT_BUFFER_SIZE];
    int length[9];
};

Fields MakeFields(size_t length)
{
    Fields f;
    std::array<std::string, 9> texts = Texts(length);
    for (int k = 0; k < 9; ++k) {
        std::memcpy(f.text[k], texts[static_cast<size_t>(k)].c_str(), length + 1);
        f.length[k] = static_cast<int>(length);
    }
    return f;
}

void Ours(benchmark::State &state)
{
    Fields f = MakeFields(static_cast<size_t>(state.range(0)));
    char label[TEXT_BUFFER_SIZE];
    for (auto _ : state) {
        Matrix3 m;
        for (int k = 0; k < 9; ++k) {
            if (CheckEntryText(f.text[k], f.length[k]) != Valid)
                state.SkipWithError("invalid entry");
            m.e[k] = ConvertEntry(f.text[k]);
        }
        FormatResult(ComputeDeterminant(&m), label, sizeof label);
        benchmark::DoNotOptimize(label);
        benchmark::ClobberMemory();
    }
}

void Floor(benchmark::State &state)
{
    Fields f = MakeFields(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        double sum = 0;
        for (int k = 0; k < 9; ++k)
            sum += std::strtod(f.text[k], nullptr);
        benchmark::DoNotOptimize(sum);
    }
}

void Naive(benchmark::State &state)
{
    std::array<std::string, 9> texts = Texts(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        float a[9];
        for (size_t k = 0; k < 9; ++k) {
            if (texts[k].find_first_not_of("0123456789.-") != std::string::npos)
                state.SkipWithError("invalid entry");
            a[k] = static_cast<float>(std::stod(texts[k]));
        }
        float m1 = static_cast<float>(double{a[4]} * a[8] - double{a[5]} * a[7]);
        float m2 = static_cast<float>(double{a[1]} * a[8] - double{a[2]} * a[7]);
        float m3 = static_cast<float>(double{a[1]} * a[5] - double{a[2]} * a[4]);
        float det = static_cast<float>((double{a[0]} * m1 - double{a[3]} * m2) + double{a[6]} * m3);
        std::ostringstream out;
        out << "Result: " << std::setprecision(6) << static_cast<double>(det);
        std::string label = out.str();
        size_t e = label.find('e');
        if (e != std::string::npos && label.size() - e - 2 < 3)
            label.insert(e + 2, 3 - (label.size() - e - 2), '0');
        benchmark::DoNotOptimize(label);
    }
}

}  // namespace

BENCHMARK(Floor)->Arg(1)->Arg(16)->Arg(64)->Arg(259);
BENCHMARK(Ours)->Arg(1)->Arg(16)->Arg(64)->Arg(259);
BENCHMARK(Naive)->Arg(1)->Arg(16)->Arg(64)->Arg(259);
BENCHMARK_MAIN();
