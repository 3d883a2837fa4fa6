// What the calculation code makes of a result or of nine entry texts, for
// the tests that compare a program's output with it. The texts go through
// CalculateResultText, the one path that the dialog and quobrix-cli take.
#ifndef QUOBRIX_CALC_TEXT_H
#define QUOBRIX_CALC_TEXT_H

#include "determinant.h"
#include "entry.h"

#include <cstring>
#include <string>

// FormatResult's text for a determinant.
inline std::string CalcText(float det)
{
    char buffer[TEXT_BUFFER_SIZE];
    FormatResult(det, buffer, sizeof buffer);
    return buffer;
}

// The result text, or the first faulty entry in reading order and its
// warning.
struct CalcOutcome {
    bool calculated = false;
    std::string text;
    EntryFault fault{};
};

// Gives entry k of an array of MATRIX_ENTRIES std::string as the dialog's
// fields give theirs.
inline int ReadTextArray(int k, char *buffer, const void *context)
{
    const std::string &text = static_cast<const std::string *>(context)[k];
    if (text.size() > ENTRY_TEXT_MAX)
        return ENTRY_TOO_LONG;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

// For a std::vector or std::array of the nine texts in reading order;
// other counts give no text and no warning.
template <typename Texts> CalcOutcome CalcTexts(const Texts &texts)
{
    CalcOutcome out;
    char buffer[TEXT_BUFFER_SIZE];
    if (texts.size() != MATRIX_ENTRIES)
        return out;
    out.calculated = CalculateResultText(ReadTextArray, texts.data(), buffer, &out.fault);
    if (out.calculated)
        out.text = buffer;
    return out;
}

#endif
