#include "corpus.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

namespace fidelity
{

namespace
{

// A positive decimal: the digits with the point after the first `point` of
// them (point may be zero, negative or past the end). No leading zeros.
struct Decimal {
    std::string digits;
    int point = 0;
};

// Little-endian base 10^9, enough for the exact value of any double.
struct BigDecimal {
    std::vector<uint32_t> limbs;

    explicit BigDecimal(uint64_t value)
    {
        do {
            limbs.push_back(static_cast<uint32_t>(value % 1000000000u));
            value /= 1000000000u;
        } while (value != 0);
    }
    void Multiply(uint32_t factor)
    {
        uint64_t carry = 0;
        for (uint32_t &limb : limbs) {
            uint64_t product = uint64_t{limb} * factor + carry;
            limb = static_cast<uint32_t>(product % 1000000000u);
            carry = product / 1000000000u;
        }
        while (carry != 0) {
            limbs.push_back(static_cast<uint32_t>(carry % 1000000000u));
            carry /= 1000000000u;
        }
    }
    std::string Text() const
    {
        std::string out = std::to_string(limbs.back());
        for (size_t i = limbs.size() - 1; i-- > 0;) {
            std::string part = std::to_string(limbs[i]);
            out += std::string(9 - part.size(), '0') + part;
        }
        return out;
    }
};

Decimal ExactParts(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    int biased = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    int exponent = biased == 0 ? -1074 : biased - 1075;
    if (biased != 0)
        mantissa |= uint64_t{1} << 52;
    Decimal out;
    if (mantissa == 0) {
        out.digits = "0";
        out.point = 1;
        return out;
    }
    BigDecimal big(mantissa);
    int fraction = 0;
    if (exponent >= 0) {
        for (int e = exponent; e > 0; e -= 16)
            big.Multiply(uint32_t{1} << (e < 16 ? e : 16));
    } else {
        // m * 2^-n = m * 5^n / 10^n
        fraction = -exponent;
        static const uint32_t powersOfFive[] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};
        for (int n = fraction; n > 0; n -= 8)
            big.Multiply(powersOfFive[n >= 8 ? 8 : n]);
    }
    out.digits = big.Text();
    out.point = static_cast<int>(out.digits.size()) - fraction;
    while (out.digits.size() > 1 && out.digits.back() == '0')
        out.digits.pop_back();
    return out;
}

// Compares two positive decimals without leading zeros.
int Compare(const Decimal &a, const Decimal &b)
{
    if (a.point != b.point)
        return a.point < b.point ? -1 : 1;
    size_t n = a.digits.size() > b.digits.size() ? a.digits.size() : b.digits.size();
    for (size_t i = 0; i < n; ++i) {
        char x = i < a.digits.size() ? a.digits[i] : '0';
        char y = i < b.digits.size() ? b.digits[i] : '0';
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// Text of a decimal, with `pad` extra leading zeros and a trailing point when
// asked; the fraction is cut so that the text has at most 259 characters.
std::string Render(const Decimal &d, bool negative, int pad, bool trailingPoint)
{
    std::string digits = d.digits;
    size_t first = digits.find_first_not_of('0');
    int point = d.point;
    if (first == std::string::npos) {
        digits = "0";
        point = 1;
    } else {
        digits.erase(0, first);
        point -= static_cast<int>(first);
    }
    std::string out = negative ? "-" : "";
    out += std::string(static_cast<size_t>(pad), '0');
    int length = static_cast<int>(digits.size());
    if (point <= 0) {
        out += "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    } else if (point >= length) {
        out += digits + std::string(static_cast<size_t>(point - length), '0');
        if (trailingPoint)
            out += '.';
    } else {
        out += digits.substr(0, static_cast<size_t>(point)) + "." +
               digits.substr(static_cast<size_t>(point));
    }
    if (out.size() > 259)
        out.resize(259);
    return out;
}

// Adds delta to the decimal in the unit of its last digit; false when it
// would go to or below zero.
bool AddUnits(Decimal &d, int delta)
{
    std::string &s = d.digits;
    int carry = delta;
    for (size_t i = s.size(); i-- > 0 && carry != 0;) {
        int digit = (s[i] - '0') + carry;
        carry = 0;
        while (digit < 0) {
            digit += 10;
            --carry;
        }
        while (digit > 9) {
            digit -= 10;
            ++carry;
        }
        s[i] = static_cast<char>('0' + digit);
    }
    if (carry < 0)
        return false;
    if (carry > 0) {
        s.insert(0, 1, static_cast<char>('0' + carry));
        ++d.point;
    }
    size_t first = s.find_first_not_of('0');
    if (first == std::string::npos)
        return false;
    s.erase(0, first);
    d.point -= static_cast<int>(first);
    return true;
}

std::string RandomDigits(SplitMix64 &rng, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += static_cast<char>('0' + rng.Below(10));
    return out;
}

// A run of digits with an optional point somewhere after the first
// character of the text, exactly `length` characters.
std::string DigitRun(SplitMix64 &rng, size_t length)
{
    bool negative = length > 1 && rng.OneIn(3);
    size_t body = length - (negative ? 1 : 0);
    std::string out = RandomDigits(rng, body);
    if (body > 1 && rng.Below(3) != 0) {
        size_t at = negative ? rng.Below(static_cast<uint32_t>(body))
                             : 1 + rng.Below(static_cast<uint32_t>(body - 1));
        out[at] = '.';
    }
    return negative ? "-" + out : out;
}

// A finite positive single whose exponent is spread over the whole range,
// or held near ordinary magnitudes.
float RandomPositiveSingle(SplitMix64 &rng)
{
    uint32_t bits;
    switch (rng.Below(4)) {
    case 0:  // anywhere, subnormals included
        bits = static_cast<uint32_t>(rng.Next()) % 0x7F800000u;
        break;
    case 1:  // subnormal or just above the smallest normal
        bits = static_cast<uint32_t>(rng.Next()) % 0x01000000u;
        break;
    case 2:  // the top binades
        bits = 0x7F000000u + static_cast<uint32_t>(rng.Next()) % 0x00800000u;
        break;
    default: {  // 2^-20 .. 2^30
        uint32_t exponent = 107u + rng.Below(50);
        uint32_t significand = static_cast<uint32_t>(rng.Next()) & 0x7FFFFFu;
        bits = (exponent << 23) | significand;
        break;
    }
    }
    return FromBits(bits);
}

// Texts at or within a few units of the halfway point between a single and
// its successor (or of the overflow threshold). The decimal is rounded to
// double first, so values within half a double unit of a halfway point are
// decided by the tie rule rather than by which side they lie.
std::string NearHalfway(SplitMix64 &rng, double halfway)
{
    Decimal d = ExactParts(halfway);
    bool negative = rng.OneIn(2);
    switch (rng.Below(5)) {
    case 0:  // exact
        break;
    case 1:  // just above, by far less than a double unit
        d.digits += std::string(20 + rng.Below(30), '0') + "1";
        break;
    case 2:  // just below, by far less than a double unit
        if (!AddUnits(d, -1))
            break;
        d.digits += std::string(20 + rng.Below(30), '9');
        break;
    default: {  // rounded to a few more digits than a single holds, then nudged
        size_t keep = 6 + rng.Below(24);
        if (keep < d.digits.size())
            d.digits.resize(keep);
        AddUnits(d, static_cast<int>(rng.Below(7)) - 3);
        break;
    }
    }
    bool trailingPoint = rng.OneIn(4);
    int pad = rng.OneIn(8) ? static_cast<int>(1 + rng.Below(3)) : 0;
    return Render(d, negative, pad, trailingPoint);
}

std::string NearSingle(SplitMix64 &rng)
{
    float f = RandomPositiveSingle(rng);
    double next = std::nextafter(f, std::numeric_limits<float>::infinity());
    if (std::isinf(next))
        next = std::ldexp(1.0, 128);
    return NearHalfway(rng, (f + next) / 2);
}

std::string NearBoundary(SplitMix64 &rng)
{
    const double boundaries[] = {
        std::ldexp(1.0, 128) - std::ldexp(1.0, 103),  // overflow threshold
        std::numeric_limits<float>::max(),
        std::ldexp(1.0, -126),                          // smallest normal
        std::ldexp(1.0, -126) - std::ldexp(1.0, -150),  // halfway below it
        std::ldexp(1.0, -149),                          // smallest subnormal
        std::ldexp(1.0, -150),                          // halfway to zero
        std::ldexp(1.0, -150) * 3,                      // halfway above the smallest
        std::ldexp(1.0, -151),
    };
    double b = boundaries[rng.Below(sizeof boundaries / sizeof boundaries[0])];
    return NearHalfway(rng, b);
}

}  // namespace

uint64_t CorpusSeed(uint64_t fixed, bool *overridden)
{
    const char *text = std::getenv("FIDELITY_SEED");
    *overridden = text != nullptr && *text != '\0';
    return *overridden ? std::strtoull(text, nullptr, 0) ^ fixed : fixed;
}

float FromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint32_t ResultBits(float value)
{
    return std::isnan(value) ? 0x7FC00000u : Bits(value);
}

std::string ExactDecimal(double value)
{
    return Render(ExactParts(value), false, 0, false);
}

std::string NextEntryText(SplitMix64 &rng)
{
    switch (rng.Below(16)) {
    case 0:
    case 1:
    case 2:  // short
        return DigitRun(rng, 1 + rng.Below(12));
    case 3:
    case 4:  // long, up to the field's cap
        return DigitRun(rng, 13 + rng.Below(247));
    case 5:  // exactly the cap
        return DigitRun(rng, 259);
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        return NearSingle(rng);
    case 11:
    case 12:
        return NearBoundary(rng);
    case 13: {  // leading zeros before a short number
        std::string body = DigitRun(rng, 1 + rng.Below(10));
        bool negative = body[0] == '-';
        if (negative)
            body.erase(0, 1);
        std::string zeros(1 + rng.Below(40), '0');
        return (negative ? "-" : "") + zeros + body;
    }
    case 14: {  // no digits, or a trailing point
        static const char *const bare[] = {"-", "-.", "0", "-0", "0.", "-0.", "-0.0", "0.000"};
        if (rng.OneIn(2))
            return bare[rng.Below(8)];
        std::string body = DigitRun(rng, 1 + rng.Below(20));
        return body.find('.') == std::string::npos ? body + "." : body;
    }
    default: {  // decimal magnitudes far outside the single and double ranges
        std::string digits = "1" + RandomDigits(rng, rng.Below(8));
        Decimal d{digits, static_cast<int>(rng.Below(2) ? 30 + rng.Below(230) : 0)};
        if (d.point == 0)
            d.point = -static_cast<int>(30 + rng.Below(220));
        bool trailingPoint = rng.OneIn(3);
        bool negative = rng.OneIn(2);
        return Render(d, negative, 0, trailingPoint);
    }
    }
}

namespace
{

float RandomSingleAnyExponent(SplitMix64 &rng)
{
    float f = FromBits(static_cast<uint32_t>(rng.Next()) % 0x7F800000u);
    return rng.OneIn(2) ? -f : f;
}

float SmallInteger(SplitMix64 &rng)
{
    return static_cast<float>(static_cast<int>(rng.Below(19)) - 9);
}

// A decimal of one or two digits after the point, as typed entries are.
float ShortDecimal(SplitMix64 &rng)
{
    int n = static_cast<int>(rng.Below(2001)) - 1000;
    return static_cast<float>(n * (rng.OneIn(2) ? 0.1 : 0.01));
}

float Scaled(SplitMix64 &rng, int low, int high)
{
    float mantissa = 1.0f + static_cast<float>(rng.Below(1u << 23)) / 8388608.0f;
    int e = low + static_cast<int>(rng.Below(static_cast<uint32_t>(high - low + 1)));
    float v = std::ldexp(mantissa, e);
    return rng.OneIn(2) ? -v : v;
}

float Special(SplitMix64 &rng)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {inf,
                            -inf,
                            std::numeric_limits<float>::quiet_NaN(),
                            0.0f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min()};
    return values[rng.Below(sizeof values / sizeof values[0])];
}

// The rounding points in force, and the variants that a compiler or an
// over-eager refactoring could produce instead.
float Ours(const float *a)
{
    float m1 = static_cast<float>(double{a[4]} * a[8] - double{a[5]} * a[7]);
    float m2 = static_cast<float>(double{a[1]} * a[8] - double{a[2]} * a[7]);
    float m3 = static_cast<float>(double{a[1]} * a[5] - double{a[2]} * a[4]);
    return static_cast<float>((double{a[0]} * m1 - double{a[3]} * m2) + double{a[6]} * m3);
}

}  // namespace

bool MisplacedRoundingShows(const float *a)
{
    float ours = Ours(a);
    uint32_t want = ResultBits(ours);
    if (std::isnan(ours) || std::isinf(ours))
        return false;
    // Minors kept in double.
    double d1 = double{a[4]} * a[8] - double{a[5]} * a[7];
    double d2 = double{a[1]} * a[8] - double{a[2]} * a[7];
    double d3 = double{a[1]} * a[5] - double{a[2]} * a[4];
    float noMinorRounding = static_cast<float>((a[0] * d1 - a[3] * d2) + a[6] * d3);
    // Everything in single.
    float s1 = a[4] * a[8] - a[5] * a[7];
    float s2 = a[1] * a[8] - a[2] * a[7];
    float s3 = a[1] * a[5] - a[2] * a[4];
    float allSingle = (a[0] * s1 - a[3] * s2) + a[6] * s3;
    // x87 extended precision with the minors still rounded to single.
    using ld = long double;
    float e1 = static_cast<float>(ld{a[4]} * a[8] - ld{a[5]} * a[7]);
    float e2 = static_cast<float>(ld{a[1]} * a[8] - ld{a[2]} * a[7]);
    float e3 = static_cast<float>(ld{a[1]} * a[5] - ld{a[2]} * a[4]);
    float extended = static_cast<float>((ld{a[0]} * e1 - ld{a[3]} * e2) + ld{a[6]} * e3);
    // The addition before the subtraction.
    float m1 = static_cast<float>(d1), m2 = static_cast<float>(d2), m3 = static_cast<float>(d3);
    float reordered =
        static_cast<float>((double{a[0]} * m1 + double{a[6]} * m3) - double{a[3]} * m2);
    return ResultBits(noMinorRounding) != want || ResultBits(allSingle) != want ||
           ResultBits(extended) != want || ResultBits(reordered) != want;
}

namespace
{

void NearSingular(SplitMix64 &rng, float *a)
{
    // Rows of short decimals, the third close to a combination of the first two.
    for (int k = 0; k < 6; ++k)
        a[k] = ShortDecimal(rng);
    float s = static_cast<float>(static_cast<int>(rng.Below(7)) - 3);
    float t = static_cast<float>(static_cast<int>(rng.Below(7)) - 3);
    for (int k = 0; k < 3; ++k) {
        a[6 + k] = s * a[k] + t * a[3 + k];
        if (rng.OneIn(3))
            a[6 + k] = std::nextafter(a[6 + k], rng.OneIn(2) ? 1e30f : -1e30f);
    }
}

void Fill(SplitMix64 &rng, uint32_t family, float *a)
{
    switch (family) {
    case 0:
        for (int k = 0; k < 9; ++k)
            a[k] = RandomSingleAnyExponent(rng);
        break;
    case 1:
        for (int k = 0; k < 9; ++k)
            a[k] = SmallInteger(rng);
        break;
    case 2:
        for (int k = 0; k < 9; ++k)
            a[k] = ShortDecimal(rng);
        break;
    case 3: {  // exactly singular: a repeated, scaled or zero row or column
        for (int k = 0; k < 9; ++k)
            a[k] = rng.OneIn(2) ? ShortDecimal(rng) : Scaled(rng, -20, 20);
        int from = static_cast<int>(rng.Below(3));
        int to = (from + 1 + static_cast<int>(rng.Below(2))) % 3;
        float scale = rng.OneIn(3) ? 0.0f : static_cast<float>(1 << rng.Below(4));
        for (int k = 0; k < 3; ++k) {
            if (rng.OneIn(2))
                a[to * 3 + k] = a[from * 3 + k] * scale;
            else
                a[k * 3 + to] = a[k * 3 + from] * scale;
        }
        break;
    }
    case 4:
        NearSingular(rng, a);
        break;
    case 5: {  // huge and tiny magnitudes, overflow and underflow of the minors
        int low = rng.OneIn(2) ? -149 : 40;
        int high = low < 0 ? -40 : 127;
        for (int k = 0; k < 9; ++k)
            a[k] = rng.OneIn(4) ? Scaled(rng, -149, 127) : Scaled(rng, low, high);
        break;
    }
    case 6: {  // large terms that cancel: a11*m1 close to a21*m2
        for (int k = 0; k < 9; ++k)
            a[k] = Scaled(rng, -10, 10);
        a[3] = a[0] * std::nextafter(1.0f, rng.OneIn(2) ? 2.0f : 0.0f);
        for (int k = 1; k < 3; ++k)
            a[3 + k] = a[k] * (1.0f + static_cast<float>(rng.Below(5)) * 1e-6f);
        break;
    }
    default:  // specials sprinkled into ordinary entries
        for (int k = 0; k < 9; ++k)
            a[k] = rng.OneIn(3) ? Special(rng) : ShortDecimal(rng);
        break;
    }
}

}  // namespace

Matrix3 NextMatrix(SplitMix64 &rng)
{
    Matrix3 m;
    uint32_t family = rng.Below(10);
    if (family < 8) {
        Fill(rng, family, m.e);
        return m;
    }
    // Searched: keep the first candidate on which a misplaced rounding point
    // would show.
    for (int attempt = 0; attempt < 200; ++attempt) {
        uint32_t from = rng.OneIn(2) ? 4 : rng.OneIn(2) ? 2 : 6;
        Fill(rng, from, m.e);
        if (MisplacedRoundingShows(m.e))
            break;
    }
    return m;
}

bool MatrixInputLine(const Matrix3 &m, std::string &line)
{
    line.clear();
    for (int k = 0; k < 9; ++k) {
        float e = m.e[k];
        if (std::isnan(e))
            return false;
        if (k > 0)
            line += ',';
        if (std::isinf(e)) {
            line += (e < 0 ? "-1" : "1") + std::string(40, '0');
            continue;
        }
        char text[400];
        std::to_chars_result r =
            std::to_chars(text, text + sizeof text, double{e}, std::chars_format::fixed);
        line.append(text, r.ptr);
    }
    return true;
}

std::vector<uint32_t> FormatBoundaryPatterns()
{
    std::vector<uint32_t> out;
    // First positive finite pattern whose value is at least d.
    auto firstAtLeast = [](const Decimal &d) {
        uint32_t low = 0, high = 0x7F800000u;
        while (low < high) {
            uint32_t mid = low + (high - low) / 2;
            if (Compare(ExactParts(FromBits(mid)), d) >= 0)
                high = mid;
            else
                low = mid + 1;
        }
        return low;
    };
    auto addAround = [&out](uint32_t bits) {
        for (int delta = -3; delta <= 3; ++delta) {
            int64_t b = int64_t{bits} + delta;
            if (b < 0 || b >= 0x7F800000)
                continue;
            out.push_back(static_cast<uint32_t>(b));
            out.push_back(static_cast<uint32_t>(b) | 0x80000000u);
        }
    };
    for (int k = -46; k <= 39; ++k) {
        addAround(firstAtLeast(Decimal{"1", k + 1}));        // 10^k
        addAround(firstAtLeast(Decimal{"9999995", k + 1}));  // carries to 10^(k+1)
    }
    const uint32_t specials[] = {0x00000000u, 0x80000000u, 0x7F800000u, 0xFF800000u,
                                 0x7FC00000u, 0xFFC00000u, 0x7F800001u, 0xFFFFFFFFu,
                                 0x00000001u, 0x007FFFFFu, 0x00800000u, 0x7F7FFFFFu};
    for (uint32_t s : specials)
        out.push_back(s);
    return out;
}

void ChunkHasher::Add(const void *bytes, size_t size)
{
    const unsigned char *p = static_cast<const unsigned char *>(bytes);
    for (size_t i = 0; i < size; ++i) {
        hash_ ^= p[i];
        hash_ *= 0x100000001B3ull;
    }
}

void ChunkHasher::EndInput()
{
    if (++inputs_ % kChunk == 0) {
        chunks_.push_back(hash_);
        hash_ = 0xCBF29CE484222325ull;
    }
}

const std::vector<uint64_t> &ChunkHasher::Finish()
{
    if (inputs_ % kChunk != 0) {
        chunks_.push_back(hash_);
        inputs_ = 0;
        hash_ = 0xCBF29CE484222325ull;
    }
    return chunks_;
}

long FirstDifferentChunk(const std::vector<uint64_t> &got, const uint64_t *want, size_t count)
{
    size_t n = got.size() < count ? got.size() : count;
    for (size_t i = 0; i < n; ++i)
        if (got[i] != want[i])
            return static_cast<long>(i);
    return got.size() == count ? -1 : static_cast<long>(n);
}

std::string Hex32(uint32_t bits)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "0x";
    for (int shift = 28; shift >= 0; shift -= 4)
        out += digits[(bits >> shift) & 0xF];
    return out;
}

