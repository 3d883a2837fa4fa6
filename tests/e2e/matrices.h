// Seeded matrices of entry texts for the tests that put many through the
// running program.
#ifndef QUOBRIX_E2E_MATRICES_H
#define QUOBRIX_E2E_MATRICES_H

#include "determinant.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace e2e
{

// Texts built from raw 32-bit draws only, so the same seed gives the same
// matrices with any standard library.
class Generator
{
  public:
    explicit Generator(uint32_t seed) : engine_(seed) {}
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(engine_() % n); }

    std::string Digits(int count, bool leading_nonzero = true)
    {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += static_cast<char>('0' + (i == 0 && leading_nonzero ? 1 + Below(9) : Below(10)));
        return out;
    }
    std::string Sign() { return Below(2) != 0 ? "-" : ""; }

    // Integer part of `whole` digits, `fraction` digits after the point.
    std::string Decimal(int whole, int fraction)
    {
        std::string out = Sign() + (whole == 0 ? "0" : Digits(whole));
        if (fraction > 0)
            out += "." + Digits(fraction, false);
        return out;
    }
    // A number of about 10^exponent written out in full.
    std::string Magnitude(int exponent)
    {
        if (exponent >= 0)
            return Sign() + Digits(exponent + 1) + (Below(2) != 0 ? "." + Digits(3, false) : "");
        return Sign() + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + Digits(6);
    }

    std::vector<std::string> Matrix(int kind)
    {
        std::vector<std::string> m(MATRIX_ENTRIES);
        switch (kind) {
        case 0:  // short integers
            for (auto &t : m)
                t = Sign() + std::to_string(Below(100));
            break;
        case 1:  // short decimals
            for (auto &t : m)
                t = Decimal(static_cast<int>(Below(3)), 1 + static_cast<int>(Below(2)));
            break;
        case 2:  // long decimals, beyond what single precision holds
            for (auto &t : m)
                t = Decimal(1 + static_cast<int>(Below(8)), 8 + static_cast<int>(Below(20)));
            break;
        case 3:  // near overflow: products of three entries around 10^38
            for (auto &t : m)
                t = Magnitude(11 + static_cast<int>(Below(3)));
            break;
        case 4:  // near underflow: around 10^-39 to 10^-45 and below
            for (auto &t : m)
                t = Magnitude(-13 - static_cast<int>(Below(4)));
            break;
        case 5: {  // singular: the third row is the sum of the first two
            int v[6];
            for (int &x : v)
                x = static_cast<int>(Below(199)) - 99;
            for (int k = 0; k < 6; ++k)
                m[static_cast<size_t>(k)] = std::to_string(v[k]);
            for (int k = 0; k < 3; ++k)
                m[static_cast<size_t>(6 + k)] = std::to_string(v[k] + v[3 + k]);
            break;
        }
        case 6: {  // near-singular: two proportional rows, one entry nudged
            for (int k = 0; k < 3; ++k) {
                const int x = static_cast<int>(Below(199)) - 99;
                m[static_cast<size_t>(k)] = std::to_string(x);
                m[static_cast<size_t>(3 + k)] = std::to_string(2 * x);
                m[static_cast<size_t>(6 + k)] = Decimal(2, 2);
            }
            m[3 + Below(3)] += "." + std::string(Below(5), '0') + "1";
            break;
        }
        default:  // the odd valid forms mixed with numbers
            for (auto &t : m) {
                static const char *const forms[] = {"-", "-.", "5.", "007", "-.5", "0", "-0"};
                t = Below(3) == 0 ? forms[Below(7)] : Decimal(1, static_cast<int>(Below(4)));
            }
            break;
        }
        return m;
    }

  private:
    std::mt19937 engine_;
};

}  // namespace e2e

#endif
