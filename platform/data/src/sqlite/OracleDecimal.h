#pragma once
// The server's NUMBER as an exact decimal: what the dialect's arithmetic,
// sums and rounding compute in, so the embedded ledger gives the answers of
// decimal arithmetic although it stores amounts as doubles.

#include <cstdint>
#include <string_view>

namespace nubra::data::sqlite {

// Why an operation has no decimal result.
enum class DecimalStatus {
    Ok,
    Invalid,     // a text that is not a number (ORA-01722)
    Overflow,    // beyond the largest magnitude the server holds (ORA-01426)
    DivideByZero // ORA-01476
};

// sign * coefficient * 10^exponent, with at most 38 significant digits and
// no trailing zeros in the coefficient (zero has exponent 0, no sign), so
// equal values have equal members. Results with more digits are rounded to
// 38 of them, halves away from zero; magnitudes below 1e-130 become zero.
class Decimal {
public:
    __extension__ typedef unsigned __int128 Coefficient; // GCC and Clang on 64-bit targets
    static constexpr int kDigits = 38;
    static constexpr int kMaxExponent = 125; // |value| < 1e126

    constexpr Decimal() = default;
    static Decimal fromInt(std::int64_t v);
    // The shortest decimal that reads back as d (what the server would have
    // stored for the amount). Overflow for infinities, NaN and |d| >= 1e126.
    static DecimalStatus fromDouble(double d, Decimal& out);
    // Spaces around, an optional sign, digits with at most one decimal
    // character (at least one digit), an optional exponent (E or e, an
    // optional sign, digits). Anything else is Invalid.
    static DecimalStatus fromText(std::string_view text, char decimal, Decimal& out);

    bool isZero() const { return coef_ == 0; }
    bool negative() const { return negative_; }
    Coefficient coefficient() const { return coef_; }
    int exponent() const { return exp_; }

    // The nearest double of the exact value.
    double toDouble() const;
    // The value as a whole number, when it is one and fits.
    bool toInt64(std::int64_t& out) const;
    // Plain decimal digits with '.' (".5", "-12.25", "300"), no exponent.
    // buf must hold 180 characters; returns the length written.
    int toPlainText(char* buf) const;

    Decimal operator-() const;
    friend bool operator==(const Decimal&, const Decimal&) = default;

    static DecimalStatus add(const Decimal& a, const Decimal& b, Decimal& out);
    static DecimalStatus subtract(const Decimal& a, const Decimal& b, Decimal& out);
    static DecimalStatus multiply(const Decimal& a, const Decimal& b, Decimal& out);
    // To 38 significant digits, the last rounded half away from zero.
    static DecimalStatus divide(const Decimal& a, const Decimal& b, Decimal& out);

    // To digits places after the decimal point (negative: before it), halves
    // away from zero; truncate() cuts instead.
    DecimalStatus round(int digits, Decimal& out) const;
    DecimalStatus truncate(int digits, Decimal& out) const;

private:
    // Builds a normalised value from any coefficient and exponent.
    static DecimalStatus make(bool negative, Coefficient coef, long exponent, Decimal& out);
    DecimalStatus cut(int digits, bool roundHalf, Decimal& out) const;

    Coefficient coef_ = 0;
    int exp_ = 0;
    bool negative_ = false;
};

} // namespace nubra::data::sqlite
