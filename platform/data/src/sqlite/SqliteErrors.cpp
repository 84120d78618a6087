// SQLite's failures in the server's words.

#include "sqlite/SqliteErrors.h"

#include "sqlite/SqliteServer.h"

#include <QStringList>
#include <sqlite3.h>

namespace nubra::data::sqlite {

namespace {

int oraCodeOf(const QString& msg)
{
    if (!msg.startsWith(QLatin1String("ORA-"))) return 0;
    return msg.mid(4, 5).toInt();
}

QString afterColon(const QString& msg)
{
    const qsizetype p = msg.indexOf(QLatin1String(": "));
    return p < 0 ? QString() : msg.mid(p + 2);
}

// "S.T.C" (the table name holds the schema) as ("S"."T"."C").
QString quotedPath(const QString& path)
{
    QStringList parts = path.split(u'.');
    for (QString& p : parts) p = u'"' + p + u'"';
    return u'(' + parts.join(u'.') + u')';
}

QString serverMessage(int rc, const QString& msg)
{
    if (msg.startsWith(QLatin1String("ORA-"))) return msg;
    const int primary = rc & 0xff;
    if (msg.startsWith(QLatin1String("no such table")) || msg.startsWith(QLatin1String("no such view")))
        return QStringLiteral("ORA-00942: table or view does not exist");
    if (msg.startsWith(QLatin1String("no such column")))
        return QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(afterColon(msg).toUpper());
    if (msg.startsWith(QLatin1String("no such function")))
        return QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(afterColon(msg).toUpper());
    if (msg.startsWith(QLatin1String("wrong number of arguments"))) return QStringLiteral("ORA-00909: invalid number of arguments");
    if (msg.startsWith(QLatin1String("NOT NULL constraint failed")))
        return QStringLiteral("ORA-01400: cannot insert NULL into %1").arg(quotedPath(afterColon(msg)));
    if (msg.startsWith(QLatin1String("UNIQUE constraint failed"))) return QStringLiteral("ORA-00001: unique constraint violated");
    if (msg.contains(QLatin1String("syntax error")) || msg.startsWith(QLatin1String("incomplete input")))
        return QStringLiteral("ORA-00900: invalid SQL statement (%1)").arg(msg);
    if (msg.startsWith(QLatin1String("ambiguous column name"))) return QStringLiteral("ORA-00918: column ambiguously defined");
    // Busy: another connection (another program, as a rule) holds the
    // ledger's write lock past the busy timeout; the whole ledger waits, not
    // one row, so it is not the server's row-lock code.
    if (primary == SQLITE_BUSY)
        return QStringLiteral("ORA-04021: timeout occurred while waiting to lock object (ledger in use by another process)");
    if (primary == SQLITE_LOCKED) return QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    // The file or its disk failed: each gets a code of its own, SQLite's
    // text kept in parentheses for the technical message.
    if (primary == SQLITE_NOTADB) return QStringLiteral("ORA-01122: database file failed verification check (%1)").arg(msg);
    if (primary == SQLITE_READONLY) return QStringLiteral("ORA-16000: database open for read-only access (%1)").arg(msg);
    if (primary == SQLITE_CANTOPEN)
        return QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified (%1)").arg(msg);
    if (primary == SQLITE_CORRUPT) return QStringLiteral("ORA-01578: data block corrupted (%1)").arg(msg);
    if (primary == SQLITE_FULL) return QStringLiteral("ORA-01653: unable to extend table (%1)").arg(msg);
    if (primary == SQLITE_IOERR) return QStringLiteral("ORA-01115: IO error reading or writing block from file (%1)").arg(msg);
    return msg;
}

} // namespace

int oraCode(const QString& message) { return oraCodeOf(message); }

DatabaseError sqliteError(int rc, const QString& sqliteMessage)
{
    const QString msg = serverMessage(rc, sqliteMessage);
    return DatabaseError(msg, oraCodeOf(msg));
}

void throwSqliteError(sqlite3* db, int rc) { throw sqliteError(rc, QString::fromUtf8(sqlite3_errmsg(db))); }

} // namespace nubra::data::sqlite
