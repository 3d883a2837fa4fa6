// Bytes as a C string literal would show them, for failure messages:
// printable ASCII as it is, everything else as \xNN, and a long text cut
// after its first keep bytes with its length.
#ifndef QUOBRIX_SHOWN_H
#define QUOBRIX_SHOWN_H

#include <cstdio>
#include <iterator>
#include <string>

inline std::string ShownBytes(const std::string &bytes, size_t keep)
{
    if (bytes.size() > keep + 8)
        return ShownBytes(bytes.substr(0, keep), keep) + "... (" + std::to_string(bytes.size()) +
               " bytes)";
    std::string out = "\"";
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + "\"";
}

// The nine entry texts of a matrix, row by row: "1" "2" "3" / "4" ...
template <typename Texts> std::string ShownEntries(const Texts &texts, size_t keep)
{
    std::string out;
    for (size_t k = 0; k < std::size(texts); ++k)
        out += ShownBytes(std::string(texts[k]), keep) + (k + 1 == std::size(texts) ? ""
                                                          : k % 3 == 2              ? " / "
                                                                                    : " ");
    return out;
}

#endif
