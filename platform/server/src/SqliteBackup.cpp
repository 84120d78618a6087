#include "SqliteBackup.h"

#include "platform/server/LedgerServer.h"

#include <sqlite3.h>

namespace nubra::server {

SqliteBackup::SqliteBackup(sqlite3* destination, sqlite3* source)
    : destination_(destination), backup_(sqlite3_backup_init(destination, "main", source, "main"))
{
    // A failed start leaves its reason on the destination connection.
    if (!backup_) throw LedgerError(copyFailureReason(sqlite3_extended_errcode(destination_)));
}

SqliteBackup::~SqliteBackup() { sqlite3_backup_finish(backup_); }

SqliteBackup::Step SqliteBackup::step(int pages)
{
    const int rc = sqlite3_backup_step(backup_, pages);
    switch (rc & 0xff) {
    case SQLITE_OK: return Step::More;
    case SQLITE_DONE: return Step::Done;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Step::Busy;
    default: throw LedgerError(copyFailureReason(rc));
    }
}

int SqliteBackup::remaining() const { return sqlite3_backup_remaining(backup_); }

int SqliteBackup::pageCount() const { return sqlite3_backup_pagecount(backup_); }

QString copyFailureReason(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_FULL: return QStringLiteral("o disco está cheio");
    case SQLITE_IOERR: return QStringLiteral("erro de leitura ou gravação no disco");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return QStringLiteral("sem permissão de gravação");
    case SQLITE_CANTOPEN: return QStringLiteral("o arquivo não pôde ser aberto");
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return QStringLiteral("o banco está danificado");
    case SQLITE_NOMEM: return QStringLiteral("memória insuficiente");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("o banco está ocupado");
    default: return QStringLiteral("erro inesperado do banco (código %1)").arg(rc);
    }
}

} // namespace nubra::server
