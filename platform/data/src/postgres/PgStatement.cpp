// Statements of the PostgreSQL driver: values bound as text (the server
// infers their types from the statement), results read one row at a time in
// single-row mode so that a huge SELECT opens at once.

#include "PgConnection.h"
#include "RowsRead.h"

#include "platform/data/DateTime.h"

#include <QLocale>
#include <cmath>

namespace nubra::data::postgres {

namespace {

constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700, kDate = 1082,
              kTimestamp = 1114, kTimestampTz = 1184, kVoid = 2278;

Value numberValue(const QByteArray& text)
{
    const qsizetype dot = text.indexOf('.');
    bool whole = dot < 0;
    if (!whole) {
        whole = true;
        for (qsizetype k = dot + 1; k < text.size(); ++k) whole = whole && text[k] == '0';
    }
    if (whole) {
        bool ok = false;
        const qint64 v = (dot < 0 ? text : text.left(dot)).toLongLong(&ok);
        if (ok) return Value::integer(v);
    }
    return Value::real(text.toDouble());
}

// A number's text as the server writes it (".5", "-.25", "2.5" for "2.50"):
// the parameter is sent as text, so where the statement uses it as text (a
// concatenation, a text function) it reads as it would on the server;
// numeric and float input take the same text.
QByteArray serverNumberText(QByteArray t)
{
    const qsizetype e = t.indexOf('e') >= 0 ? t.indexOf('e') : t.indexOf('E');
    if (e >= 0 || !t.contains('.')) return t;
    while (t.endsWith('0')) t.chop(1);
    if (t.endsWith('.')) t.chop(1);
    if (t.startsWith("0."))
        t.remove(0, 1);
    else if (t.startsWith("-0."))
        t.remove(1, 1);
    if (t.isEmpty() || t == "-") t = "0";
    return t;
}

} // namespace

PgStatement::PgStatement(PgConnection& c, dialect::Translation t) : c_(c), t_(std::move(t))
{
    c_.claim(this);
    name_ = c_.nextName();
    const QByteArray sql = t_.sql.toUtf8();
    Result r(PQprepare(c_.raw(), name_.constData(), sql.constData(), 0, nullptr));
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) throw pgError(c_.raw(), r.get());
    Result d(PQdescribePrepared(c_.raw(), name_.constData()));
    if (PQresultStatus(d.get()) != PGRES_COMMAND_OK) throw pgError(c_.raw(), d.get());
    for (int i = 0; i < PQnfields(d.get()); ++i) {
        names_ << resultColumnName(QString::fromUtf8(PQfname(d.get(), i)));
        types_.push_back(PQftype(d.get(), i));
    }
    const int params = PQnparams(d.get());
    values_.resize(size_t(params));
    nulls_.assign(size_t(params), true);
}

PgStatement::~PgStatement()
{
    try {
        reset();
        if (c_.raw()) {
            c_.claim(this);
            Result r(PQexec(c_.raw(), ("DEALLOCATE " + name_).constData()));
            if (rowsBatch_ && *rowsBatch_ && (*rowsBatch_)->prepared)
                Result m(PQexec(c_.raw(), ("DEALLOCATE " + (*rowsBatch_)->name).constData()));
        }
    } catch (...) {
        // the connection is going or gone; its prepared statements go with it
    }
}

void PgStatement::bind(int index, const Value& v)
{
    if (index < 0 || size_t(index) >= values_.size()) return;
    const size_t i = size_t(index);
    nulls_[i] = false;
    switch (v.type()) {
    case DataType::Null: nulls_[i] = true; break;
    case DataType::Integer: values_[i] = QByteArray::number(v.toInteger()); break;
    case DataType::Float: {
        if (!v.exactDecimal().isEmpty()) {
            values_[i] = serverNumberText(v.exactDecimal().toLatin1());
            break;
        }
        // A whole number goes without an exponent: "1e+05" is no bigint.
        const double d = v.toFloat();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e18)
            values_[i] = QByteArray::number(qint64(d));
        else
            values_[i] = serverNumberText(QByteArray::number(d, 'g', QLocale::FloatingPointShortest));
        break;
    }
    case DataType::DateTime: values_[i] = isoFromDays(v.toDateTime()).toUtf8(); break;
    case DataType::Text: {
        const QString t = v.toText();
        // The server treats the empty text as null.
        if (t.isEmpty())
            nulls_[i] = true;
        else
            values_[i] = t.toUtf8();
        break;
    }
    }
}

