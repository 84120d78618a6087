#pragma once
// The PostgreSQL connection and its statements. Internal to the driver.

#include "platform/data/Driver.h"
#include "dialect/Compile.h"
#include "PgCursor.h"
#include "PgEmitter.h"
#include "dialect/Typing.h"
#include "PgInternal.h"
#include "PgRowsInsert.h"

#include <QHash>
#include <deque>

namespace nubra::data::postgres {

class PgStatement;

// One prepared statement's run with its values, as a batch sends it.
struct PgCall {
    QByteArray name;
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
};

// A statement whose batches may go as multi-row INSERTs: its form, and the
// statement of a whole group of rows, prepared on first use.
struct PgRowsBatch {
    RowsInsert form;
    QByteArray statement; // the one-row statement every run must call
    QByteArray name;      // the group's prepared statement
    bool prepared = false;
    bool refused = false; // the server would not prepare it: run by run
};

class PgConnection final : public Connection {
public:
    // lookupSeconds: how long a commit whose answer was lost is looked up
    // on new connections before its outcome is called unknown; waitSeconds:
    // the session's lock_timeout (0: none).
    PgConnection(const QString& uri, const QString& password, const Session* owner, int lookupSeconds = kCommitLookupSeconds,
                 int waitSeconds = 0);
    ~PgConnection() override;

    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    bool beginRead() override;
    void endRead() override;
    void lockUntilTransactionEnds(const QByteArray& key) override;
    bool isOpen() const override { return conn_ != nullptr; }
    void close() override;

    PGconn* raw() const { return conn_; }

    static constexpr int kCommitLookupSeconds = 60;

    // Before a command: a result still streaming to another statement is
    // read into that statement, so the connection is free.
    void claim(const PgStatement* by);
    void streaming(PgStatement* s, bool inTransaction)
    {
        active_ = s;
        activeInTransaction_ = inTransaction;
    }
    void streamEnded(const PgStatement* s)
    {
        if (active_ == s) active_ = nullptr;
    }

    // Runs a command without parameters or rows; throws the server's error.
    void exec(const char* sql);
    // Runs a prepared statement to its end; throws the server's error (and
    // keeps its pending state).
    Result run(const QByteArray& name, const std::vector<QByteArray>& values, const std::vector<bool>& nulls);
    // Remembers the pending state of a failure and applies it when no
    // transaction stands.
    void failed(const PGresult* r);
    // A write inside a transaction runs in a savepoint of its own, so that
    // its failure leaves the transaction and its earlier writes standing.
    void statementBegins();
    void statementFailed();
    // A batch inside a transaction: the runs (each one or more calls, one
    // unit) are pipelined in chunks under one savepoint per chunk, and their
    // outcomes told in order. A chunk where a run fails is taken back whole
    // and run again one run at a time, each in its own savepoint, so every
    // failure is reported for its own run and takes back only itself.
    // With rows, a chunk whose runs are each one call of that INSERT goes as
    // multi-row INSERTs under the same savepoint instead.
    void executeBatch(int runs, const std::function<std::vector<PgCall>(int)>& collect, const BatchOutcome& outcome,
                      PgRowsBatch* rows = nullptr);
    // One run as a statement of its own: its savepoint, its calls in order.
    void runCalls(const std::vector<PgCall>& calls);
    QByteArray nextName() { return "nubra_s" + QByteArray::number(++statements_); }
    PgCursors& cursors() { return cursors_; }

protected:
    std::unique_ptr<Statement> prepare(const QString& sql) override;

private:
    void transactionEnded();
    // What became of a transaction whose COMMIT lost its connection, asked
    // of the server on connections of its own (the same URI: a multi-host one
    // reaches whichever server now accepts writes).
    enum class Outcome { Committed, NotCommitted, Unknown };
    Outcome lookUpCommit(const QByteArray& xid) const;
    // A chunk of a batch: sent under its savepoint and synced without
    // waiting, then its answers read; true when every run of it succeeded.
    bool sendChunk(const std::vector<std::vector<PgCall>>& chunk, PgRowsBatch* rows);
    // The chunk's runs as rows of multi-row INSERTs; false when they are not
    // all one call of that statement.
    bool sendRows(const std::vector<std::vector<PgCall>>& chunk, PgRowsBatch& rows, bool& sending);
    bool readChunk(bool sent);
    // Tells a read chunk's outcomes (replayed run by run unless whole).
    bool tellChunk(int first, const std::vector<std::vector<PgCall>>& chunk, bool whole, const BatchOutcome& outcome);
    void applyPending();
    // SET ROLE's password check; throws ORA-01919 or ORA-01979.
    void checkRolePassword(const QString& role, const QString& password);
    QString routine(const QString& dotted);
    dialect::ColumnTypes tableColumns(const QString& table);
    bool exists(const char* sql, const QString& arg);
    void requireOpen() const;

