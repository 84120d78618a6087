#pragma once
// The seam between the PostgreSQL driver and the ledger server, as
// sqlite/SqliteServer.h is for the embedded one: what the server tells the
// driver about the ledgers it opens. No libpq type here.

namespace nubra::data::postgres {

// The schema version a ledger on PostgreSQL must carry (nubra.versao_esquema()),
// set once by the ledger server's install(); 0, the default, checks nothing.
// Every new connection to a ledger reads its version once and refuses another
// with ORA-00201, the text the embedded ledger gives for a file.
void setExpectedLedgerVersion(int version);
int expectedLedgerVersion();

} // namespace nubra::data::postgres
