// The calculation code against the MPFR reference, input by input, on the
// seeded corpora; and the committed golden hashes against the reference, so
// that the Windows build, which has no MPFR, is checked against values that
// the reference vouches for.
#include "../calc_text.h"
#include "corpus.h"
#include "golden_hashes.h"
#include "reference.h"

#include "determinant.h"
#include "entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>

namespace
{

using fidelity::Bits;
using fidelity::FromBits;
using fidelity::Hex32;

// Limits the detailed messages of each test; the failures beyond it are still counted.
constexpr int kShownFailures = 20;

// Nine significant digits tell any two finite singles apart, and the bit pattern also shows the
// sign of a zero and a NaN's payload.
std::string Value(float f)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9g (%s)", static_cast<double>(f), Hex32(Bits(f)).c_str());
    return text;
}

// Compares bit patterns after ResultBits has made all NaNs alike, since == would call two NaN
// results different.
bool SameResult(float a, float b)
{
    return fidelity::ResultBits(a) == fidelity::ResultBits(b);
}

// Compares the reference's chunk hashes with the committed ones.
template <size_t N>
void ExpectGolden(const char *corpus, uint64_t seed, bool overridden,
                  const std::vector<uint64_t> &chunks, const uint64_t (&golden)[N])
{
    // The committed hashes belong to the default seed, so a run with another seed has nothing to
    // be compared with here; its input-by-input checks still count.
    if (overridden) {
        std::printf("%s: FIDELITY_SEED set, seed 0x%llx: golden hashes not compared\n", corpus,
                    static_cast<unsigned long long>(seed));
        return;
    }
    // A mismatch gives the chunk's index, which the message turns into an input number: chunk 3
    // starts at input 3 * 4096 = 12288.
    long first = fidelity::FirstDifferentChunk(chunks, golden, N);
    EXPECT_EQ(first, -1) << corpus << " (seed 0x" << std::hex << seed << std::dec
                         << "): the golden hashes differ from the MPFR reference from chunk "
                         << first << " (inputs " << first * static_cast<long>(fidelity::kChunk)
                         << " on), " << chunks.size() << " chunks computed, " << N
                         << " committed; if the corpus changed on purpose, regenerate with "
                            "tools/fidelity-golden.sh";
}

// Ties the reference itself to fixed expected values, since the other tests here take its answers
// as correct. Entries are compared by bits, determinants by their result text.
TEST(Reference, AgreesWithKnownValues)
{
    // Texts: the reference's two roundings, including where the double step
    // decides (the exact halfway point above 1 plus a tail too small for a
    // double, and the same at the bottom of the subnormals).
    const std::string halfAboveOne = fidelity::ExactDecimal(1.0 + std::ldexp(1.0, -24));
    // 2^-150 is half the smallest subnormal single, so it ties to even and gives 0. The tail added
    // to it in the table is lost in the rounding to double, so that text gives 0 as well.
    const std::string halfAboveZero = fidelity::ExactDecimal(std::ldexp(1.0, -150));
    struct EntryCase {
        std::string text;
        uint32_t want;
    } entries[] = {
        {"0.1", 0x3DCCCCCDu},
        {"-.5", 0xBF000000u},
        {"5.", 0x40A00000u},
        {"-", 0x00000000u},
        {"-.", 0x00000000u},
        {"-0", 0x80000000u},
        {"1" + std::string(40, '0'), 0x7F800000u},
        {"-1" + std::string(40, '0'), 0xFF800000u},
        {halfAboveOne, 0x3F800000u},
        {halfAboveOne + std::string(30, '0') + "1", 0x3F800000u},
        {"1.00000006", 0x3F800001u},
        {halfAboveZero, 0x00000000u},
        {halfAboveZero + std::string(30, '0') + "1", 0x00000000u},
        {"0." + std::string(44, '0') + "28", 0x00000002u},
        // The overflow threshold ties to infinity; one below it still rounds
        // to that double first; far enough below, to the largest single.
        {"340282356779733661637539395458142568448", 0x7F800000u},
        {"340282356779733661637539395458142568447", 0x7F800000u},
        {"340282356779733600000000000000000000000", 0x7F7FFFFFu},
    };
    for (const EntryCase &c : entries) {
        float got = reference::Entry(c.text);
        EXPECT_EQ(Bits(got), c.want) << "reference entry \"" << c.text << "\": expected "
                                     << Value(FromBits(c.want)) << ", got " << Value(got);
    }

    // The last two cases differ only in the seventh entry. In both, -1 times a zero minor leaves
    // -0 as the difference; adding -1 * 0 = -0 keeps -0, while adding 0 * 0 = +0 gives +0. In the
    // 1e30 case the product 1e60 still fits a double and becomes infinite only in the final
    // rounding to single.
    struct DeterminantCase {
        float e[9];
        const char *want;
    } matrices[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 10}, "Result: -3"},
        {{1000, 0, 0, 0, 1000, 0, 0, 0, 1000}, "Result: 1e+009"},
        {{0.01f, 0, 0, 0, 0.01f, 0, 0, 0, 0.01f}, "Result: 1e-006"},
        {{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 1.0f}, "Result: -0.003"},
        {{1.1f, 2.2f, 3.3f, 4.4f, 5.5f, 6.6f, 7.7f, 8.8f, 9.9f}, "Result: 4.44531e-006"},
        {{1e30f, 0, 0, 0, 1e30f, 0, 0, 0, 1}, "Result: inf"},
        {{std::numeric_limits<float>::infinity(), 1, 0, std::numeric_limits<float>::infinity(), 1,
          0, 0, 0, 1},
         "Result: nan"},
        {{-1, 0, 0, 0, 0, 0, -1, 0, 0}, "Result: -0"},
        {{-1, 0, 0, 0, 0, 0, 0, 0, 0}, "Result: 0"},
    };
    for (const DeterminantCase &c : matrices) {
        Matrix3 m;
        std::copy(c.e, c.e + 9, m.e);
        std::string got = reference::ResultText(reference::Determinant(m));
        EXPECT_EQ(got, c.want) << "reference determinant of " << fidelity::Describe(m);
    }
}

