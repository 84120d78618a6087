// The PostgreSQL connection: one libpq connection, the dialect translated with
// PostgreSQL's hooks, transactions with statement-level atomicity (a write
// that fails inside a transaction takes back only itself, as on the server),
// roles checked by the ledger's own functions without sending the password.

#include "PgConnection.h"
#include "ConnectionParams.h"
#include "CommandStatement.h"

#include "platform/data/postgres/PgDriver.h"
#include "PgHelpers.h"
#include "RoleProof.h"
#include "platform/data/WaitNote.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QThread>

namespace nubra::data::postgres {

namespace {

// An anonymous block: its statements in order, as one unit.
class PgBlock final : public RowlessStatement {
public:
    PgBlock(PgConnection& c, dialect::Translation t) : c_(c), t_(std::move(t))
    {
        values_.resize(size_t(t_.paramNames.size()));
        for (dialect::Translation& s : t_.statements) {
            std::vector<int> map;
            for (const QString& p : s.paramNames)
                for (qsizetype k = 0; k < t_.paramNames.size(); ++k)
                    if (t_.paramNames[k].compare(p, Qt::CaseInsensitive) == 0) map.push_back(int(k));
            maps_.push_back(std::move(map));
            subs_.push_back(std::make_unique<PgStatement>(c_, std::move(s)));
        }
    }

    const QStringList& paramNames() const override { return t_.paramNames; }
    void bind(int index, const Value& value) override { values_.at(size_t(index)) = value; }

    void execute() override
    {
        c_.claim(nullptr);
        // Outside a transaction several statements share one of their own;
        // inside one they share a savepoint.
        const bool own = !c_.inTransaction() && subs_.size() > 1;
        if (own)
            c_.startTransaction();
        else
            c_.statementBegins();
        try {
            for (size_t i = 0; i < subs_.size(); ++i) {
                for (size_t k = 0; k < maps_[i].size(); ++k) subs_[i]->bind(int(k), values_[size_t(maps_[i][k])]);
                subs_[i]->runInBlock();
                subs_[i]->reset();
            }
            if (own) c_.commit();
        } catch (...) {
            for (auto& s : subs_) s->reset();
            if (own)
                c_.rollback();
            else
                c_.statementFailed();
            throw;
        }
    }

    void executeBatch(int runs, const BatchBinder& bindRun, const BatchOutcome& outcome) override
    {
        if (!c_.inTransaction()) {
            Statement::executeBatch(runs, bindRun, outcome);
            return;
        }
        c_.claim(nullptr);
        c_.executeBatch(
            runs,
            [&](int k) {
                bindRun(k);
                std::vector<PgCall> calls;
                for (size_t i = 0; i < subs_.size(); ++i) {
                    for (size_t m = 0; m < maps_[i].size(); ++m) subs_[i]->bind(int(m), values_[size_t(maps_[i][m])]);
                    calls.push_back(subs_[i]->call());
                    subs_[i]->reset();
                }
                reset();
                return calls;
            },
            outcome, subs_.size() == 1 ? subs_[0]->rowsBatch() : nullptr);
    }

