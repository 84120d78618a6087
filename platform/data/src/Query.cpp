#include "platform/data/Query.h"

#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/Session.h"
#include "platform/data/SqlTokenizer.h"

namespace nubra::data {

QString Field::name() const { return q_->fieldName(index_); }
const Value& Field::value() const { return q_->valueAt(index_); }

Query::Query(const QString& databaseAlias, Session* session)
    : alias_(databaseAlias), session_(session ? session : &Session::defaultSession())
{ }

Query::~Query()
{
    close();
    prepared_.release();
    notify(StateChange::Destroyed);
}

void Query::setDatabaseName(const QString& alias)
{
    close();
    prepared_.release();
    alias_ = alias;
}

QString Query::sqlText() const
{
    if (!joinedValid_) {
        auto* self = const_cast<Query*>(this);
        self->joined_ = lines_.size() == 1 ? lines_.front() : lines_.join(u'\n');
        self->joinedValid_ = true;
    }
    return joined_;
}

void Query::linesChanged()
{
    close();
    prepared_.release();
    joinedValid_ = false;
    params_.rebuild(sqlParameterNames(sqlText()));
}

void Query::setSql(const QString& text)
{
    if (text.contains(u'\n')) {
        QStringList lines = text.split(u'\n');
        for (QString& l : lines)
            if (l.endsWith(u'\r')) l.chop(1);
        setSql(lines);
        return;
    }
    lines_ = QStringList{text};
    linesChanged();
}

void Query::setSql(const QStringList& lines)
{
    lines_ = lines;
    linesChanged();
}

void Query::addSql(const QString& line)
{
    lines_ << line;
    linesChanged();
}

void Query::insertSql(int index, const QString& line)
{
    lines_.insert(index, line);
    linesChanged();
}

void Query::removeSql(int index)
{
    lines_.removeAt(index);
    linesChanged();
}

void Query::clearSql()
{
    lines_.clear();
    linesChanged();
}

Database& Query::database() const
{
    if (alias_.isEmpty()) throw DataAccessError(QStringLiteral("Query has no database name"));
    return session_->database(alias_);
}

StatementLease Query::leaseForRun()
{
    close();
    const QString text = sqlText();
    if (text.trimmed().isEmpty()) throw DataAccessError(QStringLiteral("No SQL statement available"));
    Database& db = database();
    std::shared_ptr<Connection> connection = db.connection();
    ranOn_ = &db;
    StatementLease lease;
    if (prepared_ && prepared_.connection() == connection.get())
        lease = std::move(prepared_);
    else
        lease = connection->acquire(text);
    prepared_.release();
    return lease;
}

void Query::prepareAndRun(bool withCursor)
{
    StatementLease lease = leaseForRun();
    bindParams(*lease);
    if (withCursor)
        lease->executeWithCursor();
    else
        lease->execute();
    stmt_ = std::move(lease);
}

void Query::bindParams(Statement& s) const
{
    const QStringList& names = s.paramNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The list holds the statement's names in the same order: index first.
        const Param* p = i < params_.count() && params_[int(i)].name() == names[i] ? &params_[int(i)] : params_.find(names[i]);
        if (!p || !p->isBound()) throw DataAccessError(QStringLiteral("No value for parameter '%1'").arg(names[i]));
        s.bind(int(i), p->value());
    }
}

void Query::execSQLBatch(int runs, const std::function<void(int)>& setParams,
                         const std::function<bool(int, const DataAccessError*)>& outcome)
{
    StatementLease lease = leaseForRun();
    lease->executeBatch(
        runs,
        [&](int k) {
            setParams(k);
            bindParams(*lease);
        },
        [&](int k, const DataAccessError* e) {
            rowsAffected_ = e ? 0 : 1;
            return outcome(k, e);
        });
    lease->reset();
    prepared_ = std::move(lease);
}

void Query::open()
{
    prepareAndRun(serverCursor_);
    const int n = stmt_->columnCount();
    if (n == 0) {
        close();
        throw DataAccessError(QStringLiteral("The statement returns no result set"));
    }
    columns_.clear();
    columns_.reserve(size_t(n));
    for (int i = 0; i < n; ++i) columns_.push_back(stmt_->columnName(i));
    active_ = true;
    exhausted_ = false;
    ranOn_->attachDataset(this);
    attached_ = ranOn_;
    try {
        // One row ahead as well: a result of one row (every lookup) is then
        // drained at once and lets its cursor go, so no finished lookup keeps
        // an old snapshot of the file pinned until the query next runs.
        if (fetchOne() && !uniDirectional_) fetchOne();
    } catch (...) {
        close();
        throw;
    }
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    notify(StateChange::Opened);
}

void Query::execSQL()
{
    prepareAndRun();
    rowsAffected_ = stmt_->rowsAffected();
    stmt_->reset();
    prepared_ = std::move(stmt_);
}

void Query::openBatch(int runs, const std::function<void(int)>& setParams,
                      const std::function<bool(int, const std::vector<std::vector<Value>>&, const DataAccessError*)>& outcome)
{
    StatementLease lease = leaseForRun();
    if (lease->columnCount() == 0) throw DataAccessError(QStringLiteral("The statement returns no result set"));
    lease->queryBatch(
        runs,
        [&](int k) {
            setParams(k);
            bindParams(*lease);
        },
        outcome);
    lease->reset();
    prepared_ = std::move(lease);
}

