#pragma once
// The installer's transaction or savepoint on a libpq connection for the
// length of a scope: begun on construction, rolled back by the destructor
// unless committed, so every way out (an exception included) leaves the
// database as it was. Copying deleted; a second commit throws.
//
// data::Transaction works on a data::Database; the installer speaks to
// PostgreSQL below that layer, through the driver's PgHandle.

#include "postgres/PgHandle.h"

#include <QByteArray>

namespace nubra::server::pg {

class PgTransaction {
public:
    // BEGIN … COMMIT, ROLLBACK. Throws PgError.
    explicit PgTransaction(const data::postgres::PgHandle& db);
    // SAVEPOINT name … RELEASE SAVEPOINT, ROLLBACK TO SAVEPOINT (the
    // savepoint itself stays, as PostgreSQL leaves it). Throws PgError.
    PgTransaction(const data::postgres::PgHandle& db, const char* savepoint);
    ~PgTransaction();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;

    // Throws PgError (the destructor then rolls back) and DataAccessError
    // when the guard has committed already.
    void commit();

private:
    const data::postgres::PgHandle& db_;
    QByteArray commit_, undo_;
    bool done_ = false;
};

} // namespace nubra::server::pg