    PgHandle conn_;
    QString uri_, password_; // to look a lost commit up
    int lookupSeconds_;
    PgStatement* active_ = nullptr;
    bool activeInTransaction_ = false;
    PgCatalog catalog_;
    bool readTransaction_ = false;
    bool savepointHeld_ = false;
    QString pending_;
    bool hasPending_ = false;
    quint64 statements_ = 0;
    int chunkCommands_ = 0;            // commands of the chunk in flight
    bool chunkInFlight_ = false;       // sent, its answers not yet read
    PgRowsBatch* chunkRows_ = nullptr; // whose group statement the chunk prepares
    int chunkPrepare_ = -1;            // that command's place in the chunk
    QHash<QString, QString> routines_;
    QHash<QString, dialect::ColumnTypes> columns_;
    PgCursors cursors_;
};

// A SELECT or DML statement, prepared once per connection and text.
class PgStatement final : public Statement {
public:
    PgStatement(PgConnection& c, dialect::Translation t);
    ~PgStatement() override;

    const QStringList& paramNames() const override { return t_.paramNames; }
    void bind(int index, const Value& value) override;
    void execute() override;
    // Through a server-side cursor (PgCursor.cpp).
    void executeWithCursor() override;
    void executeBatch(int runs, const BatchBinder& bindRun, const BatchOutcome& outcome) override;
    void queryBatch(int runs, const BatchBinder& bindRun, const BatchRows& outcome) override;
    bool fetch(std::vector<Value>& row) override;
    int columnCount() const override { return int(names_.size()); }
    QString columnName(int i) const override { return names_.at(i); }
    int rowsAffected() const override { return affected_; }
    void reset() override;

    // Reads the rest of a streaming result into memory.
    void bufferRest();
    // Runs inside a block: to its end, rows ignored.
    void runInBlock();
    // The bound values as a call of a batch.
    PgCall call() const { return {name_, values_, nulls_}; }
    // Set when the statement is a one-row INSERT ... VALUES (PgRowsInsert.h).
    PgRowsBatch* rowsBatch();

private:
    bool readRow(Result r);
    void endStream();
    // The cursor's next rows into rows_; closes it once it is read to its end.
    void readCursor();
    Value column(const PGresult* r, int i, int row = 0) const;
    // Sends runs [first, first + n) of values together; returns how many
    // answered before one failed (all of them when none did), with their rows.
    int pipelineQueries(const std::vector<PgCall>& runs, std::vector<std::vector<std::vector<Value>>>& answers, Result& failure);

    PgConnection& c_;
    dialect::Translation t_;
    QByteArray name_;
    QStringList names_;
    std::vector<Oid> types_;
    std::vector<QByteArray> values_;
    std::vector<bool> nulls_;
    std::deque<std::vector<Value>> rows_;
    bool streaming_ = false;
    std::unique_ptr<PgCursor> cursor_;
    int affected_ = 0;
    std::optional<std::unique_ptr<PgRowsBatch>> rowsBatch_; // looked at once
};

} // namespace nubra::data::postgres
