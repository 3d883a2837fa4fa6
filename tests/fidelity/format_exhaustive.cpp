// FormatResult against the reference text on every one of the 2^32 single
// bit patterns, on all cores. Run by tools/format-exhaustive.sh, not by the
// test suite (which checks a strided subset).
#include "reference.h"

#include "determinant.h"
#include "entry.h"

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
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

void Work()
{
    char buffer[TEXT_BUFFER_SIZE];
    for (;;) {
        uint64_t begin = g_next.fetch_add(kBlock);
        if (begin >= kPatterns)
            return;
        for (uint64_t p = begin; p < begin + kBlock; ++p) {
            uint32_t bits = static_cast<uint32_t>(p);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            FormatResult(value, buffer, sizeof buffer);
            std::string want = reference::ResultText(value);
            if (want != buffer) {
                uint64_t n = g_mismatches.fetch_add(1);
                if (n < kShown) {
                    std::lock_guard<std::mutex> lock(g_print);
                    std::printf("pattern 0x%08" PRIX32 " (%.9g): expected \"%s\", got \"%s\"\n",
                                bits, static_cast<double>(value), want.c_str(), buffer);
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

}  // namespace

int main()
{
    unsigned threads = std::thread::hardware_concurrency();
    if (threads == 0)
        threads = 1;
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i)
        pool.emplace_back(Work);
    for (std::thread &t : pool)
        t.join();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    uint64_t mismatches = g_mismatches.load();
    std::printf("%" PRIu64 " patterns, %" PRIu64 " mismatches, %u threads, %.0f s\n", kPatterns,
                mismatches, threads, seconds);
    return mismatches == 0 ? 0 : 1;
}
