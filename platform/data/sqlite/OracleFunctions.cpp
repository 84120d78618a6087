// The server dialect's functions whose SQLite namesakes behave differently
// (or do not exist): null handling of the empty text, DECODE's null matching,
// TO_CHAR's number formats, 1-based SUBSTR with position 0, accented UPPER.

#include "SqliteServer.h"
#include "SqliteValues.h"

#include "../DateTime.h"

#include <QDateTime>
#include <cmath>
#include <sqlite3.h>

namespace nubra::data::sqlite {

namespace {

SessionSettings& settingsOf(sqlite3_context* ctx)
{
    return *static_cast<SessionSettings*>(sqlite3_user_data(ctx));
}

bool isNullish(sqlite3_value* v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

// A number as the server writes it in text: whole numbers without a decimal
// part, others in their shortest form with the session's decimal character.
QString numberToText(double d, QChar decimal)
{
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
    QString s = QString::number(d, 'g', 15);
    if (s.contains(u'e')) s = QString::number(d, 'f', 15);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
        if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
        else if (s.startsWith(QLatin1String("-0."))) s.remove(1, 1);
    }
    s.replace(u'.', decimal);
    return s;
}

QString valueToText(sqlite3_value* v, const SessionSettings& st)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return QString();
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return numberToText(sqlite3_value_double(v), st.decimal);
    default: return textOf(v);
    }
}

bool toNumber(sqlite3_value* v, double& out)
{
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        out = sqlite3_value_double(v);
        return true;
    }
    if (t != SQLITE_TEXT) return false;
    bool ok = false;
    out = textOf(v).trimmed().toDouble(&ok);
    return ok;
}

void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    QString s;
    for (int i = 0; i < argc; ++i) s += valueToText(argv[i], settingsOf(ctx));
    resultText(ctx, s);
}

// DECODE(expr, search1, result1, ..., [default]); a null matches a null.
void fnDecode(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc < 3) {
        resultError(ctx, QStringLiteral("ORA-00938: not enough arguments for function"));
        return;
    }
    sqlite3_value* expr = argv[0];
    const bool exprNull = isNullish(expr);
    double exprNum = 0;
    const bool exprIsNum = !exprNull && (sqlite3_value_type(expr) == SQLITE_INTEGER || sqlite3_value_type(expr) == SQLITE_FLOAT);
    if (exprIsNum) exprNum = sqlite3_value_double(expr);
    int i = 1;
    for (; i + 1 < argc; i += 2) {
        sqlite3_value* search = argv[i];
        bool match = false;
        if (exprNull || isNullish(search)) {
            match = exprNull && isNullish(search);
        } else if (exprIsNum) {
            double s = 0;
            if (!toNumber(search, s)) {
                resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
                return;
            }
            match = s == exprNum;
        } else {
            match = valueToText(expr, settingsOf(ctx)) == valueToText(search, settingsOf(ctx));
        }
        if (match) {
            sqlite3_result_value(ctx, argv[i + 1]);
            return;
        }
    }
    if (i < argc) sqlite3_result_value(ctx, argv[i]);
    else sqlite3_result_null(ctx);
}

void fnNvl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_value(ctx, isNullish(argv[0]) ? argv[1] : argv[0]);
}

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
            if (seenDecimal) ++decPositions;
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
    int digitIndex = intPositions - int(intDigits.size());  // position of the first shown digit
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
    if (negative) out.insert(firstNonBlank, u'-');
    else out.prepend(u' ');
    if (fm) out = out.trimmed();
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

void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left)
{
    if (isNullish(argv[0]) || isNullish(argv[1]) || (argc > 2 && isNullish(argv[2]))) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = valueToText(argv[0], settingsOf(ctx));
    const qint64 n = sqlite3_value_int64(argv[1]);
    const QString fill = argc > 2 ? valueToText(argv[2], settingsOf(ctx)) : QStringLiteral(" ");
    if (n <= 0) {
        sqlite3_result_null(ctx);
        return;
    }
    if (s.size() >= n) {
        resultText(ctx, s.left(n));
        return;
    }
    QString padding;
    while (padding.size() < n - s.size()) padding += fill;
    padding.truncate(n - s.size());
    resultText(ctx, left ? padding + s : s + padding);
}

void fnLpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, true); }
void fnRpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, false); }

void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (isNullish(argv[i])) {
            sqlite3_result_null(ctx);
            return;
        }
    const QString s = valueToText(argv[0], settingsOf(ctx));
    qint64 pos = qint64(sqlite3_value_double(argv[1]));
    if (pos == 0) pos = 1;
    if (pos < 0) pos = s.size() + pos + 1;
    if (pos < 1 || pos > s.size()) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 len = s.size() - pos + 1;
    if (argc > 2) {
        len = qint64(sqlite3_value_double(argv[2]));
        if (len < 1) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    resultText(ctx, s.mid(pos - 1, len));
}

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNullish(argv[0])) sqlite3_result_null(ctx);
    else resultText(ctx, valueToText(argv[0], settingsOf(ctx)).toUpper());
}

void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNullish(argv[0])) sqlite3_result_null(ctx);
    else resultText(ctx, valueToText(argv[0], settingsOf(ctx)).toLower());
}

void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s = valueToText(argv[0], settingsOf(ctx));
    if (!isNullish(argv[1])) {
        const QString to = argc > 2 && !isNullish(argv[2]) ? valueToText(argv[2], settingsOf(ctx)) : QString();
        s.replace(valueToText(argv[1], settingsOf(ctx)), to);
    }
    resultText(ctx, s);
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

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, isoFromDays(toDays(QDateTime::currentDateTime())));
}

void fnNoSequence(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultError(ctx, QStringLiteral("ORA-02289: sequence does not exist"));
}

} // namespace

void registerOracleFunctions(ConnectionContext& c)
{
    struct Fn {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    static const Fn fns[] = {
        {"NUBRA_CONCAT", -1, fnConcat, true}, {"DECODE", -1, fnDecode, true}, {"NVL", 2, fnNvl, true},
        {"TO_CHAR", 1, fnToChar, true},       {"TO_CHAR", 2, fnToChar, true}, {"TO_NUMBER", 1, fnToNumber, true},
        {"LPAD", 2, fnLpad, true},            {"LPAD", 3, fnLpad, true},      {"RPAD", 2, fnRpad, true},
        {"RPAD", 3, fnRpad, true},            {"SUBSTR", 2, fnSubstr, true},  {"SUBSTR", 3, fnSubstr, true},
        {"UPPER", 1, fnUpper, true},          {"LOWER", 1, fnLower, true},    {"REPLACE", 2, fnReplace, true},
        {"REPLACE", 3, fnReplace, true},      {"MOD", 2, fnMod, true},        {"NUBRA_SYSDATE", 0, fnSysdate, false},
        {"NUBRA_NEXTVAL", 1, fnNoSequence, false},
    };
    for (const Fn& f : fns) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(c.db, f.name, f.args, flags, &c.settings, f.fn, nullptr, nullptr, nullptr);
    }
}

} // namespace nubra::data::sqlite