    int rowsAffected() const override { return 1; }
    void reset() override
    {
        for (Value& v : values_) v = Value();
    }

private:
    PgConnection& c_;
    dialect::Translation t_;
    std::vector<std::unique_ptr<PgStatement>> subs_;
    std::vector<std::vector<int>> maps_;
    std::vector<Value> values_;
};

Result execParams(PGconn* conn, const char* sql, std::initializer_list<QByteArray> args)
{
    std::vector<const char*> values;
    for (const QByteArray& a : args) values.push_back(a.constData());
    return Result(PQexecParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
}

bool ok(const Result& r)
{
    const ExecStatusType s = PQresultStatus(r.get());
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

} // namespace

PgConnection::PgConnection(const QString& uri, const QString& password, const Session* owner, int lookupSeconds, int waitSeconds)
    : Connection(owner), uri_(uri), password_(password), lookupSeconds_(lookupSeconds)
{
    conn_ = PgHandle::connect(uri, password);
    try {
        // Text compared with a date reads as the session's dd/mm/yyyy.
        exec("SET DateStyle = 'ISO, DMY'");
        // A write behind another writer's lock waits up to the limit, then
        // fails as a busy ledger.
        if (waitSeconds > 0) exec(QByteArray("SET lock_timeout = '" + QByteArray::number(waitSeconds) + "s'").constData());
        // A ledger of another schema version is refused here, as a file is.
        if (probeLedger(conn_).hasSysdate) catalog_.sysdate = QStringLiteral("nubra.sysdate()");
        catalog_.sequenceExists = [this](const QString& seq) { return exists("SELECT to_regclass($1) IS NOT NULL", seq); };
        // Without the TEMP right the two functions are missing and the
        // statements that need them fail; everything else works.
        Result h(PQexec(conn_, kHelperFunctions));
        catalog_.routines = [this](const QString& dotted) { return routine(dotted); };
    } catch (...) {
        conn_.reset();
        throw;
    }
}

PgConnection::~PgConnection() { close(); }

void PgConnection::close()
{
    if (!conn_) return;
    active_ = nullptr;
    PgHandle c = std::move(conn_); // cached statements see a closed connection and skip their clean-up
    clearStatementCache();
}

void PgConnection::requireOpen() const
{
    if (!conn_) throw DatabaseError(QStringLiteral("ORA-03114: not connected to ORACLE"), 3114);
}

void PgConnection::claim(const PgStatement* by)
{
    requireOpen();
    // A batch's binder runs while a chunk is being answered: the connection
    // is not free for another statement then.
    if (chunkInFlight_) throw DataAccessError(QStringLiteral("The connection is busy with a batch"));
    if (active_ && active_ != by) active_->bufferRest();
}

void PgConnection::exec(const char* sql)
{
    claim(nullptr);
    Result r(PQexec(conn_, sql));
    if (!ok(r)) throw pgError(conn_, r.get());
}

Result PgConnection::run(const QByteArray& name, const std::vector<QByteArray>& values, const std::vector<bool>& nulls)
{
    std::vector<const char*> v(values.size());
    for (size_t k = 0; k < values.size(); ++k) v[k] = nulls[k] ? nullptr : values[k].constData();
    Result r(PQexecPrepared(conn_, name.constData(), int(v.size()), v.data(), nullptr, nullptr, 0));
    if (ok(r)) return r;
    DatabaseError e = pgError(conn_, r.get());
    failed(r.get());
    throw e;
}

void PgConnection::failed(const PGresult* r)
{
    const QString detail = pendingDetail(r);
    if (!detail.isNull()) {
        pending_ = detail;
        hasPending_ = true;
    }
    if (!inTransaction()) applyPending();
}

void PgConnection::applyPending()
{
    if (!hasPending_ || !conn_) return;
    hasPending_ = false;
    const QByteArray text = pending_.toUtf8();
    // The server's routines read it once the failed transaction is gone.
    Result r = execParams(conn_, "SELECT set_config('nubra.pendente', $1, false)", {text});
    if (!ok(r)) throw pgError(conn_, r.get());
}

void PgConnection::statementBegins()
{
    if (!inTransaction()) return;
    exec(savepointHeld_ ? "RELEASE SAVEPOINT nubra_stmt; SAVEPOINT nubra_stmt" : "SAVEPOINT nubra_stmt");
    savepointHeld_ = true;
}

void PgConnection::statementFailed()
{
    if (!conn_ || !savepointHeld_) return;
    savepointHeld_ = false;
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR) exec("ROLLBACK TO SAVEPOINT nubra_stmt; RELEASE SAVEPOINT nubra_stmt");
}

void PgConnection::runCalls(const std::vector<PgCall>& calls)
{
    statementBegins();
    try {
        for (const PgCall& c : calls) run(c.name, c.values, c.nulls);
    } catch (...) {
        statementFailed();
        throw;
    }
}

void PgConnection::transactionEnded()
{
    savepointHeld_ = false;
    readTransaction_ = false;
    applyPending();
}

bool PgConnection::inTransaction() const
{
    if (!conn_) return false;
    switch (PQtransactionStatus(conn_)) {
    case PQTRANS_INTRANS:
    case PQTRANS_INERROR: return true;
    case PQTRANS_ACTIVE: return activeInTransaction_;
    default: return false;
    }
}

void PgConnection::startTransaction()
{
    claim(nullptr);
    if (inTransaction()) throw DataAccessError(QStringLiteral("A transaction is already active"));
    exec("BEGIN");
}

void PgConnection::commit()
{
    claim(nullptr);
    if (!inTransaction()) {
        readTransaction_ = false;
        return;
    }
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        // PostgreSQL would answer COMMIT with a silent rollback.
        exec("ROLLBACK");
        cursors_.transactionEnded(conn_, false);
        transactionEnded();
        throw DatabaseError(QStringLiteral("ORA-02091: transaction rolled back"), 2091);
    }
    // The transaction's id, if it wrote anything: when the answer to COMMIT
    // is lost, the server can still be asked what became of it.
    QByteArray xid;
    {
        Result r(PQexec(conn_, "SELECT txid_current_if_assigned()"));
        if (!ok(r)) throw pgError(conn_, r.get());
        if (!PQgetisnull(r.get(), 0, 0)) xid = PQgetvalue(r.get(), 0, 0);
    }
    try {
        exec("COMMIT");
    } catch (const DatabaseError& e) {
        if (!xid.isEmpty() && (e.isConnectionLost() || PQstatus(conn_) == CONNECTION_BAD)) {
            // The COMMIT may have been carried out: never guessed. The
            // connection stays as lost as it is; only the answer is looked up.
            const Outcome outcome = lookUpCommit(xid);
            cursors_.transactionEnded(conn_, outcome == Outcome::Committed);
            savepointHeld_ = false;
            readTransaction_ = false;
            hasPending_ = false; // nowhere to apply it
            switch (outcome) {
            case Outcome::Committed: return;
            case Outcome::NotCommitted: throw;
            case Outcome::Unknown:
                throw DatabaseError(QStringLiteral("ORA-25408: can not safely replay call (the outcome of COMMIT is unknown)"),
                                    DatabaseError::kOutcomeUnknownCode);
            }
        }
        // A COMMIT that fails ends the transaction all the same.
        if (!inTransaction()) cursors_.transactionEnded(conn_, false);
        throw;
    }
    cursors_.transactionEnded(conn_, true);
    transactionEnded();
}

PgConnection::Outcome PgConnection::lookUpCommit(const QByteArray& xid) const
{
    // A restart or a fail-over takes a while: asked again until the limit.
    const QDeadlineTimer deadline(qint64(lookupSeconds_) * 1000);
    for (;;) {
        try {
            const PgHandle c = PgHandle::connect(uri_, password_, PgHandle::Notices::Drop);
            // Only a server that accepts writes knows: a standby may not have
            // received the commit yet.
            Result r = execParams(c, "SELECT CASE WHEN pg_is_in_recovery() THEN 'standby' ELSE txid_status($1::bigint) END", {xid});
            if (ok(r)) {
                if (PQgetisnull(r.get(), 0, 0)) return Outcome::Unknown; // too old to tell
                const QByteArray status = PQgetvalue(r.get(), 0, 0);
                if (status == "committed") return Outcome::Committed;
                if (status == "aborted") return Outcome::NotCommitted;
                // "in progress": the old backend has not ended yet; "standby":
                // ask again, a fail-over may be under way.
            } else if (QByteArray(PQresultErrorField(r.get(), PG_DIAG_SQLSTATE)) == "22023") {
                // An id in the future: the server now in charge (a standby
                // promoted before it received the transaction) never saw it.
                return Outcome::NotCommitted;
            }
        } catch (const DatabaseError&) {
            // not answering yet
        }
        if (deadline.hasExpired()) return Outcome::Unknown;
        QThread::msleep(200);
    }
}

void PgConnection::rollback()
{
    claim(nullptr);
    if (inTransaction()) exec("ROLLBACK");
    cursors_.transactionEnded(conn_, false);
    transactionEnded();
}

bool PgConnection::beginRead()
{
    claim(nullptr);
    if (inTransaction()) return false;
    // Not READ ONLY: the server draws sequence values inside it.
    exec("BEGIN ISOLATION LEVEL REPEATABLE READ");
    readTransaction_ = true;
    return true;
}

void PgConnection::endRead()
{
    if (conn_ && readTransaction_) commit();
}

void PgConnection::lockUntilTransactionEnds(const QByteArray& key)
{
    claim(nullptr);
    // The key as a 64-bit number: its digest's first eight bytes.
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
    qint64 n = 0;
    for (int i = 0; i < 8; ++i) n = (n << 8) | quint8(digest[i]);
    // Taken at once, as a rule; held by another run, it is waited for, and said so.
    Result t = execParams(conn_, "SELECT pg_try_advisory_xact_lock($1::bigint)", {QByteArray::number(n)});
    if (!ok(t)) throw pgError(conn_, t.get());
    if (QByteArray(PQgetvalue(t.get(), 0, 0)) == "t") return;
    noteWaiting();
    Result r = execParams(conn_, "SELECT pg_advisory_xact_lock($1::bigint)", {QByteArray::number(n)});
    if (!ok(r)) throw pgError(conn_, r.get());
}

bool PgConnection::exists(const char* sql, const QString& arg)
{
    claim(nullptr);
    Result r = execParams(conn_, sql, {arg.toUtf8()});
    if (!ok(r)) throw pgError(conn_, r.get());
    return PQntuples(r.get()) > 0 && QByteArray(PQgetvalue(r.get(), 0, 0)) == "t";
}

QString PgConnection::routine(const QString& dotted)
{
    const auto it = routines_.constFind(dotted);
    if (it != routines_.cend()) return *it;
    const QStringList parts = dotted.toLower().split(u'.');
    QString schema, fn;
    if (parts.size() == 3)
        schema = parts[0], fn = parts[1] + QStringLiteral("__") + parts[2];
    else if (parts.size() == 2)
        schema = parts[0], fn = parts[1];
    QString out;
    if (!schema.isEmpty()) {
        claim(nullptr);
        Result r = execParams(conn_,
                              "SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                              "WHERE n.nspname = $1 AND p.proname = $2",
                              {schema.toUtf8(), fn.toUtf8()});
        if (!ok(r)) throw pgError(conn_, r.get());
        if (PQntuples(r.get()) > 0) out = schema + u'.' + fn;
    }
    routines_.insert(dotted, out);
    return out;
}

dialect::ColumnTypes PgConnection::tableColumns(const QString& table)
{
    const auto it = columns_.constFind(table);
    if (it != columns_.cend()) return *it;
    // The front end names tables as "SCHEMA.TABLE" or TABLE.
    const qsizetype dot = table.indexOf(u'.');
    QString ident = u'"' + pgName(table.mid(dot + 1)).replace(u'"', QStringLiteral("\"\"")) + u'"';
    if (dot > 0) ident = u'"' + pgName(table.left(dot)) + QStringLiteral("\".") + ident;
    dialect::ColumnTypes cols;
    claim(nullptr);
    // Dates and timestamps; numbers (numeric, the integers, floats, and
    // domains over them); texts.
    Result r = execParams(conn_,
                          "SELECT upper(a.attname), CASE "
                          "WHEN coalesce(nullif(t.typbasetype, 0), t.oid) IN (1082, 1114, 1184) THEN 'D' "
                          "WHEN coalesce(nullif(t.typbasetype, 0), t.oid) IN (1700, 20, 21, 23, 700, 701) THEN 'N' "
                          "WHEN coalesce(nullif(t.typbasetype, 0), t.oid) IN (25, 1043, 1042) THEN 'T' ELSE '' END "
                          "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
                          "WHERE a.attrelid = to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped",
                          {ident.toUtf8()});
    if (ok(r))
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            const QByteArray k(PQgetvalue(r.get(), i, 1));
            const dialect::Type type = k == "D" ? dialect::Type::Date : k == "N" ? dialect::Type::Number : k == "T" ? dialect::Type::Text : dialect::Type::Unknown;
            cols.insert(QString::fromUtf8(PQgetvalue(r.get(), i, 0)), type);
        }
    columns_.insert(table, cols);
    return cols;
}