// Each generated text must pass CheckEntryText, keep within ENTRY_TEXT_MAX and convert to the
// reference's exact bits, so +0 in place of -0 is a failure.
TEST(EntryFidelity, ConvertEntryMatchesReference)
{
    bool overridden;
    uint64_t seed = fidelity::CorpusSeed(fidelity::kEntrySeed, &overridden);
    fidelity::SplitMix64 rng{seed};
    fidelity::ChunkHasher hasher;
    int failures = 0;
    for (size_t i = 0; i < fidelity::kEntryCount; ++i) {
        // All texts come from one generator, so input i depends on the draws before it; to
        // reproduce a reported input, run the corpus from its start with the reported seed.
        std::string text = fidelity::NextEntryText(rng);
        float want = reference::Entry(text);
        // The reference's value is hashed, not the calculation code's, so a defect in ConvertEntry
        // cannot make the golden comparison fail or pass.
        hasher.AddBits(want);
        hasher.EndInput();
        EntryCheck check = CheckEntryText(text.c_str(), static_cast<int>(text.size()));
        float got = ConvertEntry(text.c_str());
        // The count goes up only after a mismatch, and only the first 20 are described: 25
        // mismatches give 20 messages and a final count of 25.
        if ((check != Valid || text.size() > ENTRY_TEXT_MAX || Bits(got) != Bits(want)) &&
            failures++ < kShownFailures)
            ADD_FAILURE() << "seed 0x" << std::hex << seed << std::dec << " input " << i
                          << ", text \"" << text << "\" (" << text.size()
                          << " chars): expected a valid text converting to " << Value(want)
                          << ", got check "
                          << (check == Valid     ? "Valid"
                              : check == Invalid ? "Invalid"
                                                 : "Empty")
                          << " and " << Value(got);
    }
    EXPECT_EQ(failures, 0) << "texts that differ from the reference, seed 0x" << std::hex << seed;
    ExpectGolden("entry texts", seed, overridden, hasher.Finish(), fidelity::golden::kEntry);
}

