#pragma once
// A PostgreSQL database of its own per test (nubra_t_<pid>_<counter>, dropped
// afterwards) on the cluster named by NUBRA_TEST_PG_URI
// (scripts/pg-test-cluster.sh start DIR prints one), and a small libpq client
// to talk to it beneath the data layer. Without the variable PostgreSQL tests
// skip, unless NUBRA_REQUIRE_PG=1 makes them fail.
//
//   auto pg = test::PgTestDatabase::create();   // skips or fails the test
//   if (!pg) return;
//   pg->exec("CREATE TABLE ...");                  // as the cluster's superuser
//   auto db = pg->database("ALIAS");                 // the data layer on it

#include "platform/data/Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <atomic>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace nubra::test {

// What a statement gave: rows as text (a null QString for null), or the
// server's error fields.
struct PgOutcome {
    bool ok = false;
    QString sqlState, message, detail, schema, table, constraint;
    std::vector<QStringList> rows;
    QString value(int row = 0, int col = 0) const { return row < int(rows.size()) ? rows[size_t(row)].value(col) : QString(); }
};

class PgClient {
public:
    explicit PgClient(const QString& uri)
    {
        const QByteArray u = uri.toUtf8();
        conn_ = PQconnectdb(u.constData());
        if (PQstatus(conn_) != CONNECTION_OK) {
            const std::string msg = PQerrorMessage(conn_);
            PQfinish(conn_);
            throw std::runtime_error("cannot connect: " + msg);
        }
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
    }
    ~PgClient() { PQfinish(conn_); }
    PgClient(const PgClient&) = delete;
    PgClient& operator=(const PgClient&) = delete;
    PGconn* get() const { return conn_; }

