#pragma once
// The ledger server on PostgreSQL: builds the ledger in the database a URI
// names and checks what a database is. No libpq type appears here.

#include "platform/server/LedgerServer.h"

#include <QString>

namespace nubra::server {

// True when the "SERVER NAME" (or --banco) selects PostgreSQL.
bool isPostgresLedger(const QString& serverName);

// Builds the ledger (schemas nubra and nubra_fis, tables, constraints,
// sequences, routines, triggers, the role NUBRA_USER) in one transaction:
// a failure leaves the database as it was.
void createPgLedger(const QString& uri, const CreateOptions& options);

LedgerCheck inspectPgLedger(const QString& uri, const QString& password = QString());
// Throws LedgerError with the same messages as for a ledger file.
void requirePgLedger(const QString& uri, const QString& password = QString());

} // namespace nubra::server
