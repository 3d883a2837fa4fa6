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
#include <string>
#include <vector>

namespace
{

const fidelity::Calculation kCalculationCode = {
    [](const std::string &text) { return ConvertEntry(text.c_str()); },
    [](const Matrix3 &m) { return ComputeDeterminant(&m); },
    CalcText,
};

// Runs the corpus through this build's calculation code and compares its
// hashes with the golden ones; on a mismatch runs it again to list the
// first chunk that differs.
void ExpectGolden(const char *corpus, const uint64_t *golden, size_t count)
{
    const std::string file = std::string("agreement-") + corpus + ".txt";
    std::remove(file.c_str());
    fidelity::CorpusRun run;
    ASSERT_TRUE(fidelity::RunCorpus(corpus, kCalculationCode, run)) << "no corpus " << corpus;
    const long first = fidelity::FirstDifferentChunk(run.hasher.Finish(), golden, count);
    if (first < 0)
        return;
    fidelity::CorpusRun again;
    again.list = static_cast<size_t>(first);
    fidelity::RunCorpus(corpus, kCalculationCode, again);
    if (FILE *out = std::fopen(file.c_str(), "w")) {
        std::fprintf(out, "%s %ld\n%s", corpus, first, again.listing.c_str());
        std::fclose(out);
    }
    const size_t begin = static_cast<size_t>(first) * fidelity::kChunk;
    ADD_FAILURE() << corpus << ": this build's results differ from the reference's golden hashes "
                  << "first in chunk " << first << " (inputs " << begin << " to "
                  << begin + fidelity::kChunk - 1 << "); this build's results are in " << file;
}

TEST(Agreement, EntryTexts)
{
    ExpectGolden("entries", fidelity::golden::kEntry, std::size(fidelity::golden::kEntry));
}

TEST(Agreement, Matrices)
{
    ExpectGolden("matrices", fidelity::golden::kMatrix, std::size(fidelity::golden::kMatrix));
}

TEST(Agreement, FormatStridedSubset)
{
    ExpectGolden("strided", fidelity::golden::kFormatStrided,
                 std::size(fidelity::golden::kFormatStrided));
}

TEST(Agreement, FormatBoundaries)
{
    ExpectGolden("boundaries", fidelity::golden::kFormatBoundaries,
                 std::size(fidelity::golden::kFormatBoundaries));
}

}  // namespace
