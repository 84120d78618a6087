/*
 * Gives each test a PostgreSQL database that exists as long as its PgTestDatabase object. The
 * constructor and destructor each open a short-lived PgClient on the cluster's own database to
 * create or drop it, and uri() is what a test passes to further clients. PgClient turns each
 * statement into a PgOutcome that owns its data, so results stay valid after later statements or a
 * closed connection. Failed connections throw, while a failed statement is reported in the
 * outcome, except through PgClient::value.
 */
#pragma once
// A database of its own per test in the cluster NUBRA_TEST_PG_URI names
// (nubra_t_<pid>_<counter>, dropped afterwards), and a small libpq client to
// talk to it. Without the variable the tests skip, unless NUBRA_REQUIRE_PG=1.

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
    // Filled in only when the statement failed, and a field the server did not send stays a null
    // QString.
    QString sqlState, message, detail, schema, table, constraint;
    std::vector<QStringList> rows;
    // A row or column past the end gives a null QString, the same as a database null, so a caller
    // that must tell them apart has to look at rows. The row must not be negative.
    QString value(int row = 0, int col = 0) const { return row < int(rows.size()) ? rows[size_t(row)].value(col) : QString(); }
};

class PgClient {
public:
    explicit PgClient(const QString& uri)
    {
        const QByteArray u = uri.toUtf8();
        conn_ = PQconnectdb(u.constData());
        if (PQstatus(conn_) != CONNECTION_OK) {
            // The text belongs to the connection, so it is copied before PQfinish frees it. The
            // destructor does not run for a constructor that throws, which is why the connection
            // is closed here.
            const std::string msg = PQerrorMessage(conn_);
            PQfinish(conn_);
            throw std::runtime_error("cannot connect: " + msg);
        }
        // Drops the server's notices, such as the one DROP DATABASE IF EXISTS gives for a missing
        // database, which libpq would print to stderr.
        PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    }
    ~PgClient() { PQfinish(conn_); }
    PgClient(const PgClient&) = delete;
    PgClient& operator=(const PgClient&) = delete;
    // Lent, not handed over: the client still closes the connection.
    PGconn* get() const { return conn_; }

    PgOutcome run(const QString& sql, const QVariantList& args = {})
    {
        // Owns the bytes that values points into, so it has to live until PQexecParams returns.
        std::vector<QByteArray> texts;
        texts.reserve(size_t(args.size()));
        std::vector<const char*> values;
        for (const QVariant& v : args) {
            if (v.isNull()) {
                // libpq sends a null pointer as a database null; an empty string would be a
                // different value.
                values.push_back(nullptr);
                continue;
            }
            texts.push_back(v.toString().toUtf8());
            values.push_back(texts.back().constData());
        }
        const QByteArray s = sql.toUtf8();
        // PQexec takes several commands in one string and returns the last result, or the first
        // error. PQexecParams takes a single command, so a script cannot have arguments. No types
        // are given, so the server infers them, and the final 0 asks for results as text.
        PGresult* r = args.isEmpty() ? PQexec(conn_, s.constData())
                                     : PQexecParams(conn_, s.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        PgOutcome out;
        const ExecStatusType st = PQresultStatus(r);
        // Anything else counts as a failure, including the status of an empty statement.
        out.ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
        auto field = [r](int code) { const char* f = PQresultErrorField(r, code); return f ? QString::fromUtf8(f) : QString(); };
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
        // Everything above was copied into out first, since the strings libpq returned are freed
        // with the result.
        PQclear(r);
        return out;
    }

    // The first value of a statement that must succeed.
    QString value(const QString& sql, const QVariantList& args = {})
    {
        // A null return means either a null value or no row at all; a failed statement throws,
        // which ends the test.
        const PgOutcome o = run(sql, args);
        if (!o.ok) throw std::runtime_error(("statement failed: " + o.message).toStdString());
        return o.value();
    }

private:
    PGconn* conn_ = nullptr;
};

class PgTestDatabase {
public:
    // The cluster's URI, or empty when the tests are to skip.
    static QString clusterUri() { return QString::fromLocal8Bit(qgetenv("NUBRA_TEST_PG_URI")).trimmed(); }
    // Only the exact text 1 counts.
    static bool required() { return qgetenv("NUBRA_REQUIRE_PG") == "1"; }

    PgTestDatabase()
    {
        // The counter separates the databases within a process, the pid those of test processes
        // running side by side: process 4321 makes nubra_t_4321_0, then nubra_t_4321_1.
        static std::atomic<int> counter{0};
        name_ = QStringLiteral("nubra_t_%1_%2").arg(getpid()).arg(counter++);
        PgClient admin(clusterUri());
        // Clears away what a crashed run with the same pid may have left. It is sent apart from
        // the CREATE, because neither command may run inside a transaction and PQexec wraps
        // several commands into one.
        admin.run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
        const PgOutcome made = admin.run(QStringLiteral("CREATE DATABASE %1").arg(name_));
        if (!made.ok) throw std::runtime_error(("cannot create the test database: " + made.message).toStdString());
        uri_ = uriOf(name_);
    }
    ~PgTestDatabase()
    {
        // An exception leaving a destructor would end the whole test program. FORCE closes
        // sessions still connected, which would otherwise block the drop.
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
        // Only options that have a value are carried over, and the old dbname is left out because
        // the path names the new one. Values are percent-encoded, so a socket directory /tmp
        // becomes host=%2Ftmp and an & inside a value cannot split the query.
        for (const PQconninfoOption* o = options; o->keyword; ++o)
            if (o->val && *o->val && qstrcmp(o->keyword, "dbname") != 0)
                query << QString::fromLatin1(o->keyword) + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(o->val)));
        PQconninfoFree(options);
        return QStringLiteral("postgresql:///") + database + (query.isEmpty() ? QString() : u'?' + query.join(u'&'));
    }

private:
    QString name_;
    QString uri_;
};

} // namespace nubra::test

// Skips the test without a cluster (fails when one is required).
#define NUBRA_NEED_PG()                                                                                           \
    do {                                                                                                          \
        if (nubra::test::PgTestDatabase::clusterUri().isEmpty()) {                                                \
            if (nubra::test::PgTestDatabase::required()) FAIL() << "NUBRA_REQUIRE_PG=1 but NUBRA_TEST_PG_URI is unset"; \
            GTEST_SKIP() << "NUBRA_TEST_PG_URI is unset";                                                         \
        }                                                                                                         \
    } while (false)
