#pragma once
// The one RAII layer over libpq, shared by the PostgreSQL driver and the
// ledger server's installer (which reaches it through the interface target
// nubra_data_postgres_seam). Nothing outside these files calls PQfinish or
// PQclear; libpq-fe.h appears in no public header.

#include "PgServer.h"
#include "platform/data/Errors.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <libpq-fe.h>
#include <memory>
#include <vector>

namespace nubra::data::postgres {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
// A result, cleared when it goes.
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A failure reported by PostgreSQL, in the server's words (message()), with
// what PostgreSQL itself said: its SQLSTATE and primary message (empty state
// for a failure to connect).
class PgError : public DatabaseError {
public:
    PgError(const QString& message, int code, const QString& sqlState, const QString& serverText)
        : DatabaseError(message, code), sqlState_(sqlState), serverText_(serverText)
    { }
    const QString& sqlState() const { return sqlState_; }
    const QString& serverText() const { return serverText_; }

private:
    QString sqlState_;
    QString serverText_;
};

// The server's error for a failed result (or the connection's error when r
// is null). The server's own ORA- texts pass unchanged; PostgreSQL's are put
// in the server's words. Never carries the statement's text.
PgError pgError(PGconn* conn, const PGresult* r);

// A failed connection's error: the code says what failed (ORA-12541 no
// server at the address, ORA-12545 unknown host, ORA-12514 no such database,
// ORA-01017 role or password refused, ORA-12170 timeout, ORA-12162 a value
// libpq refuses, ORA-12154 anything else), the text names the URI shown
// without secrets and keeps libpq's reason (also as serverText()).
PgError connectError(const PGconn* conn, const QString& shownUri);

// "nubra.pendente=<text>" of a server error, without the prefix; null when
// the error carries none.
QString pendingDetail(const PGresult* r);

// A libpq connection, finished when it goes. Move-only.
class PgHandle {
public:
    enum class Notices { Keep, Drop };

    PgHandle() = default;
    explicit PgHandle(PGconn* conn) : conn_(conn) { }
    ~PgHandle() { reset(); }
    PgHandle(PgHandle&& other) noexcept : conn_(other.conn_) { other.conn_ = nullptr; }
    PgHandle& operator=(PgHandle&& other) noexcept;
    PgHandle(const PgHandle&) = delete;
    PgHandle& operator=(const PgHandle&) = delete;

    // Connects to the database a URI names. A URI carrying a password is
    // refused (the password comes from the settings, passed here, or libpq's
    // password file); a failure is connectError's.
    static PgHandle connect(const QString& uri, const QString& password, Notices notices = Notices::Keep);

    PGconn* get() const { return conn_; }
    // libpq's calls take the handle as they take a PGconn*.
    operator PGconn*() const { return conn_; }
    // Finishes the connection now (nothing when there is none).
    void reset() noexcept;

    // Checked execution: a failure throws the server's error (PgError).
    // One or more statements without parameters.
    Result exec(const char* sql) const;
    Result exec(const QString& sql) const { return exec(sql.toUtf8().constData()); }
    // One statement with text parameters $1, $2, ...; a null pointer is NULL.
    Result execParams(const char* sql, const std::vector<const char*>& values) const;
    // The same with values given as variants (a null variant is NULL).
    Result run(const QString& sql, const QVariantList& args = {}) const;
    // The first column of the first row as text, or a null QVariant.
    QVariant scalar(const QString& sql, const QVariantList& args = {}) const;

    // A text literal or identifier quoted by libpq for this connection.
    QString literal(const QString& text) const;
    QString identifier(const QString& name) const;
    // The verifier libpq derives for a role's password (the password itself
    // never reaches the server); throws when libpq cannot.
    QString encryptPassword(const QString& password, const QString& role, const char* algorithm) const;

private:
    Result check(PGresult* raw) const;
    PGconn* conn_ = nullptr;
};

// What a new connection learns about its database in one round trip: whether
// it is a ledger (nubra.sysdate() exists). When it is one and a version is
// expected, the ledger's schema version is read and a different one refused
// with ORA-00201, the embedded ledger's text.
struct LedgerProbe {
    bool hasSysdate = false;
    bool hasVersion = false;
};
LedgerProbe probeLedger(const PgHandle& conn);

} // namespace nubra::data::postgres
