#pragma once
// SQLite's online backup of one connection's main database into another's,
// finished when it goes. Internal to the server.

#include <QString>

struct sqlite3;
struct sqlite3_backup;

namespace nubra::server {

class SqliteBackup {
public:
    // Throws LedgerError when SQLite refuses to start it.
    SqliteBackup(sqlite3* destination, sqlite3* source);
    ~SqliteBackup();
    SqliteBackup(const SqliteBackup&) = delete;
    SqliteBackup& operator=(const SqliteBackup&) = delete;

    enum class Step { More, Busy, Done };
    // Copies up to pages pages (every page left with -1). Busy: a lock was
    // not to be had this time (SQLITE_BUSY or SQLITE_LOCKED); try again.
    // Throws LedgerError (the reason in Portuguese) for any other failure.
    Step step(int pages);
    int remaining() const;
    int pageCount() const;

private:
    sqlite3* destination_;
    sqlite3_backup* backup_;
};

// The reason of an SQLite failure while copying, in the user's words.
QString copyFailureReason(int rc);

} // namespace nubra::server
