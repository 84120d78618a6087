// Sequences. Outside a transaction a connection reserves a block of values at
// once (the sequence's CACHE), so drawing an id does not cost a commit each
// time; a rollback of the reservation discards the block. Inside a
// transaction without a confirmed block, values are counted in memory and
// stored right before the commit; a rollback gives them back.

#include "ServerSession.h"

#include "platform/data/Errors.h"
#include "sqlite/SqliteValues.h"

#include <exception>
#include <sqlite3.h>

namespace nubra::server {

namespace {

ServerSession& sessionOf(sqlite3_context* c) { return *static_cast<ServerSession*>(sqlite3_user_data(c)); }

// Writes a sequence's last value; throws DatabaseError.
void store(SqliteStatement& write, const QByteArray& name, qint64 value)
{
    const SqliteStatement::ResetOnExit done(write);
    write.bindText(1, QByteArrayView(name));
    write.bind(2, value);
    write.run();
}

SqliteStatement& sequenceWrite(ServerSession& s, sqlite3* db)
{
    return SqliteStatement::once(s.statements.sequenceWrite, db, R"(UPDATE "NUBRA.SEQUENCIA" SET ULTIMO_VALOR = ?2 WHERE NOME = ?1)");
}

// Moves the stored value of a sequence on by steps (0: its CACHE); false when
// there is no such sequence. Throws DatabaseError.
bool advance(ServerSession& s, sqlite3* db, const QByteArray& name, qint64 steps, Stored& before)
{
    SqliteStatement& read = SqliteStatement::once(s.statements.sequenceRead, db,
                                                  R"(SELECT ULTIMO_VALOR, INCREMENTO, CACHE FROM "NUBRA.SEQUENCIA" WHERE NOME = ?1)");
    SqliteStatement& write = sequenceWrite(s, db);
    const bool inTransaction = !sqlite3_get_autocommit(db);
    auto known = s.drawnInTransaction.find(name);
    if (inTransaction && known != s.drawnInTransaction.end()) {
        before = known->second;
    } else {
        const SqliteStatement::ResetOnExit done(read);
        read.bindText(1, QByteArrayView(name));
        if (!read.step()) return false;
        before = {read.columnInt64(0), qMax<qint64>(1, read.columnInt64(1)), qMax<qint64>(1, read.columnInt64(2))};
    }
    const qint64 value = before.last + before.increment * (steps == 0 ? before.cache : steps);
    if (inTransaction) {
        // Kept in memory and written once before the commit: a statement
        // that fails cannot take a value back that later draws would repeat,
        // and a rollback gives them all back.
        s.drawnInTransaction[name] = {value, before.increment, before.cache};
        return true;
    }
    store(write, name, value);
    return true;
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
// no such sequence. Throws DatabaseError.
bool reserveOnSide(ServerSession& s, const QByteArray& name, SequenceBlock& block)
{
    if (!s.sideDb) {
        s.sideDb = SqliteHandle(s.ctx->path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
        // It waits for another writer as long as the connection it serves.
        s.sideWait = data::sqlite::BusyWait(s.ctx->waitSeconds);
        s.sideWait.install(s.sideDb.get());
    }
    SqliteStatement& st =
        SqliteStatement::once(s.statements.sequenceSide, s.sideDb.get(),
                              R"(UPDATE "NUBRA.SEQUENCIA" SET ULTIMO_VALOR = ULTIMO_VALOR + MAX(INCREMENTO, 1) * MAX(CACHE, 1)
                                                   WHERE NOME = ?1 RETURNING ULTIMO_VALOR, MAX(INCREMENTO, 1), MAX(CACHE, 1))");
    const SqliteStatement::ResetOnExit done(st);
    st.bindText(1, QByteArrayView(name));
    if (!st.step()) return false;
    const qint64 last = st.columnInt64(0), increment = st.columnInt64(1), cache = st.columnInt64(2);
    block = SequenceBlock{last - increment * (cache - 1), last, increment, false};
    // To its end: the write commits when the statement is done.
    while (st.step()) { }
    return true;
}

} // namespace

void nextval(sqlite3_context* c, sqlite3_value** argv);

void fnNextval(sqlite3_context* c, int, sqlite3_value** argv)
{
    // No exception may travel through SQLite: a failure is the statement's error.
    try {
        nextval(c, argv);
    } catch (const nubra::Error& e) {
        data::sqlite::resultError(c, e.message());
    } catch (const std::exception& e) {
        data::sqlite::resultError(c, QString::fromUtf8(e.what()));
    }
}

void nextval(sqlite3_context* c, sqlite3_value** argv)
{
    ServerSession& s = sessionOf(c);
    sqlite3* db = sqlite3_context_db_handle(c);
    const QByteArray name = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))).toUpper();
    Stored before{};
    auto fail = [&] { data::sqlite::resultError(c, QStringLiteral("ORA-02289: sequence does not exist")); };
    auto give = [&](qint64 value) {
        s.lastDrawn[name] = value;
        sqlite3_result_int64(c, value);
    };
    if (s.diagnosing) {
        // A replay of a refused insert sees the value the insert drew.
        const auto drawn = s.lastDrawn.find(name);
        if (drawn == s.lastDrawn.end())
            sqlite3_result_null(c);
        else
            sqlite3_result_int64(c, drawn->second);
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
        if (!reserveOnSide(s, name, block)) return fail();
        const qint64 value = block.next;
        block.next += block.increment;
        s.sequences[name] = block;
        return give(value);
    }
    if (inTransaction) {
        // One value at a time: a statement that fails inside a transaction
        // undoes its own draw, which a block kept here would not notice.
        if (!advance(s, db, name, 1, before)) return fail();
        return give(before.last + before.increment);
    }
    // Pending before the write: when the reservation commits right away (its
    // statement is the only writer), the commit hook confirms it.
    s.sequences[name] = SequenceBlock{1, 0, 1, true};
    bool found = false;
    try {
        found = advance(s, db, name, 0, before);
    } catch (...) {
        s.sequences.erase(name);
        throw;
    }
    if (!found) {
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
    SqliteStatement& write = sequenceWrite(s, s.ctx->db);
    for (const auto& [name, stored] : s.drawnInTransaction) store(write, name, stored.last);
}

void installSequenceHooks(ServerSession& s)
{
    sqlite3_commit_hook(s.ctx->db, onCommit, &s);
    sqlite3_rollback_hook(s.ctx->db, onRollback, &s);
}

} // namespace nubra::server
