// Start-up time and memory of Quobrix.exe against another build of it, the
// floor (the program as it was before a change), started by
// tools/startup.sh (not by the test command):
//   startup.exe FLOOR_EXE [RUNS]
// Starts the floor, this program and the floor again in turn, RUNS times
// each (default 15), and prints the median of each figure for the floor
// and this program, their ratio, the ratio of the floor's second series to
// its first (what two identical programs differ by: the noise) and the
// range of each:
// - start-up: from CreateProcess until the dialog is shown and is the
//   foreground window, as the harness waits for it;
// - the Windows working set and the host's resident size once the program
//   waits for input;
// - the same after an accessibility client asked the nine fields for their
//   names, and the time those questions took.
// Exits 1 when a run fails.
#include "client.h"
#include "harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using e2e::Quobrix;

enum Figure { StartMs, WorkingSet, Resident, ClientMs, ClientWorkingSet, ClientResident, kFigures };
const char *const kFigureNames[kFigures] = {
    "start-up, ms",
    "working set, kB",
    "resident, kB",
    "client's names, ms",
    "with a client: working set, kB",
    "with a client: resident, kB",
};

double Milliseconds(const LARGE_INTEGER &from, const LARGE_INTEGER &to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 /
           static_cast<double>(frequency.QuadPart);
}

// One run of the program that QUOBRIX_PROGRAM names; false with a reason.
bool Run(double figures[kFigures], std::string *why)
{
    LARGE_INTEGER began, shown, asked, answered;
    QueryPerformanceCounter(&began);
    Quobrix app;
    QueryPerformanceCounter(&shown);
    if (!app.started()) {
        *why = app.failure();
        return false;
    }
    figures[StartMs] = Milliseconds(began, shown);
    e2e::Memory memory;
    WaitForInputIdle(app.process(), e2e::kWaitMs);
    if (!e2e::MeasureMemory(app, &memory, why))
        return false;
    figures[WorkingSet] = static_cast<double>(memory.windows_kb);
    figures[Resident] = static_cast<double>(memory.host_kb);

    QueryPerformanceCounter(&asked);
    for (int id = IDC_A11; id <= IDC_A33; ++id)
        if (e2e::ReadWindow(app.item(id)).result != S_OK) {
            *why = "no accessible object for field " + std::to_string(id);
            return false;
        }
    QueryPerformanceCounter(&answered);
    figures[ClientMs] = Milliseconds(asked, answered);
    WaitForInputIdle(app.process(), e2e::kWaitMs);
    if (!e2e::MeasureMemory(app, &memory, why))
        return false;
    figures[ClientWorkingSet] = static_cast<double>(memory.windows_kb);
    figures[ClientResident] = static_cast<double>(memory.host_kb);
    return true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup.exe FLOOR_EXE [RUNS]\n");
        return 2;
    }
    // Floor, this, floor again.
    constexpr int kSeries = 3;
    const std::string programs[kSeries] = {argv[1], e2e::QuobrixPath(), argv[1]};
    const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
    setvbuf(stdout, nullptr, _IONBF, 0);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    std::vector<double> seen[kSeries][kFigures];
    for (int run = 0; run < runs; ++run)
        for (int which = 0; which < kSeries; ++which) {
            SetEnvironmentVariableA("QUOBRIX_PROGRAM", programs[which].c_str());
            double figures[kFigures];
            std::string why;
            if (!Run(figures, &why)) {
                std::printf("startup: FAILED, run %d of %s: %s\n", run + 1, programs[which].c_str(),
                            why.c_str());
                return 1;
            }
            for (int f = 0; f < kFigures; ++f)
                seen[which][f].push_back(figures[f]);
        }

    std::printf("startup: medians of %d runs each\n  floor %s\n  this  %s\n", runs,
                programs[0].c_str(), programs[1].c_str());
    std::printf("%-32s %10s %10s %7s %7s   %s\n", "figure", "floor", "this", "ratio", "noise",
                "range floor / this");
    for (int f = 0; f < kFigures; ++f) {
        const double floor = Median(seen[0][f]), self = Median(seen[1][f]);
        const double again = Median(seen[2][f]);
        const auto [floor_min, floor_max] =
            std::minmax_element(seen[0][f].begin(), seen[0][f].end());
        const auto [self_min, self_max] = std::minmax_element(seen[1][f].begin(), seen[1][f].end());
        std::printf("%-32s %10.1f %10.1f %7.3f %7.3f   %.1f-%.1f / %.1f-%.1f\n", kFigureNames[f],
                    floor, self, self / floor, again / floor, *floor_min, *floor_max, *self_min,
                    *self_max);
    }
    CoUninitialize();
    return 0;
}