// The statement stays with the query (reset, its cursor and locks let go)
// while the text stays the same: opening it again costs a bind and a step,
// with no look-up of the text in the connection's cache.
void Query::keepStatement()
{
    if (!stmt_) return;
    try {
        stmt_->reset();
    } catch (...) {
        stmt_ = StatementLease(); // not reusable: dropped (it gives itself back)
        return;
    }
    prepared_ = std::move(stmt_);
}

void Query::close()
{
    if (attached_) {
        attached_->detachDataset(this);
        attached_ = nullptr;
    }
    const bool wasActive = active_;
    keepStatement();
    active_ = false;
    exhausted_ = true;
    eof_ = bof_ = true;
    current_ = -1;
    dropped_ = 0;
    columns_.clear();
    rows_.clear();
    if (wasActive) notify(StateChange::Closed);
}

bool Query::fetchOne()
{
    if (exhausted_) return false;
    std::vector<Value> row;
    if (!stmt_->fetch(row)) {
        exhausted_ = true;
        keepStatement(); // drained: its cursor is let go at once
        return false;
    }
    if (uniDirectional_ && !rows_.empty()) {
        dropped_ += int(rows_.size());
        rows_.clear();
    }
    rows_.push_back(std::move(row));
    return true;
}

int Query::fieldIndex(const QString& name) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i] == name) return int(i);
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

Field Query::field(int i) const
{
    if (i < 0 || i >= fieldCount()) throw DataAccessError(QStringLiteral("List index out of bounds (%1)").arg(i));
    return Field(*this, i);
}

Field Query::fieldByName(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0) throw DataAccessError(QStringLiteral("Field '%1' not found").arg(name));
    return Field(*this, i);
}

const Value& Query::valueAt(int column) const
{
    static const Value null;
    if (!active_ || current_ < 0) return null;
    const int local = current_ - dropped_;
    if (local < 0 || local >= int(rows_.size())) return null;
    return rows_[size_t(local)].at(size_t(column));
}

bool Query::isEmpty() const { return !active_ || (rows_.empty() && dropped_ == 0); }

void Query::first()
{
    if (!active_) throw DataAccessError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (dropped_ > 0) throw DataAccessError(QStringLiteral("Operation not allowed on a unidirectional dataset"));
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
}

void Query::next()
{
    if (!active_) throw DataAccessError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    bof_ = false;
    if (current_ + 1 - dropped_ < int(rows_.size()) || fetchOne()) {
        ++current_;
        eof_ = false;
    } else {
        eof_ = true;
    }
}

void Query::prior()
{
    if (!active_) throw DataAccessError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (uniDirectional_) throw DataAccessError(QStringLiteral("Operation not allowed on a unidirectional dataset"));
    eof_ = false;
    if (current_ > 0) {
        --current_;
        bof_ = false;
    } else {
        bof_ = true;
    }
}

void Query::last()
{
    if (!active_) throw DataAccessError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    while (fetchOne()) { }
    current_ = dropped_ + int(rows_.size()) - 1;
    eof_ = true;
    bof_ = current_ <= 0;
}

void Query::moveTo(int row)
{
    if (!active_) throw DataAccessError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    while (row - dropped_ >= int(rows_.size()) && fetchOne()) { }
    if (row < dropped_ || row - dropped_ >= int(rows_.size())) throw DataAccessError(QStringLiteral("Row %1 is out of range").arg(row));
    current_ = row;
    bof_ = row == 0;
    eof_ = false;
}

int Query::recordCount()
{
    if (!active_) return 0;
    while (fetchOne()) { }
    return dropped_ + int(rows_.size());
}

int Query::fetchMore(int rows)
{
    if (!active_) return 0;
    int got = 0;
    while (got < rows && fetchOne()) ++got;
    return got;
}

const Value& Query::valueAt(int row, int column) const
{
    static const Value null;
    const int local = row - dropped_;
    if (!active_ || local < 0 || local >= int(rows_.size()) || column < 0 || column >= int(columns_.size())) return null;
    return rows_[size_t(local)][size_t(column)];
}

int Query::addStateListener(StateListener listener)
{
    const int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Query::removeStateListener(int id)
{
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Query::notify(StateChange change)
{
    if (listeners_.empty()) return; // every lookup opens and closes: no copy then
    // A copy: a listener may remove itself while being told.
    const auto listeners = listeners_;
    for (const auto& l : listeners) l.second(change);
}

void Query::setFieldValue(const QString& name, const Value& v)
{
    if (!cachedUpdates_) throw DataAccessError(QStringLiteral("Dataset not in edit or insert mode"));
    const int i = fieldByName(name).index();
    const int local = current_ - dropped_;
    if (current_ < 0 || local < 0 || local >= int(rows_.size())) throw DataAccessError(QStringLiteral("Cannot edit: no current row"));
    rows_[size_t(local)][size_t(i)] = v;
}

} // namespace nubra::data
