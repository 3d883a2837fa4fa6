// A long run of one Quobrix process, started by tools/soak.sh (not by the
// test command): calculations and warnings through messages, each label and
// each warning compared with what the calculation code built into this
// driver makes of the same texts, and the program's resident size sampled
// every 1,000 operations.
//   soak.exe [OPERATIONS [MAX_GROWTH_KB]]
// Every eleventh operation is a warning: 22,000 operations are 20,000
// calculations and 2,000 warnings. Exits 0 when every result was right, no
// wait ran out and the resident size grew by at most MAX_GROWTH_KB from the
// sample after the first 1,000 operations to any later one; 1 otherwise,
// naming the operation.
//
// Texts are set with WM_SETTEXT and a calculation is the command sent
// synchronously, for speed; a warning's command is posted, since a sent one
// would not return while its box is up, and the box is dismissed with a
// click sent to its OK button.
#include "calc_text.h"
#include "harness.h"
#include "matrices.h"
#include "warning_box.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using e2e::Generator;
using e2e::Quobrix;
using e2e::Show;
using e2e::Texts;

constexpr int kSampleEvery = 1000;
constexpr int kWarningEvery = 11;
constexpr int kKinds = 8;  // of Generator::Matrix

// An entry that stops a calculation: empty, malformed, or longer than a
// field holds.
std::string FaultyText(Generator &gen)
{
    static const char *const malformed[] = {".5", "1.2.3", "+5", "5-", "1e5", "1,5", "x", "--1"};
    switch (gen.Below(5)) {
    case 0:
        return "";
    case 1:
        return malformed[gen.Below(8)];
    case 2:
        return gen.Decimal(2, 2) + "x";
    case 3:
        return gen.Digits(260 + static_cast<int>(gen.Below(300)));
    default:
        return gen.Digits(259) + "x" + gen.Digits(static_cast<int>(gen.Below(50)), false);
    }
}

bool Calculation(const Quobrix &app, const Texts &texts, const CalcOutcome &want, std::string *why)
{
    if (!app.SetAndCalculate(texts, why))
        return false;
    const std::string label = app.Label();
    if (label != want.text) {
        *why = "label " + Show(label) + ", expected " + Show(want.text);
        return false;
    }
    return true;
}

bool Warning(const Quobrix &app, const Texts &texts, const CalcOutcome &want, std::string *why)
{
    const int faulty = IDC_A11 + want.fault.index;
    std::vector<std::string> failures;
    e2e::SetAndCheckWarning(
        app, {"field " + std::to_string(faulty), want.fault.warning, faulty, texts, app.Label()},
        &failures);
    for (const std::string &failure : failures)
        *why += (why->empty() ? "" : "; ") + failure;
    return failures.empty();
}

double Megabytes(long kb)
{
    return static_cast<double>(kb) / 1024.0;
}

int Fail(int op, const Texts &texts, const std::string &why)
{
    std::printf("soak: FAILED at operation %d, entries %s: %s\n", op, e2e::Describe(texts).c_str(),
                why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char **argv)
{
    const int operations = argc > 1 ? std::atoi(argv[1]) : 22000;
    const long max_growth_kb = argc > 2 ? std::atol(argv[2]) : 1024;
    setvbuf(stdout, nullptr, _IONBF, 0);

    Quobrix app;
    if (!app.started()) {
        std::printf("soak: FAILED: %s\n", app.failure().c_str());
        return 1;
    }
    std::string why;
    e2e::Memory start, warm, memory;
    if (!e2e::MeasureMemory(app, &start, &why))
        return Fail(0, {}, why);
    std::printf("soak: start, resident %.2f MB (Windows working set %.2f MB)\n",
                Megabytes(start.host_kb), Megabytes(start.windows_kb));

    Generator gen(20261223u);
    const DWORD began = GetTickCount();
    int calculations = 0, warnings = 0;
    long peak_growth_kb = 0;
    for (int op = 1; op <= operations; ++op) {
        Texts texts = gen.Matrix(static_cast<int>(gen.Below(kKinds)));
        const bool warn = op % kWarningEvery == 0;
        if (warn)
            texts[gen.Below(MATRIX_ENTRIES)] = FaultyText(gen);
        const CalcOutcome want = CalcTexts(texts);
        if (warn == want.calculated)
            return Fail(op, texts,
                        "the driver made a wrong case: expected a warning " +
                            std::string(warn ? "" : "not ") + "to be due");
        const bool ok =
            warn ? Warning(app, texts, want, &why) : Calculation(app, texts, want, &why);
        if (!ok)
            return Fail(op, texts, why);
        if (warn)
            ++warnings;
        else
            ++calculations;

        if (op % kSampleEvery != 0 && op != operations)
            continue;
        if (!e2e::MeasureMemory(app, &memory, &why))
            return Fail(op, texts, why);
        if (op == kSampleEvery)
            warm = memory;
        const long growth = op <= kSampleEvery ? 0 : memory.host_kb - warm.host_kb;
        peak_growth_kb = growth > peak_growth_kb ? growth : peak_growth_kb;
        const std::string since_warm = op > kSampleEvery ? ", " + std::to_string(growth) +
                                                               " kB since operation " +
                                                               std::to_string(kSampleEvery)
                                                         : "";
        std::printf("soak: %6d operations (%d calculations, %d warnings) in %.0f s, resident "
                    "%.2f MB, %+.2f MB since start%s (Windows working set %.2f MB)\n",
                    op, calculations, warnings, (GetTickCount() - began) / 1000.0,
                    Megabytes(memory.host_kb), Megabytes(memory.host_kb - start.host_kb),
                    since_warm.c_str(), Megabytes(memory.windows_kb));
        if (growth > max_growth_kb)
            return Fail(op, texts,
                        "resident size grew by " + std::to_string(growth) + " kB since operation " +
                            std::to_string(kSampleEvery) + ", more than the bound of " +
                            std::to_string(max_growth_kb) + " kB");
    }
    if (!app.running())
        return Fail(operations, {}, "the program ended");
    std::printf("soak: passed: %d calculations and %d warnings, every result as the calculation "
                "code gives it; resident %+.2f MB over the first %d operations, at most %+.2f MB "
                "after them (bound %+.2f MB)\n",
                calculations, warnings, Megabytes(warm.host_kb - start.host_kb), kSampleEvery,
                Megabytes(peak_growth_kb), Megabytes(max_growth_kb));
    return 0;
}
