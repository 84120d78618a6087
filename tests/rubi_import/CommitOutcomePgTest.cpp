// A command-line import whose connection breaks while its final COMMIT is in
// flight. The COMMIT is held there by a synchronous standby that never
// comes (the server has written the commit and waits for the standby), then
// the backend is ended or the server stopped. The run must ask the server
// what became of the transaction and tell the truth: written, as batch N
// with its totals (and a second run is refused as a re-import); or, when the
// server cannot be asked, that the outcome is unknown and how to check it.
// Never "nothing was written".

#include "support/PgOwnCluster.h"
#include "support/PgTestDatabase.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>

namespace {

struct PgConnDeleter {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using PgConn = std::unique_ptr<PGconn, PgConnDeleter>;

constexpr int kLinhas = 300;

enum class Cut { Terminate, StopAndRestart, StopForGood };

struct Case {
    const char* name;
    Cut cut;
    const char* lookupSeconds; // how long the run looks the commit up
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

QString scalar(const QString& uri, const char* sql)
{
    PgConn c(PQconnectdb(uri.toUtf8().constData()));
    PGresult* r = PQexec(c.get(), sql);
    const bool rows = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
    const bool done = PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK;
    QString out = rows ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    if (!done) out = QStringLiteral("erro: ") + QString::fromUtf8(PQresultErrorMessage(r)) + QString::fromUtf8(PQerrorMessage(c.get()));
    PQclear(r);
    return out;
}

// Every new transaction's COMMIT now waits for a standby that never connects
// (or, with an empty name, waits for none); returns once new sessions see it.
bool holdCommits(const QString& uri, const QString& standby)
{
    const QByteArray set = "ALTER SYSTEM SET synchronous_standby_names = '" + standby.toUtf8() + "'";
    if (scalar(uri, set.constData()).startsWith(QStringLiteral("erro"))) return false;
    scalar(uri, "SELECT pg_reload_conf()");
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (scalar(uri, "SHOW synchronous_standby_names") == standby) return true;
        QThread::msleep(20);
    }
    return false;
}

struct Outcome {
    int exitCode = -1;
    QString out, err;
};

class CommitOutcome : public ::testing::TestWithParam<Case> { };

TEST_P(CommitOutcome, IsAskedOfTheServerAndToldAsItIs)
{
    NUBRA_NEED_PG();
    nubra::test::PgOwnCluster cluster;
    ASSERT_FALSE(cluster.uri().isEmpty()) << cluster.why().toStdString();
    QTemporaryDir tmp;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"), QStringLiteral(","));
    env.insert(QStringLiteral("NUBRA_COMMIT_LOOKUP_SECONDS"), QString::fromLatin1(GetParam().lookupSeconds));
    const auto nubra = [&](const QStringList& args, QProcess& p) {
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NUBRA_BINARY), args);
        return p.waitForStarted(60000);
    };
    {
        QProcess criar;
        ASSERT_TRUE(nubra(
            {QStringLiteral("banco"), QStringLiteral("criar"), QStringLiteral("--banco"), cluster.uri(), QStringLiteral("--demo")}, criar));
        ASSERT_TRUE(criar.waitForFinished(120000));
        ASSERT_EQ(criar.exitCode(), 0) << criar.readAllStandardError().toStdString();
    }
    const QString arquivo = nubra::test::writeFile(tmp.path(), QStringLiteral("folha.txt"), nubra::test::cleanPayroll(kLinhas));
    const QStringList importar{QStringLiteral("importar-rubi"), arquivo,
                               QStringLiteral("--banco"),       cluster.uri(),
                               QStringLiteral("--empresa"),     QStringLiteral("1"),
                               QStringLiteral("--json")};
    const QString lancamentosAntes = scalar(cluster.uri(), "SELECT count(*) FROM nubra_fis.lancamento_contabil");
    ASSERT_TRUE(holdCommits(cluster.uri(), QStringLiteral("nunca_vem")));

