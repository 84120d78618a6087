// The SQLite driver: one database file per connection, the Oracle dialect
// translated once per SQL text, prepared statements reused from the cache.

#include "sqlite/SqliteDriver.h"
#include "ConnectionParams.h"
#include "CommandStatement.h"
#include "RowsRead.h"

#include "platform/data/DateTime.h"
#include "platform/data/Driver.h"
#include "platform/data/Errors.h"
#include "platform/data/LedgerName.h"
#include "dialect/Compile.h"
#include "sqlite/SqliteEmitter.h"
#include "sqlite/OracleDecimal.h"
#include "sqlite/OracleFunctionSupport.h"
#include "platform/data/WaitNote.h"
#include "sqlite/SqliteBusyWait.h"
#include "sqlite/ReadOnlyLedger.h"
#include "sqlite/SqliteHandle.h"
#include "sqlite/SqliteServer.h"
#include "sqlite/SqliteStatement.h"
#include "sqlite/SqliteTransaction.h"

#include <QFileInfo>
#include <algorithm>
#include <QHash>
#include <optional>
#include <sqlite3.h>

namespace nubra::data::sqlite {

using dialect::Translation;

namespace {

std::shared_ptr<ServerExtension>& extensionSlot()
{
    static std::shared_ptr<ServerExtension> ext;
    return ext;
}

void bindValue(SqliteStatement& s, int index, const Value& v)
{
    switch (v.type()) {
    case DataType::Null: s.bindNull(index); break;
    case DataType::Integer: s.bind(index, qint64(v.toInteger())); break;
    case DataType::Float: s.bind(index, v.toFloat()); break;
    case DataType::DateTime: s.bindText(index, isoFromDays(v.toDateTime())); break;
    case DataType::Text: {
        const QString t = v.toText();
        // The server treats the empty text as null.
        if (t.isEmpty())
            s.bindNull(index);
        else
            s.bindText(index, t);
        break;
    }
    }
}

// A single SELECT or DML statement.
class DialectStatement final : public Statement {
public:
    DialectStatement(ConnectionContext& ctx, ServerExtension* server, Translation t)
        : db_(ctx.db), ctx_(&ctx), server_(server), t_(std::move(t)), stmt_(ctx.db, t_.sql.toUtf8())
    {
        const int n = stmt_.columnCount();
        for (int i = 0; i < n; ++i) {
            names_ << stmt_.columnName(i);
            const char* decl = stmt_.columnDecltype(i);
            // Declared DATE, or computed as a date (the translator knows which).
            dates_.push_back((decl && QByteArray(decl).toUpper().startsWith("DATE")) || t_.dateColumns.contains(names_.back()));
        }
    }

    const QStringList& paramNames() const override { return t_.paramNames; }
    void bind(int index, const Value& value) override
    {
        if (value.type() == DataType::DateTime && !t_.arithmeticParams.empty() &&
            std::find(t_.arithmeticParams.begin(), t_.arithmeticParams.end(), index + 1) != t_.arithmeticParams.end())
            throw DatabaseError(QStringLiteral("ORA-00932: inconsistent datatypes: the date-time bound to :%1 is added to or "
                                               "subtracted from a number; write the date first (date + n) or use TO_DATE")
                                    .arg(t_.paramNames.value(index)),
                                932);
        if (value.type() == DataType::Text && !t_.numberParams.empty() &&
            std::find(t_.numberParams.begin(), t_.numberParams.end(), index + 1) != t_.numberParams.end()) {
            bindNumberFromText(index, value.toText());
            return;
        }
        bindValue(stmt_, index + 1, value);
    }

    void execute() override
    {
        changes_ = 0;
        if (t_.kind == Translation::Select) return;
        runToEnd();
        changes_ = sqlite3_changes(db_);
    }

    bool fetch(std::vector<Value>& row) override
    {
        if (!stmt_.step()) return false;
        detail::countRowsRead(1);
        const int n = int(names_.size());
        row.resize(size_t(n));
        for (int i = 0; i < n; ++i) row[size_t(i)] = column(i);
        return true;
    }

    int columnCount() const override { return int(names_.size()); }
    QString columnName(int i) const override { return names_.at(i); }
    int rowsAffected() const override { return changes_; }

    void reset() override
    {
        stmt_.reset();
        stmt_.clearBindings();
    }

