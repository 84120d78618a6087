#pragma once
// The dialect's backend hooks for PostgreSQL: rewrites the translator's typed
// tree (SQLite's vocabulary) into PostgreSQL's SQL. Internal to the driver.

#include "sqlite/OracleTranslator.h"

#include <QString>
#include <functional>

namespace nubra::data::postgres {

// What the rewriting asks of the connected database.
struct PgCatalog {
    // The expression SYSDATE stands for.
    QString sysdate = QStringLiteral("LOCALTIMESTAMP(0)");
    // Whether a sequence "schema.name" (lower case) exists.
    std::function<bool(const QString& sequence)> sequenceExists;
};

// Rewrites level (a statement's top level) in place. Throws DatabaseError with
// the server's message for what PostgreSQL cannot be given faithfully.
void finishForPostgres(std::vector<sqlite::Node>& level, const PgCatalog& catalog);

// A quoted name as PostgreSQL must see it: the server's canonical upper case
// becomes PostgreSQL's lower case; a name with lower-case letters stays.
QString pgName(const QString& name);

// The result column name the data layer sees: all lower case is upper-cased.
QString resultColumnName(const QString& name);

} // namespace nubra::data::postgres
