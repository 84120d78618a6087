#include "sqlite/SqliteHandle.h"

#include "sqlite/SqliteErrors.h"
#include "sqlite/SqliteOpenFiles.h"

#include <sqlite3.h>

namespace nubra::data::sqlite {

SqliteHandle::SqliteHandle(const QString& path, int flags)
{
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // Even a failed open hands out a connection that holds the message.
        const QString raw = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
        close();
        throw sqliteError(rc, raw);
    }
    // Closing never deletes the write-ahead log or its shared memory. SQLite's
    // locks are the process's POSIX locks: anything in a process that opens
    // and closes the ledger file outside SQLite drops them all, and another
    // process closing its connection would then take itself for the last
    // user and delete both under a connection that still writes to them.
    int persist = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    try {
        rememberOpenFile(db_);
    } catch (...) {
        close();
        throw;
    }
}

SqliteHandle& SqliteHandle::operator=(SqliteHandle&& other) noexcept
{
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

void SqliteHandle::close() noexcept
{
    if (!db_) return;
    forgetOpenFile(db_);
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqliteHandle::exec(sqlite3* db, const QByteArray& sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err);
    if (rc == SQLITE_OK) return;
    const QString raw = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
    sqlite3_free(err);
    throw sqliteError(rc, raw);
}

} // namespace nubra::data::sqlite
