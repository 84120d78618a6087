// A command-line import whose PostgreSQL backend is ended in the middle of
// its validation or of its writing: the run stops at once with one
// Portuguese message that says the connection was lost and nothing was
// written, exit 3, no inconsistency rows, and the ledger as it was.
//
// The backend is ended from a second connection (pg_terminate_backend), the
// way an administrator, a crash or a server shut down with -m immediate ends
// it: the client finds its connection gone.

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

class LostConnection : public ::testing::TestWithParam<Phase> {};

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
    import.start(QStringLiteral(NUBRA_BINARY), {QStringLiteral("importar-rubi"), arquivo, QStringLiteral("--banco"), ledger.serverName(),
                                                QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--separar-por-conta")});
    ASSERT_TRUE(import.waitForStarted(60000));
    const int ended = endBackendWhen(watcher.get(), GetParam().query, import);
    ASSERT_TRUE(import.waitForFinished(120000));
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

INSTANTIATE_TEST_SUITE_P(Fases, LostConnection,
                         ::testing::Values(Phase{"Validacao", "from nubra_fis\\.\"?(conta_contabil|historico)\\y"},
                                           Phase{"Gravacao", "insert into nubra_fis\\.\"?item_lancamento_contabil"}),
                         [](const ::testing::TestParamInfo<Phase>& i) { return std::string(i.param.name); });

} // namespace
