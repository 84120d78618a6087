#pragma once
// The files this process's SQLite connections hold open. Nothing of ours may
// open one outside SQLite: SQLite's locks are POSIX locks, which belong to
// the process, and closing any descriptor of a file releases all of them;
// another process would then take the ledger for unused, checkpoint it and
// remove its log under our connection.

#include <QString>

namespace nubra::data {

// Whether `path` is (the same device and inode as) the database file of an
// SQLite connection of this process, or one of its companions (-wal, -shm,
// -journal), by their name or under another name. Only looks the paths up
// (stat), never opens them.
bool isOpenLedgerFile(const QString& path);

} // namespace nubra::data