    // Runs the statement inside a block: to its end, result rows ignored.
    void runInBlock() { runToEnd(); }

private:
    // A text bound where the statement takes a number becomes that number,
    // read as the server reads it (the session's decimal character), so a
    // NUMBER column compares it by value; a text that is none is refused.
    void bindNumberFromText(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        if (utf8.isEmpty()) {
            stmt_.bindNull(index + 1); // the empty text is null
            return;
        }
        Decimal d;
        if (Decimal::fromText(std::string_view(utf8.constData(), size_t(utf8.size())), decimalCharOf(ctx_->settings), d) != DecimalStatus::Ok)
            throw DatabaseError(QStringLiteral("ORA-01722: invalid number"), 1722);
        std::int64_t whole = 0;
        if (d.toInt64(whole))
            stmt_.bind(index + 1, qint64(whole));
        else
            stmt_.bind(index + 1, d.toDouble());
    }

    // Runs to the end and resets. A constraint error goes to the server,
    // which may name the constraint behind it (the statement still holds
    // its bound values for that).
    void runToEnd()
    {
        int rc;
        while ((rc = stmt_.stepCode()) == SQLITE_ROW) { }
        if (rc == SQLITE_DONE) {
            stmt_.reset();
            return;
        }
        const QString raw = QString::fromUtf8(sqlite3_errmsg(db_));
        stmt_.reset();
        QString msg;
        if (server_ && (rc & 0xff) == SQLITE_CONSTRAINT) msg = server_->diagnose(*ctx_, stmt_.get(), rc);
        if (msg.isEmpty()) throw sqliteError(rc, raw);
        throw DatabaseError(msg, oraCode(msg));
    }

    Value column(int i) const
    {
        switch (stmt_.columnType(i)) {
        case SQLITE_INTEGER: return Value::integer(stmt_.columnInt64(i));
        case SQLITE_FLOAT: return Value::real(stmt_.columnDouble(i));
        case SQLITE_NULL: return Value();
        default: {
            const QString text = stmt_.columnText(i);
            if (text.isEmpty()) return Value(); // the empty text is null
            if (dates_[size_t(i)]) {
                if (auto d = daysFromIso(text)) return Value::dateTime(*d);
            }
            return Value::text(text);
        }
        }
    }

    sqlite3* db_;
    ConnectionContext* ctx_;
    ServerExtension* server_;
    Translation t_;
    SqliteStatement stmt_;
    QStringList names_;
    std::vector<bool> dates_;
    int changes_ = 0;
};

// An anonymous block: its statements run in order as one unit; a failure
// inside leaves no partial effect.
class BlockStatement final : public RowlessStatement {
public:
    BlockStatement(ConnectionContext& ctx, ServerExtension* server, Translation t, std::function<void()> beforeCommit)
        : db_(ctx.db), t_(std::move(t)), beforeCommit_(std::move(beforeCommit))
    {
        values_.resize(size_t(t_.paramNames.size()));
        for (Translation& s : t_.statements) {
            std::vector<int> map;
            for (const QString& p : s.paramNames) {
                for (qsizetype k = 0; k < t_.paramNames.size(); ++k)
                    if (t_.paramNames[k].compare(p, Qt::CaseInsensitive) == 0) map.push_back(int(k));
            }
            maps_.push_back(std::move(map));
            subs_.push_back(std::make_unique<DialectStatement>(ctx, server, std::move(s)));
        }
        if (subs_.size() > 1) savepoint_ = SqliteTransaction::Statements::savepoint(db_, "nubra_block");
    }

    const QStringList& paramNames() const override { return t_.paramNames; }
    void bind(int index, const Value& value) override { values_.at(size_t(index)) = value; }

    void execute() override
    {
        // One statement is atomic by itself; several share a savepoint, which
        // outside a transaction is the transaction.
        const bool ownTransaction = savepoint_ && sqlite3_get_autocommit(db_);
        std::optional<SqliteTransaction> unit;
        if (savepoint_) unit.emplace(*savepoint_);
        try {
            for (size_t i = 0; i < subs_.size(); ++i) {
                for (size_t k = 0; k < maps_[i].size(); ++k) subs_[i]->bind(int(k), values_[size_t(maps_[i][k])]);
                subs_[i]->runInBlock();
                subs_[i]->reset();
            }
            if (ownTransaction) beforeCommit_();
        } catch (...) {
            // Let go of the statements before the savepoint rolls back.
            for (auto& s : subs_) s->reset();
            throw;
        }
        if (unit) unit->commit();
    }

