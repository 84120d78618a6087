#pragma once
// A PostgreSQL database of its own per test, on the cluster named by
// NUBRA_TEST_PG_URI (scripts/pg-test-cluster.sh start DIR prints one). Without
// it PostgreSQL tests skip, unless NUBRA_REQUIRE_PG=1 makes them fail.
//
//   auto pg = test::PgTestDatabase::create();   // skips or fails the test
//   if (!pg) return;
//   pg->exec("CREATE TABLE ...");                  // as the cluster's superuser
//   auto db = pg->database("ALIAS");                 // the data layer on it

#include "platform/data/Database.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace nubra::test {

class PgTestDatabase {
public:
    // The cluster's URI, or empty when the tests have none.
    static QString clusterUri() { return QString::fromLocal8Bit(qgetenv("NUBRA_TEST_PG_URI")).trimmed(); }
    static bool required() { return qgetenv("NUBRA_REQUIRE_PG") == "1"; }

    // A new database, or null after GTEST_SKIP / ADD_FAILURE when there is no
    // cluster (callers return at once).
    static std::unique_ptr<PgTestDatabase> create()
    {
        if (clusterUri().isEmpty()) {
            if (required()) ADD_FAILURE() << "NUBRA_REQUIRE_PG=1 but NUBRA_TEST_PG_URI is not set";
            else [] { GTEST_SKIP() << "NUBRA_TEST_PG_URI is not set: PostgreSQL tests skipped"; }();
            return nullptr;
        }
        return std::unique_ptr<PgTestDatabase>(new PgTestDatabase());
    }

    ~PgTestDatabase()
    {
        if (conn_) PQfinish(conn_);
        PGconn* admin = connect(clusterUri());
        if (!admin) return;
        PGresult* r = PQexec(admin, ("DROP DATABASE IF EXISTS " + name_.toUtf8() + " WITH (FORCE)").constData());
        PQclear(r);
        PQfinish(admin);
    }
    PgTestDatabase(const PgTestDatabase&) = delete;
    PgTestDatabase& operator=(const PgTestDatabase&) = delete;

    const QString& name() const { return name_; }
    const QString& uri() const { return uri_; }

    // Runs SQL (several statements allowed) on the test database; throws on failure.
    void exec(const QString& sql) const
    {
        PGresult* r = PQexec(conn_, sql.toUtf8().constData());
        const ExecStatusType s = PQresultStatus(r);
        const std::string err = PQresultErrorMessage(r);
        PQclear(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) throw std::runtime_error("PostgreSQL test setup: " + err);
    }
    // The first value of the first row of a query, as text ("" for null).
    QString scalar(const QString& sql) const
    {
        PGresult* r = PQexec(conn_, sql.toUtf8().constData());
        QString out;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) out = QString::fromUtf8(PQgetvalue(r, 0, 0));
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        const std::string err = PQresultErrorMessage(r);
        PQclear(r);
        if (!ok) throw std::runtime_error("PostgreSQL test query: " + err);
        return out;
    }
    PGconn* raw() const { return conn_; }

    // A Database of the data layer on this database, not yet connected.
    std::unique_ptr<data::Database> database(const QString& alias, data::Session& session = data::Session::defaultSession()) const
    {
        auto db = std::make_unique<data::Database>(alias, session);
        db->setParams({QStringLiteral("SERVER NAME=") + uri_});
        return db;
    }

private:
    PgTestDatabase()
    {
        static std::atomic<int> counter{0};
        name_ = QStringLiteral("nubra_t_%1_%2").arg(::getpid()).arg(++counter);
        PGconn* admin = connect(clusterUri());
        if (!admin) throw std::runtime_error("cannot reach the PostgreSQL test cluster");
        PGresult* r = PQexec(admin, ("DROP DATABASE IF EXISTS " + name_.toUtf8() + " WITH (FORCE); ").constData());
        PQclear(r);
        r = PQexec(admin, ("CREATE DATABASE " + name_.toUtf8() + " TEMPLATE template0 ENCODING 'UTF8'").constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const std::string err = PQresultErrorMessage(r);
        PQclear(r);
        PQfinish(admin);
        if (!ok) throw std::runtime_error("cannot create the PostgreSQL test database: " + err);
        QUrl url(clusterUri());
        url.setPath(u'/' + name_);
        uri_ = url.toString(QUrl::FullyEncoded);
        conn_ = connect(uri_);
        if (!conn_) throw std::runtime_error("cannot connect to the PostgreSQL test database");
    }

    static PGconn* connect(const QString& uri)
    {
        PGconn* c = PQconnectdb(uri.toUtf8().constData());
        if (PQstatus(c) != CONNECTION_OK) {
            PQfinish(c);
            return nullptr;
        }
        PGresult* r = PQexec(c, "SET client_min_messages = warning");
        PQclear(r);
        return c;
    }

    QString name_;
    QString uri_;
    PGconn* conn_ = nullptr;
};

} // namespace nubra::test
