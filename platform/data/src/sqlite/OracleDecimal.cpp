#include "sqlite/OracleDecimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace nubra::data::sqlite {

namespace {

using U128 = Decimal::Coefficient;

constexpr std::array<U128, 39> makePowers()
{
    std::array<U128, 39> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}
constexpr std::array<U128, 39> kPow10 = makePowers();
constexpr U128 kLimit = kPow10[Decimal::kDigits]; // coefficients stay below
constexpr int kMinExponent = -130;                 // |value| >= 1e-130 or zero

// Decimal digits of c (0 for 0); c may reach 2^128.
int digitsOf(U128 c)
{
    if (c <= std::numeric_limits<std::uint64_t>::max()) {
        std::uint64_t v = std::uint64_t(c);
        int n = 0;
        while (v >= 10000) {
            v /= 10000;
            n += 4;
        }
        while (v) {
            v /= 10;
            ++n;
        }
        return n;
    }
    int n = 20;
    while (n < 39 && c >= kPow10[n]) ++n;
    return n;
}

// 256-bit magnitude for products of two coefficients, little-endian words.
struct U256 {
    std::uint64_t w[4] = {0, 0, 0, 0};

    bool fitsCoefficient() const { return w[2] == 0 && w[3] == 0 && low() < kLimit; }
    U128 low() const { return (U128(w[1]) << 64) | w[0]; }
    // Divides by 10 in place; returns the remainder.
    unsigned divide10()
    {
        U128 rem = 0;
        for (int i = 3; i >= 0; --i) {
            const U128 cur = (rem << 64) | w[i];
            w[i] = std::uint64_t(cur / 10);
            rem = cur % 10;
        }
        return unsigned(rem);
    }
};

U256 multiplyFull(U128 a, U128 b)
{
    const std::uint64_t a0 = std::uint64_t(a), a1 = std::uint64_t(a >> 64);
    const std::uint64_t b0 = std::uint64_t(b), b1 = std::uint64_t(b >> 64);
    const U128 p00 = U128(a0) * b0, p01 = U128(a0) * b1, p10 = U128(a1) * b0, p11 = U128(a1) * b1;
    U256 r;
    r.w[0] = std::uint64_t(p00);
    U128 mid = (p00 >> 64) + std::uint64_t(p01) + std::uint64_t(p10);
    r.w[1] = std::uint64_t(mid);
    U128 high = (mid >> 64) + (p01 >> 64) + (p10 >> 64) + std::uint64_t(p11);
    r.w[2] = std::uint64_t(high);
    r.w[3] = std::uint64_t((high >> 64) + (p11 >> 64));
    return r;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// c rounded to a whole number of 10^k units (k > 0), halves away from zero,
// as a count of those units.
U128 roundedUnits(U128 c, int k, bool roundHalf)
{
    const int n = digitsOf(c);
    if (k > n) return 0;
    const U128 q = c / kPow10[k - 1];
    const unsigned first = unsigned(q % 10);
    return q / 10 + ((roundHalf && first >= 5) ? 1 : 0);
}

} // namespace

DecimalStatus Decimal::make(bool negative, U128 coef, long exponent, Decimal& out)
{
    if (coef == 0) {
        out = Decimal();
        return DecimalStatus::Ok;
    }
    int n = digitsOf(coef);
    if (n > kDigits) {
        // At most one digit too many here (coef < 2^128 < 10^39).
        const unsigned dropped = unsigned(coef % 10);
        coef = coef / 10 + (dropped >= 5 ? 1 : 0);
        ++exponent;
        n = digitsOf(coef);
        if (n > kDigits) {
            coef /= 10; // was 10^38 after rounding up: a zero digit more
            ++exponent;
            --n;
        }
    }
    if (coef <= std::numeric_limits<std::uint64_t>::max()) {
        std::uint64_t v = std::uint64_t(coef);
        while (v % 10 == 0) {
            v /= 10;
            ++exponent;
            --n;
        }
        coef = v;
    } else {
        while (coef % 10 == 0) {
            coef /= 10;
            ++exponent;
            --n;
        }
    }
    // The value lies in [10^(n-1+exponent), 10^(n+exponent)).
    const long top = n - 1 + exponent;
    if (top > kMaxExponent) return DecimalStatus::Overflow;
    if (top < kMinExponent) {
        out = Decimal();
        return DecimalStatus::Ok;
    }
    out.coef_ = coef;
    out.exp_ = int(exponent);
    out.negative_ = negative;
    return DecimalStatus::Ok;
}

Decimal Decimal::fromInt(std::int64_t v)
{
    const bool neg = v < 0;
    const std::uint64_t mag = neg ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
    Decimal d;
    make(neg, mag, 0, d); // never out of range
    return d;
}

DecimalStatus Decimal::fromDouble(double d, Decimal& out)
{
    if (!std::isfinite(d)) return DecimalStatus::Overflow;
    if (d == 0) {
        out = Decimal();
        return DecimalStatus::Ok;
    }
    if (std::fabs(d) < 9007199254740992.0 && d == std::trunc(d)) {
        out = fromInt(std::int64_t(d));
        return DecimalStatus::Ok;
    }
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    return fromText(std::string_view(buf, std::size_t(r.ptr - buf)), '.', out);
}

DecimalStatus Decimal::fromText(std::string_view s, char decimal, Decimal& out)
{
    std::size_t i = 0, end = s.size();
    while (i < end && isSpace(s[i])) ++i;
    while (end > i && isSpace(s[end - 1])) --end;
    bool neg = false;
    if (i < end && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';

    // Digits gather in 64 bits, 19 at a time, before they join the coefficient.
    U128 coef = 0;
    std::uint64_t pending = 0;
    int pendingDigits = 0;
    int kept = 0;          // significant digits so far
    long exponent = 0;     // of the last kept digit
    unsigned dropped = 0;  // the first digit beyond the 38 kept, for rounding
    bool anyDigit = false, point = false;
    for (; i < end; ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (kept == 0 && c == '0') {
                if (point) --exponent;
                continue;
            }
            if (kept < kDigits) {
                pending = pending * 10 + unsigned(c - '0');
                if (++pendingDigits == 19) {
                    coef = coef * kPow10[19] + pending;
                    pending = 0;
                    pendingDigits = 0;
                }
                ++kept;
                if (point) --exponent;
            } else {
                if (kept == kDigits) dropped = unsigned(c - '0');
                kept = kDigits + 1;
                if (!point) ++exponent;
            }
        } else if (c == decimal && !point) {
            point = true;
        } else {
            break;
        }
    }
    coef = coef * kPow10[pendingDigits] + pending;
    if (!anyDigit) return DecimalStatus::Invalid;
    if (i < end) {
        if (s[i] != 'e' && s[i] != 'E') return DecimalStatus::Invalid;
        ++i;
        bool expNeg = false;
        if (i < end && (s[i] == '+' || s[i] == '-')) expNeg = s[i++] == '-';
        if (i == end) return DecimalStatus::Invalid;
        long e = 0;
        for (; i < end; ++i) {
            if (s[i] < '0' || s[i] > '9') return DecimalStatus::Invalid;
            if (e < 100000) e = e * 10 + (s[i] - '0');
        }
        exponent += expNeg ? -e : e;
    }
    if (dropped >= 5) ++coef;
    return make(neg, coef, exponent, out);
}

double Decimal::toDouble() const
{
    if (coef_ == 0) return 0.0;
    constexpr U128 kExactMantissa = U128(1) << 53;
    static constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double r;
    // Both operands exact and one rounding: the nearest double.
    if (coef_ <= kExactMantissa && exp_ >= -22 && exp_ <= 22) {
        const double c = double(std::uint64_t(coef_));
        r = exp_ >= 0 ? c * kExactPow10[exp_] : c / kExactPow10[-exp_];
    } else {
        // The digits and "e<exponent>", read back correctly rounded.
        char digits[40];
        int n = 0;
        for (U128 c = coef_; c; c /= 10) digits[n++] = char('0' + unsigned(c % 10));
        char buf[64];
        char* q = buf;
        while (n > 0) *q++ = digits[--n];
        *q++ = 'e';
        q = std::to_chars(q, buf + sizeof buf, exp_).ptr;
        std::from_chars(buf, q, r);
    }
    return negative_ ? -r : r;
}

bool Decimal::toInt64(std::int64_t& out) const
{
    if (coef_ == 0) {
        out = 0;
        return true;
    }
    if (exp_ < 0 || exp_ > 18) return false;
    const U128 mag = coef_ * kPow10[exp_];
    const U128 limit = U128(std::numeric_limits<std::int64_t>::max()) + (negative_ ? 1 : 0);
    if (mag > limit) return false;
    out = negative_ ? std::int64_t(0 - std::uint64_t(mag)) : std::int64_t(std::uint64_t(mag));
    return true;
}

int Decimal::toPlainText(char* buf) const
{
    if (coef_ == 0) {
        buf[0] = '0';
        return 1;
    }
    char digits[40];
    int n = 0;
    for (U128 c = coef_; c; c /= 10) digits[n++] = char('0' + unsigned(c % 10));
    int len = 0;
    if (negative_) buf[len++] = '-';
    const int point = n + exp_; // digits before the decimal point
    if (point <= 0) {
        buf[len++] = '.';
        for (int k = 0; k < -point; ++k) buf[len++] = '0';
        for (int k = n - 1; k >= 0; --k) buf[len++] = digits[k];
    } else {
        for (int k = n - 1, pos = 0; k >= 0; --k, ++pos) {
            if (pos == point) buf[len++] = '.';
            buf[len++] = digits[k];
        }
        for (int k = n; k < point; ++k) buf[len++] = '0';
    }
    return len;
}

Decimal Decimal::operator-() const
{
    Decimal d = *this;
    if (coef_ != 0) d.negative_ = !negative_;
    return d;
}

DecimalStatus Decimal::add(const Decimal& a, const Decimal& b, Decimal& out)
{
    if (a.coef_ == 0) {
        out = b;
        return DecimalStatus::Ok;
    }
    if (b.coef_ == 0) {
        out = a;
        return DecimalStatus::Ok;
    }
    const Decimal& hi = a.exp_ >= b.exp_ ? a : b; // the larger exponent
    const Decimal& lo = a.exp_ >= b.exp_ ? b : a;
    const int shift = hi.exp_ - lo.exp_;
    const int hiDigits = digitsOf(hi.coef_);
    U128 x, y;
    long exponent;
    if (hiDigits + shift <= kDigits) {
        x = hi.coef_ * kPow10[shift];
        y = lo.coef_;
        exponent = lo.exp_;
    } else {
        // The exact sum has more than 38 digits: hi widened to 38 of them,
        // lo rounded to its last place.
        const int widen = kDigits - hiDigits;
        x = hi.coef_ * kPow10[widen];
        exponent = long(hi.exp_) - widen;
        y = roundedUnits(lo.coef_, int(exponent - lo.exp_), true);
    }
    if (hi.negative_ == lo.negative_) return make(hi.negative_, x + y, exponent, out);
    if (x >= y) return make(hi.negative_, x - y, exponent, out);
    return make(lo.negative_, y - x, exponent, out);
}

DecimalStatus Decimal::subtract(const Decimal& a, const Decimal& b, Decimal& out) { return add(a, -b, out); }

DecimalStatus Decimal::multiply(const Decimal& a, const Decimal& b, Decimal& out)
{
    if (a.coef_ == 0 || b.coef_ == 0) {
        out = Decimal();
        return DecimalStatus::Ok;
    }
    const bool neg = a.negative_ != b.negative_;
    long exponent = long(a.exp_) + b.exp_;
    constexpr U128 k64 = std::numeric_limits<std::uint64_t>::max();
    if (a.coef_ <= k64 && b.coef_ <= k64) return make(neg, a.coef_ * b.coef_, exponent, out);
    U256 p = multiplyFull(a.coef_, b.coef_);
    unsigned dropped = 0;
    while (!p.fitsCoefficient()) {
        dropped = p.divide10();
        ++exponent;
    }
    return make(neg, p.low() + (dropped >= 5 ? 1 : 0), exponent, out);
}

DecimalStatus Decimal::divide(const Decimal& a, const Decimal& b, Decimal& out)
{
    if (b.coef_ == 0) return DecimalStatus::DivideByZero;
    if (a.coef_ == 0) {
        out = Decimal();
        return DecimalStatus::Ok;
    }
    const U128 divisor = b.coef_;
    U128 q = a.coef_ / divisor, r = a.coef_ % divisor;
    long exponent = long(a.exp_) - b.exp_;
    int kept = digitsOf(q);
    constexpr U128 k64 = std::numeric_limits<std::uint64_t>::max();
    constexpr U128 kDirect = U128(1) << 124; // 10 * r still fits below this
    // The next k digits of the quotient into q (r * 10^k must fit).
    const auto next = [&](int k) {
        U128 wide;
        unsigned digitSum = 0;
        if (divisor <= kDirect) {
            wide = r * kPow10[k];
            q = q * kPow10[k] + wide / divisor;
            r = wide % divisor;
            return;
        }
        // k == 1 with a divisor near 2^127: 10 * r by ten additions mod divisor.
        wide = 0;
        for (int t = 0; t < 10; ++t) {
            wide += r;
            if (wide >= divisor) {
                wide -= divisor;
                ++digitSum;
            }
        }
        q = q * 10 + digitSum;
        r = wide;
    };
    while (r != 0 && kept < kDigits) {
        int k = divisor <= k64 ? 19 : 1;
        if (q != 0 && k > kDigits - kept) k = kDigits - kept;
        next(k);
        exponent -= k;
        kept = digitsOf(q);
    }
    // q has 38 digits unless it is exact: the next digit rounds it.
    if (r != 0) {
        const U128 before = q;
        q = 0;
        next(1);
        const unsigned digit = unsigned(q);
        q = before + (digit >= 5 ? 1 : 0);
    }
    return make(a.negative_ != b.negative_, q, exponent, out);
}

DecimalStatus Decimal::cut(int digits, bool roundHalf, Decimal& out) const
{
    const long target = -long(digits);
    if (coef_ == 0 || exp_ >= target) {
        out = *this;
        return DecimalStatus::Ok;
    }
    const long k = target - exp_;
    const U128 units = k > kDigits + 1 ? 0 : roundedUnits(coef_, int(k), roundHalf);
    return make(negative_, units, target, out);
}

DecimalStatus Decimal::round(int digits, Decimal& out) const { return cut(digits, true, out); }
DecimalStatus Decimal::truncate(int digits, Decimal& out) const { return cut(digits, false, out); }

} // namespace nubra::data::sqlite