// The role's password is proved, never sent: the server hands out the salt
// and rounds of the role's verifier and a nonce of its own, and checks a
// SCRAM-style proof bound to that nonce. No statement and no parameter holds
// the password, so no statement log can show it.
void PgConnection::checkRolePassword(const QString& role, const QString& password)
{
    auto serverError = [&](const Result& r) {
        const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
        if (state && QByteArray(state) == "42883")
            throw DatabaseError(QStringLiteral("ORA-01919: role '%1' does not exist").arg(role), 1919);
        DatabaseError e = pgError(conn_, r.get());
        if (!inTransaction()) applyPending();
        throw e;
    };
    const DatabaseError refused(QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role), 1979);
    // The answer is null when the role's password was set again between the
    // challenge and the proof (another ledger of the cluster being created):
    // the challenge is asked again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        Result challenge = execParams(conn_, "SELECT sal, iteracoes, desafio FROM nubra.desafia_papel($1)", {role.toUtf8()});
        if (!ok(challenge)) serverError(challenge);
        const QByteArray salt = QByteArray::fromBase64(PQgetvalue(challenge.get(), 0, 0));
        const int rounds = QByteArray(PQgetvalue(challenge.get(), 0, 1)).toInt();
        const QByteArray nonce = QByteArray::fromBase64(PQgetvalue(challenge.get(), 0, 2));
        // A verifier's rounds are a few thousand; anything else is no answer of ours.
        if (salt.isEmpty() || nonce.isEmpty() || rounds < 1 || rounds > 10'000'000) throw refused;
        QByteArrayList proofs;
        for (const QByteArray& form : scramPasswordForms(password))
            proofs << '"' + scramClientProof(form, salt, rounds, roleAuthMessage(role, nonce)).toBase64() + '"';
        Result answer = execParams(conn_, "SELECT nubra.confere_papel($1, $2)", {role.toUtf8(), '{' + proofs.join(',') + '}'});
        if (!ok(answer)) serverError(answer);
        if (PQgetisnull(answer.get(), 0, 0)) continue;
        if (QByteArray(PQgetvalue(answer.get(), 0, 0)) != "t") throw refused;
        return;
    }
    throw refused;
}

