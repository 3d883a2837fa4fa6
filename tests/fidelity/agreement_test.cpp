// The same seeded corpora through this build's calculation code, hashed and
// compared with the golden hashes that the MPFR reference produced on the
// Linux build: identical hashes mean identical bits and texts on every
// input. Without MPFR here, a mismatch is narrowed to its chunk, whose inputs
// and this build's results are written to agreement-CORPUS.txt;
// agreement.sh compares that with the reference's listing of the same chunk
// and names the first input that differs.
#include "../calc_text.h"
#include "corpus.h"
#include "golden_hashes.h"

#include "determinant.h"
#include "entry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

using fidelity::kChunk;

// Runs a corpus from its start; each input feeds the hasher, and inputs
// from index `list` on (one chunk of them) are also written to `listing`.
using Corpus =
    std::function<void(fidelity::ChunkHasher &hasher, size_t list, std::string &listing)>;

bool Listed(size_t i, size_t list)
{
    return i >= list && i < list + kChunk;
}

void ExpectGolden(const char *corpus, const Corpus &run, const uint64_t *golden, size_t count)
{
    const std::string file = std::string("agreement-") + corpus + ".txt";
    std::remove(file.c_str());
    fidelity::ChunkHasher hasher;
    std::string none;
    run(hasher, SIZE_MAX - kChunk, none);
    long first = fidelity::FirstDifferentChunk(hasher.Finish(), golden, count);
    if (first < 0)
        return;
    size_t begin = static_cast<size_t>(first) * kChunk;
    fidelity::ChunkHasher again;
    std::string listing;
    run(again, begin, listing);
    if (FILE *out = std::fopen(file.c_str(), "w")) {
        std::fprintf(out, "%s %ld\n%s", corpus, first, listing.c_str());
        std::fclose(out);
    }
    ADD_FAILURE() << corpus << ": this build's results differ from the reference's golden hashes "
                  << "first in chunk " << first << " (inputs " << begin << " to "
                  << begin + kChunk - 1 << "); this build's results are in " << file;
}

TEST(Agreement, EntryTexts)
{
    Corpus run = [](fidelity::ChunkHasher &hasher, size_t list, std::string &listing) {
        fidelity::SplitMix64 rng{fidelity::kEntrySeed};
        for (size_t i = 0; i < fidelity::kEntryCount; ++i) {
            std::string text = fidelity::NextEntryText(rng);
            float value = ConvertEntry(text.c_str());
            hasher.AddBits(value);
            hasher.EndInput();
            if (Listed(i, list))
                listing += fidelity::EntryLine(i, text, value);
        }
    };
    ExpectGolden("entries", run, fidelity::golden::kEntry, std::size(fidelity::golden::kEntry));
}

TEST(Agreement, Matrices)
{
    Corpus run = [](fidelity::ChunkHasher &hasher, size_t list, std::string &listing) {
        fidelity::SplitMix64 rng{fidelity::kMatrixSeed};
        for (size_t i = 0; i < fidelity::kMatrixCount; ++i) {
            Matrix3 m = fidelity::NextMatrix(rng);
            float det = ComputeDeterminant(&m);
            hasher.AddBits(det);
            hasher.EndInput();
            if (Listed(i, list))
                listing += fidelity::MatrixLine(i, m, det);
        }
    };
    ExpectGolden("matrices", run, fidelity::golden::kMatrix, std::size(fidelity::golden::kMatrix));
}

void FormatOne(uint32_t bits, size_t i, fidelity::ChunkHasher &hasher, size_t list,
               std::string &listing)
{
    std::string text = CalcText(fidelity::FromBits(bits));
    hasher.Add(text);
    hasher.EndInput();
    if (Listed(i, list))
        listing += fidelity::FormatLine(i, bits, text);
}

TEST(Agreement, FormatStridedSubset)
{
    Corpus run = [](fidelity::ChunkHasher &hasher, size_t list, std::string &listing) {
        for (size_t i = 0; i < fidelity::kFormatStridedCount; ++i)
            FormatOne(fidelity::FormatStridedPattern(i), i, hasher, list, listing);
    };
    ExpectGolden("strided", run, fidelity::golden::kFormatStrided,
                 std::size(fidelity::golden::kFormatStrided));
}

TEST(Agreement, FormatBoundaries)
{
    Corpus run = [](fidelity::ChunkHasher &hasher, size_t list, std::string &listing) {
        std::vector<uint32_t> patterns = fidelity::FormatBoundaryPatterns();
        for (size_t i = 0; i < patterns.size(); ++i)
            FormatOne(patterns[i], i, hasher, list, listing);
    };
    ExpectGolden("boundaries", run, fidelity::golden::kFormatBoundaries,
                 std::size(fidelity::golden::kFormatBoundaries));
}

}  // namespace
