#pragma once
// Internals of the PostgreSQL driver shared by its files; includes libpq.

#include "platform/data/Errors.h"

#include <QString>
#include <libpq-fe.h>
#include <memory>

namespace nubra::data::postgres {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// What a failed statement was doing, for the foreign-key direction.
enum class Phase { Connect, Statement };

// The server's error for a failed result (or the connection's error when r
// is null). The server's own ORA- texts pass unchanged; PostgreSQL's are put
// in the server's words. Never carries the statement's text.
DatabaseError pgError(PGconn* conn, const PGresult* r);

// "nubra.pendente=<text>" of a server error, without the prefix; null when
// the error carries none.
QString pendingDetail(const PGresult* r);

} // namespace nubra::data::postgres
