#pragma once
// A connection of its own to an SQLite ledger named by a parameter list,
// beside the data layer's: for the test support's checks and changes.

#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace nubra::data::testing {

// The value of "SERVER NAME": the ledger's file on this backend.
QString ledgerFile(const QStringList& params);

class SqliteLedgerFile {
public:
    // Throws std::runtime_error when the file cannot be opened read-write.
    explicit SqliteLedgerFile(const QStringList& params);
    ~SqliteLedgerFile();
    SqliteLedgerFile(const SqliteLedgerFile&) = delete;
    SqliteLedgerFile& operator=(const SqliteLedgerFile&) = delete;

    sqlite3* handle() const { return db_; }
    // Runs sql; throws std::runtime_error with SQLite's message on failure.
    void exec(const QString& sql);
    // The first column of the first row as text; empty without a row.
    QString text(const char* sql);

private:
    sqlite3* db_ = nullptr;
};

// A table of the server's SQL ("NUBRA_FIS.EMPRESA") as the SQLite name that
// holds it, quoted.
QString sqliteTable(const QString& table);

} // namespace nubra::data::testing
