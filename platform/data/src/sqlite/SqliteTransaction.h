#pragma once
// A transaction or savepoint for a scope: begun on construction, rolled back
// by the destructor unless committed; copying deleted, a second commit
// throws. Its statements can be prepared once and kept (a block's savepoint
// runs on every execution) or prepared by the guard itself. Internal to the
// driver and the embedded server.

#include "sqlite/SqliteStatement.h"

#include <optional>

namespace nubra::data::sqlite {

class SqliteTransaction {
public:
    // Beginning, committing and undoing one kind of transaction.
    struct Statements {
        SqliteStatement begin, commit, undo;
        SqliteStatement release; // after undo: a savepoint's RELEASE; empty for a transaction

        // BEGIN [DEFERRED|IMMEDIATE] … COMMIT / ROLLBACK. Throws DatabaseError.
        static Statements transaction(sqlite3* db, const char* begin = "BEGIN");
        // SAVEPOINT name … RELEASE / ROLLBACK TO and RELEASE; outside a
        // transaction the savepoint is the transaction. Throws DatabaseError.
        static Statements savepoint(sqlite3* db, const char* name);
    };

    // Runs statements.begin; they must outlive the guard. Throws DatabaseError.
    explicit SqliteTransaction(Statements& statements);
    // Prepares its own statements (see Statements::transaction).
    explicit SqliteTransaction(sqlite3* db, const char* begin = "BEGIN");
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // Throws DatabaseError (the destructor then rolls back) and
    // DataAccessError when the guard has committed already.
    void commit();

private:
    std::optional<Statements> own_;
    Statements& s_;
    bool committed_ = false;
};

} // namespace nubra::data::sqlite
