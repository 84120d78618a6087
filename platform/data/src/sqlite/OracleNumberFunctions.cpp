// The dialect's number functions: TO_CHAR's number formats with the
// session's decimal and group characters, TO_NUMBER, and MOD, ROUND and TRUNC
// in exact decimal (so 2.675 rounds to 2.68 and 1.13 truncates to 1.13), halves
// rounded away from zero.

#include "sqlite/OracleFunctionSupport.h"

#include <algorithm>
#include <string_view>

namespace nubra::data::sqlite {

namespace {

// TO_CHAR(number, format) with the format elements 9, 0, D, ., G, , and FM.
QString formatNumber(const Decimal& value, QString fmt, const SessionSettings& st, bool& ok)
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
    const bool negative = value.negative();
    // The digits of |value| rounded to the format's decimals, as a whole
    // number of its last decimal place.
    Decimal rounded;
    if (value.round(decPositions, rounded) != DecimalStatus::Ok) return QString(fmt.size() + 1, u'#');
    char plain[200];
    const int plainLength = (rounded.negative() ? -rounded : rounded).toPlainText(plain);
    const std::string_view text(plain, std::size_t(plainLength));
    const std::size_t point = std::min(text.find('.'), text.size());
    QString digits = QString::fromLatin1(text.substr(0, point));
    const std::string_view fraction = point < text.size() ? text.substr(point + 1) : std::string_view();
    digits += QString::fromLatin1(fraction);
    digits += QString(decPositions - int(fraction.size()), u'0');
    while (digits.size() > 1 && digits.front() == u'0') digits.remove(0, 1);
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
    Decimal v;
    if (const DecimalStatus status = decimalOf(argv[0], decimalCharOf(st), v); status != DecimalStatus::Ok) {
        resultDecimalError(ctx, status);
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

// MOD(m, n): m - n * TRUNC(m / n), in exact decimal; m itself when n is 0.
void fnMod(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNullish(argv[0]) || isNullish(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const qint64 m = sqlite3_value_int64(argv[0]), n = sqlite3_value_int64(argv[1]);
        // n = -1 leaves no remainder (and m % -1 traps for the smallest m).
        sqlite3_result_int64(ctx, n == 0 ? m : n == -1 ? 0 : m % n);
        return;
    }
    const char decimal = decimalCharOf(settingsOf(ctx));
    Decimal m, n, q, r;
    DecimalStatus st = decimalOf(argv[0], decimal, m);
    if (st == DecimalStatus::Ok) st = decimalOf(argv[1], decimal, n);
    if (st == DecimalStatus::Ok && n.isZero()) {
        resultDecimal(ctx, m);
        return;
    }
    if (st == DecimalStatus::Ok) st = Decimal::divide(m, n, q);
    if (st == DecimalStatus::Ok) st = q.truncate(0, q);
    if (st == DecimalStatus::Ok) st = Decimal::multiply(n, q, q);
    if (st == DecimalStatus::Ok) st = Decimal::subtract(m, q, r);
    if (st != DecimalStatus::Ok) {
        resultDecimalError(ctx, st);
        return;
    }
    resultDecimal(ctx, r);
}

// ROUND(n [, digits]) and TRUNC(n [, digits]) on n's decimal digits (the
// shortest ones of a double), so 2.675 rounds to 2.68 and 1.13 cuts to 1.13.
void roundOrCut(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool cut)
{
    if (anyNullish(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const char decimal = decimalCharOf(settingsOf(ctx));
    Decimal x, d;
    DecimalStatus st = decimalOf(argv[0], decimal, x);
    if (st == DecimalStatus::Ok && argc > 1) st = decimalOf(argv[1], decimal, d);
    if (st == DecimalStatus::Ok) {
        // Places beyond the 38 digits and the range change nothing.
        const int digits = int(std::trunc(std::clamp(d.toDouble(), -400.0, 400.0)));
        st = cut ? x.truncate(digits, x) : x.round(digits, x);
    }
    if (st != DecimalStatus::Ok) {
        resultDecimalError(ctx, st);
        return;
    }
    resultDecimal(ctx, x);
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) { roundOrCut(ctx, argc, argv, false); }
void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) { roundOrCut(ctx, argc, argv, true); }

} // namespace

void registerOracleNumberFunctions(ConnectionContext& c)
{
    static const SqlFunction fns[] = {
        {"TO_CHAR", 1, fnToChar}, {"TO_CHAR", 2, fnToChar}, {"TO_NUMBER", 1, fnToNumber}, {"MOD", 2, fnMod},       {"ROUND", 1, fnRound},
        {"ROUND", 2, fnRound},    {"TRUNC", 1, fnTrunc},    {"TRUNC", 2, fnTrunc},
    };
    registerFunctions(c, fns);
}

} // namespace nubra::data::sqlite
