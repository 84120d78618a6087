// The dialect's number functions: TO_CHAR's number formats with the
// session's decimal and group characters, TO_NUMBER, and ROUND/TRUNC/MOD on
// the decimal digits the server keeps (so 2.675 rounds to 2.68 and 1.13
// truncates to 1.13), halves rounded away from zero.

#include "sqlite/OracleFunctionSupport.h"

#include <algorithm>

namespace nubra::data::sqlite {

namespace {

// TO_CHAR(number, format) with the format elements 9, 0, D, ., G, , and FM.
QString formatNumber(double value, QString fmt, const SessionSettings& st, bool& ok)
{
    ok = true;
    bool fm = false;
    if (fmt.startsWith(QLatin1String("FM"), Qt::CaseInsensitive)) {
        fm = true;
        fmt = fmt.mid(2);
    }
    int intPositions = 0, decPositions = 0, firstZero = -1;
    bool seenDecimal = false;
    for (QChar c : fmt) {
        const QChar u = c.toUpper();
        if (u == u'9' || u == u'0') {
            if (seenDecimal)
                ++decPositions;
            else {
                if (u == u'0' && firstZero < 0) firstZero = intPositions;
                ++intPositions;
            }
        } else if (u == u'D' || u == u'.') {
            if (seenDecimal) {
                ok = false;
                return QString();
            }
            seenDecimal = true;
        } else if (u == u'G' || u == u',') {
            if (seenDecimal) {
                ok = false;
                return QString();
            }
        } else {
            ok = false;
            return QString();
        }
    }
    const bool negative = value < 0;
    const double scaled = std::round(std::fabs(value) * std::pow(10.0, decPositions));
    QString digits = QString::number(scaled, 'f', 0);
    while (digits.size() <= decPositions) digits.prepend(u'0');
    QString intDigits = digits.left(digits.size() - decPositions);
    const QString decDigits = digits.right(decPositions);
    if (intDigits == QLatin1String("0") && !(decPositions == 0 || firstZero >= 0)) intDigits.clear();
    if (intDigits.size() > intPositions) return QString(fmt.size() + 1, u'#');
    // Leading zeros come from the leftmost 0 of the format on.
    const int zeroWidth = firstZero >= 0 ? intPositions - firstZero : 0;
    while (intDigits.size() < zeroWidth) intDigits.prepend(u'0');

    QString out;
    int digitIndex = intPositions - int(intDigits.size()); // position of the first shown digit
    int pos = 0;
    seenDecimal = false;
    int decIndex = 0;
    for (QChar c : fmt) {
        const QChar u = c.toUpper();
        if (u == u'9' || u == u'0') {
            if (seenDecimal) {
                out += decDigits[decIndex++];
            } else {
                out += pos >= digitIndex ? intDigits[pos - digitIndex] : u' ';
                ++pos;
            }
        } else if (u == u'D' || u == u'.') {
            seenDecimal = true;
            out += u == u'D' ? st.decimal : u'.';
        } else {
            const bool digitBefore = pos > digitIndex;
            out += digitBefore ? (u == u'G' ? st.group : u',') : u' ';
        }
    }
    // The sign position: a blank for positive numbers.
    const qsizetype firstNonBlank = [&] {
        qsizetype k = 0;
        while (k < out.size() && out[k] == u' ') ++k;
        return k;
    }();
    if (negative)
        out.insert(firstNonBlank, u'-');
    else
        out.prepend(u' ');
    if (fm) {
        // FM also drops the trailing zeros that 9 positions of the decimals show.
        qsizetype decimalAt = fmt.indexOf(u'D', 0, Qt::CaseInsensitive);
        if (decimalAt < 0) decimalAt = fmt.indexOf(u'.');
        if (decimalAt >= 0)
            for (qsizetype k = fmt.size() - 1; k > decimalAt && fmt[k] == u'9' && out.endsWith(u'0'); --k) out.chop(1);
        out = out.trimmed();
    }
    return out;
}

void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const SessionSettings& st = settingsOf(ctx);
    if (argc == 1) {
        resultText(ctx, valueToText(argv[0], st));
        return;
    }
    double v = 0;
    if (!toNumber(argv[0], v)) {
        resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
        return;
    }
    if (isNullish(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    bool ok = false;
    const QString s = formatNumber(v, textOf(argv[1]), st, ok);
    if (!ok) {
        resultError(ctx, QStringLiteral("ORA-01481: invalid number format model"));
        return;
    }
    resultText(ctx, s);
}

void fnToNumber(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    QString s = textOf(argv[0]).trimmed();
    s.replace(settingsOf(ctx).decimal, u'.');
    bool ok = false;
    const qint64 i = s.toLongLong(&ok);
    if (ok) {
        sqlite3_result_int64(ctx, i);
        return;
    }
    const double d = s.toDouble(&ok);
    if (!ok) {
        resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
        return;
    }
    sqlite3_result_double(ctx, d);
}

void fnMod(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNullish(argv[0]) || isNullish(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const qint64 m = sqlite3_value_int64(argv[0]), n = sqlite3_value_int64(argv[1]);
        sqlite3_result_int64(ctx, n == 0 ? m : m % n);
        return;
    }
    const double m = sqlite3_value_double(argv[0]), n = sqlite3_value_double(argv[1]);
    sqlite3_result_double(ctx, n == 0 ? m : std::fmod(m, n));
}

// x rounded (or cut) to digits decimal places, on its 15 significant
// decimal digits: the digits the server holds, not the binary fraction.
double decimalRound(double x, int digits, bool cut)
{
    if (!std::isfinite(x) || x == 0) return x;
    const QString e = QString::number(std::fabs(x), 'e', 14); // d.dddddddddddddde+XX
    const qsizetype ePos = e.indexOf(u'e');
    QString mantissa = e.left(ePos);
    mantissa.remove(1, 1);
    const int exp10 = e.mid(ePos + 1).toInt(); // x = 0.mantissa * 10^(exp10 + 1)
    const int keep = exp10 + 1 + digits;
    if (keep >= mantissa.size()) return x;
    qint64 kept = keep > 0 ? mantissa.left(keep).toLongLong() : 0;
    if (keep >= 0 && !cut && mantissa[keep] >= u'5') ++kept;
    const double r = kept == 0 ? 0.0 : QStringLiteral("%1e%2").arg(kept).arg(exp10 + 1 - keep).toDouble();
    return x < 0 && r != 0 ? -r : r;
}

// ROUND(n [, digits]) and TRUNC(n [, digits]).
void roundOrCut(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool cut)
{
    if (anyNullish(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    double x = 0, d = 0;
    if (!toNumber(argv[0], x) || (argc > 1 && !toNumber(argv[1], d))) {
        resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
        return;
    }
    const int digits = int(std::trunc(std::clamp(d, -400.0, 400.0)));
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && digits >= 0) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        return;
    }
    const double r = decimalRound(x, digits, cut);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && std::fabs(r) < 9e15)
        sqlite3_result_int64(ctx, qint64(r));
    else
        sqlite3_result_double(ctx, r);
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) { roundOrCut(ctx, argc, argv, false); }
void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) { roundOrCut(ctx, argc, argv, true); }

// a / b: never a whole-number division; a zero divisor is an error.
void fnDiv(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNullish(2, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    double a = 0, b = 0;
    if (!toNumber(argv[0], a) || !toNumber(argv[1], b)) {
        resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
        return;
    }
    if (b == 0) {
        resultError(ctx, QStringLiteral("ORA-01476: divisor is equal to zero"));
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const qint64 m = sqlite3_value_int64(argv[0]), n = sqlite3_value_int64(argv[1]);
        if (n != -1 && m % n == 0) {
            sqlite3_result_int64(ctx, m / n);
            return;
        }
    }
    sqlite3_result_double(ctx, a / b);
}

} // namespace

void registerOracleNumberFunctions(ConnectionContext& c)
{
    static const SqlFunction fns[] = {
        {"TO_CHAR", 1, fnToChar}, {"TO_CHAR", 2, fnToChar}, {"TO_NUMBER", 1, fnToNumber}, {"MOD", 2, fnMod},       {"ROUND", 1, fnRound},
        {"ROUND", 2, fnRound},    {"TRUNC", 1, fnTrunc},    {"TRUNC", 2, fnTrunc},        {"NUBRA_DIV", 2, fnDiv},
    };
    registerFunctions(c, fns);
}

} // namespace nubra::data::sqlite