std::string Describe(const Matrix3 &m)
{
    std::string out;
    for (int k = 0; k < 9; ++k) {
        out += Hex32(Bits(m.e[k]));
        out += k == 8 ? "" : k % 3 == 2 ? " / " : " ";
    }
    return out;
}

std::string EntryLine(size_t i, const std::string &text, float value)
{
    return std::to_string(i) + ": \"" + text + "\" -> " + Hex32(ResultBits(value)) + "\n";
}

std::string MatrixLine(size_t i, const Matrix3 &m, float det)
{
    return std::to_string(i) + ": " + Describe(m) + " -> " + Hex32(ResultBits(det)) + "\n";
}

std::string FormatLine(size_t i, uint32_t bits, const std::string &text)
{
    return std::to_string(i) + ": " + Hex32(bits) + " -> \"" + text + "\"\n";
}

std::string MatrixTextLine(size_t i, const std::string &input, const std::string &text)
{
    return std::to_string(i) + ": " + input + " -> \"" + text + "\"\n";
}

namespace
{

// Closes input i in the hasher, and lists it when it lies in the chunk
// asked for.
void EndInput(CorpusRun &run, size_t i, const std::function<std::string()> &line)
{
    run.hasher.EndInput();
    if (i / kChunk == run.list)
        run.listing += line();
}

void Entries(const Calculation &calc, CorpusRun &run)
{
    SplitMix64 rng{kEntrySeed};
    for (size_t i = 0; i < kEntryCount; ++i) {
        const std::string text = NextEntryText(rng);
        const float value = calc.entry(text);
        run.hasher.AddBits(value);
        EndInput(run, i, [&] { return EntryLine(i, text, value); });
    }
}

void Matrices(const Calculation &calc, CorpusRun &run)
{
    SplitMix64 rng{kMatrixSeed};
    for (size_t i = 0; i < kMatrixCount; ++i) {
        const Matrix3 m = NextMatrix(rng);
        const float det = calc.determinant(m);
        run.hasher.AddBits(det);
        EndInput(run, i, [&] { return MatrixLine(i, m, det); });
    }
}

void MatrixTexts(const Calculation &calc, CorpusRun &run)
{
    SplitMix64 rng{kMatrixSeed};
    std::string line;
    size_t n = 0;
    for (size_t i = 0; i < kMatrixCount; ++i) {
        const Matrix3 m = NextMatrix(rng);
        if (!MatrixInputLine(m, line))
            continue;
        const std::string text = calc.text(calc.determinant(m));
        run.hasher.Add(text);
        EndInput(run, n, [&] { return MatrixTextLine(n, line, text); });
        ++n;
    }
}

void Formats(const Calculation &calc, CorpusRun &run, size_t count,
             const std::function<uint32_t(size_t)> &pattern)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t bits = pattern(i);
        const std::string text = calc.text(FromBits(bits));
        run.hasher.Add(text);
        EndInput(run, i, [&] { return FormatLine(i, bits, text); });
    }
}

}  // namespace

bool RunCorpus(const std::string &name, const Calculation &calc, CorpusRun &run)
{
    if (name == "entries") {
        Entries(calc, run);
    } else if (name == "matrices") {
        Matrices(calc, run);
    } else if (name == "matrix-texts") {
        MatrixTexts(calc, run);
    } else if (name == "strided") {
        Formats(calc, run, kFormatStridedCount, FormatStridedPattern);
    } else if (name == "boundaries") {
        const std::vector<uint32_t> patterns = FormatBoundaryPatterns();
        Formats(calc, run, patterns.size(), [&](size_t i) { return patterns[i]; });
    } else {
        return false;
    }
    return true;
}

}  // namespace fidelity
