#include "platform/data/testing/DialectFunctions.h"

#include "sqlite/SqliteServer.h"

#include <sqlite3.h>
#include <stdexcept>

namespace nubra::data::testing {

struct DialectFunctions::State {
    sqlite::ConnectionContext ctx; // the functions' data: lives as long as the connection

    ~State() { sqlite3_close(ctx.db); }

    [[noreturn]] void fail() const { throw std::runtime_error(sqlite3_errmsg(ctx.db)); }

    sqlite3_stmt* prepare(const QString& sql) const
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(ctx.db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) fail();
        return st;
    }
};

namespace {

struct Statement {
    sqlite3_stmt* st;
    ~Statement() { sqlite3_finalize(st); }
};

void bind(sqlite3_stmt* st, int index, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType: sqlite3_bind_null(st, index); break;
    case QMetaType::Int:
    case QMetaType::LongLong: sqlite3_bind_int64(st, index, v.toLongLong()); break;
    case QMetaType::Double: sqlite3_bind_double(st, index, v.toDouble()); break;
    default: {
        const QByteArray text = v.toString().toUtf8();
        sqlite3_bind_text(st, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

DialectFunctions::DialectFunctions(QChar decimal)
    : state_(std::make_unique<State>())
{
    if (sqlite3_open(":memory:", &state_->ctx.db) != SQLITE_OK) throw std::runtime_error("cannot open an in-memory database");
    state_->ctx.settings.decimal = decimal;
    sqlite::registerOracleFunctions(state_->ctx);
}

DialectFunctions::~DialectFunctions() = default;

void DialectFunctions::exec(const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(state_->ctx.db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(state_->ctx.db);
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

void DialectFunctions::execRows(const QString& sql, const std::vector<QVariantList>& rows)
{
    exec(QStringLiteral("BEGIN"));
    try {
        const Statement s{state_->prepare(sql)};
        for (const QVariantList& row : rows) {
            for (int i = 0; i < row.size(); ++i) bind(s.st, i + 1, row[i]);
            if (sqlite3_step(s.st) != SQLITE_DONE) state_->fail();
            sqlite3_reset(s.st);
        }
    } catch (...) {
        exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    exec(QStringLiteral("COMMIT"));
}

QVariant DialectFunctions::value(const QString& sql)
{
    const Statement s{state_->prepare(sql)};
    const int rc = sqlite3_step(s.st);
    if (rc == SQLITE_DONE) return QVariant();
    if (rc != SQLITE_ROW) state_->fail();
    switch (sqlite3_column_type(s.st, 0)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(s.st, 0)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s.st, 0));
    case SQLITE_NULL: return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 0)), sqlite3_column_bytes(s.st, 0)));
    }
}

} // namespace nubra::data::testing