    QProcess import;
    ASSERT_TRUE(nubra(importar, import));
    // The import's backend waiting for the standby with the batch written:
    // the final COMMIT is in flight. The run's earlier, smaller commits
    // (setting up its connection, say) are let go: cancelled, a commit that
    // waits for the standby stands locally.
    QString pid;
    {
        QDeadlineTimer deadline(120000);
        while (pid.isEmpty() && !import.waitForFinished(2) && !deadline.hasExpired()) {
            pid = scalar(cluster.uri(),
                         "SELECT a.pid FROM pg_stat_activity a WHERE a.application_name = 'nubra' AND a.wait_event = 'SyncRep' "
                         "AND EXISTS (SELECT 1 FROM pg_locks l WHERE l.pid = a.pid "
                         "AND l.relation = 'nubra_fis.lote_importacao'::regclass AND l.mode = 'RowExclusiveLock')");
            if (pid.isEmpty())
                scalar(cluster.uri(),
                       "SELECT pg_cancel_backend(a.pid) FROM pg_stat_activity a WHERE a.application_name = 'nubra' "
                       "AND a.wait_event = 'SyncRep' AND NOT EXISTS (SELECT 1 FROM pg_locks l WHERE l.pid = a.pid "
                       "AND l.relation = 'nubra_fis.lote_importacao'::regclass)");
        }
    }
    ASSERT_FALSE(pid.isEmpty() || pid.startsWith(QStringLiteral("erro")))
        << "the import never reached its COMMIT: " << pid.toStdString() << import.readAllStandardError().toStdString();
    switch (GetParam().cut) {
    case Cut::Terminate: {
        const QByteArray sql = "SELECT pg_terminate_backend(" + pid.toLatin1() + ")";
        ASSERT_EQ(scalar(cluster.uri(), sql.constData()), QStringLiteral("t"));
        break;
    }
    case Cut::StopAndRestart:
        cluster.stopImmediately();
        // Down for a while: the run keeps asking until the server is back.
        QThread::msleep(1500);
        cluster.start();
        break;
    case Cut::StopForGood: cluster.stopImmediately(); break;
    }
    // Whatever the run commits afterwards must not wait for the standby.
    if (GetParam().cut != Cut::StopForGood) {
        ASSERT_TRUE(holdCommits(cluster.uri(), QString()));
    }
    ASSERT_TRUE(import.waitForFinished(120000));
    const Outcome first{import.exitCode(), QString::fromUtf8(import.readAllStandardOutput()),
                        QString::fromUtf8(import.readAllStandardError())};
    if (GetParam().cut == Cut::StopForGood) {
        cluster.start();
        ASSERT_TRUE(holdCommits(cluster.uri(), QString()));
    }
    // The server's truth: the transaction was committed before it was cut.
    const QString lote = scalar(cluster.uri(), "SELECT max(id_lote) FROM nubra_fis.lote_importacao WHERE situacao = 'A'");
    EXPECT_EQ(scalar(cluster.uri(), "SELECT count(*) FROM nubra_fis.lote_importacao"), QStringLiteral("1"));
    EXPECT_EQ(scalar(cluster.uri(), "SELECT count(*) FROM nubra_fis.lancamento_contabil").toLongLong(), lancamentosAntes.toLongLong() + 1);

    EXPECT_FALSE(first.err.contains(QStringLiteral("nada do que estava em andamento foi gravado"))) << first.err.toStdString();
    if (GetParam().cut == Cut::StopForGood) {
        // Nobody to ask: unknown, and where to look.
        EXPECT_EQ(first.exitCode, 3) << first.err.toStdString();
        EXPECT_TRUE(first.err.contains(QStringLiteral("não se sabe se ela foi gravada"))) << first.err.toStdString();
        EXPECT_TRUE(first.err.contains(QStringLiteral("nubra importacoes listar"))) << first.err.toStdString();
    } else {
        // Written: the batch and its totals, as any run that commits.
        EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(first.out.toUtf8()).object();
        EXPECT_EQ(o.value(QStringLiteral("mensagem")).toString(), QStringLiteral("Processo concluído com êxito!"))
            << first.out.toStdString();
        EXPECT_EQ(QString::number(o.value(QStringLiteral("lote")).toInteger()), lote) << first.out.toStdString();
        EXPECT_EQ(o.value(QStringLiteral("lancamentos")).toInt(), 1);
        EXPECT_DOUBLE_EQ(o.value(QStringLiteral("totais")).toObject().value(QStringLiteral("debito")).toDouble(),
                         scalar(cluster.uri(), "SELECT total_debito::text FROM nubra_fis.lote_importacao").toDouble());
    }

    // A second run of the file is refused as a re-import, as after any commit.
    QProcess again;
    ASSERT_TRUE(nubra(importar, again));
    ASSERT_TRUE(again.waitForFinished(120000));
    EXPECT_EQ(again.exitCode(), 2) << again.readAllStandardError().toStdString();
    EXPECT_EQ(scalar(cluster.uri(), "SELECT count(*) FROM nubra_fis.lote_importacao"), QStringLiteral("1"));
}

const Case kCasos[] = {
    {"Terminate", Cut::Terminate, "60"},
    {"StopAndRestart", Cut::StopAndRestart, "60"},
    {"StopForGood", Cut::StopForGood, "2"},
};

INSTANTIATE_TEST_SUITE_P(Cortes, CommitOutcome, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

} // namespace
