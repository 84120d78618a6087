#pragma once
// The driver's error for an SQLite failure: the server's own messages pass
// unchanged, SQLite's are put in the server's words (ORA-00942 for a missing
// table, ORA-04021 when the ledger stays locked by another
// connection past the busy timeout, ...).

#include "platform/data/Errors.h"

namespace nubra::data::sqlite {

DatabaseError sqliteError(int rc, const QString& sqliteMessage);

// The server's code of a message ("ORA-01400: ..." is 1400), 0 for none.
int oraCode(const QString& message);

} // namespace nubra::data::sqlite