    int rowsAffected() const override { return 1; }
    void reset() override
    {
        for (Value& v : values_) v = Value();
    }

private:
    sqlite3* db_;
    Translation t_;
    std::vector<std::unique_ptr<DialectStatement>> subs_;
    std::vector<std::vector<int>> maps_;
    std::vector<Value> values_;
    std::optional<SqliteTransaction::Statements> savepoint_;
    std::function<void()> beforeCommit_;
};

class SqliteConnection;

class SqliteConnection final : public Connection {
public:
    SqliteConnection(const QString& path, const Session* owner, int waitSeconds) : Connection(owner)
    {
        wait_ = BusyWait(waitSeconds);
        ctx_.waitSeconds = waitSeconds;
        ctx_.path = path;
        if (!QFileInfo::exists(path))
            throw DatabaseError(
                QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified (%1)").arg(displayLedgerName(path)),
                12154);
        // A ledger the process may not write is still read (see ReadOnlyLedger.h);
        // a write on it fails with SQLite's read-only error.
        const LedgerOpening opening = ledgerOpening(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
        handle_ = SqliteHandle(opening.name, opening.flags);
        const bool readOnly = (opening.flags & SQLITE_OPEN_READONLY) != 0;
        ctx_.db = handle_.get();
        try {
            // Another writer holds the ledger: wait for it, up to the limit,
            // and say so once the wait is more than a moment.
            wait_.install(ctx_.db);
            sqlite3_extended_result_codes(ctx_.db, 1);
            // Tables that declare their keys natively have them enforced
            // (the ledger's journal tables).
            exec("PRAGMA foreign_keys = ON");
            exec("PRAGMA case_sensitive_like = ON");
            // A double-quoted name is always a name: SQLite would otherwise take
            // one that names no column as a text literal and answer wrongly
            // (a search on a missing column, an ordering by one) instead of
            // failing as the server does.
            sqlite3_db_config(ctx_.db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
            sqlite3_db_config(ctx_.db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
            if (!readOnly) exec("PRAGMA journal_mode = WAL");
            // Statement journals (a nested sequence draw inside an insert needs
            // one) stay in memory; a larger page cache spills a long
            // transaction to the log less often.
            exec("PRAGMA temp_store = MEMORY");
            exec("PRAGMA cache_size = -16384");
            registerOracleFunctions(ctx_);
            server_ = extensionSlot();
            if (server_) server_->attach(ctx_);
            begin_ = SqliteStatement(ctx_.db, "BEGIN IMMEDIATE");
            beginRead_ = SqliteStatement(ctx_.db, "BEGIN DEFERRED");
            commit_ = SqliteStatement(ctx_.db, "COMMIT");
            rollback_ = SqliteStatement(ctx_.db, "ROLLBACK");
        } catch (...) {
            // The members go with the half-built connection; the handle last.
            ctx_.db = nullptr;
            throw;
        }
    }

    ~SqliteConnection() override { close(); }

    void startTransaction() override
    {
        requireOpen();
        if (inTransaction()) throw DataAccessError(QStringLiteral("A transaction is already active"));
        begin_.run();
    }
    void commit() override
    {
        requireOpen();
        ctx_.readTransaction = false;
        if (!inTransaction()) return;
        if (server_) server_->beforeCommit(ctx_);
        commit_.run();
    }
    void rollback() override
    {
        requireOpen();
        ctx_.readTransaction = false;
        if (inTransaction()) rollback_.run();
    }
    bool beginRead() override
    {
        requireOpen();
        if (inTransaction()) return false;
        // Deferred: the first read takes the snapshot, kept to the end.
        beginRead_.run();
        ctx_.readTransaction = true;
        return true;
    }
    void endRead() override
    {
        if (!ctx_.db || !ctx_.readTransaction) return;
        commit();
    }
    bool inTransaction() const override { return ctx_.db && !sqlite3_get_autocommit(ctx_.db); }
    bool isOpen() const override { return ctx_.db != nullptr; }

    void close() override
    {
        if (!ctx_.db) return;
        clearStatementCache();
        for (SqliteStatement* s : {&begin_, &beginRead_, &commit_, &rollback_}) *s = SqliteStatement();
        if (server_) server_->detach(ctx_);
        // The log is kept when the connection goes (persistent WAL, see
        // SqliteHandle), so it would stay as large as the largest transaction
        // ever written: empty it now if no reader needs it. The checkpoint
        // coordinates through the shared memory's locks, so it is safe beside
        // any other user; a busy ledger just keeps its log for later.
        sqlite3_busy_timeout(ctx_.db, 0);
        sqlite3_wal_checkpoint_v2(ctx_.db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        // close_v2 waits for statements still leased by open queries.
        handle_.close();
        ctx_.db = nullptr;
    }

protected:
    std::unique_ptr<Statement> prepare(const QString& sql) override
    {
        requireOpen();
        auto server = server_;
        SqliteEmitter emitter([server](const QString& name) { return server ? server->routine(name) : QString(); });
        Translation t = dialect::compile(
            sql, [server](const QString& name) { return server ? server->routine(name) : QString(); },
            [this](const QString& table) { return tableColumns(table); }, emitter);
        switch (t.kind) {
        case Translation::Select:
        case Translation::Dml: return std::make_unique<DialectStatement>(ctx_, server_.get(), std::move(t));
        case Translation::Block:
            return std::make_unique<BlockStatement>(ctx_, server_.get(), std::move(t), [this] {
                if (server_) server_->beforeCommit(ctx_);
            });
        case Translation::Commit: return std::make_unique<CommandStatement>([this] { commit(); });
        case Translation::Rollback: return std::make_unique<CommandStatement>([this] { rollback(); });
        case Translation::SetRole: {
            const QString role = t.role, password = t.password;
            return std::make_unique<CommandStatement>(
                [this, role, password] {
                    if (!server_) throw DatabaseError(QStringLiteral("ORA-01919: role '%1' does not exist").arg(role), 1919);
                    server_->setRole(ctx_, role, password);
                },
                false); // the text holds the role's password
        }
        }
        throw DataAccessError(QStringLiteral("Unknown statement kind"));
    }

private:
    // Upper-case column names of a table -> their declared type; read once
    // per connection (the dialect refuses DDL, so the schema stays put).
    dialect::ColumnTypes tableColumns(const QString& table)
    {
        const auto it = columns_.constFind(table);
        if (it != columns_.cend()) return *it;
        dialect::ColumnTypes cols;
        QString quoted = table;
        quoted.replace(u'"', QStringLiteral("\"\""));
        SqliteStatement info(ctx_.db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted).toUtf8(), false);
        while (info.step()) {
            const QByteArray decl = info.columnBytes(2).toUpper();
            const dialect::Type type = decl.startsWith("DATE")                                          ? dialect::Type::Date
                : decl.startsWith("NUMBER") || decl.startsWith("INTEGER") || decl.startsWith("NUMERIC") ? dialect::Type::Number
                : decl.contains("CHAR") || decl.contains("TEXT")                                        ? dialect::Type::Text
                                                                                                        : dialect::Type::Unknown;
            cols.insert(info.columnText(1).toUpper(), type);
        }
        columns_.insert(table, cols);
        return cols;
    }

    void requireOpen() const
    {
        if (!ctx_.db) throw DatabaseError(QStringLiteral("ORA-03114: not connected to ORACLE"), 3114);
    }
    void exec(const char* sql) { handle_.exec(sql); }

    BusyWait wait_;
    SqliteHandle handle_;
    ConnectionContext ctx_;
    std::shared_ptr<ServerExtension> server_;
    SqliteStatement begin_, beginRead_, commit_, rollback_;
    QHash<QString, dialect::ColumnTypes> columns_;
};

class SqliteDriver final : public Driver {
public:
    std::shared_ptr<Connection> connect(const QStringList& params, const Session* owner) override
    {
        const QString path = connectionParam(params, QLatin1String("SERVER NAME")).value_or(QString()).trimmed();
        if (path.isEmpty()) throw DatabaseError(QStringLiteral("ORA-12162: TNS:net service name is incorrectly specified"), 12162);
        bool given = false;
        const int wait = connectionParam(params, QLatin1String("WAIT SECONDS")).value_or(QString()).toInt(&given);
        return std::make_shared<SqliteConnection>(path, owner, given && wait >= 0 ? wait : kDefaultWaitSeconds);
    }
};

} // namespace

void installServerExtension(std::shared_ptr<ServerExtension> server) { extensionSlot() = std::move(server); }

void registerSqliteDriver()
{
    static const bool done = [] {
        // Memory statistics would take a global mutex on every allocation.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        auto factory = [] { return std::unique_ptr<Driver>(std::make_unique<SqliteDriver>()); };
        registerDriver(QStringLiteral("ORACLE"), factory);
        registerDriver(QStringLiteral("SQLITE"), factory);
        return true;
    }();
    (void)done;
}

} // namespace nubra::data::sqlite
