#pragma once
// An SQLite connection owned for its lifetime: opened with its result
// checked, closed when the handle goes (sqlite3_close_v2, so statements
// still alive keep it until they are finalized). Its write-ahead log and
// shared memory outlive it (persistent WAL): see the constructor. Internal
// to the driver and the embedded server.

#include <QByteArray>
#include <QString>
#include <utility>

struct sqlite3;

namespace nubra::data::sqlite {

class SqliteHandle {
public:
    SqliteHandle() = default;
    // Opens path with sqlite3_open_v2's flags; throws DatabaseError.
    SqliteHandle(const QString& path, int flags);
    ~SqliteHandle() { close(); }
    SqliteHandle(SqliteHandle&& other) noexcept : db_(std::exchange(other.db_, nullptr)) { }
    SqliteHandle& operator=(SqliteHandle&& other) noexcept;
    SqliteHandle(const SqliteHandle&) = delete;
    SqliteHandle& operator=(const SqliteHandle&) = delete;

    sqlite3* get() const { return db_; }
    explicit operator bool() const { return db_ != nullptr; }
    void close() noexcept;

    // Runs one or more statements without parameters; throws DatabaseError.
    void exec(const QByteArray& sql) const { exec(db_, sql); }
    static void exec(sqlite3* db, const QByteArray& sql);

private:
    sqlite3* db_ = nullptr;
};

} // namespace nubra::data::sqlite