void PgStatement::execute()
{
    if (!c_.raw()) throw DatabaseError(QStringLiteral("ORA-03114: not connected to ORACLE"), 3114);
    c_.claim(this);
    if (streaming_) endStream(); // a run left unread; its bound values stay
    cursor_.reset();
    rows_.clear();
    affected_ = 0;
    if (t_.kind != dialect::Translation::Select) {
        c_.statementBegins();
        try {
            Result r = c_.run(name_, values_, nulls_);
            affected_ = QByteArray(PQcmdTuples(r.get())).toInt();
        } catch (...) {
            c_.statementFailed();
            throw;
        }
        return;
    }
    std::vector<const char*> values(values_.size());
    for (size_t k = 0; k < values_.size(); ++k) values[k] = nulls_[k] ? nullptr : values_[k].constData();
    const bool inTransaction = c_.inTransaction();
    if (!PQsendQueryPrepared(c_.raw(), name_.constData(), int(values.size()), values.data(), nullptr, nullptr, 0))
        throw pgError(c_.raw(), nullptr);
    PQsetSingleRowMode(c_.raw());
    streaming_ = true;
    c_.streaming(this, inTransaction);
    // The first row (or the error) now, so that a failure shows at open.
    readRow(Result(PQgetResult(c_.raw())));
}

void PgStatement::executeBatch(int runs, const BatchBinder& bindRun, const BatchOutcome& outcome)
{
    // Outside a transaction every run commits on its own: nothing to share.
    if (t_.kind == dialect::Translation::Select || !c_.raw() || !c_.inTransaction()) {
        Statement::executeBatch(runs, bindRun, outcome);
        return;
    }
    c_.claim(this);
    if (streaming_) endStream();
    rows_.clear();
    affected_ = 0;
    c_.executeBatch(
        runs,
        [&](int k) {
            bindRun(k);
            std::vector<PgCall> calls{call()};
            nulls_.assign(nulls_.size(), true);
            return calls;
        },
        outcome, rowsBatch());
}

PgRowsBatch* PgStatement::rowsBatch()
{
    if (!rowsBatch_) {
        rowsBatch_.emplace();
        if (t_.kind == dialect::Translation::Dml)
            if (std::optional<RowsInsert> form = RowsInsert::recognise(t_.sql, int(values_.size())))
                *rowsBatch_ = std::make_unique<PgRowsBatch>(PgRowsBatch{std::move(*form), name_, name_ + "_linhas"});
    }
    return rowsBatch_->get();
}

void PgStatement::queryBatch(int runs, const BatchBinder& bindRun, const BatchRows& outcome)
{
    if (t_.kind != dialect::Translation::Select || !c_.raw()) {
        Statement::queryBatch(runs, bindRun, outcome);
        return;
    }
    c_.claim(this);
    if (streaming_) endStream();
    rows_.clear();
    // Small enough that a chunk's answers never fill the socket while it is
    // still being sent.
    constexpr size_t kChunk = 256;
    std::vector<PgCall> chunk;
    std::vector<std::vector<std::vector<Value>>> answers;
    int first = 0;
    // Tells the chunk's outcomes; a run after a failed one goes again on its
    // own, as it would have been sent.
    auto flush = [&]() {
        if (chunk.empty()) return true;
        Result failure;
        const int answered = pipelineQueries(chunk, answers, failure);
        for (int i = 0; i < int(chunk.size()); ++i) {
            const int k = first + i;
            if (i < answered) {
                if (!outcome(k, answers[size_t(i)], nullptr)) return false;
                continue;
            }
            if (i == answered && failure) {
                const DatabaseError e = pgError(c_.raw(), failure.get());
                c_.failed(failure.get());
                if (!outcome(k, {}, &e)) return false;
                continue;
            }
            values_ = chunk[size_t(i)].values;
            nulls_ = chunk[size_t(i)].nulls;
            std::vector<std::vector<Value>> rows;
            try {
                execute();
                std::vector<Value> row;
                while (fetch(row)) rows.push_back(std::move(row));
            } catch (const DataAccessError& e) {
                reset();
                if (!outcome(k, {}, &e)) return false;
                continue;
            }
            reset();
            if (!outcome(k, rows, nullptr)) return false;
        }
        chunk.clear();
        return true;
    };
    for (int k = 0; k < runs; ++k) {
        try {
            bindRun(k);
        } catch (const DataAccessError& e) {
            nulls_.assign(nulls_.size(), true);
            if (!flush() || !outcome(k, {}, &e)) return;
            continue;
        }
        if (chunk.empty()) first = k;
        chunk.push_back(call());
        nulls_.assign(nulls_.size(), true);
        if (chunk.size() == kChunk && !flush()) return;
    }
    flush();
}

