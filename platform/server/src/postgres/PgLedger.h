#pragma once
// The ledger server on PostgreSQL: builds the ledger in the database a URI
// names and checks what a database is. No libpq type appears here.

#include "platform/server/LedgerServer.h"

#include <QString>

namespace nubra::data::postgres {
class PgHandle;
}

namespace nubra::server {

// The oldest schema version a ledger on PostgreSQL was built at; it and the
// ones after it are migrated in place when required or opened.
constexpr int kOldestPgVersion = 2;

// True when the "SERVER NAME" (or --banco) selects PostgreSQL.
bool isPostgresLedger(const QString& serverName);

// Builds the ledger (schemas nubra and nubra_fis, tables, constraints,
// sequences, routines, triggers, the role NUBRA_USER) in one transaction:
// a failure leaves the database as it was.
void createPgLedger(const QString& uri, const CreateOptions& options);

LedgerCheck inspectPgLedger(const QString& uri, const QString& password = QString());
// Migrates the ledger behind db to the current version in one transaction
// (nothing when it is current); LedgerError, nothing changed, on failure.
// No transaction may be open on db.
void migratePgLedger(const data::postgres::PgHandle& db);
// Throws LedgerError with the same messages as for a ledger file; migrates
// an older ledger in place first.
void requirePgLedger(const QString& uri, const QString& password = QString());

} // namespace nubra::server