// Checks the calculation code on each matrix and, in the same pass, gathers the hashes of two
// corpora and figures on how demanding the matrices were.
TEST(DeterminantFidelity, ComputeDeterminantMatchesReference)
{
    bool overridden;
    uint64_t seed = fidelity::CorpusSeed(fidelity::kMatrixSeed, &overridden);
    fidelity::SplitMix64 rng{seed};
    fidelity::ChunkHasher hasher, texts;
    std::string line;
    int failures = 0, finite = 0, infinite = 0, nan = 0, searched = 0;
    for (size_t i = 0; i < fidelity::kMatrixCount; ++i) {
        Matrix3 m = fidelity::NextMatrix(rng);
        float want = reference::Determinant(m);
        hasher.AddBits(want);
        hasher.EndInput();
        // Matrices with a NaN entry have no input line and are left out of the text hashes. The
        // input numbers of "matrix texts" therefore count only the matrices kept, and can fall
        // behind the loop index.
        if (fidelity::MatrixInputLine(m, line)) {
            texts.Add(reference::ResultText(want));
            texts.EndInput();
        }
        std::isnan(want) ? ++nan : std::isinf(want) ? ++infinite : ++finite;
        searched += fidelity::MisplacedRoundingShows(m.e);
        float got = ComputeDeterminant(&m);
        if (!SameResult(got, want) && failures++ < kShownFailures)
            ADD_FAILURE() << "seed 0x" << std::hex << seed << std::dec << " input " << i
                          << ", matrix " << fidelity::Describe(m) << ": expected " << Value(want)
                          << ", got " << Value(got);
    }
    EXPECT_EQ(failures, 0) << "matrices that differ from the reference, seed 0x" << std::hex
                           << seed;
    // A corpus that degenerated into all infinities would prove little.
    EXPECT_GT(finite, static_cast<int>(fidelity::kMatrixCount * 7 / 10))
        << "finite " << finite << ", infinite " << infinite << ", nan " << nan;
    // Makes sure that the NaN path is exercised too, not just finite results.
    EXPECT_GT(nan, 1000) << "finite " << finite << ", infinite " << infinite << ", nan " << nan;
    // Agreement says little about where rounding happens unless enough matrices are sensitive to
    // it: more than 1048576 / 10 = 104857 of them must be.
    EXPECT_GT(searched, static_cast<int>(fidelity::kMatrixCount / 10))
        << "matrices on which a misplaced rounding point would show";
    std::printf("matrices: %d finite, %d infinite, %d nan results; %d where a misplaced rounding "
                "point shows\n",
                finite, infinite, nan, searched);
    ExpectGolden("matrices", seed, overridden, hasher.Finish(), fidelity::golden::kMatrix);
    ExpectGolden("matrix texts", seed, overridden, texts.Finish(), fidelity::golden::kMatrixText);
}

// One bit pattern through FormatResult and the reference; false on a mismatch.
bool CheckFormat(uint32_t bits, int &failures)
{
    float value = FromBits(bits);
    std::string want = reference::ResultText(value);
    std::string got = CalcText(value);
    // Whole texts are compared, so the prefix, the sign of zero and the width of the exponent all
    // have to match.
    if (got == want)
        return true;
    if (failures++ < kShownFailures)
        ADD_FAILURE() << "pattern " << Hex32(bits) << " (" << Value(value) << "): expected \""
                      << want << "\", got \"" << got << "\"";
    return false;
}

// Multiplying the index by the stride modulo 2^32 spreads the patterns over all singles: indexes
// 0, 1 and 2 give 0, 0x9E3779B9 and 0x3C6EF372.
TEST(FormatFidelity, StridedSubsetMatchesReference)
{
    fidelity::ChunkHasher hasher;
    int failures = 0;
    for (size_t i = 0; i < fidelity::kFormatStridedCount; ++i) {
        uint32_t bits = fidelity::FormatStridedPattern(i);
        // The returned verdict is not needed, because CheckFormat counts through the reference to
        // failures.
        CheckFormat(bits, failures);
        hasher.Add(reference::ResultText(FromBits(bits)));
        hasher.EndInput();
    }
    EXPECT_EQ(failures, 0) << "patterns that differ from the reference";
    // These patterns depend on no seed, so the hashes are compared on every run, even with
    // FIDELITY_SEED set; 2^22 inputs in chunks of 4096 make 1024 hashes.
    ExpectGolden("strided patterns", 0, false, hasher.Finish(), fidelity::golden::kFormatStrided);
}

// Covers the values where the printed layout changes, which a strided subset can step over.
TEST(FormatFidelity, PowersOfTenAndLayoutBoundariesMatchReference)
{
    std::vector<uint32_t> patterns = fidelity::FormatBoundaryPatterns();
    fidelity::ChunkHasher hasher;
    int failures = 0;
    for (uint32_t bits : patterns) {
        CheckFormat(bits, failures);
        hasher.Add(reference::ResultText(FromBits(bits)));
        hasher.EndInput();
    }
    EXPECT_EQ(failures, 0) << "patterns that differ from the reference";
    ExpectGolden("boundary patterns", 0, false, hasher.Finish(),
                 fidelity::golden::kFormatBoundaries);

    // The search must have landed on the switches themselves: the largest
    // float printed in exponent form below 0.0001, and 999999.5's successor.
    const std::string want[] = {"Result: 9.99999e-005", "Result: 0.0001", "Result: 999999",
                                "Result: 1e+006"};
    for (const std::string &text : want) {
        bool seen = false;
        // Looks for each text in the reference's output, so a fault in FormatResult cannot hide a
        // gap in the pattern list.
        for (uint32_t bits : patterns)
            seen = seen || reference::ResultText(FromBits(bits)) == text;
        EXPECT_TRUE(seen) << "no boundary pattern prints as \"" << text << "\"";
    }
}

}  // namespace
