#include "sqlite/SqliteStatement.h"

namespace nubra::data::sqlite {

SqliteStatement::SqliteStatement(sqlite3* db, QByteArrayView sql, bool persistent) : db_(db)
{
    const int rc = sqlite3_prepare_v3(db, sql.data(), int(sql.size()), persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        const QString raw = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw sqliteError(rc, raw);
    }
}

void SqliteStatement::fail(int rc)
{
    // Read before the reset, which would leave only the code.
    const QString raw = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_reset(stmt_);
    throw sqliteError(rc, raw);
}

} // namespace nubra::data::sqlite
