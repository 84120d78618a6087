#pragma once
// The PostgreSQL driver: a "SERVER NAME" that is a postgresql:// URI selects
// it; the server's dialect is translated as for the embedded ledger. libpq
// stays behind this header.

#include <QString>

namespace nubra::data {
class Database;
}

namespace nubra::data::postgres {

// Registers the driver as "POSTGRESQL".
void registerPostgresDriver();

// Whether a "SERVER NAME" (or --banco) names a PostgreSQL database.
bool isPostgresUri(const QString& serverName);

// Whether a database (an alias's parameters) is a PostgreSQL one.
bool isPostgresDatabase(const Database& db);

// The URI fit for a message: any password it carries replaced.
QString displayUri(const QString& uri);

// Throws DatabaseError (Portuguese) when the URI carries a password: only the
// deployment setting or libpq's password file may supply one.
void refusePasswordInUri(const QString& uri);

} // namespace nubra::data::postgres
