// Sequences. Outside a transaction a connection reserves a block of values at
// once (the sequence's CACHE), so drawing an id does not cost a commit each
// time; a rollback of the reservation discards the block. Inside a
// transaction without a confirmed block, values are counted in memory and
// stored right before the commit; a rollback gives them back.

#include "ServerSession.h"

#include "platform/data/Errors.h"
#include "sqlite/SqliteValues.h"

#include <sqlite3.h>

namespace nubra::server {

namespace {

ServerSession& sessionOf(sqlite3_context* c) { return *static_cast<ServerSession*>(sqlite3_user_data(c)); }

using data::sqlite::preparedOnce;

// Writes a sequence's last value.
bool store(sqlite3* db, sqlite3_stmt* write, const QByteArray& name, qint64 value, QString& errorMessage)
{
    sqlite3_bind_text(write, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(write, 2, value);
    const int rc = sqlite3_step(write);
    sqlite3_reset(write);
    if (rc == SQLITE_DONE) return true;
    errorMessage = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
}

// Moves the stored value of a sequence on by steps (0: its CACHE); false when
// there is no such sequence (or on an error, then in errorMessage).
bool advance(ServerSession& s, sqlite3* db, const QByteArray& name, qint64 steps, Stored& before, QString& errorMessage)
{
    sqlite3_stmt* read = preparedOnce(db, s.sequenceRead, R"(SELECT ULTIMO_VALOR, INCREMENTO, CACHE FROM "NUBRA.SEQUENCIA" WHERE NOME = ?1)");
    sqlite3_stmt* write = preparedOnce(db, s.sequenceWrite, R"(UPDATE "NUBRA.SEQUENCIA" SET ULTIMO_VALOR = ?2 WHERE NOME = ?1)");
    if (!read || !write) {
        errorMessage = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    const bool inTransaction = !sqlite3_get_autocommit(db);
    auto known = s.drawnInTransaction.find(name);
    if (inTransaction && known != s.drawnInTransaction.end()) {
        before = known->second;
    } else {
        sqlite3_bind_text(read, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(read);
        if (rc != SQLITE_ROW) {
            if (rc != SQLITE_DONE) errorMessage = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_reset(read);
            return false;
        }
        before = {sqlite3_column_int64(read, 0), qMax<qint64>(1, sqlite3_column_int64(read, 1)), qMax<qint64>(1, sqlite3_column_int64(read, 2))};
        sqlite3_reset(read);
    }
    const qint64 value = before.last + before.increment * (steps == 0 ? before.cache : steps);
    if (inTransaction) {
        // Kept in memory and written once before the commit: a statement
        // that fails cannot take a value back that later draws would repeat,
        // and a rollback gives them all back.
        s.drawnInTransaction[name] = {value, before.increment, before.cache};
        return true;
    }
    return store(db, write, name, value, errorMessage);
}

int onCommit(void* arg)
{
    auto* s = static_cast<ServerSession*>(arg);
    for (auto& [name, block] : s->sequences) block.pending = false;
    s->drawnInTransaction.clear();
    return 0;
}

void onRollback(void* arg)
{
    static_cast<ServerSession*>(arg)->drawnInTransaction.clear();
    auto& blocks = static_cast<ServerSession*>(arg)->sequences;
    for (auto it = blocks.begin(); it != blocks.end();) it = it->second.pending ? blocks.erase(it) : std::next(it);
}

// Reserves a block of CACHE values through the session's second connection
// (one autocommit write, under the ledger's write lock); false when there is
// no such sequence (or on an error, then in errorMessage).
bool reserveOnSide(ServerSession& s, const QByteArray& name, SequenceBlock& block, QString& errorMessage)
{
    if (!s.sideDb) {
        if (sqlite3_open_v2(s.ctx->path.toUtf8().constData(), &s.sideDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            errorMessage = QString::fromUtf8(sqlite3_errmsg(s.sideDb));
            sqlite3_close_v2(s.sideDb);
            s.sideDb = nullptr;
            return false;
        }
        sqlite3_busy_timeout(s.sideDb, 5000);
    }
    sqlite3_stmt* st = preparedOnce(s.sideDb, s.sequenceSide,
                                    R"(UPDATE "NUBRA.SEQUENCIA" SET ULTIMO_VALOR = ULTIMO_VALOR + MAX(INCREMENTO, 1) * MAX(CACHE, 1)
                                       WHERE NOME = ?1 RETURNING ULTIMO_VALOR, MAX(INCREMENTO, 1), MAX(CACHE, 1))");
    if (!st) {
        errorMessage = QString::fromUtf8(sqlite3_errmsg(s.sideDb));
        return false;
    }
    sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    const bool found = rc == SQLITE_ROW;
    if (found) {
        const qint64 last = sqlite3_column_int64(st, 0), increment = sqlite3_column_int64(st, 1), cache = sqlite3_column_int64(st, 2);
        block = SequenceBlock{last - increment * (cache - 1), last, increment, false};
        rc = sqlite3_step(st);
    }
    if (rc != SQLITE_DONE) errorMessage = QString::fromUtf8(sqlite3_errmsg(s.sideDb));
    sqlite3_reset(st);
    return found && rc == SQLITE_DONE;
}

} // namespace

void fnNextval(sqlite3_context* c, int, sqlite3_value** argv)
{
    ServerSession& s = sessionOf(c);
    sqlite3* db = sqlite3_context_db_handle(c);
    const QByteArray name = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))).toUpper();
    QString error;
    Stored before{};
    auto fail = [&] { data::sqlite::resultError(c, error.isEmpty() ? QStringLiteral("ORA-02289: sequence does not exist") : error); };
    auto give = [&](qint64 value) {
        s.lastDrawn[name] = value;
        sqlite3_result_int64(c, value);
    };
    if (s.diagnosing) {
        // A replay of a refused insert sees the value the insert drew.
        const auto drawn = s.lastDrawn.find(name);
        if (drawn == s.lastDrawn.end()) sqlite3_result_null(c);
        else sqlite3_result_int64(c, drawn->second);
        return;
    }
    auto it = s.sequences.find(name);
    const bool haveValues = it != s.sequences.end() && it->second.next <= it->second.last;
    // A confirmed block serves anywhere; a pending one only in the autocommit
    // transaction that reserved it (a rollback takes both away together).
    const bool inTransaction = !sqlite3_get_autocommit(db);
    if (haveValues && !(inTransaction && it->second.pending)) {
        const qint64 value = it->second.next;
        it->second.next += it->second.increment;
        return give(value);
    }
    if (inTransaction && s.ctx->readTransaction && sqlite3_txn_state(db, "main") != SQLITE_TXN_WRITE) {
        // A read transaction's snapshot cannot take a write: the block is
        // reserved and committed on the second connection, so its values are
        // used up whatever this connection does next.
        SequenceBlock block;
        if (!reserveOnSide(s, name, block, error)) return fail();
        const qint64 value = block.next;
        block.next += block.increment;
        s.sequences[name] = block;
        return give(value);
    }
    if (inTransaction) {
        // One value at a time: a statement that fails inside a transaction
        // undoes its own draw, which a block kept here would not notice.
        if (!advance(s, db, name, 1, before, error)) return fail();
        return give(before.last + before.increment);
    }
    // Pending before the write: when the reservation commits right away (its
    // statement is the only writer), the commit hook confirms it.
    s.sequences[name] = SequenceBlock{1, 0, 1, true};
    if (!advance(s, db, name, 0, before, error)) {
        s.sequences.erase(name);
        return fail();
    }
    SequenceBlock& block = s.sequences[name];
    block.next = before.last + 2 * before.increment;
    block.last = before.last + before.increment * before.cache;
    block.increment = before.increment;
    give(before.last + before.increment);
}

void flushSequences(ServerSession& s)
{
    sqlite3* db = s.ctx->db;
    sqlite3_stmt* write = preparedOnce(db, s.sequenceWrite, R"(UPDATE "NUBRA.SEQUENCIA" SET ULTIMO_VALOR = ?2 WHERE NOME = ?1)");
    for (const auto& [name, stored] : s.drawnInTransaction) {
        QString error;
        if (!write || !store(db, write, name, stored.last, error)) throw data::DatabaseError(error.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : error);
    }
}

void installSequenceHooks(ServerSession& s)
{
    sqlite3_commit_hook(s.ctx->db, onCommit, &s);
    sqlite3_rollback_hook(s.ctx->db, onRollback, &s);
}

} // namespace nubra::server
