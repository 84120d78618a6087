#pragma once
// Bringing a ledger of an older schema version up to the current one, in
// place and in one transaction.

struct sqlite3;

namespace nubra::server {

// Migrates the ledger behind db when its version is older than the current
// one and not older than kOldestMigratableVersion; does nothing when it is
// current. Throws LedgerError (nothing changed) on failure. No transaction
// may be open on db.
void migrateLedger(sqlite3* db);

} // namespace nubra::server
