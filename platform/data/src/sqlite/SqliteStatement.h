#pragma once
// A prepared SQLite statement owned for its lifetime: finalized when it goes,
// move-only. Binding and stepping check SQLite's result codes and throw the
// driver's DatabaseError; a failed step resets the statement first, so it
// never keeps a cursor (or a lock) open after an error. Internal to the
// driver and the embedded server; its small calls stay inline because the
// import's per-line lookups run through them.

#include "sqlite/SqliteErrors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <sqlite3.h>
#include <utility>

namespace nubra::data::sqlite {

class SqliteStatement {
public:
    SqliteStatement() = default; // nothing prepared
    // Prepares sql on db; persistent for statements kept for long (caches).
    // Throws DatabaseError.
    SqliteStatement(sqlite3* db, QByteArrayView sql, bool persistent = true);
    ~SqliteStatement() { sqlite3_finalize(stmt_); }
    SqliteStatement(SqliteStatement&& other) noexcept : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) { }
    SqliteStatement& operator=(SqliteStatement&& other) noexcept
    {
        if (this != &other) {
            sqlite3_finalize(stmt_);
            db_ = other.db_;
            stmt_ = std::exchange(other.stmt_, nullptr);
        }
        return *this;
    }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // The statement kept in slot, prepared on first use. Throws DatabaseError
    // (the slot stays empty, so a later call tries again).
    static SqliteStatement& once(SqliteStatement& slot, sqlite3* db, const char* sql)
    {
        if (!slot) slot = SqliteStatement(db, sql);
        return slot;
    }

    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    sqlite3* db() const { return db_; }

    void bindNull(int index) { check(sqlite3_bind_null(stmt_, index)); }
    void bind(int index, qint64 v) { check(sqlite3_bind_int64(stmt_, index, v)); }
    void bind(int index, double v) { check(sqlite3_bind_double(stmt_, index, v)); }
    void bind(int index, sqlite3_value* v) { check(sqlite3_bind_value(stmt_, index, v)); }
    // Text as it stands (the empty text stays text); SQLite keeps its own copy.
    void bindText(int index, QByteArrayView utf8)
    {
        check(sqlite3_bind_text(stmt_, index, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT));
    }
    void bindText(int index, const QString& text) { bindText(index, QByteArrayView(text.toUtf8())); }

    // One step: true with a row, false at the end. A failure resets the
    // statement and throws DatabaseError.
    bool step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail(rc);
    }
    // One step without throwing: SQLite's result code, for callers that
    // look at the failure themselves (the error stays readable until reset).
    int stepCode() noexcept { return sqlite3_step(stmt_); }
    // Runs to the end and resets, also on failure (then throws).
    void run()
    {
        while (step()) { }
        reset();
    }
    void reset() noexcept { sqlite3_reset(stmt_); }
    void clearBindings() noexcept { sqlite3_clear_bindings(stmt_); }

    int columnCount() const { return sqlite3_column_count(stmt_); }
    QString columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }
    const char* columnDecltype(int i) const { return sqlite3_column_decltype(stmt_, i); }
    int columnType(int i) const { return sqlite3_column_type(stmt_, i); }
    qint64 columnInt64(int i) const { return sqlite3_column_int64(stmt_, i); }
    double columnDouble(int i) const { return sqlite3_column_double(stmt_, i); }
    QByteArray columnBytes(int i) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return QByteArray(p, sqlite3_column_bytes(stmt_, i));
    }
    QString columnText(int i) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i));
    }

    // Resets the statement when the scope ends, however it ends.
    class ResetOnExit {
    public:
        explicit ResetOnExit(SqliteStatement& s) : s_(s) { }
        ~ResetOnExit() { s_.reset(); }
        ResetOnExit(const ResetOnExit&) = delete;
        ResetOnExit& operator=(const ResetOnExit&) = delete;

    private:
        SqliteStatement& s_;
    };

private:
    void check(int rc) const
    {
        if (rc != SQLITE_OK) throw sqliteError(rc, QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    [[noreturn]] void fail(int rc);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace nubra::data::sqlite
