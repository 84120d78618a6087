#pragma once
// Per-connection state of the ledger server: the package variables a
// database session keeps (current company, the accounting
// inconsistencies of the last CTB_ONLINE error, sequence values at hand).

#include "sqlite/SqliteServer.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <map>
#include <vector>

struct sqlite3_stmt;
struct sqlite3_context;
struct sqlite3_value;

namespace nubra::server {

struct PendingInconsistency {
    QVariant codigoEmpresa;
    QString data;        // ISO date-time text as stored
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
    bool pending = false;  // reserved by a transaction that has not committed yet
};

struct ServerSession {
    data::sqlite::ConnectionContext* ctx = nullptr;
    QVariant empresa;  // PKG_NUBRA's current company; null until set
    std::vector<PendingInconsistency> pending;
    std::map<QByteArray, SequenceBlock> sequences;
    // Sequences drawn in the open transaction, one by one in memory; their
    // last values are written right before the transaction commits.
    std::map<QByteArray, Stored> drawnInTransaction;
    sqlite3_stmt* sequenceRead = nullptr;
    sqlite3_stmt* sequenceWrite = nullptr;
    sqlite3_stmt* clockOffset = nullptr;
    sqlite3_stmt* insertInconsistency = nullptr;
    sqlite3_stmt* errorText = nullptr;
    sqlite3_stmt* constraintCause = nullptr;
    sqlite3_stmt* companyName = nullptr;  // for the accounting check's description
    sqlite3_stmt* sequenceSide = nullptr;  // reservations through sideDb
    // A second connection to the ledger that reserves sequence blocks while
    // this one holds a read transaction (its snapshot cannot take a write).
    sqlite3* sideDb = nullptr;
    // The last value drawn per sequence; a diagnosis replays a refused
    // insert with it instead of drawing again.
    std::map<QByteArray, qint64> lastDrawn;
    bool diagnosing = false;
    // Replays of refused inserts into the shadow tables, by statement text.
    std::map<QByteArray, sqlite3_stmt*> shadowStatements;
    sqlite3_stmt* diagnosisSavepoint = nullptr;
    sqlite3_stmt* diagnosisUndo = nullptr;
    sqlite3_stmt* diagnosisRelease = nullptr;
};

// NEXTVAL of a sequence, and the hooks that keep reserved blocks honest.
void fnNextval(sqlite3_context* c, int argc, sqlite3_value** argv);
void installSequenceHooks(ServerSession& session);
// Writes the values drawn in the open transaction; throws DatabaseError.
void flushSequences(ServerSession& session);

// Registers the server's SQL functions (packages, sequences, checks) on the
// session's connection.
void registerServerFunctions(ServerSession& session);
void finalizeServerStatements(ServerSession& session);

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
