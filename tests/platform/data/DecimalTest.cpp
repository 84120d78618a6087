// The exact decimal the embedded ledger computes NUMBER in: reading texts
// and doubles, the four operations at 38 digits, rounding, the range, and the
// nearest double of a result.

#include "sqlite/OracleDecimal.h"

#include <cfloat>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

using nubra::data::sqlite::Decimal;
using nubra::data::sqlite::DecimalStatus;

std::string plain(const Decimal& d)
{
    char buf[200];
    return std::string(buf, std::size_t(d.toPlainText(buf)));
}

Decimal parse(const std::string& text)
{
    Decimal d;
    EXPECT_EQ(Decimal::fromText(text, '.', d), DecimalStatus::Ok) << text;
    return d;
}

const char* statusName(DecimalStatus s)
{
    switch (s) {
    case DecimalStatus::Ok: return "Ok";
    case DecimalStatus::Invalid: return "Invalid";
    case DecimalStatus::Overflow: return "Overflow";
    case DecimalStatus::DivideByZero: return "DivideByZero";
    }
    return "?";
}

// expected: the plain text of the result, or the name of the failure.
std::string outcome(DecimalStatus st, const Decimal& d) { return st == DecimalStatus::Ok ? plain(d) : statusName(st); }

TEST(Decimal, ReadsTextAsTheServerReadsANumber)
{
    struct Case {
        const char* text;
        char decimal;
        std::string expected;
    };
    const Case cases[] = {
        {"0", '.', "0"},
        {"-0", '.', "0"},
        {"-0.000", '.', "0"},
        {"  12.50 ", '.', "12.5"},
        {"\t7\n", '.', "7"},
        {"+.5", '.', ".5"},
        {"-.5", '.', "-.5"},
        {"5.", '.', "5"},
        {"00123", '.', "123"},
        {"0.0015", '.', ".0015"},
        {"1e3", '.', "1000"},
        {"1.5E-3", '.', ".0015"},
        {"-2.5e+2", '.', "-250"},
        {"1,5", ',', "1.5"},
        {"198824.66", '.', "198824.66"},
        // More than 38 significant digits: rounded to 38, halves away from zero.
        {"123456789012345678901234567890123456789", '.', "123456789012345678901234567890123456790"},
        {".999999999999999999999999999999999999995", '.', "1"},
        {"-.999999999999999999999999999999999999994", '.', "-.99999999999999999999999999999999999999"},
        {"9.99e125", '.', "999" + std::string(123, '0')},
        {"1e126", '.', "Overflow"},
        {"-1e126", '.', "Overflow"},
        {"1e-131", '.', "0"},
        {"1e999999999999", '.', "Overflow"},
        {"", '.', "Invalid"},
        {"   ", '.', "Invalid"},
        {".", '.', "Invalid"},
        {"-", '.', "Invalid"},
        {"e5", '.', "Invalid"},
        {"1e", '.', "Invalid"},
        {"1e+", '.', "Invalid"},
        {"1e5.5", '.', "Invalid"},
        {"1 2", '.', "Invalid"},
        {"- 1", '.', "Invalid"},
        {"--1", '.', "Invalid"},
        {"1.2.3", '.', "Invalid"},
        {"12a", '.', "Invalid"},
        {"0x10", '.', "Invalid"},
        {"1,000", '.', "Invalid"},
        {"1.5", ',', "Invalid"},
        {"inf", '.', "Invalid"},
        {"NaN", '.', "Invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Decimal d;
        const DecimalStatus st = Decimal::fromText(c.text, c.decimal, d);
        EXPECT_EQ(outcome(st, d), c.expected);
    }
}

TEST(Decimal, EqualValuesAreEqualWhateverTheirSpelling)
{
    EXPECT_EQ(parse("1.50"), parse("1.5"));
    EXPECT_EQ(parse("150e-2"), parse("1.5"));
    EXPECT_EQ(parse("0"), parse("-0.0"));
    EXPECT_EQ(parse("1000"), Decimal::fromInt(1000));
    EXPECT_FALSE(parse("1.5") == parse("-1.5"));
}

TEST(Decimal, ComputesExactlyTo38Digits)
{
    struct Case {
        char op;
        const char* a;
        const char* b;
        const char* expected;
    };
    const Case cases[] = {
        {'+', "100.10", "200.20", "300.3"},
        {'+', "0.1", "0.2", ".3"},
        {'+', "-5", "5", "0"},
        {'+', "-0.75", "0.5", "-.25"},
        {'+', "99999999999999999999999999999999999999", "1", "100000000000000000000000000000000000000"},
        // The exact sum needs more than 38 digits: the smaller operand is
        // rounded to the 38th digit of the larger.
        {'+', "1e30", "1e-30", "1000000000000000000000000000000"},
        {'+', "1e30", "5e-8", "1000000000000000000000000000000.0000001"},
        {'+', "1e30", "4e-8", "1000000000000000000000000000000"},
        {'+', "9e125", "9e125", "Overflow"},
        {'-', "300.30", "200.20", "100.1"},
        {'-', "1", "0.0000001", ".9999999"},
        {'-', "-1.5", "-1.5", "0"},
        {'-', "0.1", "0.3", "-.2"},
        {'*', "1.1", "1.1", "1.21"},
        {'*', "-0.5", "4", "-2"},
        {'*', "-3", "-0.25", ".75"},
        {'*', "0", "-12.5", "0"},
        {'*', "12345678901234567890", "12345678901234567890", "152415787532388367501905199875019052100"},
        {'*', "99999999999999999999", "99999999999999999999", "9999999999999999999800000000000000000000"},
        {'*', "123456789012345678901234567890", "987654321098765432109876543210",
         "121932631137021795226185032733622923330000000000000000000000"},
        {'*', ".000000000000000000001", ".000000000000000000001", ".000000000000000000000000000000000000000001"},
        {'*', "1e100", "1e30", "Overflow"},
        {'*', "1e-100", "1e-40", "0"},
        {'/', "1", "3", ".33333333333333333333333333333333333333"},
        {'/', "2", "3", ".66666666666666666666666666666666666667"},
        {'/', "-2", "3", "-.66666666666666666666666666666666666667"},
        {'/', "22", "7", "3.1428571428571428571428571428571428571"},
        {'/', "1", "7e-5", "14285.714285714285714285714285714285714"},
        {'/', "10", "4", "2.5"},
        {'/', "-7", "2", "-3.5"},
        {'/', "0.3", "0.1", "3"},
        {'/', "0", "5", "0"},
        {'/', "1", "0", "DivideByZero"},
        {'/', "0", "0", "DivideByZero"},
        {'/', "99999999999999999999999999999999999999", "3", "33333333333333333333333333333333333333"},
        // Divisors beyond 64 bits and near the top of the coefficient.
        {'/', "1", "123456789012345678901", ".0000000000000000000081000000729000006634053960363970749259"},
        {'/', "1", "99999999999999999999999999999999999999", ".00000000000000000000000000000000000001"},
        {'/', "1e100", "1e-30", "Overflow"},
        {'/', "1e-100", "1e31", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + ' ' + c.op + ' ' + c.b);
        const Decimal a = parse(c.a), b = parse(c.b);
        Decimal r;
        DecimalStatus st = DecimalStatus::Ok;
        switch (c.op) {
        case '+': st = Decimal::add(a, b, r); break;
        case '-': st = Decimal::subtract(a, b, r); break;
        case '*': st = Decimal::multiply(a, b, r); break;
        default: st = Decimal::divide(a, b, r); break;
        }
        EXPECT_EQ(outcome(st, r), c.expected);
        if (c.op == '+' || c.op == '*') {
            // Both operations commute, whichever operand takes which path.
            Decimal swapped;
            const DecimalStatus st2 = c.op == '+' ? Decimal::add(b, a, swapped) : Decimal::multiply(b, a, swapped);
            EXPECT_EQ(outcome(st2, swapped), c.expected);
        }
    }
}

TEST(Decimal, RoundsHalvesAwayFromZeroAndTruncates)
{
    struct Case {
        const char* value;
        int digits;
        std::string rounded;
        std::string truncated;
    };
    const std::string smallest = '.' + std::string(129, '0') + '1';
    const Case cases[] = {
        {"2.675", 2, "2.68", "2.67"},
        {"1.13", 2, "1.13", "1.13"},
        {"2.5", 0, "3", "2"},
        {"-2.5", 0, "-3", "-2"},
        {"0.5", 0, "1", "0"},
        {"0.49999999999999999999", 0, "0", "0"},
        {"0.05", 1, ".1", "0"},
        {"-0.05", 1, "-.1", "0"},
        {"999.95", 1, "1000", "999.9"},
        {"1234.5678", -2, "1200", "1200"},
        {"1250", -2, "1300", "1200"},
        {"-1250", -2, "-1300", "-1200"},
        {"4.9", -1, "0", "0"},
        {"5", -1, "10", "0"},
        {"123", 400, "123", "123"},
        {"123", -400, "0", "0"},
        {"0", 2, "0", "0"},
        {"1e-130", 130, smallest, smallest},
        {"1e-130", 129, "0", "0"},
        {"5e-130", 129, '.' + std::string(128, '0') + '1', "0"},
        {"9.995e125", -123, "Overflow", "999" + std::string(123, '0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.digits));
        const Decimal v = parse(c.value);
        Decimal r, t;
        const DecimalStatus sr = v.round(c.digits, r), st = v.truncate(c.digits, t);
        EXPECT_EQ(outcome(sr, r), c.rounded);
        EXPECT_EQ(outcome(st, t), c.truncated);
    }
}

TEST(Decimal, GivesTheNearestDoubleOfTheExactValue)
{
    const char* const texts[] = {
        "300.3", "0.1", ".3", "198824.66", "-2.5e-7", "123456789012345678901234567890", "9007199254740993",
        "9007199254740995", "1e22", "1e23", "4.9406564584124654e-120", "5e-125", "0.30000000000000004",
        "12345678901234567890123456789012345678e50", "2.2250738585072011e-108", "1e-130",
        "179769313486231570000000000000000000000",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const Decimal d = parse(text);
        EXPECT_EQ(d.toDouble(), std::strtod(plain(d).c_str(), nullptr));
        EXPECT_EQ(d.toDouble(), std::strtod(text, nullptr));
        EXPECT_EQ((-d).toDouble(), -std::strtod(text, nullptr));
    }
}

TEST(Decimal, ReadsADoubleAsItsShortestDigits)
{
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0.1, ".1"},
        {0.1 + 0.2, ".30000000000000004"},
        {198824.66, "198824.66"},
        {-2.675, "-2.675"},
        {1e20, "100000000000000000000"},
        {1.0 / 3, ".3333333333333333"},
        {0.0, "0"},
        {-0.0, "0"},
        {1e-5, ".00001"},
        {9007199254740993.0, "9007199254740992"},
        {1e126, "Overflow"},
        {DBL_MAX, "Overflow"},
        {HUGE_VAL, "Overflow"},
        {-HUGE_VAL, "Overflow"},
        {std::nan(""), "Overflow"},
        {1e-300, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Decimal d;
        const DecimalStatus st = Decimal::fromDouble(c.value, d);
        EXPECT_EQ(outcome(st, d), c.expected);
    }
}

// Amounts of up to 15 significant digits: the double nearest the decimal
// reads back as that decimal, so equal decimals compare equal as doubles.
TEST(Decimal, FifteenDigitAmountsSurviveTheirDouble)
{
    std::mt19937_64 random(1512);
    std::uniform_int_distribution<long long> coefficient(-999999999999999LL, 999999999999999LL);
    std::uniform_int_distribution<int> places(0, 15);
    for (int i = 0; i < 200000; ++i) {
        const long long c = coefficient(random);
        const int p = places(random);
        std::string text = std::to_string(c) + "e-" + std::to_string(p);
        const Decimal exact = parse(text);
        const double nearest = exact.toDouble();
        ASSERT_EQ(nearest, std::strtod(text.c_str(), nullptr)) << text;
        Decimal back;
        ASSERT_EQ(Decimal::fromDouble(nearest, back), DecimalStatus::Ok);
        ASSERT_EQ(back, exact) << text;
    }
}

TEST(Decimal, GivesWholeValuesAsIntegers)
{
    struct Case {
        const char* text;
        bool whole;
        long long value;
    };
    const Case cases[] = {
        {"12", true, 12},
        {"-12", true, -12},
        {"0", true, 0},
        {"1.5", false, 0},
        {"1e18", true, 1000000000000000000LL},
        {"1e19", false, 0},
        {"9223372036854775807", true, 9223372036854775807LL},
        {"9223372036854775808", false, 0},
        {"-9223372036854775808", true, -9223372036854775807LL - 1},
        {"-9223372036854775809", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int64_t v = 42;
        EXPECT_EQ(parse(c.text).toInt64(v), c.whole);
        if (c.whole) {
            EXPECT_EQ(v, c.value);
        }
    }
    EXPECT_EQ(plain(Decimal::fromInt(std::numeric_limits<std::int64_t>::min())), "-9223372036854775808");
}

// Ten million 15-digit amounts add up exactly, beyond both int64 and the
// double's 17 digits.
TEST(Decimal, SumsTenMillionAmountsExactly)
{
    const Decimal amount = parse("9999999999999.99"), small = parse(".01");
    Decimal sum;
    for (int i = 0; i < 10'000'000; ++i) {
        ASSERT_EQ(Decimal::add(sum, amount, sum), DecimalStatus::Ok);
        ASSERT_EQ(Decimal::add(sum, small, sum), DecimalStatus::Ok);
    }
    EXPECT_EQ(plain(sum), "100000000000000000000");
    Decimal avg;
    ASSERT_EQ(Decimal::divide(sum, Decimal::fromInt(30'000'000), avg), DecimalStatus::Ok);
    EXPECT_EQ(plain(avg), "3333333333333.3333333333333333333333333");
}

} // namespace
