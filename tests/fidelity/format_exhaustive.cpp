// FormatResult on every one of the 2^32 single bit patterns, on all cores,
// against one of
//   format_exhaustive --reference   the MPFR reference's text (Linux only)
//   format_exhaustive --cli [FILE]  quobrix-cli's FormatResultQuickly;
//                                   with FILE, only when FILE does not
//                                   name this build's toolchain already
// Run by tools/format-exhaustive.sh and, on Windows, by the test command
// when the toolchain is new (the test suite checks a strided subset).
#ifdef QUOBRIX_REFERENCE
#include "reference.h"
#endif

#include "determinant.h"
#include "entry.h"
#include "numbers.h"

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr uint64_t kPatterns = uint64_t{1} << 32;
constexpr uint64_t kBlock = uint64_t{1} << 20;
constexpr int kShown = 20;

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
        uint64_t begin = g_next.fetch_add(kBlock);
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
        if (done % (kPatterns / 16) == 0) {
            std::lock_guard<std::mutex> lock(g_print);
            std::fprintf(stderr, "%3d%%\n", static_cast<int>(done * 100 / kPatterns));
        }
    }
}

// The compiler and the C runtime that this program was built with.
std::string Toolchain()
{
    std::string toolchain = "compiler " __VERSION__;
#ifdef __MINGW64_VERSION_STR
    toolchain += ", MinGW-w64 " __MINGW64_VERSION_STR;
#endif
    return toolchain;
}

bool Recorded(const char *path, const std::string &toolchain)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line == toolchain)
            return true;
    return false;
}

int Usage()
{
    std::fprintf(stderr, "usage: format_exhaustive --reference | --cli [RECORD]\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    static const OtherText kQuick = {"FormatResultQuickly", FormatResultQuickly};
    const OtherText *other = nullptr;
    if (argc >= 2 && std::strcmp(argv[1], "--cli") == 0 && argc <= 3)
        other = &kQuick;
#ifdef QUOBRIX_REFERENCE
    static const OtherText kReference = {"the reference", ReferenceText};
    if (argc == 2 && std::strcmp(argv[1], "--reference") == 0)
        other = &kReference;
#endif
    if (other == nullptr)
        return Usage();
    const std::string toolchain = Toolchain();
    if (argc == 3 && Recorded(argv[2], toolchain)) {
        std::printf("%s: every pattern was checked with this toolchain (%s)\n", argv[2],
                    toolchain.c_str());
        return 0;
    }
    unsigned threads = std::thread::hardware_concurrency();
    if (threads == 0)
        threads = 1;
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i)
        pool.emplace_back(Work, other);
    for (std::thread &t : pool)
        t.join();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    uint64_t mismatches = g_mismatches.load();
    std::printf("%" PRIu64 " patterns, %" PRIu64 " mismatches, %u threads, %.0f s (%s)\n",
                kPatterns, mismatches, threads, seconds, toolchain.c_str());
    if (argc == 3 && mismatches == 0)
        std::printf("a new toolchain: add this line to %s\n%s\n", argv[2], toolchain.c_str());
    return mismatches == 0 ? 0 : 1;
}
