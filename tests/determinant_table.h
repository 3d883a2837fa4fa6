// The documented result texts: checked on the calculation code and on the
// running program alike.
#ifndef QUOBRIX_DETERMINANT_TABLE_H
#define QUOBRIX_DETERMINANT_TABLE_H

struct DeterminantRow {
    const char *entries[9];
    const char *text;
};

inline constexpr DeterminantRow kDeterminantTable[] = {
    {{"1", "0", "0", "0", "1", "0", "0", "0", "1"}, "Result: 1"},
    {{"1", "1", "1", "1", "1", "1", "1", "1", "1"}, "Result: 0"},
    {{"2", "0", "0", "0", "3", "0", "0", "0", "4"}, "Result: 24"},
    {{"1", "2", "3", "4", "5", "6", "7", "8", "10"}, "Result: -3"},
    {{"3", "1", "4", "1", "5", "9", "2", "6", "5"}, "Result: -90"},
    {{"1000", "0", "0", "0", "1000", "0", "0", "0", "1000"}, "Result: 1e+009"},
    {{"0.01", "0", "0", "0", "0.01", "0", "0", "0", "0.01"}, "Result: 1e-006"},
    {{"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "1.0"}, "Result: -0.003"},
    // Singular in exact arithmetic: only the rounding points give it a value.
    {{"1.1", "2.2", "3.3", "4.4", "5.5", "6.6", "7.7", "8.8", "9.9"}, "Result: 4.44531e-006"},
    // 97 * 172961 is 2^24 + 1, halfway between two singles; the minor's
    // difference rounded through double ties to 2^24, through 80-bit
    // extended it rounds up, and the result would show 9.38864e+007.
    {{"5.596062", "0", "0", "0", "97", "0.00001", "0", "-0.0001", "172961"},
     "Result: 9.38863e+007"},
};

#endif
