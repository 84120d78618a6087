#include "PgTransaction.h"

namespace nubra::server::pg {

PgTransaction::PgTransaction(const data::postgres::PgHandle& db) : db_(db), commit_("COMMIT"), undo_("ROLLBACK") { db_.exec("BEGIN"); }

PgTransaction::PgTransaction(const data::postgres::PgHandle& db, const char* savepoint)
    : db_(db), commit_(QByteArray("RELEASE SAVEPOINT ") + savepoint), undo_(QByteArray("ROLLBACK TO SAVEPOINT ") + savepoint)
{
    db_.exec((QByteArray("SAVEPOINT ") + savepoint).constData());
}

PgTransaction::~PgTransaction()
{
    if (done_) return;
    try {
        db_.exec(undo_.constData());
    } catch (...) {
        // The error that left the scope tells what went wrong, not the
        // rollback's (a lost connection has rolled back already).
    }
}

void PgTransaction::commit()
{
    if (done_) throw data::DataAccessError(QStringLiteral("The transaction has already ended"));
    db_.exec(commit_.constData());
    done_ = true;
}

} // namespace nubra::server::pg
