// Writes the inputs that every Linux build of quobrix-cli is run on and
// compared by: the line table as one input, each whole-input case, and
// the start of the matrix corpus, one file each, into the folder named.
//   cross_inputs FOLDER
#include "corpus.h"
#include "line_cases.h"

#include <fstream>
#include <iostream>
#include <string>

namespace
{

// The corpus's first matrices: the hard families come early and often.
constexpr size_t kMatrices = size_t{1} << 14;

bool Write(const std::string &path, const std::string &bytes)
{
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: cross_inputs FOLDER\n";
        return 2;
    }
    std::string folder = argv[1];
    bool written =
        Write(folder + "/line-table", lines::JoinLines([](const auto &) { return true; }).input);
    int k = 0;
    for (const lines::InputCase &c : lines::InputCases())
        written = Write(folder + "/input-" + std::to_string(++k), c.input) && written;
    fidelity::SplitMix64 rng{fidelity::kMatrixSeed};
    std::string matrices, line;
    for (size_t i = 0; i < kMatrices; ++i)
        if (fidelity::MatrixInputLine(fidelity::NextMatrix(rng), line))
            matrices += line + "\n";
    written = Write(folder + "/matrices", matrices) && written;
    if (!written)
        std::cerr << "cross_inputs: cannot write into " << folder << "\n";
    return written ? 0 : 1;
}
