// Naming the constraint behind a refused insert. The journal tables check
// their rows with native constraints, which cost a fraction of triggers but
// do not say which named constraint failed (a foreign key failure names
// none). Only when an insert is refused does the server find out: it replays
// the insert, with the same bound values and the same sequence values, into a
// temporary shadow table that carries the named-constraint triggers, inside a
// savepoint that is always rolled back.

#include "platform/server/LedgerSchema.h"
#include "ServerSession.h"

#include "platform/data/Errors.h"
#include "sqlite/SqliteValues.h"

#include <sqlite3.h>

namespace nubra::server {

namespace {

qsizetype skipSpace(const QByteArray& s, qsizetype i)
{
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) ++i;
    return i;
}

// Reads a keyword at i (any case); i moves past it and the space after.
bool keyword(const QByteArray& s, qsizetype& i, const char* word)
{
    const qsizetype n = qsizetype(qstrlen(word));
    if (s.mid(i, n).compare(word, Qt::CaseInsensitive) != 0) return false;
    if (i + n < s.size() && s[i + n] != ' ' && s[i + n] != '\n' && s[i + n] != '\r' && s[i + n] != '\t') return false;
    i = skipSpace(s, i + n);
    return true;
}

// The statement's text with its target replaced by the shadow; empty unless
// it is an insert into a native table.
QByteArray shadowText(const QByteArray& sql)
{
    qsizetype i = skipSpace(sql, 0);
    if (!keyword(sql, i, "INSERT") || !keyword(sql, i, "INTO") || i >= sql.size() || sql[i] != '"') return {};
    const qsizetype close = sql.indexOf('"', i + 1);
    if (close < 0) return {};
    const QString table = QString::fromUtf8(sql.mid(i + 1, close - i - 1));
    if (!nativeTables().contains(table)) return {};
    return sql.left(i) + '"' + diagnosisTable(table).toUtf8() + sql.mid(close);
}

} // namespace

void installDiagnosis(ServerSession& s)
{
    for (const QString& statement : diagnosisStatements()) SqliteHandle::exec(s.ctx->db, statement.toUtf8());
}

QString diagnoseRefusal(ServerSession& s, sqlite3_stmt* failed)
{
    sqlite3* db = s.ctx->db;
    const QByteArray sql(sqlite3_sql(failed));
    auto it = s.statements.shadows.find(sql);
    if (it == s.statements.shadows.end()) {
        const QByteArray shadow = shadowText(sql);
        SqliteStatement st; // empty: nothing to replay
        if (!shadow.isEmpty()) {
            try {
                st = SqliteStatement(db, shadow);
            } catch (const data::DatabaseError&) { }
        }
        it = s.statements.shadows.emplace(sql, std::move(st)).first;
    }
    SqliteStatement& replay = it->second;
    if (!replay || sqlite3_transfer_bindings(failed, replay.get()) != SQLITE_OK) return {};
    QString message;
    try {
        if (!s.statements.diagnosis) s.statements.diagnosis = SqliteTransaction::Statements::savepoint(db, "nubra_diagnose");
        // Never committed: the replay's savepoint always rolls back.
        const SqliteTransaction replaying(*s.statements.diagnosis);
        s.diagnosing = true;
        if (replay.stepCode() != SQLITE_DONE) message = QString::fromUtf8(sqlite3_errmsg(db));
        replay.reset();
        s.diagnosing = false;
    } catch (const data::DatabaseError&) {
        // no savepoint, no diagnosis: SQLite's own message stands
    }
    s.diagnosing = false;
    replay.clearBindings();
    return message.startsWith(QLatin1String("ORA-")) ? message : QString();
}

} // namespace nubra::server
