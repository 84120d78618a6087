#pragma once
// Per-connection state of the ledger server: the package variables a
// database session keeps (current company, enabled role, the accounting
// inconsistencies of the last CTB_ONLINE error).

#include "platform/data/sqlite/SqliteServer.h"

#include <QString>
#include <QVariant>
#include <vector>

struct sqlite3_stmt;

namespace nubra::server {

struct PendingInconsistency {
    QVariant codigoEmpresa;
    QString data;        // ISO date-time text as stored
    QString chave;
    QString especie;
    QString documento;
    QString descricaoErro;
};

struct ServerSession {
    data::sqlite::ConnectionContext* ctx = nullptr;
    QVariant empresa;  // PKG_NUBRA's current company; null until set
    bool roleEnabled = false;
    std::vector<PendingInconsistency> pending;
    sqlite3_stmt* nextval = nullptr;
    sqlite3_stmt* clockOffset = nullptr;
    sqlite3_stmt* insertInconsistency = nullptr;
    sqlite3_stmt* errorText = nullptr;
    sqlite3_stmt* constraintCause = nullptr;
};

// Registers the server's SQL functions (packages, sequences, checks) on the
// session's connection.
void registerServerFunctions(ServerSession& session);
void finalizeServerStatements(ServerSession& session);

// SQL function behind an upper-case dotted routine name, or empty.
QString routineFunction(const QString& dottedName);

} // namespace nubra::server
