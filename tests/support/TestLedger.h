#pragma once
// A fresh demo ledger per test, and the one way tests reach it: the
// parameters the system is handed ("SERVER NAME"), databases on them, and
// reads through the data layer on a connection of its own. Nothing here
// depends on the backend; on SQLite the ledger is a file copied from one
// built once per process.

#include "platform/data/Database.h"
#include "platform/data/Value.h"
#include "platform/server/LedgerSchema.h"
#include "support/QtPrinters.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace nubra::test {

// The role password the test ledgers are built with.
inline const char* const kTestRolePassword = "Senha_Teste1";

class TestLedger {
public:
    // schemaVersion: another version than the current one only for tests of
    // how the system refuses or migrates such a ledger.
    explicit TestLedger(bool demo = true, int schemaVersion = server::kSchemaVersion);

    // What a test hands to the system as "SERVER NAME" (`--banco` of the
    // command line, the host window's ledger).
    const QString& serverName() const { return path_; }
    // The database parameters of this ledger.
    QStringList params() const;
    // The ledger's file: for tests of the SQLite backend itself only; tests
    // of the system use serverName().
    const QString& path() const { return path_; }
    // A folder of the test's own, for the files it writes.
    QString dir() const { return dir_.path(); }
    // A database of the given session on this ledger, not yet connected.
    std::unique_ptr<data::Database> database(const QString& alias,
                                              data::Session& session = data::Session::defaultSession()) const;

    // Reads in the server's SQL, each on a connection of its own in a session
    // of its own (the system's connections and transactions stay untouched).
    // The first column of the first row; null without a row.
    data::Value scalar(const QString& sql) const;
    // The first column of every row.
    std::vector<data::Value> column(const QString& sql) const;
    // The rows of a table ("nubra_fis.lancamento_contabil").
    qint64 count(const QString& table) const;
    // Every row of every table of the ledger, hashed (rows in any order).
    QByteArray checksum() const;
    // Runs one statement of the server's SQL the same way (committed).
    void execute(const QString& sql) const;

private:
    QTemporaryDir dir_;
    QString path_;
};

} // namespace nubra::test