std::unique_ptr<Statement> PgConnection::prepare(const QString& sql)
{
    claim(nullptr);
    PgEmitter emitter(catalog_);
    dialect::Translation t = dialect::compile(
        sql, catalog_.routines, [this](const QString& table) { return tableColumns(table); }, emitter);
    switch (t.kind) {
    case dialect::Translation::Select:
    case dialect::Translation::Dml: return std::make_unique<PgStatement>(*this, std::move(t));
    case dialect::Translation::Block: return std::make_unique<PgBlock>(*this, std::move(t));
    case dialect::Translation::Commit: return std::make_unique<CommandStatement>([this] { commit(); });
    case dialect::Translation::Rollback: return std::make_unique<CommandStatement>([this] { rollback(); });
    case dialect::Translation::SetRole: {
        const QString role = t.role, password = t.password;
        return std::make_unique<CommandStatement>(
            [this, role, password] {
                claim(nullptr);
                checkRolePassword(role, password);
                exec(("SET ROLE " + conn_.identifier(role)).toUtf8().constData());
            },
            false); // the text holds the role's password
    }
    }
    throw DataAccessError(QStringLiteral("Unknown statement kind"));
}

// ---------------------------------------------------------------------------

namespace {

class PgDriver final : public Driver {
public:
    std::shared_ptr<Connection> connect(const QStringList& params, const Session* owner) override
    {
        const QString uri = connectionParam(params, QLatin1String("SERVER NAME")).value_or(QString()).trimmed();
        const QString password = connectionParam(params, QLatin1String("PASSWORD")).value_or(QString());
        if (uri.isEmpty()) throw DatabaseError(QStringLiteral("ORA-12162: TNS:net service name is incorrectly specified"), 12162);
        bool given = false;
        const int lookup = connectionParam(params, QLatin1String("COMMIT LOOKUP SECONDS")).value_or(QString()).toInt(&given);
        bool waitGiven = false;
        const int wait = connectionParam(params, QLatin1String("WAIT SECONDS")).value_or(QString()).toInt(&waitGiven);
        return std::make_shared<PgConnection>(uri, password, owner, given && lookup >= 0 ? lookup : PgConnection::kCommitLookupSeconds,
                                              waitGiven && wait > 0 ? wait : 0);
    }
};

} // namespace

void registerPostgresDriver()
{
    static const bool done = [] {
        registerDriver(QStringLiteral("POSTGRESQL"), [] { return std::unique_ptr<Driver>(std::make_unique<PgDriver>()); });
        return true;
    }();
    (void)done;
}

} // namespace nubra::data::postgres
