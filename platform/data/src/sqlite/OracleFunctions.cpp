// The server dialect's functions whose SQLite namesakes behave differently
// (or do not exist): null handling of the empty text, DECODE's null matching,
// TO_CHAR's number formats, 1-based SUBSTR with position 0, accented UPPER.

#include "sqlite/OracleFunctionSupport.h"

#include "platform/data/Errors.h"

#include <QList>
#include <algorithm>

namespace nubra::data::sqlite {

namespace {

// A text as its characters (code points): the server's lengths and
// positions count characters, where a QString counts UTF-16 units.
using Chars = QList<uint>;
Chars charsOf(const QString& s) { return s.toUcs4(); }
QString textOf(const Chars& c) { return QString::fromUcs4(reinterpret_cast<const char32_t*>(c.constData()), c.size()); }

// Where sub stands in s at or after from (forwards) or at or before from
// (backwards); -1 when nowhere.
qsizetype findChars(const Chars& s, const Chars& sub, qsizetype from, bool backwards)
{
    const qsizetype last = s.size() - sub.size();
    auto at = [&](qsizetype k) { return std::equal(sub.cbegin(), sub.cend(), s.cbegin() + k); };
    if (backwards) {
        for (qsizetype k = std::min(from, last); k >= 0; --k)
            if (at(k)) return k;
        return -1;
    }
    for (qsizetype k = std::max<qsizetype>(from, 0); k <= last; ++k)
        if (at(k)) return k;
    return -1;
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
    if (i < argc)
        sqlite3_result_value(ctx, argv[i]);
    else
        sqlite3_result_null(ctx);
}

void fnNvl(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_value(ctx, isNullish(argv[0]) ? argv[1] : argv[0]); }

void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left)
{
    if (isNullish(argv[0]) || isNullish(argv[1]) || (argc > 2 && isNullish(argv[2]))) {
        sqlite3_result_null(ctx);
        return;
    }
    const Chars s = charsOf(valueToText(argv[0], settingsOf(ctx)));
    const qint64 n = sqlite3_value_int64(argv[1]);
    const Chars fill = charsOf(argc > 2 ? valueToText(argv[2], settingsOf(ctx)) : QStringLiteral(" "));
    if (n <= 0) {
        sqlite3_result_null(ctx);
        return;
    }
    if (qint64(s.size()) >= n) {
        resultText(ctx, textOf(s.first(n)));
        return;
    }
    Chars padding;
    while (qint64(padding.size()) < n - qint64(s.size())) padding += fill;
    padding.resize(n - qint64(s.size()));
    resultText(ctx, textOf(left ? padding + s : s + padding));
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
    // Positions count characters, as the server's do (not UTF-16 units).
    const Chars s = charsOf(valueToText(argv[0], settingsOf(ctx)));
    const qint64 size = qint64(s.size());
    qint64 pos = qint64(sqlite3_value_double(argv[1]));
    if (pos == 0) pos = 1;
    if (pos < 0) pos = size + pos + 1;
    if (pos < 1 || pos > size) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 len = size - pos + 1;
    if (argc > 2) {
        len = qint64(sqlite3_value_double(argv[2]));
        if (len < 1) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    resultText(ctx, textOf(s.mid(pos - 1, len)));
}

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNullish(argv[0]))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, valueToText(argv[0], settingsOf(ctx)).toUpper());
}

void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNullish(argv[0]))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, valueToText(argv[0], settingsOf(ctx)).toLower());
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

void fnNvl2(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_value(ctx, isNullish(argv[0]) ? argv[2] : argv[1]); }

void fnCoalesce(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc < 2) {
        resultError(ctx, QStringLiteral("ORA-00938: not enough arguments for function"));
        return;
    }
    for (int i = 0; i < argc; ++i)
        if (!isNullish(argv[i])) {
            sqlite3_result_value(ctx, argv[i]);
            return;
        }
    sqlite3_result_null(ctx);
}

// Words are runs of letters and digits: each starts upper case, the rest
// is lower case.
void fnInitcap(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s = valueToText(argv[0], settingsOf(ctx));
    bool inWord = false;
    for (QChar& c : s) {
        const bool part = c.isLetterOrNumber();
        c = part && !inWord ? c.toUpper() : c.toLower();
        inWord = part;
    }
    resultText(ctx, s);
}

void fnLength(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNullish(argv[0]))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int64(ctx, charsOf(valueToText(argv[0], settingsOf(ctx))).size());
}

