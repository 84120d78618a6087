#pragma once
// Helpers shared by the files that implement the dialect's SQL functions:
// the empty text as null, numbers read and written as the server does.

#include "sqlite/OracleDecimal.h"
#include "sqlite/SqliteServer.h"
#include "sqlite/SqliteValues.h"

#include <cmath>
#include <span>
#include <sqlite3.h>

namespace nubra::data::sqlite {

inline SessionSettings& settingsOf(sqlite3_context* ctx) { return *static_cast<SessionSettings*>(sqlite3_user_data(ctx)); }

inline bool isNullish(sqlite3_value* v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

inline bool anyNullish(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (isNullish(argv[i])) return true;
    return false;
}

// A number as the server writes it in text: the shortest digits that read
// back as d, whole numbers without a decimal part, no zero before the
// decimal character (".5", "-.5"), scientific notation only beyond 40
// characters.
QString numberToText(double d, QChar decimal);

// Operands of the exact NUMBER arithmetic: an integer exactly, a double as
// its shortest digits, a text as the server reads a number (with decimal as
// its decimal character); anything else is Invalid.
DecimalStatus decimalOf(sqlite3_value* v, char decimal, Decimal& out);
// The session's decimal character as decimalOf() takes it.
char decimalCharOf(const SessionSettings& st);
// The nearest double of d, or an integer when d is whole and fits.
void resultDecimal(sqlite3_context* ctx, const Decimal& d);
// The server's error for a failed decimal operation (ORA-01722, -01426, -01476).
void resultDecimalError(sqlite3_context* ctx, DecimalStatus status);

inline QString valueToText(sqlite3_value* v, const SessionSettings& st)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return QString();
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return numberToText(sqlite3_value_double(v), st.decimal);
    default: return textOf(v);
    }
}

inline bool toNumber(sqlite3_value* v, double& out)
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

// A dialect function as SQLite registers it (the session settings as its data).
struct SqlFunction {
    const char* name;
    int args; // -1: any number
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic = true;
};

// Registers each function on the connection; one that SQLite refuses fails
// the connection, so a statement never meets SQLite's namesake instead.
// The functions' data is userData, or the session settings without one.
void registerFunctions(ConnectionContext& ctx, std::span<const SqlFunction> functions, void* userData = nullptr);

void registerOracleNumberFunctions(ConnectionContext& ctx);
// NUBRA_ADD/SUB/MUL/DIV/NEG/NUM and the aggregates NUBRA_SUM/AVG: NUMBER in exact decimal.
void registerOracleDecimalFunctions(ConnectionContext& ctx);
void registerOracleDateFunctions(ConnectionContext& ctx);

} // namespace nubra::data::sqlite
