/*
 * Supplies what the backends share: batches run one execution at a time, a statement cache in each
 * connection, and a registry of drivers by name. acquire moves a free statement out of the cache,
 * or prepares one, and wraps it in a StatementLease; releasing the lease hands it to giveBack,
 * which keeps or destroys it. A statement is therefore never in the cache and on lease at once.
 * createDriver registers the built-in drivers before its first lookup.
 */
#include "platform/data/Driver.h"
#include "ConnectionParams.h"

#include "platform/data/Errors.h"
#include "platform/data/postgres/PgDriver.h"
#include "sqlite/SqliteDriver.h"

#include <QHash>
#include <set>

namespace nubra::data {

// A failure is handed to outcome from inside its handler, so it keeps its
// type, and anything outcome throws travels on.
void Statement::executeBatch(int runs, const BatchBinder& bindRun, const BatchOutcome& outcome)
{
    // The statement is reset before outcome hears of a run, and false from outcome ends the batch:
    // with 5 runs and false at k = 1, runs 2 to 4 are not executed.
    for (int k = 0; k < runs; ++k) {
        try {
            bindRun(k);
            execute();
        } catch (const DataAccessError& e) {
            reset();
            if (!outcome(k, &e)) return;
            continue;
        }
        reset();
        if (!outcome(k, nullptr)) return;
    }
}

void Statement::queryBatch(int runs, const BatchBinder& bindRun, const BatchRows& outcome)
{
    // Both buffers are reused between runs, so a reference to rows is good only during the outcome
    // call. A run that fails while fetching reports no rows, even if some had been read.
    std::vector<std::vector<Value>> rows;
    std::vector<Value> row;
    for (int k = 0; k < runs; ++k) {
        rows.clear();
        try {
            bindRun(k);
            execute();
            while (fetch(row)) rows.push_back(row);
        } catch (const DataAccessError& e) {
            reset();
            rows.clear();
            if (!outcome(k, rows, &e)) return;
            continue;
        }
        reset();
        if (!outcome(k, rows, nullptr)) return;
    }
}

namespace {

QHash<QString, std::function<std::unique_ptr<Driver>()>>& drivers()
{
    // Built on first call, so a registration made during static initialisation finds the table
    // ready.
    static QHash<QString, std::function<std::unique_ptr<Driver>()>> d;
    return d;
}

// Statements kept free per SQL text; a search dialog that builds many texts
// must not grow the cache without end.
constexpr size_t kMaxCachedTexts = 256;
// With the limit on texts this bounds a connection's cache at 256 * 4 = 1024 free statements.
constexpr size_t kMaxFreePerText = 4;

// Lets fromHandle test an address without touching the memory behind it.
std::set<const void*>& liveConnections()
{
    static std::set<const void*> live;
    return live;
}

// The server's dialect ("ORACLE"): the backend follows "SERVER NAME", a
// postgresql:// URI or the embedded ledger's file.
class DialectDriver final : public Driver {
public:
    std::shared_ptr<Connection> connect(const QStringList& params, const Session* owner) override
    {
        // Without a "SERVER NAME" line, or with one that is not a PostgreSQL URI, the choice falls
        // to SQLite.
        const std::optional<QString> server = connectionParam(params, QLatin1String("SERVER NAME"));
        if (server && postgres::isPostgresUri(*server)) return createDriver(QStringLiteral("POSTGRESQL"))->connect(params, owner);
        return createDriver(QStringLiteral("SQLITE"))->connect(params, owner);
    }
};

void registerBuiltInDrivers()
{
    // The static's initialiser runs once. Nothing it calls may use createDriver, which would enter
    // the same initialiser again.
    static const bool done = [] {
        sqlite::registerSqliteDriver();
        postgres::registerPostgresDriver();
        registerDriver(QStringLiteral("ORACLE"), [] { return std::unique_ptr<Driver>(std::make_unique<DialectDriver>()); });
        return true;
    }();
    (void)done;
}

} // namespace

Connection::Connection(const Session* owner) : owner_(owner) { liveConnections().insert(this); }

Connection::~Connection() { liveConnections().erase(this); }

std::shared_ptr<Connection> Connection::fromHandle(void* handle)
{
    // The set holds Connection addresses, so a handle must be made from a Connection pointer; a
    // derived class's address may differ.
    if (!handle || !liveConnections().count(handle)) return nullptr;
    return static_cast<Connection*>(handle)->shared_from_this();
}

StatementLease::StatementLease(std::shared_ptr<Connection> owner, std::unique_ptr<Statement> stmt, QString key)
    : owner_(std::move(owner)), stmt_(std::move(stmt)), key_(std::move(key))
{ }

StatementLease::StatementLease(StatementLease&& o) noexcept = default;

StatementLease& StatementLease::operator=(StatementLease&& o) noexcept
{
    if (this != &o) {
        // The statement held so far goes back to its own connection first; plain assignment would
        // destroy it instead of returning it.
        release();
        owner_ = std::move(o.owner_);
        stmt_ = std::move(o.stmt_);
        key_ = std::move(o.key_);
    }
    return *this;
}

StatementLease::~StatementLease() { release(); }

void StatementLease::release()
{
    // A null stmt_ marks a lease as released or moved from, so a second release does nothing.
    // owner_ is dropped last, keeping the connection alive until the statement is back.
    if (!stmt_) return;
    if (owner_) owner_->giveBack(key_, std::move(stmt_));
    stmt_.reset();
    owner_.reset();
}

StatementLease Connection::acquire(const QString& sql)
{
    auto it = cache_.find(sql);
    if (it != cache_.end() && !it->second.empty()) {
        // Taken out, not shared, so two leases on the same text hold different statements. The
        // lookup is by exact text: another case or spacing is another entry.
        std::unique_ptr<Statement> s = std::move(it->second.back());
        it->second.pop_back();
        return StatementLease(shared_from_this(), std::move(s), sql);
    }
    return StatementLease(shared_from_this(), prepare(sql), sql);
}

void Connection::giveBack(const QString& key, std::unique_ptr<Statement> stmt)
{
    // Release also runs in the lease's destructor, so a failing reset must not escape. On each
    // early return the statement is destroyed here.
    try {
        stmt->reset();
    } catch (...) {
        return; // a statement that cannot be reset is not reused
    }
    if (!isOpen() || !stmt->cacheable()) return;
    // A 257th distinct text empties the whole cache. Statements on lease are outside it and are
    // unaffected.
    if (cache_.size() >= kMaxCachedTexts && cache_.find(key) == cache_.end()) cache_.clear();
    auto it = cache_.find(key);
    // A new key is copied: the text may live in a library that gets unloaded.
    if (it == cache_.end()) it = cache_.emplace(QString(key.constData(), key.size()), std::vector<std::unique_ptr<Statement>>()).first;
    auto& free = it->second;
    if (free.size() < kMaxFreePerText) free.push_back(std::move(stmt));
}

void registerDriver(const QString& name, std::function<std::unique_ptr<Driver>()> factory)
{
    // A later registration replaces an earlier one of the same name, in any letter case. A
    // built-in name registered before the first createDriver call is thus overwritten by the
    // built-in driver.
    drivers().insert(name.toUpper(), std::move(factory));
}

std::unique_ptr<Driver> createDriver(const QString& name)
{
    registerBuiltInDrivers();
    auto it = drivers().find(name.toUpper());
    if (it == drivers().end()) throw DataAccessError(QStringLiteral("Unknown database driver '%1'").arg(name));
    return (*it)();
}

} // namespace nubra::data
