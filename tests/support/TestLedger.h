#pragma once
// A fresh demo ledger per test, and the one way tests reach it: the
// parameters the system is handed ("SERVER NAME"), databases on them, and
// reads through the data layer on a connection of its own. Nothing here
// depends on the backend. On SQLite the ledger is a file copied from one built
// once per process; on PostgreSQL a database of the test cluster copied from a
// template database built once per cluster and test program.

#include "platform/data/Database.h"
#include "platform/data/Value.h"
#include "platform/server/LedgerSchema.h"
#include "support/QtPrinters.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace nubra::test {

class PgTestDatabase;

// The ledger servers a test of the system runs against.
enum class Backend { Sqlite, Postgres };

inline const char* backendName(Backend b) { return b == Backend::Sqlite ? "Sqlite" : "Postgres"; }
inline std::ostream& operator<<(std::ostream& os, Backend b) { return os << backendName(b); }
// For INSTANTIATE_TEST_SUITE_P over the backends: names the cases after them.
inline std::string backendParamName(const ::testing::TestParamInfo<Backend>& info) { return backendName(info.param); }
// Every backend, for ::testing::ValuesIn.
inline constexpr Backend kBackends[] = {Backend::Sqlite, Backend::Postgres};

// The role password the test ledgers are built with.
inline const char* const kTestRolePassword = "Senha_Teste1";

class TestLedger {
public:
    // schemaVersion: another version than the current one only for tests of
    // how the system refuses or migrates such a ledger.
    explicit TestLedger(bool demo = true, int schemaVersion = server::kSchemaVersion);
    // A ledger on the given backend. On PostgreSQL without a test cluster the
    // test is skipped (failed under NUBRA_REQUIRE_PG=1) and the ledger is not
    // available(): a fixture's SetUp returns when IsSkipped().
    explicit TestLedger(Backend backend, bool demo = true);
    ~TestLedger();
    TestLedger(const TestLedger&) = delete;
    TestLedger& operator=(const TestLedger&) = delete;

    Backend backend() const { return backend_; }
    bool available() const { return !path_.isEmpty(); }

    // What a test hands to the system as "SERVER NAME" (`--banco` of the
    // command line, the host window's ledger).
    const QString& serverName() const { return path_; }
    // The database parameters of this ledger.
    QStringList params() const;
    // The ledger's file: for tests of the SQLite backend itself only (empty
    // on PostgreSQL); tests of the system use serverName().
    QString path() const { return backend_ == Backend::Sqlite ? path_ : QString(); }
    // A folder of the test's own, for the files it writes.
    QString dir() const { return dir_.path(); }
    // A database of the given session on this ledger, not yet connected.
    std::unique_ptr<data::Database> database(const QString& alias, data::Session& session = data::Session::defaultSession()) const;

    // Reads in the server's SQL, each on a connection of its own in a session
    // of its own (the system's connections and transactions stay untouched).
    // The first column of the first row; null without a row.
    data::Value scalar(const QString& sql) const;
    // The first column of every row.
    std::vector<data::Value> column(const QString& sql) const;
    // The rows of a table ("nubra_fis.lancamento_contabil").
    qint64 count(const QString& table) const;
    // Every row of every table of the ledger, hashed (rows in any order).
    // Sequences::Excluded leaves out the embedded ledger's table of
    // sequences, whose values no rollback gives back (PostgreSQL's own
    // sequences are never in it), for checks that a run left no trace.
    enum class Sequences { Included, Excluded };
    QByteArray checksum(Sequences sequences = Sequences::Included) const;
    // Runs one statement of the server's SQL the same way (committed).
    void execute(const QString& sql) const;

private:
    QTemporaryDir dir_;
    Backend backend_ = Backend::Sqlite;
    QString path_; // the file, or the PostgreSQL database's URI
    std::unique_ptr<PgTestDatabase> pg_;
};

} // namespace nubra::test
