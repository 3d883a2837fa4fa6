// FormatResult on every one of the 2^32 single bit patterns against one of
//   format_exhaustive --reference   the MPFR reference's text (Linux only)
//   format_exhaustive --cli         quobrix-cli's FormatResultQuickly
// on all cores; with SLICE COUNT after either, only blocks SLICE, SLICE +
// COUNT, ... on one thread, for COUNT processes side by side (one Wine
// process spends its time in the locks of its C runtime when threads share
// it). format_exhaustive --toolchain prints the compiler and the C runtime
// it was built with. Run by tools/format-exhaustive.sh and, under Wine, by
// tests/fidelity/exhaustive.sh (the test suite checks a strided subset).
#ifdef QUOBRIX_REFERENCE
#include "reference.h"
#endif

#include "determinant.h"
#include "entry.h"
#include "numbers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace
{

// The cores this process may run on, as nproc counts them:
// hardware_concurrency() counts the machine's, whatever the affinity.
unsigned UsableCores()
{
#ifdef _WIN32
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        return 1;
    unsigned count = 0;
    for (; process != 0; process &= process - 1)
        ++count;
    return count;
#else
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return static_cast<unsigned>(CPU_COUNT(&set));
#endif
}

constexpr uint64_t kPatterns = uint64_t{1} << 32;
constexpr uint64_t kBlock = uint64_t{1} << 20;
constexpr int kShown = 20;

// Blocks of kBlock patterns: this process checks those from g_next on in
// steps of g_step.
uint64_t g_step = kBlock;
std::atomic<uint64_t> g_next{0};
std::atomic<uint64_t> g_mismatches{0};
std::atomic<uint64_t> g_done{0};
std::mutex g_print;

// The text that FormatResult's is compared with.
struct OtherText {
    const char *name;
    void (*text)(float value, char *buffer, size_t size);
};

#ifdef QUOBRIX_REFERENCE
void ReferenceText(float value, char *buffer, size_t size)
{
    std::snprintf(buffer, size, "%s", reference::ResultText(value).c_str());
}
#endif

void Work(const OtherText *other)
{
    char want[TEXT_BUFFER_SIZE], got[TEXT_BUFFER_SIZE];
    for (;;) {
        uint64_t begin = g_next.fetch_add(g_step);
        if (begin >= kPatterns)
            return;
        for (uint64_t p = begin; p < begin + kBlock; ++p) {
            uint32_t bits = static_cast<uint32_t>(p);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            FormatResult(value, got, sizeof got);
            other->text(value, want, sizeof want);
            if (std::strcmp(want, got) != 0) {
                uint64_t n = g_mismatches.fetch_add(1);
                if (n < kShown) {
                    std::lock_guard<std::mutex> lock(g_print);
                    std::printf("pattern 0x%08" PRIX32 " (%.9g): FormatResult \"%s\", %s \"%s\"\n",
                                bits, static_cast<double>(value), got, other->name, want);
                }
            }
        }
        uint64_t done = g_done.fetch_add(kBlock) + kBlock;
        if (g_step == kBlock && done % (kPatterns / 16) == 0) {
            std::lock_guard<std::mutex> lock(g_print);
            std::fprintf(stderr, "%3d%%\n", static_cast<int>(done * 100 / kPatterns));
        }
    }
}

// The compiler and the C runtime that this program was built with.
std::string Toolchain()
{
#if defined(__clang__)
    std::string toolchain = "clang " __clang_version__;
#elif defined(__GNUC__)
    std::string toolchain = "g++ " + std::to_string(__GNUC__) + "." +
                            std::to_string(__GNUC_MINOR__) + "." +
                            std::to_string(__GNUC_PATCHLEVEL__) + " (" __VERSION__ ")";
#else
    std::string toolchain = "compiler " __VERSION__;
#endif
#ifdef __MINGW64_VERSION_STR
    toolchain += ", MinGW-w64 " __MINGW64_VERSION_STR;
#endif
    return toolchain;
}

int Usage()
{
    std::fprintf(stderr, "usage: format_exhaustive --reference | --cli [SLICE COUNT]\n"
                         "       format_exhaustive --toolchain\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    static const OtherText kQuick = {"FormatResultQuickly", FormatResultQuickly};
    const std::string toolchain = Toolchain();
    if (argc == 2 && std::strcmp(argv[1], "--toolchain") == 0) {
        std::printf("%s\n", toolchain.c_str());
        return 0;
    }
    const OtherText *other = nullptr;
    if (argc >= 2 && std::strcmp(argv[1], "--cli") == 0)
        other = &kQuick;
#ifdef QUOBRIX_REFERENCE
    static const OtherText kReference = {"the reference", ReferenceText};
    if (argc >= 2 && std::strcmp(argv[1], "--reference") == 0)
        other = &kReference;
#endif
    unsigned threads = std::max(UsableCores(), 1u);
    if (argc == 4) {
        const unsigned long slice = std::strtoul(argv[2], nullptr, 10);
        const unsigned long count = std::strtoul(argv[3], nullptr, 10);
        if (count == 0 || slice >= count || count > kPatterns / kBlock)
            return Usage();
        g_next = slice * kBlock;
        g_step = count * kBlock;
        threads = 1;
    }
    if (other == nullptr || (argc != 2 && argc != 4))
        return Usage();
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i)
        pool.emplace_back(Work, other);
    for (std::thread &t : pool)
        t.join();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%" PRIu64 " patterns, %" PRIu64 " mismatches, %u threads, %.0f s (%s)\n",
                g_done.load(), g_mismatches.load(), threads, seconds, toolchain.c_str());
    return g_mismatches.load() == 0 ? 0 : 1;
}
