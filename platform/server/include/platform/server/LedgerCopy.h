#pragma once
// A safe copy of a ledger file, also while other programs have it open and
// write to it: SQLite's online backup, taken in steps into a temporary file
// beside the destination and moved into place only when whole.

#include "platform/server/LedgerServer.h"

#include <QString>
#include <functional>

namespace nubra::server {

// A copy that cannot be made as asked (the source is missing or not a
// ledger, the destination exists or its folder does not, a ledger on
// PostgreSQL): nothing was written.
class CopyRefused : public LedgerError {
public:
    using LedgerError::LedgerError;
};

// Copies the ledger file `from` into the new file `to` (an existing one only
// when replace). progress(done, total), in pages, after each step; it may be
// empty. Throws CopyRefused as above, LedgerError when the copy fails (then
// nothing is left at `to`, an existing file there untouched). A postgresql://
// ledger is refused with postgresBackupAdvice.
void copyLedger(const QString& from, const QString& to, const std::function<void(int done, int total)>& progress, bool replace);

// How to back up and restore a ledger held in a PostgreSQL database (pg_dump
// and pg_restore), the URI shown without any password it carries.
QString postgresBackupAdvice(const QString& uri);

} // namespace nubra::server
