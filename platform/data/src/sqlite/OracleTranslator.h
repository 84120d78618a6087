#pragma once
// Translates the server's Oracle dialect into statements SQLite runs, token by
// token. Whatever lies outside the supported dialect is refused with the
// server's error instead of being run as a silently different statement.

#include "sqlite/OracleTypes.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace nubra::data::sqlite {

struct Translation {
    enum Kind { Select, Dml, Block, SetRole, Commit, Rollback };
    Kind kind = Select;
    QString sql;                         // Select / Dml: the SQLite text, parameters as ?N
    QStringList paramNames;              // unique names; ?N binds paramNames[N-1]
    std::vector<Translation> statements; // Block: its statements in order
    QString role;                        // SetRole
    QString password;                    // SetRole
    QStringList dateColumns;             // Select: result columns computed as dates
    std::vector<int> arithmeticParams;   // ?N that must not be bound as a date-time
};

// Maps an upper-case dotted routine name ("NUBRA.PKG_NUBRA.GET_EMPRESA") to
// the SQL function that implements it; returns an empty text when unknown.
using RoutineLookup = std::function<QString(const QString& dottedName)>;

// What differs between backends. The translator builds one tree in its own
// vocabulary, which is SQLite's: schema objects as "SCHEMA.TABLE", the
// dialect's functions (DECODE, TO_CHAR, ...) and internal calls
// (NUBRA_CONCAT, NUBRA_DATE_ADD, NUBRA_SYSDATE(), ...), parameters as ?N.
// A backend that speaks another SQL rewrites that tree once it is typed.
struct DialectHooks {
    RoutineLookup routines;
    ColumnLookup columns;
    // Rewrites a typed statement's tree (its top level) into the backend's SQL.
    std::function<void(std::vector<Node>& level)> finish;
};

// Throws DatabaseError with the server's message for what it cannot accept.
// columns tells the types of tables' columns (date arithmetic and formats
// depend on them).
Translation translateOracle(const QString& sql, const RoutineLookup& routines, const ColumnLookup& columns = {});
Translation translateOracle(const QString& sql, const DialectHooks& hooks);

} // namespace nubra::data::sqlite
