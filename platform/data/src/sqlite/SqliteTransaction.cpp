#include "sqlite/SqliteTransaction.h"

namespace nubra::data::sqlite {

SqliteTransaction::Statements SqliteTransaction::Statements::transaction(sqlite3* db, const char* begin)
{
    return {SqliteStatement(db, begin), SqliteStatement(db, "COMMIT"), SqliteStatement(db, "ROLLBACK"), SqliteStatement()};
}

SqliteTransaction::Statements SqliteTransaction::Statements::savepoint(sqlite3* db, const char* name)
{
    const QByteArray n(name);
    return {SqliteStatement(db, "SAVEPOINT " + n), SqliteStatement(db, "RELEASE " + n), SqliteStatement(db, "ROLLBACK TO " + n),
            SqliteStatement(db, "RELEASE " + n)};
}

SqliteTransaction::SqliteTransaction(Statements& statements) : s_(statements) { s_.begin.run(); }

SqliteTransaction::SqliteTransaction(sqlite3* db, const char* begin) : own_(Statements::transaction(db, begin)), s_(*own_)
{
    s_.begin.run();
}

SqliteTransaction::~SqliteTransaction()
{
    if (committed_) return;
    try {
        s_.undo.run();
        if (s_.release) s_.release.run();
    } catch (...) {
        // SQLite has ended the transaction itself (some I/O errors do)
    }
}

void SqliteTransaction::commit()
{
    if (committed_) throw DataAccessError(QStringLiteral("The transaction has already been committed"));
    s_.commit.run();
    committed_ = true;
}

} // namespace nubra::data::sqlite
