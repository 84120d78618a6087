// A command-line import whose PostgreSQL backend is ended in the middle of
// its validation or of its writing: the run stops at once with one
// Portuguese message that says the connection was lost and nothing was
// written, exit 3, no inconsistency rows, and the ledger as it was.
//
// The backend is ended from a second connection (pg_terminate_backend), as
// an administrator ends it; and a cluster of the test's own is shut down
// with `pg_ctl stop -m immediate`, as a crash ends every backend (the server
// warns each client first, which must not reach the user either).

#include "support/PgOwnCluster.h"
#include "support/PgTestDatabase.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>

namespace {

using nubra::test::Backend;
using nubra::test::TestLedger;

struct PgConnDeleter {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using PgConn = std::unique_ptr<PGconn, PgConnDeleter>;

constexpr int kLinhas = 20000;

const QString kPerdida = QStringLiteral("A conexão com o servidor do banco de dados foi perdida; nada do que estava em andamento foi "
                                        "gravado. Verifique o servidor e tente novamente. (ORA-03114)\n");

struct Phase {
    const char* name;
    // What the import's backend is running when it is ended: a regular
    // expression over pg_stat_activity.query (names arrive quoted).
    const char* query;
};

void PrintTo(const Phase& p, std::ostream* os) { *os << p.name; }

// Ends the import's backends once one of them runs a statement matching
// `query`; returns how many it ended (0 when the import finished first).
int endBackendWhen(PGconn* watcher, const char* query, QProcess& import)
{
    const QByteArray sql = QByteArrayLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                                             "AND application_name = 'nubra' AND pid <> pg_backend_pid() AND query ~* '") +
        query + "'";
    QDeadlineTimer deadline(120000);
    // Waiting on the process (not sleeping) is what notices that it ended.
    while (!import.waitForFinished(2) && !deadline.hasExpired()) {
        PGresult* r = PQexec(watcher, sql.constData());
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        const int ended = ok ? PQntuples(r) : 0;
        const QString why = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        EXPECT_TRUE(ok) << why.toStdString();
        if (!ok || ended > 0) return ended;
    }
    return 0;
}

class LostConnection : public ::testing::TestWithParam<Phase> { };

TEST_P(LostConnection, EndsTheRunWithOneMessageAndWritesNothing)
{
    TestLedger ledger(Backend::Postgres);
    if (!ledger.available()) return;
    QTemporaryDir tmp;
    const QString arquivo = nubra::test::writeFile(tmp.path(), QStringLiteral("folha.txt"), nubra::test::cleanPayroll(kLinhas));
    const QByteArray before = ledger.checksum(TestLedger::Sequences::Excluded);
    const qint64 lancamentos = ledger.count(QStringLiteral("nubra_fis.lancamento_contabil"));

    PgConn watcher(PQconnectdb(ledger.serverName().toUtf8().constData()));
    ASSERT_EQ(PQstatus(watcher.get()), CONNECTION_OK) << PQerrorMessage(watcher.get());

    QProcess import;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"), QStringLiteral(","));
    import.setProcessEnvironment(env);
    import.start(QStringLiteral(NUBRA_BINARY),
                 {QStringLiteral("importar-rubi"), arquivo, QStringLiteral("--banco"), ledger.serverName(), QStringLiteral("--empresa"),
                  QStringLiteral("1"), QStringLiteral("--separar-por-conta")});
    ASSERT_TRUE(import.waitForStarted(60000));
    const int ended = endBackendWhen(watcher.get(), GetParam().query, import);
    // An import that ended before the phase was reached has finished already.
    if (import.state() != QProcess::NotRunning) {
        ASSERT_TRUE(import.waitForFinished(120000));
    }
    const QString out = QString::fromUtf8(import.readAllStandardOutput());
    const QString err = QString::fromUtf8(import.readAllStandardError());
    ASSERT_GT(ended, 0) << "the import ended before the phase was reached: " << err.toStdString();

    EXPECT_EQ(import.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(import.exitCode(), 3) << err.toStdString();
    EXPECT_EQ(err, kPerdida);
    EXPECT_EQ(out, QString()) << "no inconsistency rows, no totals";
    // Asked on a connection of its own: the ledger as it was.
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lancamento_contabil")), lancamentos);
    EXPECT_EQ(ledger.checksum(TestLedger::Sequences::Excluded), before);
}

class ImmediateShutdown : public ::testing::TestWithParam<Phase> { };

TEST_P(ImmediateShutdown, EndsTheRunWithOneMessageAndWritesNothing)
{
    // Only where the suite runs PostgreSQL at all.
    NUBRA_NEED_PG();
    nubra::test::PgOwnCluster cluster;
    ASSERT_FALSE(cluster.uri().isEmpty()) << cluster.why().toStdString();
    QTemporaryDir tmp;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"), QStringLiteral(","));
    {
        QProcess criar;
        criar.setProcessEnvironment(env);
        criar.start(QStringLiteral(NUBRA_BINARY),
                    {QStringLiteral("banco"), QStringLiteral("criar"), QStringLiteral("--banco"), cluster.uri(), QStringLiteral("--demo")});
        ASSERT_TRUE(criar.waitForFinished(120000));
        ASSERT_EQ(criar.exitCode(), 0) << criar.readAllStandardError().toStdString();
    }
    const QString arquivo = nubra::test::writeFile(tmp.path(), QStringLiteral("folha.txt"), nubra::test::cleanPayroll(kLinhas));
    auto count = [&] {
        PgConn c(PQconnectdb(cluster.uri().toUtf8().constData()));
        PGresult* r = PQexec(c.get(), "SELECT count(*) FROM nubra_fis.lancamento_contabil");
        const QString n = PQresultStatus(r) == PGRES_TUPLES_OK ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QStringLiteral("erro");
        PQclear(r);
        return n;
    };
    const QString before = count();

    QProcess import;
    import.setProcessEnvironment(env);
    import.start(QStringLiteral(NUBRA_BINARY),
                 {QStringLiteral("importar-rubi"), arquivo, QStringLiteral("--banco"), cluster.uri(), QStringLiteral("--empresa"),
                  QStringLiteral("1"), QStringLiteral("--separar-por-conta")});
    ASSERT_TRUE(import.waitForStarted(60000));
    bool reached = false;
    {
        PgConn watcher(PQconnectdb(cluster.uri().toUtf8().constData()));
        ASSERT_EQ(PQstatus(watcher.get()), CONNECTION_OK) << PQerrorMessage(watcher.get());
        const QByteArray sql = QByteArrayLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'nubra' AND query ~* '") +
            GetParam().query + "'";
        QDeadlineTimer deadline(120000);
        while (!reached && !import.waitForFinished(2) && !deadline.hasExpired()) {
            PGresult* r = PQexec(watcher.get(), sql.constData());
            reached = PQresultStatus(r) == PGRES_TUPLES_OK && QByteArray(PQgetvalue(r, 0, 0)) != "0";
            PQclear(r);
        }
    }
    if (reached) cluster.stopImmediately();
    if (import.state() != QProcess::NotRunning) {
        ASSERT_TRUE(import.waitForFinished(120000));
    }
    const QString err = QString::fromUtf8(import.readAllStandardError());
    ASSERT_TRUE(reached) << "the import ended before the phase was reached: " << err.toStdString();
    EXPECT_EQ(import.exitCode(), 3) << err.toStdString();
    EXPECT_EQ(err, kPerdida);
    EXPECT_EQ(QString::fromUtf8(import.readAllStandardOutput()), QString());
    // After the restart the ledger is as it was.
    cluster.start();
    EXPECT_EQ(count(), before);
}

// Validation: a look-up, or the draw of an entry id (on PostgreSQL a code is
// looked up once per run, so after the first lines only the draws go on).
const Phase kFases[] = {Phase{"Validacao", "from nubra_fis\\.\"?(conta_contabil|historico)\\y|sq_lancamento_contabil\\y"},
                        Phase{"Gravacao", "insert into nubra_fis\\.\"?item_lancamento_contabil"}};

INSTANTIATE_TEST_SUITE_P(Fases, ImmediateShutdown, ::testing::ValuesIn(kFases),
                         [](const ::testing::TestParamInfo<Phase>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Fases, LostConnection, ::testing::ValuesIn(kFases),
                         [](const ::testing::TestParamInfo<Phase>& i) { return std::string(i.param.name); });

} // namespace
