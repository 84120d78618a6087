#pragma once
// A libpq connection for the installer and the ledger check (private to the
// server library: no public header includes libpq).

#include "platform/server/LedgerServer.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <libpq-fe.h>
#include <memory>

namespace nubra::server::pg {

// A statement the server refused, with its SQLSTATE (for the installer's
// retries on cluster-wide objects).
class PgStatementError : public LedgerError {
public:
    PgStatementError(const QString& message, const QString& sqlState) : LedgerError(message), sqlState_(sqlState) {}
    QString sqlState() const { return sqlState_; }

private:
    QString sqlState_;
};

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

class PgConnection {
public:
    // Connects to the database a URI names; a password, when given, comes
    // from the deployment settings and never from the URI.
    PgConnection(const QString& uri, const QString& password);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    PGconn* get() const { return conn_; }

    // Runs one or more statements without parameters (DDL, routine bodies).
    void exec(const QString& sql);
    // One statement with text parameters $1, $2, ... (null for a null QVariant).
    Result run(const QString& sql, const QVariantList& args = {});
    // The first column of the first row, or a null QVariant.
    QVariant scalar(const QString& sql, const QVariantList& args = {});

    // A text literal or identifier quoted by libpq for this connection.
    QString literal(const QString& text) const;
    QString identifier(const QString& name) const;

private:
    Result check(PGresult* r);
    PGconn* conn_ = nullptr;
};

// True for a URI that selects the PostgreSQL server.
bool isPostgresUri(const QString& text);
// Throws LedgerError when the URI carries a password (only the settings or
// libpq's password file may hold it) or cannot be read.
void refuseUriPassword(const QString& uri);

} // namespace nubra::server::pg
