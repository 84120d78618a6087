#pragma once
// Per-connection state of the ledger server: the package variables a
// database session keeps (current company, the accounting
// inconsistencies of the last CTB_ONLINE error, sequence values at hand).

#include "sqlite/SqliteBusyWait.h"
#include "sqlite/SqliteHandle.h"
#include "sqlite/SqliteServer.h"
#include "sqlite/SqliteStatement.h"
#include "sqlite/SqliteTransaction.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <map>
#include <optional>
#include <vector>

namespace nubra::server {

struct PendingInconsistency {
    QVariant codigoEmpresa;
    QString data; // ISO date-time text as stored
    QString chave;
    QString especie;
    QString documento;
    QString descricaoErro;
};

// A sequence's row: the last value handed out, the step, the block size.
struct Stored {
    qint64 last = 0;
    qint64 increment = 1;
    qint64 cache = 1;
};

// Values of a sequence this connection reserved and has not handed out yet.
struct SequenceBlock {
    qint64 next = 1;
    qint64 last = 0;
    qint64 increment = 1;
    bool pending = false; // reserved by a transaction that has not committed yet
};

using data::sqlite::SqliteHandle;
using data::sqlite::SqliteStatement;
using data::sqlite::SqliteTransaction;

// The statements a session prepares once, on first use, and keeps.
struct SessionStatements {
    SqliteStatement sequenceRead, sequenceWrite, clockOffset, insertInconsistency, errorText, constraintCause;
    SqliteStatement companyName;  // for the accounting check's description
    SqliteStatement sequenceSide; // reservations through sideDb
    // Replays of refused inserts into the shadow tables, by statement text
    // (an empty statement: nothing to replay).
    std::map<QByteArray, SqliteStatement> shadows;
    std::optional<SqliteTransaction::Statements> diagnosis;
};

struct ServerSession {
    ServerSession() = default;
    // Takes the session's hooks off the connection, which may outlive it.
    ~ServerSession();
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;

    data::sqlite::ConnectionContext* ctx = nullptr;
    QVariant empresa; // PKG_NUBRA's current company; null until set
    std::vector<PendingInconsistency> pending;
    std::map<QByteArray, SequenceBlock> sequences;
    // Sequences drawn in the open transaction, one by one in memory; their
    // last values are written right before the transaction commits.
    std::map<QByteArray, Stored> drawnInTransaction;
    // A second connection to the ledger that reserves sequence blocks while
    // this one holds a read transaction (its snapshot cannot take a write).
    // Declared before the statements, so it closes after them; its wait
    // for another writer before it (the handle uses it to its end).
    data::sqlite::BusyWait sideWait;
    SqliteHandle sideDb;
    SessionStatements statements;
    // The last value drawn per sequence; a diagnosis replays a refused
    // insert with it instead of drawing again.
    std::map<QByteArray, qint64> lastDrawn;
    bool diagnosing = false;
};

// NEXTVAL of a sequence, and the hooks that keep reserved blocks honest.
void fnNextval(sqlite3_context* c, int argc, sqlite3_value** argv);
void installSequenceHooks(ServerSession& session);
// Writes the values drawn in the open transaction; throws DatabaseError.
void flushSequences(ServerSession& session);

// Registers the server's SQL functions (packages, sequences, checks) on the
// session's connection.
// Throws DatabaseError when SQLite refuses one.
void registerServerFunctions(ServerSession& session);
// Lets go of the session's statements and its second connection before the
// connection closes.
void releaseServerStatements(ServerSession& session);

// Creates the shadow tables of the native tables on the session's
// connection (temporary schema); throws DatabaseError.
void installDiagnosis(ServerSession& session);
// The named-constraint error of a refused insert into a native table: the
// insert is replayed, with its bound values, into the table's shadow whose
// triggers name the first constraint it violates. Empty when the statement
// is no such insert or no named constraint explains the refusal (then the
// native message stands). The failed statement must have been reset.
QString diagnoseRefusal(ServerSession& session, sqlite3_stmt* failed);

// SQL function behind an upper-case dotted routine name, or empty.
QString routineFunction(const QString& dottedName);

} // namespace nubra::server
