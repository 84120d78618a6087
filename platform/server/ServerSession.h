#pragma once
// Per-connection state of the ledger server: the package variables a
// database session keeps (current company, the accounting
// inconsistencies of the last CTB_ONLINE error, sequence values at hand).

#include "platform/data/sqlite/SqliteServer.h"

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

// SQL function behind an upper-case dotted routine name, or empty.
QString routineFunction(const QString& dottedName);

} // namespace nubra::server
