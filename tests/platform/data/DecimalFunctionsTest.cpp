// The embedded ledger's NUMBER arithmetic as SQL functions, on a connection
// of their own beneath the translator: results, types, errors, the sums and
// averages of many amounts, and numbers written as text.

#include "platform/data/testing/DialectFunctions.h"

#include <QString>
#include <QVariant>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using nubra::data::testing::DialectFunctions;

// The exact decimal of a number of cents, as text ("-12.05").
std::string centsText(long long cents)
{
    const bool negative = cents < 0;
    const unsigned long long mag = negative ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    std::string fraction = std::to_string(mag % 100);
    if (fraction.size() < 2) fraction.insert(0, 1, '0');
    return (negative ? "-" : "") + std::to_string(mag / 100) + '.' + fraction;
}

// The nearest double of a decimal written as text.
double nearest(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::string errorOf(DialectFunctions& db, const QString& sql)
{
    try {
        db.value(sql);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

TEST(DecimalFunctions, GiveTheDecimalResultAsSqliteValues)
{
    DialectFunctions db;
    struct Case {
        const char* sql;
        QVariant expected;
    };
    const Case cases[] = {
        // The fault the functions exist for: native arithmetic is binary.
        {"SELECT 100.10 + 200.20 = 300.30", qlonglong(0)},
        {"SELECT NUBRA_ADD(100.10, 200.20) = 300.30", qlonglong(1)},
        {"SELECT NUBRA_ADD(0.1, 0.2) = 0.3", qlonglong(1)},
        {"SELECT NUBRA_SUB(300.30, 200.20) = 100.10", qlonglong(1)},
        {"SELECT NUBRA_SUB(0.3, 0.1)", 0.2},
        {"SELECT NUBRA_MUL(1.1, 1.1) = 1.21", qlonglong(1)},
        {"SELECT NUBRA_MUL(19.99, 3)", 59.97},
        {"SELECT NUBRA_DIV(0.3, 0.1)", qlonglong(3)},
        {"SELECT NUBRA_DIV(1, 3)", 1.0 / 3},
        {"SELECT NUBRA_DIV(7, 2)", 3.5},
        {"SELECT NUBRA_DIV(-6, 3)", qlonglong(-2)},
        {"SELECT NUBRA_DIV(198824.66, 66)", nearest("3012.4948484848484848484848484848484848")},
        {"SELECT NUBRA_NEG(-0.5)", 0.5},
        {"SELECT NUBRA_NEG(7)", qlonglong(-7)},
        {"SELECT NUBRA_NEG('2.5')", -2.5},
        {"SELECT NUBRA_NEG(-9223372036854775808)", 9223372036854775808.0},
        {"SELECT NUBRA_ADD(9223372036854775807, 1)", 9223372036854775808.0},
        {"SELECT NUBRA_MUL(4294967296, 4294967296)", 18446744073709551616.0},
        {"SELECT NUBRA_SUB(-9223372036854775807, 2)", -9223372036854775809.0},
        // Whole results are integers, others the nearest double.
        {"SELECT NUBRA_MUL(3, 1)", qlonglong(3)},
        {"SELECT typeof(NUBRA_MUL(3, 1))", QStringLiteral("integer")},
        {"SELECT typeof(NUBRA_ADD(0.5, 0.5))", QStringLiteral("integer")},
        {"SELECT typeof(NUBRA_ADD(0.5, 0.25))", QStringLiteral("real")},
        {"SELECT typeof(NUBRA_MUL(1e20, 10))", QStringLiteral("real")},
        // Texts as the server converts them where a number is expected.
        {"SELECT NUBRA_ADD('1.5', 1)", 2.5},
        {"SELECT NUBRA_NUM('01')", qlonglong(1)},
        {"SELECT NUBRA_NUM('01') = 1", qlonglong(1)},
        {"SELECT typeof(NUBRA_NUM('01'))", QStringLiteral("integer")},
        {"SELECT NUBRA_NUM(' -2.50 ')", -2.5},
        {"SELECT NUBRA_NUM('1e3')", qlonglong(1000)},
        {"SELECT NUBRA_NUM(2.5)", 2.5},
        {"SELECT NUBRA_NUM(-4)", qlonglong(-4)},
        // Null and the empty text are null.
        {"SELECT NUBRA_NUM('')", QVariant()},
        {"SELECT NUBRA_NUM(NULL)", QVariant()},
        {"SELECT NUBRA_ADD(NULL, 1)", QVariant()},
        {"SELECT NUBRA_SUB(1, '')", QVariant()},
        {"SELECT NUBRA_MUL('', 'x')", QVariant()},
        {"SELECT NUBRA_DIV(NULL, 0)", QVariant()},
        {"SELECT NUBRA_DIV(1, NULL)", QVariant()},
        {"SELECT NUBRA_NEG('')", QVariant()},
        // ROUND and TRUNC on the decimal digits.
        {"SELECT ROUND(2.675, 2)", 2.68},
        {"SELECT ROUND(1.005, 2)", 1.01},
        {"SELECT ROUND(-2.5)", qlonglong(-3)},
        {"SELECT typeof(ROUND(2.5))", QStringLiteral("integer")},
        {"SELECT ROUND(1250, -2)", qlonglong(1300)},
        {"SELECT ROUND(1234.5678, 2.9)", 1234.57},
        {"SELECT ROUND(17)", qlonglong(17)},
        {"SELECT ROUND('2.45', 1)", 2.5},
        {"SELECT ROUND(NUBRA_ADD(0.1, 0.2), 1) = 0.3", qlonglong(1)},
        {"SELECT TRUNC(1.13, 2)", 1.13},
        {"SELECT TRUNC(-2.999)", qlonglong(-2)},
        {"SELECT TRUNC(1299, -2)", qlonglong(1200)},
        // MOD: m - n * TRUNC(m / n), the sign of m; m itself for n = 0.
        {"SELECT MOD(10.3, 3)", 1.3},
        {"SELECT MOD(-10.3, 3)", -1.3},
        {"SELECT MOD(10.3, -3)", 1.3},
        {"SELECT MOD(0.3, 0.1)", qlonglong(0)},
        {"SELECT MOD(5.5, 0)", 5.5},
        {"SELECT MOD(-7, 2)", qlonglong(-1)},
        {"SELECT MOD(7, 0)", qlonglong(7)},
        {"SELECT MOD(-9223372036854775808, -1)", qlonglong(0)},
        {"SELECT MOD('7.5', 2)", 1.5},
        {"SELECT MOD(NULL, 2)", QVariant()},
        // TO_CHAR with a format rounds the decimal digits, not the binary fraction.
        {"SELECT TO_CHAR(2.675, '9.99')", QStringLiteral(" 2.68")},
        {"SELECT TO_CHAR(1.005, '0.00')", QStringLiteral(" 1.01")},
        {"SELECT TO_CHAR(-0.125, '.99')", QStringLiteral("-.13")},
        {"SELECT TO_CHAR(1234567.895, 'FM9,999,999.99')", QStringLiteral("1,234,567.9")},
        {"SELECT TO_CHAR(NUBRA_ADD(0.1, 0.2), '0.99999999999999999')", QStringLiteral(" 0.30000000000000000")},
        {"SELECT TO_CHAR(999.995, '999.99')", QStringLiteral("#######")},
        {"SELECT ROUND(NULL, 2)", QVariant()},
        {"SELECT TRUNC(1.5, '')", QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(db.value(QString::fromLatin1(c.sql)), c.expected);
    }
}

TEST(DecimalFunctions, ReadTextWithTheSessionsDecimalCharacter)
{
    DialectFunctions db(u',');
    EXPECT_EQ(db.value(QStringLiteral("SELECT NUBRA_NUM('2,5')")), QVariant(2.5));
    EXPECT_EQ(db.value(QStringLiteral("SELECT NUBRA_NEG('3,5')")), QVariant(-3.5));
    EXPECT_EQ(db.value(QStringLiteral("SELECT NUBRA_ADD(' 1,25', 1)")), QVariant(2.25));
    EXPECT_EQ(db.value(QStringLiteral("SELECT ROUND('2,45', 1)")), QVariant(2.5));
    EXPECT_EQ(errorOf(db, QStringLiteral("SELECT NUBRA_NUM('2.5')")), "ORA-01722: invalid number");
}

TEST(DecimalFunctions, RefuseWhatIsNotANumberWithTheServersErrors)
{
    DialectFunctions db;
    db.exec(QStringLiteral("CREATE TABLE t(v); INSERT INTO t VALUES (1.5), ('2'), ('x'), (NULL)"));
    struct Case {
        const char* sql;
        const char* error;
    };
    const Case cases[] = {
        {"SELECT NUBRA_NUM('x')", "ORA-01722: invalid number"},
        {"SELECT NUBRA_NUM('1.2.3')", "ORA-01722: invalid number"},
        {"SELECT NUBRA_NUM(x'31')", "ORA-01722: invalid number"},
        {"SELECT NUBRA_ADD('1a', 1)", "ORA-01722: invalid number"},
        {"SELECT NUBRA_SUB(1, '1 000')", "ORA-01722: invalid number"},
        {"SELECT NUBRA_MUL('abc', 0)", "ORA-01722: invalid number"},
        {"SELECT NUBRA_NEG('--1')", "ORA-01722: invalid number"},
        {"SELECT NUBRA_DIV('x', 0)", "ORA-01722: invalid number"},
        {"SELECT ROUND('abc')", "ORA-01722: invalid number"},
        {"SELECT TRUNC(1.5, 'y')", "ORA-01722: invalid number"},
        {"SELECT MOD('z', 2)", "ORA-01722: invalid number"},
        {"SELECT TO_CHAR('z', '99')", "ORA-01722: invalid number"},
        {"SELECT NUBRA_SUM(v) FROM t", "ORA-01722: invalid number"},
        {"SELECT NUBRA_AVG(v) FROM t", "ORA-01722: invalid number"},
        {"SELECT NUBRA_DIV(1, 0)", "ORA-01476: divisor is equal to zero"},
        {"SELECT NUBRA_DIV(1.5, '0.00')", "ORA-01476: divisor is equal to zero"},
        {"SELECT NUBRA_DIV(0, 0.0)", "ORA-01476: divisor is equal to zero"},
        {"SELECT NUBRA_MUL(1e100, 1e100)", "ORA-01426: numeric overflow"},
        {"SELECT NUBRA_ADD(1e300, 1)", "ORA-01426: numeric overflow"},
        {"SELECT NUBRA_NUM('1e200')", "ORA-01426: numeric overflow"},
        {"SELECT NUBRA_DIV(1e100, 1e-100)", "ORA-01426: numeric overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(errorOf(db, QString::fromLatin1(c.sql)), c.error);
    }
}

// 100,000 amounts with two decimals: their sums, grouped sums, average and
// pairwise sums in SQL equal the totals computed here in whole cents.
TEST(DecimalFunctions, SumManyAmountsExactly)
{
    DialectFunctions db;
    db.exec(QStringLiteral("CREATE TABLE item(grp INTEGER, a REAL, b REAL, total REAL)"));
    std::mt19937_64 random(20261218);
    std::uniform_int_distribution<long long> cents(-99999999999LL, 99999999999LL); // up to 999.999.999,99
    constexpr int kRows = 100000, kGroups = 7;
    long long total = 0;
    long long groupTotal[kGroups] = {};
    std::vector<QVariantList> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        const long long a = cents(random), b = cents(random);
        total += a;
        groupTotal[i % kGroups] += a;
        // Each amount stored as the double nearest its decimal, as the system stores it.
        rows.push_back({i % kGroups, nearest(centsText(a)), nearest(centsText(b)), nearest(centsText(a + b))});
    }
    db.execRows(QStringLiteral("INSERT INTO item VALUES (?, ?, ?, ?)"), rows);

    const double exactTotal = nearest(centsText(total));
    EXPECT_EQ(db.value(QStringLiteral("SELECT NUBRA_SUM(a) FROM item")).toDouble(), exactTotal) << centsText(total);
    const QString having = QStringLiteral("SELECT COUNT(*) FROM item HAVING NUBRA_SUM(a) = %1").arg(QString::fromStdString(centsText(total)));
    EXPECT_EQ(db.value(having), QVariant(qlonglong(kRows)));

    // The average: total / 100,000 exactly, i.e. the cents shifted by seven places.
    std::string avgText = centsText(total);
    avgText.erase(avgText.find('.'), 1);
    avgText += "e-7";
    EXPECT_EQ(db.value(QStringLiteral("SELECT NUBRA_AVG(a) FROM item")).toDouble(), nearest(avgText)) << avgText;

    for (int g = 0; g < kGroups; ++g) {
        SCOPED_TRACE(g);
        const QString sql = QStringLiteral("SELECT s FROM (SELECT grp, NUBRA_SUM(a) s FROM item GROUP BY grp) WHERE grp = %1").arg(g);
        EXPECT_EQ(db.value(sql).toDouble(), nearest(centsText(groupTotal[g])));
    }

    // Each pairwise sum equals the stored total of its decimals.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM item WHERE NUBRA_ADD(a, b) = total")), QVariant(qlonglong(kRows)));
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM item WHERE NUBRA_SUB(total, b) = a")), QVariant(qlonglong(kRows)));
}

TEST(DecimalFunctions, AggregatesSkipNullsAndHonourDistinct)
{
    DialectFunctions db;
    db.exec(QStringLiteral("CREATE TABLE t(k, v); INSERT INTO t VALUES (1, 0.1), (1, 0.1), (1, 0.2), (1, NULL), (1, ''), "
                           "(2, NULL), (3, '1.25'), (3, 2)"));
    struct Case {
        const char* sql;
        QVariant expected;
    };
    const Case cases[] = {
        {"SELECT NUBRA_SUM(v) FROM t WHERE k = 1", 0.4},
        {"SELECT NUBRA_SUM(v) = 0.4 FROM t WHERE k = 1", qlonglong(1)},
        {"SELECT NUBRA_SUM(DISTINCT v) FROM t WHERE k = 1", 0.3},
        {"SELECT NUBRA_AVG(v) FROM t WHERE k = 1", nearest("0.13333333333333333333333333333333333333")},
        {"SELECT NUBRA_AVG(DISTINCT v) FROM t WHERE k = 1", 0.15},
        {"SELECT NUBRA_SUM(v) FROM t WHERE k = 3", 3.25},
        {"SELECT NUBRA_AVG(v) FROM t WHERE k = 3", 1.625},
        {"SELECT typeof(NUBRA_SUM(v)) FROM t WHERE k = 3 AND v = 2", QStringLiteral("integer")},
        {"SELECT NUBRA_SUM(v) FROM t WHERE k = 2", QVariant()},
        {"SELECT NUBRA_AVG(v) FROM t WHERE k = 2", QVariant()},
        {"SELECT NUBRA_SUM(v) FROM t WHERE 0", QVariant()},
        {"SELECT NUBRA_AVG(v) FROM t WHERE 0", QVariant()},
        {"SELECT COUNT(*) FROM (SELECT k, NUBRA_SUM(v) s FROM t GROUP BY k) WHERE s IS NULL", qlonglong(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(db.value(QString::fromLatin1(c.sql)), c.expected);
    }
}

// As window functions: a running total and a moving frame, whose values
// leave the frame exactly as they entered it.
TEST(DecimalFunctions, AggregatesServeAsWindowFunctions)
{
    DialectFunctions db;
    db.exec(QStringLiteral("CREATE TABLE t(k INTEGER, v); INSERT INTO t VALUES (1, 0.1), (2, 0.2), (3, NULL), (4, 0.3), (5, 1000000), "
                           "(6, 0.01), (7, 0.02)"));
    struct Case {
        const char* frame;
        const char* expected; // the values of k = 1..7 in text (- for null)
    };
    const Case cases[] = {
        {"NUBRA_SUM(v) OVER (ORDER BY k)", ".1|.3|.3|.6|1000000.6|1000000.61|1000000.63"},
        {"NUBRA_SUM(v) OVER (ORDER BY k ROWS BETWEEN 1 PRECEDING AND CURRENT ROW)", ".1|.3|.2|.3|1000000.3|1000000.01|.03"},
        {"NUBRA_AVG(v) OVER (ORDER BY k ROWS BETWEEN 1 PRECEDING AND CURRENT ROW)", ".1|.15|.2|.3|500000.15|500000.005|.015"},
        {"NUBRA_SUM(v) OVER (ORDER BY k ROWS BETWEEN CURRENT ROW AND CURRENT ROW)", ".1|.2|-|.3|1000000|.01|.02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        const QString sql = QStringLiteral("SELECT group_concat(IFNULL(TO_CHAR(s), '-'), '|') FROM (SELECT k, %1 s FROM t ORDER BY k)")
                                .arg(QString::fromLatin1(c.frame));
        EXPECT_EQ(db.value(sql).toString().toStdString(), c.expected);
    }
}

// A million 15-digit amounts total beyond int64 and the double's digits,
// and still exactly.
TEST(DecimalFunctions, SumAMillionLargeAmountsExactly)
{
    DialectFunctions db;
    const QString sql = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
                                       "SELECT %1(CASE WHEN i % 2 THEN 9999999999999.99 ELSE 1234567890123.45 END) FROM n");
    EXPECT_EQ(db.value(sql.arg(QStringLiteral("NUBRA_SUM"))).toDouble(), nearest("5617283945061720000"));
    EXPECT_EQ(db.value(sql.arg(QStringLiteral("NUBRA_AVG"))).toDouble(), nearest("5617283945061.72"));
}

TEST(DecimalFunctions, WriteNumbersAsTheServerWritesThemInText)
{
    DialectFunctions db;
    struct Case {
        const char* sql;
        std::string expected;
    };
    const Case cases[] = {
        {"SELECT TO_CHAR(198824.66)", "198824.66"},
        {"SELECT TO_CHAR(NUBRA_ADD(0.1, 0.2))", ".3"},
        {"SELECT TO_CHAR(0.1 + 0.2)", ".30000000000000004"},
        {"SELECT TO_CHAR(-0.5)", "-.5"},
        {"SELECT TO_CHAR(3.0)", "3"},
        {"SELECT TO_CHAR(-1234.5)", "-1234.5"},
        {"SELECT TO_CHAR(1e20)", "100000000000000000000"},
        {"SELECT TO_CHAR(123456789012345678.0)", "123456789012345680"},
        {"SELECT TO_CHAR(1.5e-5)", ".000015"},
        // Plain up to 40 characters, scientific beyond.
        {"SELECT TO_CHAR(1e39)", "1" + std::string(39, '0')},
        {"SELECT TO_CHAR(-1e38)", "-1" + std::string(38, '0')},
        {"SELECT TO_CHAR(-1e39)", "-1E+39"},
        {"SELECT TO_CHAR(1e40)", "1E+40"},
        {"SELECT TO_CHAR(-1.25e45)", "-1.25E+45"},
        {"SELECT TO_CHAR(1e-39)", '.' + std::string(38, '0') + '1'},
        {"SELECT TO_CHAR(1e-40)", "1E-40"},
        {"SELECT TO_CHAR(2.5e-100)", "2.5E-100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(db.value(QString::fromLatin1(c.sql)).toString().toStdString(), c.expected);
    }
    DialectFunctions comma(u',');
    EXPECT_EQ(comma.value(QStringLiteral("SELECT TO_CHAR(-0.25)")), QVariant(QStringLiteral("-,25")));
    EXPECT_EQ(comma.value(QStringLiteral("SELECT TO_CHAR(1.5e-45)")), QVariant(QStringLiteral("1,5E-45")));
}

} // namespace
