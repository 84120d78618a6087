#pragma once
// The backend interface behind Database and Query. A driver opens
// connections; a connection prepares statements (cached by SQL text) and runs
// transactions. Backends never appear in the public API above this file.

#include "platform/data/Value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <unordered_map>
#include <memory>
#include <vector>

namespace nubra::data {

class Session;
class DataAccessError;

// Binds the values of one run of a batch (by index, as bind does).
using BatchBinder = std::function<void(int run)>;
// Told each run's outcome in order (error null on success); false stops the
// batch: no later run is told or sent, but runs already sent with this one
// (a backend that sends several before it waits) are not taken back.
using BatchOutcome = std::function<bool(int run, const DataAccessError* error)>;

// Told each run's rows (or its error) in order; false stops the batch.
using BatchRows = std::function<bool(int run, const std::vector<std::vector<Value>>& rows, const DataAccessError* error)>;

// A prepared statement of a backend, reused through the connection's cache.
class Statement {
public:
    virtual ~Statement() = default;
    // Unique parameter names in order of first occurrence.
    virtual const QStringList& paramNames() const = 0;
    virtual void bind(int index, const Value& value) = 0;
    // Runs the statement; a query is then positioned before its first row.
    virtual void execute() = 0;
    // Runs a query whose rows are read a long while after, with other
    // statements of the connection in between (a grid over a huge result).
    // A backend that reads the rest of an open result into memory whenever
    // another statement needs the connection keeps it on the server instead
    // (PostgreSQL: a server-side cursor); the default is execute().
    virtual void executeWithCursor() { execute(); }
    // The next row into row (resized to columnCount()); false at the end.
    virtual bool fetch(std::vector<Value>& row) = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int i) const = 0;
    virtual int rowsAffected() const = 0;
    // Ends a run and forgets bound values, ready for the next use.
    virtual void reset() = 0;
    // False for a statement whose text must not outlive its run (it holds a
    // secret, as SET ROLE does): it is never kept in the cache.
    virtual bool cacheable() const { return true; }
    // Runs a statement that returns no rows once per run, in order, as that
    // many execute() calls would: each run's failure is its own (handed to
    // outcome, never thrown) and takes back only itself. A backend may send
    // the runs together and wait once for their answers; the default runs
    // them one at a time, outcome after each.
    virtual void executeBatch(int runs, const BatchBinder& bindRun, const BatchOutcome& outcome);
    // Runs a query once per run, in order, and tells each run's rows, as
    // that many execute() and fetch() calls would (each run still sent on
    // its own). A backend may send the runs together and wait once.
    virtual void queryBatch(int runs, const BatchBinder& bindRun, const BatchRows& outcome);
};

class Connection;

// Hands a statement back to its connection's cache when it goes out of scope.
class StatementLease {
public:
    StatementLease() = default;
    StatementLease(std::shared_ptr<Connection> owner, std::unique_ptr<Statement> stmt, QString key);
    StatementLease(StatementLease&&) noexcept;
    StatementLease& operator=(StatementLease&&) noexcept;
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;
    ~StatementLease();

    Statement* operator->() const { return stmt_.get(); }
    Statement& operator*() const { return *stmt_; }
    explicit operator bool() const { return bool(stmt_); }
    // The connection the statement belongs to.
    const Connection* connection() const { return owner_.get(); }
    void release();

private:
    std::shared_ptr<Connection> owner_;
    std::unique_ptr<Statement> stmt_;
    QString key_;
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    explicit Connection(const Session* owner);
    virtual ~Connection();

    // The live connection behind a handle, or nullptr for a stale or foreign one.
    static std::shared_ptr<Connection> fromHandle(void* handle);

    const Session* ownerSession() const { return owner_; }

    // Told each run's rows (or its error) in order; false stops the batch.
    using BatchRows = std::function<bool(int run, const std::vector<std::vector<Value>>& rows, const DataAccessError* error)>;

    // A prepared statement for sql, from the cache when one is free.
    StatementLease acquire(const QString& sql);

    virtual void startTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    // A read transaction: one snapshot for a run of reads, without a lock
    // taken and dropped around each. Begins one unless a transaction is open
    // (then returns false and the open one serves). Ended by endRead, commit
    // or rollback.
    virtual bool beginRead() { return false; }
    virtual void endRead() { }
    // Inside a write transaction: waits until no other transaction holds
    // the same key, and holds it until this transaction ends, so two runs
    // that check and then write the same thing take turns. A backend whose
    // write transactions already exclude each other needs do nothing.
    virtual void lockUntilTransactionEnds(const QByteArray& key) { (void)key; }
    virtual bool isOpen() const = 0;
    virtual void close() = 0;

protected:
    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;
    void clearStatementCache() { cache_.clear(); }

private:
    friend class StatementLease;
    void giveBack(const QString& key, std::unique_ptr<Statement> stmt);

    const Session* owner_;
    std::unordered_map<QString, std::vector<std::unique_ptr<Statement>>> cache_;
};

// Opens connections from a parameter list ("KEY=VALUE" lines).
class Driver {
public:
    virtual ~Driver() = default;
    virtual std::shared_ptr<Connection> connect(const QStringList& params, const Session* owner) = 0;
};

// Drivers by name, matched without regard to case ("ORACLE", "SQLITE").
void registerDriver(const QString& name, std::function<std::unique_ptr<Driver>()> factory);
std::unique_ptr<Driver> createDriver(const QString& name);

} // namespace nubra::data
