#pragma once
// The seam between the SQLite driver and the embedded ledger server: the
// server attaches its routines and checks to every connection the driver
// opens. Internal to the platform; sqlite3.h stays out of public headers.

#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace nubra::data::sqlite {

// Per-connection settings that the dialect's functions read.
struct SessionSettings {
    QChar decimal = u'.'; // NLS numeric characters used by TO_CHAR and ||
    QChar group = u',';
    // NLS date format: TO_CHAR/TO_DATE without a format, and text compared
    // with a date.
    QString dateFormat = QStringLiteral("DD/MM/YYYY");
};

struct ConnectionContext {
    sqlite3* db = nullptr;
    QString path;
    // How long a write waits for another writer (the connection's "WAIT SECONDS").
    int waitSeconds = 5;
    SessionSettings settings;
    // A read transaction is open (see Connection::beginRead): the server
    // must not write through this connection until it ends.
    bool readTransaction = false;
    // The server's per-connection state; lives as long as the connection
    // object, so functions registered with it never outlive it.
    std::shared_ptr<void> serverState;
};

class ServerExtension {
public:
    virtual ~ServerExtension() = default;
    // Runs once the file is open and configured: checks that it is a ledger
    // and registers the server's functions. Throws DatabaseError.
    virtual void attach(ConnectionContext& ctx) = 0;
    // Runs before the connection closes.
    virtual void detach(ConnectionContext& ctx) = 0;
    // SQL function implementing the upper-case dotted routine name, or empty.
    virtual QString routine(const QString& dottedName) const = 0;
    // SET ROLE: throws DatabaseError when the role or password is wrong.
    virtual void setRole(ConnectionContext& ctx, const QString& role, const QString& password) = 0;
    // Runs inside a transaction right before it commits; a failure keeps the
    // transaction from committing.
    virtual void beforeCommit(ConnectionContext& /*ctx*/) { }
    // The server's own error for a statement that SQLite refused with a
    // constraint error (rc), or empty to keep SQLite's. The statement has
    // been reset and still holds its bound values.
    virtual QString diagnose(ConnectionContext& /*ctx*/, sqlite3_stmt* /*failed*/, int /*rc*/) { return QString(); }
};

// The server every new connection of the SQLite driver attaches; none means
// a plain file with the dialect's functions only.
void installServerExtension(std::shared_ptr<ServerExtension> server);

// Registers the dialect's functions (DECODE, TO_CHAR, ...) on a connection.
void registerOracleFunctions(ConnectionContext& ctx);

// The driver's error for an SQLite failure: the server's own messages pass
// unchanged, SQLite's are put in the server's words.
[[noreturn]] void throwSqliteError(sqlite3* db, int rc);

} // namespace nubra::data::sqlite
