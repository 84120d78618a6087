// The dialect's NUMBER arithmetic: + - * / and unary minus, the implicit
// conversion to a number, and SUM/AVG, each computed in exact decimal. Values
// stay SQLite integers and doubles; a result is the nearest double of the
// exact decimal (an integer when it is whole and fits), and since distinct
// decimals of up to 15 digits have distinct nearest doubles, SQLite's own
// comparisons, grouping and DISTINCT on these results give decimal answers.

#include "sqlite/OracleFunctionSupport.h"

#include "platform/data/Errors.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <cstring>
#include <type_traits>
#include <string_view>

namespace nubra::data::sqlite {

char decimalCharOf(const SessionSettings& st)
{
    const char16_t c = st.decimal.unicode();
    return c > 0 && c < 0x80 ? char(c) : '.';
}

DecimalStatus decimalOf(sqlite3_value* v, char decimal, Decimal& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out = Decimal::fromInt(sqlite3_value_int64(v)); return DecimalStatus::Ok;
    case SQLITE_FLOAT: return Decimal::fromDouble(sqlite3_value_double(v), out);
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return Decimal::fromText(std::string_view(text, std::size_t(sqlite3_value_bytes(v))), decimal, out);
    }
    default: return DecimalStatus::Invalid;
    }
}

void resultDecimal(sqlite3_context* ctx, const Decimal& d)
{
    std::int64_t whole = 0;
    if (d.toInt64(whole))
        sqlite3_result_int64(ctx, whole);
    else
        sqlite3_result_double(ctx, d.toDouble());
}

void resultDecimalError(sqlite3_context* ctx, DecimalStatus status)
{
    switch (status) {
    case DecimalStatus::Ok: return;
    case DecimalStatus::Invalid: sqlite3_result_error(ctx, "ORA-01722: invalid number", -1); return;
    case DecimalStatus::Overflow: sqlite3_result_error(ctx, "ORA-01426: numeric overflow", -1); return;
    case DecimalStatus::DivideByZero: sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1); return;
    }
}

QString numberToText(double d, QChar decimal)
{
    if (std::isnan(d)) return QStringLiteral("Nan");
    if (std::isinf(d)) return d < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    if (d == 0) return QStringLiteral("0");
    // The shortest digits that read back as d: "d.ddde±x".
    char sci[40];
    const char* end = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific).ptr;
    const std::string_view s(sci, std::size_t(end - sci));
    const bool negative = s.front() == '-';
    const std::size_t ePos = s.find('e');
    std::string_view mantissa = s.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    int exponent = 0;
    std::from_chars(s.data() + ePos + (s[ePos + 1] == '+' ? 2 : 1), end, exponent);
    char digits[24];
    int n = 0;
    for (char c : mantissa)
        if (c != '.') digits[n++] = c;

    // Plain digits, as the server writes a number in text, while they fit in
    // its 40 characters; scientific notation beyond.
    const int point = exponent + 1; // digits before the decimal point
    const int plainLength = (negative ? 1 : 0) + (point >= n ? point : point > 0 ? n + 1 : 1 - point + n);
    QString out;
    if (negative) out += u'-';
    if (plainLength <= 40) {
        if (point <= 0) {
            out += decimal;
            out += QString(-point, u'0');
            out += QLatin1String(digits, n);
        } else if (point >= n) {
            out += QLatin1String(digits, n);
            out += QString(point - n, u'0');
        } else {
            out += QLatin1String(digits, point);
            out += decimal;
            out += QLatin1String(digits + point, n - point);
        }
        return out;
    }
    out += QLatin1Char(digits[0]);
    if (n > 1) {
        out += decimal;
        out += QLatin1String(digits + 1, n - 1);
    }
    out += exponent < 0 ? QLatin1String("E-") : QLatin1String("E+");
    const int e = exponent < 0 ? -exponent : exponent;
    if (e < 10) out += u'0';
    out += QString::number(e);
    return out;
}

namespace {

using Operation = DecimalStatus (*)(const Decimal&, const Decimal&, Decimal&);

// Both operands as decimals, or the error already set; false when the
// result is set (null or error).
bool operands(sqlite3_context* ctx, sqlite3_value** argv, Decimal& a, Decimal& b)
{
    if (isNullish(argv[0]) || isNullish(argv[1])) {
        sqlite3_result_null(ctx);
        return false;
    }
    const char decimal = decimalCharOf(settingsOf(ctx));
    DecimalStatus st = decimalOf(argv[0], decimal, a);
    if (st == DecimalStatus::Ok) st = decimalOf(argv[1], decimal, b);
    if (st != DecimalStatus::Ok) {
        resultDecimalError(ctx, st);
        return false;
    }
    return true;
}

void binary(sqlite3_context* ctx, sqlite3_value** argv, Operation op)
{
    Decimal a, b, r;
    if (!operands(ctx, argv, a, b)) return;
    const DecimalStatus st = op(a, b, r);
    if (st != DecimalStatus::Ok)
        resultDecimalError(ctx, st);
    else
        resultDecimal(ctx, r);
}

bool bothIntegers(sqlite3_value** argv)
{
    return sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER;
}

void fnAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::int64_t r = 0;
    if (bothIntegers(argv) && !__builtin_add_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &r)) {
        sqlite3_result_int64(ctx, r);
        return;
    }
    binary(ctx, argv, Decimal::add);
}