// INSTR(s, sub [, position [, occurrence]]): a negative position counts from
// the end and searches backwards; 0 when not found.
void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNullish(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const Chars s = charsOf(valueToText(argv[0], settingsOf(ctx))), sub = charsOf(valueToText(argv[1], settingsOf(ctx)));
    const qint64 pos = argc > 2 ? qint64(sqlite3_value_double(argv[2])) : 1;
    const qint64 occurrence = argc > 3 ? qint64(sqlite3_value_double(argv[3])) : 1;
    if (occurrence < 1) {
        resultError(ctx, QStringLiteral("ORA-01428: argument '%1' is out of range").arg(occurrence));
        return;
    }
    qsizetype found = -1;
    qint64 count = 0;
    if (pos > 0) {
        for (qsizetype from = qsizetype(pos - 1); from <= s.size();) {
            const qsizetype f = findChars(s, sub, from, false);
            if (f < 0) break;
            if (++count == occurrence) {
                found = f;
                break;
            }
            from = f + 1;
        }
    } else if (pos < 0) {
        for (qsizetype from = s.size() + qsizetype(pos); from >= 0;) {
            const qsizetype f = findChars(s, sub, from, true);
            if (f < 0) break;
            if (++count == occurrence) {
                found = f;
                break;
            }
            from = f - 1;
        }
    }
    sqlite3_result_int64(ctx, found < 0 ? 0 : found + 1);
}

// Trims the characters of set (a blank by default) from the chosen ends.
void trimSet(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left, bool right)
{
    if (anyNullish(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = valueToText(argv[0], settingsOf(ctx));
    const QString set = argc > 1 ? valueToText(argv[1], settingsOf(ctx)) : QStringLiteral(" ");
    qsizetype b = 0, e = s.size();
    if (left)
        while (b < e && set.contains(s[b])) ++b;
    if (right)
        while (e > b && set.contains(s[e - 1])) --e;
    resultText(ctx, s.mid(b, e - b));
}

void fnTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { trimSet(ctx, argc, argv, true, true); }
void fnLtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { trimSet(ctx, argc, argv, true, false); }
void fnRtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { trimSet(ctx, argc, argv, false, true); }

// TRIM([BOTH | LEADING | TRAILING] c FROM s), mode 0, 1 and 2.
void fnTrimFrom(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNullish(2, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (valueToText(argv[1], settingsOf(ctx)).size() != 1) {
        resultError(ctx, QStringLiteral("ORA-30001: trim set should have only one character"));
        return;
    }
    const int mode = sqlite3_value_int(argv[2]);
    trimSet(ctx, 2, argv, mode != 2, mode != 1);
}

void fnNoSequence(sqlite3_context* ctx, int, sqlite3_value**) { resultError(ctx, QStringLiteral("ORA-02289: sequence does not exist")); }

} // namespace

void registerFunctions(ConnectionContext& c, std::span<const SqlFunction> functions, void* userData)
{
    void* data = userData ? userData : &c.settings;
    for (const SqlFunction& f : functions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc = sqlite3_create_function_v2(c.db, f.name, f.args, flags, data, f.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw DatabaseError(QStringLiteral("Não foi possível registrar a função %1 do dialeto SQL: %2")
                                    .arg(QString::fromLatin1(f.name), QString::fromUtf8(sqlite3_errstr(rc))));
    }
}

void registerOracleFunctions(ConnectionContext& c)
{
    static const SqlFunction fns[] = {
        {"NUBRA_CONCAT", -1, fnConcat, true},
        {"DECODE", -1, fnDecode, true},
        {"NVL", 2, fnNvl, true},
        {"NVL2", 3, fnNvl2, true},
        {"COALESCE", -1, fnCoalesce, true},
        {"LPAD", 2, fnLpad, true},
        {"LPAD", 3, fnLpad, true},
        {"RPAD", 2, fnRpad, true},
        {"RPAD", 3, fnRpad, true},
        {"SUBSTR", 2, fnSubstr, true},
        {"SUBSTR", 3, fnSubstr, true},
        {"UPPER", 1, fnUpper, true},
        {"LOWER", 1, fnLower, true},
        {"INITCAP", 1, fnInitcap, true},
        {"REPLACE", 2, fnReplace, true},
        {"REPLACE", 3, fnReplace, true},
        {"LENGTH", 1, fnLength, true},
        {"INSTR", 2, fnInstr, true},
        {"INSTR", 3, fnInstr, true},
        {"INSTR", 4, fnInstr, true},
        {"TRIM", 1, fnTrim, true},
        {"LTRIM", 1, fnLtrim, true},
        {"LTRIM", 2, fnLtrim, true},
        {"RTRIM", 1, fnRtrim, true},
        {"RTRIM", 2, fnRtrim, true},
        {"NUBRA_TRIM", 3, fnTrimFrom, true},
        {"NUBRA_NEXTVAL", 1, fnNoSequence, false},
    };
    registerFunctions(c, fns);
    registerOracleNumberFunctions(c);
    registerOracleDecimalFunctions(c);
    registerOracleDateFunctions(c);
}

} // namespace nubra::data::sqlite
