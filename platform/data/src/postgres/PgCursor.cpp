// Server-side cursors of the PostgreSQL driver, and the statement's reading
// through one (PgStatement::executeWithCursor).

#include "PgCursor.h"
#include "PgConnection.h"
#include "RowsRead.h"

#include <algorithm>

namespace nubra::data::postgres {

namespace {

// The first fetch covers a screen of a grid and the rows a query reads at
// open; later ones grow so that reading far costs few round trips.
constexpr int kFirstBatch = 128;
constexpr int kMaxBatch = 4096;

DatabaseError outOfSequence() { return DatabaseError(QStringLiteral("ORA-01002: fetch out of sequence"), 1002); }

} // namespace

void PgCursors::declared(PgCursor* c, bool inTransaction)
{
    if (inTransaction) inTransaction_.push_back(c);
}

void PgCursors::forget(PgCursor* c) { std::erase(inTransaction_, c); }

void PgCursors::transactionEnded(PGconn* conn, bool committed)
{
    if (!committed)
        for (PgCursor* c : inTransaction_) c->lost();
    inTransaction_.clear();
    if (toClose_.empty() || !conn || PQtransactionStatus(conn) != PQTRANS_IDLE) return;
    // A cursor the rollback took already answers 34000: nothing to do then.
    for (const QByteArray& name : std::exchange(toClose_, {})) Result r(PQexec(conn, ("CLOSE " + name).constData()));
}

PgCursor::PgCursor(PgConnection& c, const QByteArray& sql, const std::vector<const char*>& values) : c_(c), batch_(kFirstBatch)
{
    c_.claim(nullptr);
    const bool inTransaction = c_.inTransaction();
    name_ = c_.cursors().nextName();
    const QByteArray declare = "DECLARE " + name_ + " NO SCROLL CURSOR WITH HOLD FOR " + sql;
    Result r(PQexecParams(c_.raw(), declare.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
        DatabaseError e = pgError(c_.raw(), r.get());
        c_.failed(r.get());
        throw e;
    }
    c_.cursors().declared(this, inTransaction);
}

PgCursor::~PgCursor()
{
    c_.cursors().forget(this);
    if (lost_ || !c_.raw()) return;
    try {
        c_.claim(nullptr);
        // A failed transaction takes no CLOSE; after its rollback the
        // cursor, when it was held from before, still needs one.
        if (PQtransactionStatus(c_.raw()) == PQTRANS_INERROR)
            c_.cursors().closeLater(name_);
        else
            Result r(PQexec(c_.raw(), ("CLOSE " + name_).constData()));
    } catch (...) {
        // the connection is going; its cursors go with it
    }
}

Result PgCursor::fetch()
{
    if (exhausted_) return {};
    if (lost_) throw outOfSequence();
    c_.claim(nullptr);
    const QByteArray sql = "FETCH FORWARD " + QByteArray::number(batch_) + " FROM " + name_;
    Result r(PQexec(c_.raw(), sql.constData()));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
        const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
        // Gone with a transaction that ended without a word to the driver.
        const bool gone = state && QByteArray(state) == "34000";
        DatabaseError e = gone ? outOfSequence() : pgError(c_.raw(), r.get());
        c_.failed(r.get());
        if (gone) lost_ = true;
        throw e;
    }
    if (PQntuples(r.get()) < batch_) exhausted_ = true;
    batch_ = std::min(batch_ * 2, kMaxBatch);
    return r;
}

// ---------------------------------------------------------------------------

void PgStatement::executeWithCursor()
{
    if (t_.kind != dialect::Translation::Select || !c_.raw()) {
        execute();
        return;
    }
    c_.claim(this);
    if (streaming_) endStream();
    cursor_.reset();
    rows_.clear();
    affected_ = 0;
    std::vector<const char*> values(values_.size());
    for (size_t k = 0; k < values_.size(); ++k) values[k] = nulls_[k] ? nullptr : values_[k].constData();
    cursor_ = std::make_unique<PgCursor>(c_, t_.sql.toUtf8(), values);
    // The first rows now, so that a failure shows at open.
    readCursor();
}

void PgStatement::readCursor()
{
    Result r = cursor_->fetch();
    const int n = r ? PQntuples(r.get()) : 0;
    detail::countRowsRead(n);
    for (int t = 0; t < n; ++t) {
        std::vector<Value> row(names_.size());
        for (int i = 0; i < int(names_.size()); ++i) row[size_t(i)] = column(r.get(), i, t);
        rows_.push_back(std::move(row));
    }
    // Read to its end: the server's copy of the result goes at once.
    if (cursor_->exhausted()) cursor_.reset();
}

} // namespace nubra::data::postgres
