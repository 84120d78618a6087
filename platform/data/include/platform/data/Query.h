#pragma once
// A statement bound to a database by alias: SQL held as a list of lines,
// named parameters, rows fetched on demand with navigation, fields by name
// and, with cached updates, local edits that never reach the server.
// A Query is RAII: its statement goes back to the cache when it closes or dies.

#include "platform/data/Driver.h"
#include "platform/data/Params.h"
#include "platform/data/Value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace nubra::data {

class Database;
class Query;
class Session;

// A view of one column of the current row.
class Field {
public:
    Field(const Query& q, int index) : q_(&q), index_(index) { }
    QString name() const;
    int index() const { return index_; }
    const Value& value() const;
    bool isNull() const { return value().isNull(); }
    QString asString() const { return value().toText(); }
    qint64 asInteger() const { return value().toInteger(); }
    double asFloat() const { return value().toFloat(); }
    double asDateTime() const { return value().toDateTime(); }

private:
    const Query* q_;
    int index_;
};

class Query {
public:
    explicit Query(const QString& databaseAlias = QString(), Session* session = nullptr);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setDatabaseName(const QString& alias);
    const QString& databaseName() const { return alias_; }

    // The statement as lines. Every change closes the query and rebuilds the
    // parameter list, keeping the values of names that remain.
    const QStringList& sql() const { return lines_; }
    QString sqlText() const;
    void setSql(const QString& text);
    void setSql(const QStringList& lines);
    void addSql(const QString& line);
    void insertSql(int index, const QString& line);
    void removeSql(int index);
    void clearSql();

    Params& params() { return params_; }
    const Params& params() const { return params_; }
    Param& paramByName(const QString& name) { return params_.byName(name); }

    // Runs a statement that returns rows; the first row becomes current.
    void open();
    // Runs a statement that returns no rows.
    void execSQL();
    // Runs a statement that returns no rows once per run, in order:
    // setParams(k) sets the parameters of run k, then outcome(k, error) is
    // told how it went (error null on success; a failure is the run's own and
    // never thrown) and returns whether to go on. The outcomes may come after
    // several runs were sent (the PostgreSQL driver pipelines the runs of a
    // transaction), but each is exactly the one its own execSQL would have had.
    void execSQLBatch(int runs, const std::function<void(int)>& setParams, const std::function<bool(int, const DataAccessError*)>& outcome);
    // Runs a statement that returns rows once per run, in order, as that
    // many open() calls would, and tells outcome each run's rows (all of
    // them, columns in the statement's order) or its error; outcome returns
    // whether to go on. The runs may be sent together (the PostgreSQL driver
    // pipelines them); each is still its own statement.
    void openBatch(int runs, const std::function<void(int)>& setParams,
                   const std::function<bool(int, const std::vector<std::vector<Value>>&, const DataAccessError*)>& outcome);
    void close();
    bool active() const { return active_; }
    int rowsAffected() const { return rowsAffected_; }

    int fieldCount() const { return int(columns_.size()); }
    QString fieldName(int i) const { return columns_.at(size_t(i)); }
    int fieldIndex(const QString& name) const; // -1 when missing
    Field field(int i) const;
    Field fieldByName(const QString& name) const;
    Field operator[](const QString& name) const { return fieldByName(name); }

    // Navigation; rows are fetched from the server only as far as needed.
    bool isEmpty() const;
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    void first();
    void next();
    void prior();
    void last();
    // 0-based position of the current row; -1 when there is none.
    int recNo() const { return current_; }
    void moveTo(int row);
    // Fetches every remaining row.
    int recordCount();

    // Local edits on the cached rows (the server is never changed).
    void setCachedUpdates(bool on) { cachedUpdates_ = on; }
    bool cachedUpdates() const { return cachedUpdates_; }
    void setFieldValue(const QString& name, const Value& v);

    // Keeps only the current row in memory (for walking huge results once).
    void setUniDirectional(bool on) { uniDirectional_ = on; }

    // For a result browsed on demand while other statements use the same
    // connection (a grid of entries with the selected one's items below):
    // the rows not read yet stay on the server, however many statements run
    // in between. On PostgreSQL the next open runs the query through a
    // server-side cursor (declared WITH HOLD: outside a transaction the
    // server computes the whole result at open; a cursor opened inside a
    // transaction that is rolled back is gone and reading on fails with
    // ORA-01002). SQLite reads on demand anyway and ignores it.
    void setBrowseWithServerCursor(bool on) { serverCursor_ = on; }
    bool browseWithServerCursor() const { return serverCursor_; }

    const Value& valueAt(int column) const;

    // For views that read rows on demand (grids): what has come from the
    // server so far, reading further without moving the current row, and a
    // row's value by position. valueAt(row, column) is null for a row not read
    // yet or released in unidirectional mode.
    int fetchedCount() const { return dropped_ + int(rows_.size()); }
    bool fetchedAll() const { return exhausted_; }
    int fetchMore(int rows);
    const Value& valueAt(int row, int column) const;

    // Told after the query opens or closes, and when it is destroyed, so that
    // a view over it never reads rows that are gone. Returns an id for removal.
    enum class StateChange { Opened, Closed, Destroyed };
    using StateListener = std::function<void(StateChange)>;
    int addStateListener(StateListener listener);
    void removeStateListener(int id);

private:
    void notify(StateChange change);

    Database& database() const;
    // The statement for the current text, prepared on the database's
    // connection (the one kept from the last run when it still fits).
    StatementLease leaseForRun();
    void prepareAndRun(bool withCursor = false);
    void bindParams(Statement& s) const;
    bool fetchOne();
    void linesChanged();
    void keepStatement();

    QString alias_;
    Session* session_;
    QStringList lines_;
    QString joined_;
    bool joinedValid_ = false;
    Params params_;
    bool cachedUpdates_ = false;
    bool uniDirectional_ = false;
    bool serverCursor_ = false;

    Database* attached_ = nullptr; // the database that lists this query as open
    Database* ranOn_ = nullptr;    // the database of the last run
    StatementLease stmt_;
    // The statement of the last run, kept while the text stays the same so
    // that running it again costs a bind and a step.
    StatementLease prepared_;
    bool active_ = false;
    bool exhausted_ = true;
    bool eof_ = true;
    bool bof_ = true;
    int current_ = -1;
    int dropped_ = 0; // rows released in unidirectional mode
    int rowsAffected_ = 0;
    std::vector<QString> columns_;
    std::vector<std::vector<Value>> rows_;
    std::vector<std::pair<int, StateListener>> listeners_;
    int nextListenerId_ = 1;
};

} // namespace nubra::data