void fnSub(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::int64_t r = 0;
    if (bothIntegers(argv) && !__builtin_sub_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &r)) {
        sqlite3_result_int64(ctx, r);
        return;
    }
    binary(ctx, argv, Decimal::subtract);
}

void fnMul(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::int64_t r = 0;
    if (bothIntegers(argv) && !__builtin_mul_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &r)) {
        sqlite3_result_int64(ctx, r);
        return;
    }
    binary(ctx, argv, Decimal::multiply);
}

// Never a whole-number division; a zero divisor is an error.
void fnDiv(sqlite3_context* ctx, int, sqlite3_value** argv) { binary(ctx, argv, Decimal::divide); }

void fnNeg(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_FLOAT: sqlite3_result_double(ctx, -sqlite3_value_double(argv[0])); return; // exact
    case SQLITE_INTEGER:
        if (const std::int64_t v = sqlite3_value_int64(argv[0]); v != std::numeric_limits<std::int64_t>::min()) {
            sqlite3_result_int64(ctx, -v);
            return;
        }
        break;
    default: break;
    }
    Decimal a;
    if (const DecimalStatus st = decimalOf(argv[0], decimalCharOf(settingsOf(ctx)), a); st != DecimalStatus::Ok) {
        resultDecimalError(ctx, st);
        return;
    }
    resultDecimal(ctx, -a);
}

// The value as a number, as the server converts it where a number is
// expected: numbers unchanged, a text read with the session's decimal
// character or refused.
void fnNum(sqlite3_context* ctx, int, sqlite3_value** argv)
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
    Decimal a;
    if (const DecimalStatus st = decimalOf(argv[0], decimalCharOf(settingsOf(ctx)), a); st != DecimalStatus::Ok) {
        resultDecimalError(ctx, st);
        return;
    }
    resultDecimal(ctx, a);
}

// SUM and AVG's running state. SQLite's aggregate memory is zeroed and only
// 8-byte aligned, so the state is copied in and out of it.
struct Accumulator {
    Decimal sum;
    std::int64_t count = 0;
};
static_assert(std::is_trivially_copyable_v<Accumulator>);

// The state so far (zero rows when there is none yet).
Accumulator load(sqlite3_context* ctx)
{
    Accumulator acc;
    if (const void* mem = sqlite3_aggregate_context(ctx, 0)) std::memcpy(&acc, mem, sizeof acc);
    return acc;
}

// Adds (or, leaving a window frame, takes back) one value; exact, so taking
// back every value leaves exactly zero.
void accumulate(sqlite3_context* ctx, sqlite3_value* value, bool takeBack)
{
    if (isNullish(value)) return;
    void* mem = sqlite3_aggregate_context(ctx, int(sizeof(Accumulator)));
    if (!mem) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    Accumulator acc;
    std::memcpy(&acc, mem, sizeof acc); // zeroed memory reads as no rows: sum 0, count 0
    Decimal v;
    DecimalStatus st = decimalOf(value, decimalCharOf(settingsOf(ctx)), v);
    if (st == DecimalStatus::Ok) st = takeBack ? Decimal::subtract(acc.sum, v, acc.sum) : Decimal::add(acc.sum, v, acc.sum);
    if (st != DecimalStatus::Ok) {
        resultDecimalError(ctx, st);
        return;
    }
    acc.count += takeBack ? -1 : 1;
    std::memcpy(mem, &acc, sizeof acc);
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) { accumulate(ctx, argv[0], false); }
void sumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) { accumulate(ctx, argv[0], true); }

void sumFinal(sqlite3_context* ctx)
{
    const Accumulator acc = load(ctx);
    if (acc.count == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    resultDecimal(ctx, acc.sum);
}

void avgFinal(sqlite3_context* ctx)
{
    const Accumulator acc = load(ctx);
    if (acc.count == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    Decimal avg;
    const DecimalStatus st = Decimal::divide(acc.sum, Decimal::fromInt(acc.count), avg);
    if (st != DecimalStatus::Ok)
        resultDecimalError(ctx, st);
    else
        resultDecimal(ctx, avg);
}

// An aggregate that also serves as a window function (SUM(x) OVER (…)); the
// current value of a frame is what the final step gives.
void registerAggregate(ConnectionContext& c, const char* name, void (*final)(sqlite3_context*))
{
    const int rc = sqlite3_create_window_function(c.db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &c.settings, sumStep, final,
                                                  final, sumInverse, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseError(QStringLiteral("Não foi possível registrar a função %1 do dialeto SQL: %2")
                                .arg(QString::fromLatin1(name), QString::fromUtf8(sqlite3_errstr(rc))));
}

} // namespace

void registerOracleDecimalFunctions(ConnectionContext& c)
{
    static const SqlFunction fns[] = {
        {"NUBRA_ADD", 2, fnAdd}, {"NUBRA_SUB", 2, fnSub}, {"NUBRA_MUL", 2, fnMul},
        {"NUBRA_DIV", 2, fnDiv}, {"NUBRA_NEG", 1, fnNeg}, {"NUBRA_NUM", 1, fnNum},
    };
    registerFunctions(c, fns);
    registerAggregate(c, "NUBRA_SUM", sumFinal);
    registerAggregate(c, "NUBRA_AVG", avgFinal);
}

} // namespace nubra::data::sqlite
