#pragma once
// A ledger file this process may not write: how SQLite opens it so it can
// still be read. Internal to the driver and the embedded server.

#include <QString>

namespace nubra::data::sqlite {

// What keeps the process from writing a ledger file (access(2), so root,
// whom permissions do not stop, is never kept).
enum class ReadOnlyCause { None, File, Folder };
ReadOnlyCause readOnlyCause(const QString& path);

struct LedgerOpening {
    QString name; // a path, or a file: URI
    int flags;    // sqlite3_open_v2's
};

// How to open path with the given flags. A file that cannot be written is
// opened read-only. In a folder that cannot be written and without a log it
// is opened immutable: a WAL database is read through shared memory that
// SQLite could not create there, and nobody can change a file whose log
// cannot be created.
LedgerOpening ledgerOpening(const QString& path, int flags);

} // namespace nubra::data::sqlite