int PgStatement::pipelineQueries(const std::vector<PgCall>& runs, std::vector<std::vector<std::vector<Value>>>& answers, Result& failure)
{
    PGconn* conn = c_.raw();
    answers.assign(runs.size(), {});
    if (!PQenterPipelineMode(conn)) return 0;
    size_t sent = 0;
    std::vector<const char*> v;
    for (const PgCall& c : runs) {
        v.resize(c.values.size());
        for (size_t k = 0; k < c.values.size(); ++k) v[k] = c.nulls[k] ? nullptr : c.values[k].constData();
        if (!PQsendQueryPrepared(conn, c.name.constData(), int(v.size()), v.data(), nullptr, nullptr, 0)) break;
        ++sent;
    }
    int answered = 0;
    bool failed = false;
    if (PQpipelineSync(conn)) {
        for (size_t i = 0; i < sent; ++i) {
            // A query's answer: its rows (one result, or one per row when the
            // connection's last query asked for single rows), then a null.
            bool ok = true, any = false;
            while (PGresult* x = PQgetResult(conn)) {
                Result r(x);
                any = true;
                const ExecStatusType st = PQresultStatus(r.get());
                if (failed || !ok) continue;
                if (st == PGRES_TUPLES_OK || st == PGRES_SINGLE_TUPLE) {
                    std::vector<std::vector<Value>>& rows = answers[i];
                    detail::countRowsRead(PQntuples(r.get()));
                    for (int t = 0; t < PQntuples(r.get()); ++t) {
                        std::vector<Value> row(names_.size());
                        for (int c = 0; c < int(names_.size()); ++c) row[size_t(c)] = column(r.get(), c, t);
                        rows.push_back(std::move(row));
                    }
                } else {
                    ok = false;
                    if (st != PGRES_PIPELINE_ABORTED) failure = std::move(r);
                }
            }
            if (!any) break;
            if (failed) continue;
            if (ok)
                ++answered;
            else
                failed = true;
        }
        Result sync(PQgetResult(conn));
    }
    PQexitPipelineMode(conn);
    return answered;
}

bool PgStatement::readRow(Result r)
{
    switch (PQresultStatus(r.get())) {
    case PGRES_SINGLE_TUPLE: {
        detail::countRowsRead(1);
        std::vector<Value> row(names_.size());
        for (int i = 0; i < int(names_.size()); ++i) row[size_t(i)] = column(r.get(), i);
        rows_.push_back(std::move(row));
        return true;
    }
    case PGRES_TUPLES_OK:
    case PGRES_COMMAND_OK: endStream(); return false;
    default: {
        if (!r) {
            endStream();
            return false;
        }
        DatabaseError e = pgError(c_.raw(), r.get());
        endStream();
        c_.failed(r.get());
        throw e;
    }
    }
}

void PgStatement::endStream()
{
    if (!streaming_) return;
    while (Result x = Result(PQgetResult(c_.raw()))) { }
    streaming_ = false;
    c_.streamEnded(this);
}

bool PgStatement::fetch(std::vector<Value>& row)
{
    if (rows_.empty() && cursor_) readCursor();
    if (rows_.empty() && streaming_) readRow(Result(PQgetResult(c_.raw())));
    if (rows_.empty()) return false;
    row = std::move(rows_.front());
    rows_.pop_front();
    return true;
}

void PgStatement::bufferRest()
{
    while (streaming_) readRow(Result(PQgetResult(c_.raw())));
}

void PgStatement::reset()
{
    if (streaming_) {
        // Outside a transaction the rest is not worth reading: the server
        // stops sending. Inside one a cancel would abort the transaction.
        if (!c_.inTransaction()) {
            if (PGcancel* k = PQgetCancel(c_.raw())) {
                char err[256];
                PQcancel(k, err, int(sizeof err));
                PQfreeCancel(k);
            }
        }
        endStream();
    }
    cursor_.reset();
    rows_.clear();
    nulls_.assign(nulls_.size(), true);
}

void PgStatement::runInBlock()
{
    c_.claim(this);
    c_.run(name_, values_, nulls_);
}

Value PgStatement::column(const PGresult* r, int i, int row) const
{
    if (PQgetisnull(r, row, i)) return Value();
    const char* v = PQgetvalue(r, row, i);
    const int len = PQgetlength(r, row, i);
    if (len == 0) return Value(); // the empty text is null
    const QByteArray text = QByteArray::fromRawData(v, len);
    switch (types_[size_t(i)]) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: return Value::integer(text.toLongLong());
    case kFloat4:
    case kFloat8: return Value::real(text.toDouble());
    case kNumeric: return numberValue(text);
    case kBool: return Value::integer(text == "t" ? 1 : 0);
    case kVoid: return Value();
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        if (auto d = daysFromIso(QString::fromLatin1(text.left(19)))) return Value::dateTime(*d);
        return Value::text(QString::fromUtf8(text));
    default: return Value::text(QString::fromUtf8(text));
    }
}

} // namespace nubra::data::postgres