    PgOutcome run(const QString& sql, const QVariantList& args = {})
    {
        std::vector<QByteArray> texts;
        texts.reserve(size_t(args.size()));
        std::vector<const char*> values;
        for (const QVariant& v : args) {
            if (v.isNull()) {
                values.push_back(nullptr);
                continue;
            }
            texts.push_back(v.toString().toUtf8());
            values.push_back(texts.back().constData());
        }
        const QByteArray s = sql.toUtf8();
        PGresult* r = args.isEmpty() ? PQexec(conn_, s.constData())
                                     : PQexecParams(conn_, s.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        PgOutcome out;
        const ExecStatusType st = PQresultStatus(r);
        out.ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
        auto field = [r](int code) {
            const char* f = PQresultErrorField(r, code);
            return f ? QString::fromUtf8(f) : QString();
        };
        if (!out.ok) {
            out.sqlState = field(PG_DIAG_SQLSTATE);
            out.message = field(PG_DIAG_MESSAGE_PRIMARY);
            out.detail = field(PG_DIAG_MESSAGE_DETAIL);
            out.schema = field(PG_DIAG_SCHEMA_NAME);
            out.table = field(PG_DIAG_TABLE_NAME);
            out.constraint = field(PG_DIAG_CONSTRAINT_NAME);
        }
        for (int row = 0; row < PQntuples(r); ++row) {
            QStringList cells;
            for (int col = 0; col < PQnfields(r); ++col)
                cells << (PQgetisnull(r, row, col) ? QString() : QString::fromUtf8(PQgetvalue(r, row, col)));
            out.rows.push_back(cells);
        }
        PQclear(r);
        return out;
    }

    // The first value of a statement that must succeed.
    QString value(const QString& sql, const QVariantList& args = {})
    {
        const PgOutcome o = run(sql, args);
        if (!o.ok) throw std::runtime_error(("statement failed: " + o.message).toStdString());
        return o.value();
    }
    // Runs SQL (several statements allowed) that must succeed.
    void exec(const QString& sql)
    {
        const PgOutcome o = run(sql);
        if (!o.ok) throw std::runtime_error(("PostgreSQL test setup: " + o.message).toStdString());
    }

private:
    PGconn* conn_ = nullptr;
};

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
            if (required())
                ADD_FAILURE() << "NUBRA_REQUIRE_PG=1 but NUBRA_TEST_PG_URI is not set";
            else
                [] { GTEST_SKIP() << "NUBRA_TEST_PG_URI is not set: PostgreSQL tests skipped"; }();
            return nullptr;
        }
        return std::make_unique<PgTestDatabase>();
    }

    // A new empty database, or a copy of the database templateName; throws
    // without a cluster (callers check for one first, see NUBRA_NEED_PG).
    explicit PgTestDatabase(const QString& templateName = QString())
    {
        static std::atomic<int> counter{0};
        name_ = QStringLiteral("nubra_t_%1_%2").arg(::getpid()).arg(++counter);
        if (clusterUri().isEmpty()) throw std::runtime_error("NUBRA_TEST_PG_URI is not set");
        {
            PgClient admin(clusterUri());
            admin.run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
            const PgOutcome made =
                admin.run(templateName.isEmpty() ? QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name_)
                                                 : QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name_, templateName));
            if (!made.ok) throw std::runtime_error(("cannot create the PostgreSQL test database: " + made.message).toStdString());
        }
        uri_ = uriOf(name_);
    }
    ~PgTestDatabase()
    {
        conn_.reset();
        try {
            PgClient admin(clusterUri());
            admin.run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
        } catch (const std::exception&) {
            // The cluster is gone: nothing left to drop.
        }
    }
    PgTestDatabase(const PgTestDatabase&) = delete;
    PgTestDatabase& operator=(const PgTestDatabase&) = delete;

    const QString& name() const { return name_; }
    const QString& uri() const { return uri_; }

    // Runs SQL (several statements allowed) on the test database as the
    // cluster's superuser; throws on failure.
    void exec(const QString& sql) const { client().exec(sql); }
    // The first value of the first row of a query, as text ("" for null).
    QString scalar(const QString& sql) const
    {
        const PgOutcome o = client().run(sql);
        if (!o.ok) throw std::runtime_error(("PostgreSQL test query: " + o.message).toStdString());
        return o.value().isNull() ? QStringLiteral("") : o.value();
    }
    PGconn* raw() const { return client().get(); }

    // A Database of the data layer on this database, not yet connected.
    std::unique_ptr<data::Database> database(const QString& alias, data::Session& session = data::Session::defaultSession()) const
    {
        auto db = std::make_unique<data::Database>(alias, session);
        db->setParams({QStringLiteral("SERVER NAME=") + uri_});
        return db;
    }

    // The cluster URI with another database name, as a postgresql:// URI.
    static QString uriOf(const QString& database)
    {
        char* error = nullptr;
        PQconninfoOption* options = PQconninfoParse(clusterUri().toUtf8().constData(), &error);
        if (!options) {
            PQfreemem(error);
            throw std::runtime_error("NUBRA_TEST_PG_URI is not a connection URI");
        }
        QStringList query;
        for (const PQconninfoOption* o = options; o->keyword; ++o)
            if (o->val && *o->val && qstrcmp(o->keyword, "dbname") != 0)
                query << QString::fromLatin1(o->keyword) + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(o->val)));
        PQconninfoFree(options);
        return QStringLiteral("postgresql:///") + database + (query.isEmpty() ? QString() : u'?' + query.join(u'&'));
    }

private:
    // The superuser's connection to this database, opened on first use.
    PgClient& client() const
    {
        if (!conn_) {
            conn_ = std::make_unique<PgClient>(uri_);
            conn_->exec(QStringLiteral("SET client_min_messages = warning"));
        }
        return *conn_;
    }

    QString name_;
    QString uri_;
    mutable std::unique_ptr<PgClient> conn_;
};

} // namespace nubra::test

// Skips the test without a cluster (fails when one is required).
#define NUBRA_NEED_PG()                                                                                                                    \
    do {                                                                                                                                   \
        if (nubra::test::PgTestDatabase::clusterUri().isEmpty()) {                                                                         \
            if (nubra::test::PgTestDatabase::required()) FAIL() << "NUBRA_REQUIRE_PG=1 but NUBRA_TEST_PG_URI is unset";                    \
            GTEST_SKIP() << "NUBRA_TEST_PG_URI is unset";                                                                                  \
        }                                                                                                                                  \
    } while (false)
