// Seeded inputs for the fidelity checks, generated the same way by the Linux
// and the Windows build: a PRNG of our own and integer or plain IEEE
// arithmetic only, never a library distribution or conversion whose
// behaviour could differ between C libraries. Every draw is a statement of
// its own: the order of two draws in one call or expression is the
// compiler's choice, and g++ and clang choose differently.
#ifndef QUOBRIX_FIDELITY_CORPUS_H
#define QUOBRIX_FIDELITY_CORPUS_H

#include "determinant.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fidelity
{

constexpr uint64_t kEntrySeed = 0x51A7E0C0FFEE0001ull;
constexpr uint64_t kMatrixSeed = 0x51A7E0C0FFEE0002ull;
constexpr size_t kEntryCount = size_t{1} << 20;
constexpr size_t kMatrixCount = size_t{1} << 20;
// Weyl sequence over the 2^32 patterns: the stride is odd, so every pattern
// of the subset is distinct and the low significand bits vary as much as the
// high ones.
constexpr size_t kFormatStridedCount = size_t{1} << 22;
constexpr uint32_t kFormatStride = 0x9E3779B9u;
// Results are hashed in chunks so that a mismatch points at a small range.
constexpr size_t kChunk = 4096;

struct SplitMix64 {
    uint64_t state;
    uint64_t Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform enough below n for test data (n far below 2^32).
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>((Next() >> 32) % n); }
    bool OneIn(uint32_t n) { return Below(n) == 0; }
};

// The seed to use for a corpus: its fixed default, or FIDELITY_SEED from the
// environment for an exploratory run (golden hashes then do not apply).
uint64_t CorpusSeed(uint64_t fixed, bool *overridden);

float FromBits(uint32_t bits);
uint32_t Bits(float value);
// Every NaN hashes alike: the payload of a NaN result is not part of what
// the user sees, and the reference has none.
uint32_t ResultBits(float value);

// Exact decimal expansion of a finite non-negative double ("0.5", "3",
// "0.0000001"): no exponent, no trailing zeros in the fraction.
std::string ExactDecimal(double value);

// A valid entry text (optional '-', digits, at most one '.', never first),
// at most 259 characters, from one of several families: short and long
// digit runs, decimals within a few units of a single-precision halfway
// point, the overflow and subnormal boundaries, leading zeros, "-", "-.",
// trailing points.
std::string NextEntryText(SplitMix64 &rng);

// A matrix from one of several families: random singles, small integers,
// decimals, exactly singular and near-singular, huge and tiny magnitudes,
// cancellations, infinities and NaN, and matrices whose result changes when
// a rounding point is skipped or moved into extended precision.
Matrix3 NextMatrix(SplitMix64 &rng);

// The nine entries of m as one input line of quobrix-cli, separated by
// commas: the shortest fixed-point text that reads back as each entry's
// double (so as the entry itself), or "1" and 40 zeros for an infinity.
// False when an entry is a NaN, which no text gives.
bool MatrixInputLine(const Matrix3 &m, std::string &line);

// True when the minors kept in double, everything in single, x87 extended
// precision or the addition done first would change this finite result.
bool MisplacedRoundingShows(const float *e);

inline uint32_t FormatStridedPattern(size_t i)
{
    return static_cast<uint32_t>(static_cast<uint32_t>(i) * kFormatStride);
}

// Every float nearest to a power of ten, every boundary where rounding to six
// digits carries into the next decade (this includes the two where %g moves
// between fixed and exponent form), with neighbours and both signs, and the
// special values.
std::vector<uint32_t> FormatBoundaryPatterns();

// FNV-1a over each input's result bytes; one hash per kChunk inputs.
class ChunkHasher
{
  public:
    void Add(const void *bytes, size_t size);
    void Add(const std::string &text) { Add(text.c_str(), text.size() + 1); }
    void AddBits(float value)
    {
        uint32_t bits = ResultBits(value);
        unsigned char b[4] = {
            static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
            static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
        Add(b, sizeof b);
    }
    void EndInput();
    const std::vector<uint64_t> &Finish();

  private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
    size_t inputs_ = 0;
    std::vector<uint64_t> chunks_;
};

// The first index where two chunk lists differ, or -1.
long FirstDifferentChunk(const std::vector<uint64_t> &got, const uint64_t *want, size_t count);

std::string Hex32(uint32_t bits);
std::string Describe(const Matrix3 &m);

// Lines of a chunk listing, written alike by both builds so that the
// Windows build's listing and the reference's can be compared line by line.
std::string EntryLine(size_t i, const std::string &text, float value);
std::string MatrixLine(size_t i, const Matrix3 &m, float det);
std::string FormatLine(size_t i, uint32_t bits, const std::string &text);
std::string MatrixTextLine(size_t i, const std::string &input, const std::string &text);

// What a build makes of the corpora's inputs: the calculation code's
// results, or the reference's.
struct Calculation {
    float (*entry)(const std::string &text);
    float (*determinant)(const Matrix3 &m);
    std::string (*text)(float result);
};

// A corpus run from its start: every result feeds the hasher, and those of
// chunk number `list` also go to the listing, a line each.
struct CorpusRun {
    ChunkHasher hasher;
    size_t list = SIZE_MAX;
    std::string listing;
};

// Runs the corpus of that name through calc: "entries", "matrices",
// "matrix-texts" (the result texts of the matrices that quobrix-cli can be
// given, no NaN entry), "strided" or "boundaries". False for another name.
bool RunCorpus(const std::string &name, const Calculation &calc, CorpusRun &run);

}  // namespace fidelity

#endif
