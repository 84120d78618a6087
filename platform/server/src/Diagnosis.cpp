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

using data::sqlite::preparedOnce;

bool run(sqlite3_stmt* st)
{
    const int rc = st ? sqlite3_step(st) : SQLITE_ERROR;
    if (st) sqlite3_reset(st);
    return rc == SQLITE_DONE;
}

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
    sqlite3* db = s.ctx->db;
    for (const QString& statement : diagnosisStatements()) {
        char* err = nullptr;
        const int rc = sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, &err);
        sqlite3_free(err);
        if (rc != SQLITE_OK) data::sqlite::throwSqliteError(db, rc);
    }
}

QString diagnoseRefusal(ServerSession& s, sqlite3_stmt* failed)
{
    sqlite3* db = s.ctx->db;
    const QByteArray sql(sqlite3_sql(failed));
    auto it = s.shadowStatements.find(sql);
    if (it == s.shadowStatements.end()) {
        const QByteArray shadow = shadowText(sql);
        sqlite3_stmt* st = nullptr;
        if (!shadow.isEmpty() && sqlite3_prepare_v3(db, shadow.constData(), int(shadow.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            st = nullptr;
        }
        it = s.shadowStatements.emplace(sql, st).first;  // nullptr: nothing to replay
    }
    sqlite3_stmt* replay = it->second;
    if (!replay || sqlite3_transfer_bindings(failed, replay) != SQLITE_OK) return {};
    sqlite3_stmt* savepoint = preparedOnce(db, s.diagnosisSavepoint, "SAVEPOINT nubra_diagnose");
    sqlite3_stmt* undo = preparedOnce(db, s.diagnosisUndo, "ROLLBACK TO nubra_diagnose");
    sqlite3_stmt* release = preparedOnce(db, s.diagnosisRelease, "RELEASE nubra_diagnose");
    QString message;
    if (run(savepoint)) {
        s.diagnosing = true;
        if (sqlite3_step(replay) != SQLITE_DONE) message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_reset(replay);
        s.diagnosing = false;
        run(undo);
        run(release);
    }
    sqlite3_clear_bindings(replay);
    return message.startsWith(QLatin1String("ORA-")) ? message : QString();
}

} // namespace nubra::server
