// Arbitrary bytes through the whole calculation path, as the Calculate
// command drives it: nine field texts, each checked and converted, then the
// determinant and the result text. The sanitizers catch any read past a
// text (each lives in a heap block of exactly its own size); the checks
// below catch a wrong verdict or a malformed result text, and a value or
// text of quobrix-cli's own conversions that differs from the dialog's.
#include "determinant.h"
#include "entry.h"
#include "entry_model.h"
#include "numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

[[noreturn]] void Fail(const std::string &what)
{
    std::fprintf(stderr, "calc_path_fuzz: %s\n", what.c_str());
    std::abort();
}

// The result text is "Result: " and %g's layout with a three-digit exponent
// (or a non-finite word), and reads back as det to six significant digits.
void CheckResultText(float det, const char *buffer)
{
    size_t length = strnlen(buffer, TEXT_BUFFER_SIZE);
    if (length >= TEXT_BUFFER_SIZE)
        Fail("result text not terminated within the buffer");
    std::string text(buffer, length);
    std::string where = "result text \"" + text + "\" for " + std::to_string(det);
    const std::string prefix = "Result: ";
    if (text.compare(0, prefix.size(), prefix) != 0)
        Fail(where + ": no prefix");
    std::string n = text.substr(prefix.size());
    if (std::isnan(det) || std::isinf(det)) {
        const char *want = std::isnan(det) ? "nan" : det < 0 ? "-inf" : "inf";
        if (n != want)
            Fail(where + ": expected " + want);
        return;
    }
    size_t i = 0;
    bool negative = i < n.size() && n[i] == '-';
    if (negative)
        ++i;
    if (negative != std::signbit(det))
        Fail(where + ": sign");
    size_t intBegin = i;
    while (i < n.size() && ModelDigit(n[i]))
        ++i;
    std::string whole = n.substr(intBegin, i - intBegin);
    std::string fraction;
    if (i < n.size() && n[i] == '.') {
        size_t begin = ++i;
        while (i < n.size() && ModelDigit(n[i]))
            ++i;
        fraction = n.substr(begin, i - begin);
        if (fraction.empty() || fraction.back() == '0')
            Fail(where + ": empty fraction or trailing zero");
    }
    if (whole.empty() || (whole.size() > 1 && whole[0] == '0'))
        Fail(where + ": integer part");
    int exponent;
    if (i < n.size()) {
        if (n.size() - i != 5 || n[i] != 'e' || (n[i + 1] != '+' && n[i + 1] != '-') ||
            !ModelDigit(n[i + 2]) || !ModelDigit(n[i + 3]) || !ModelDigit(n[i + 4]))
            Fail(where + ": exponent is not a sign and three digits");
        exponent = std::atoi(n.c_str() + i + 2) * (n[i + 1] == '-' ? -1 : 1);
        if (whole.size() != 1 || whole[0] == '0' || fraction.size() > 5)
            Fail(where + ": exponent-form significand");
        if (exponent >= -4 && exponent < 6)
            Fail(where + ": exponent form for a fixed-form magnitude");
    } else {
        std::string digits = whole + fraction;
        size_t first = digits.find_first_not_of('0');
        if (first == std::string::npos) {
            if (det != 0 || !fraction.empty())
                Fail(where + ": zero text");
            return;
        }
        exponent = static_cast<int>(whole.size()) - 1 - static_cast<int>(first);
        if (digits.size() - first > 6)
            Fail(where + ": more than six significant digits");
        if (exponent < -4 || exponent >= 6)
            Fail(where + ": fixed form for an exponent-form magnitude");
    }
    double back = std::strtod(n.c_str(), nullptr);
    double unit = std::pow(10.0, exponent - 5);
    if (std::fabs(back - static_cast<double>(det)) > 0.5 * unit * (1 + 1e-9))
        Fail(where + ": does not read back within half a unit of the sixth digit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Nine field texts separated by newlines. A window text ends at its first
    // zero byte, and the field's cap keeps it to 259 characters.
    std::vector<std::string> fields;
    size_t pos = 0;
    for (int k = 0; k < 9; ++k) {
        size_t end = pos;
        while (end < size && data[end] != '\n')
            ++end;
        std::string field(reinterpret_cast<const char *>(data) + pos, end - pos);
        field = field.substr(0, field.find('\0'));
        if (field.size() > ENTRY_TEXT_MAX)
            field.resize(ENTRY_TEXT_MAX);
        fields.push_back(field);
        pos = end < size ? end + 1 : end;
    }

    Matrix3 matrix;
    for (int k = 0; k < 9; ++k) {
        const std::string &field = fields[static_cast<size_t>(k)];
        int length = static_cast<int>(field.size());
        // The check gets exactly `length` bytes and no terminator.
        std::vector<char> bare(field.begin(), field.end());
        EntryCheck got = CheckEntryText(bare.data(), length);
        EntryCheck want = ModelCheck(field);
        if (got != want)
            Fail("field " + std::to_string(k) + " \"" + field + "\": expected " + CheckName(want) +
                 ", got " + CheckName(got));
        if (got != Valid)
            return 0;
        std::vector<char> text(field.begin(), field.end());
        text.push_back('\0');
        float value = ConvertEntry(text.data());
        bool hasDigit = field.find_first_of("0123456789") != std::string::npos;
        if (std::isnan(value) || (!hasDigit && std::memcmp(&value, "\0\0\0\0", 4) != 0) ||
            (hasDigit && std::signbit(value) != (field[0] == '-')))
            Fail("field \"" + field + "\" converted to " + std::to_string(value));
        // quobrix-cli's conversion reads the text without its zero byte.
        float quick = ConvertEntryQuickly(bare.data(), length);
        if (std::memcmp(&quick, &value, sizeof value) != 0)
            Fail("field \"" + field + "\": ConvertEntryQuickly gives " + std::to_string(quick) +
                 ", ConvertEntry " + std::to_string(value));
        matrix.e[k] = value;
    }

    float det = ComputeDeterminant(&matrix);
    std::vector<char> result(TEXT_BUFFER_SIZE);
    FormatResult(det, result.data(), result.size());
    CheckResultText(det, result.data());
    std::vector<char> quick(TEXT_BUFFER_SIZE);
    FormatResultQuickly(det, quick.data(), quick.size());
    if (std::strcmp(quick.data(), result.data()) != 0)
        Fail("FormatResultQuickly writes \"" + std::string(quick.data()) + "\", FormatResult \"" +
             std::string(result.data()) + "\"");
    return 0;
}
