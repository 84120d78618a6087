// Two `nubra importar-rubi` processes writing into one PostgreSQL ledger at
// the same time, and a `nubra sql` reader while their transactions stand.
//
// The overlap is forced, not hoped for: the test holds one account row FOR
// UPDATE, and the last line of both files credits that account. Each import
// writes its entries and every other item, then waits on the row lock (the
// foreign-key check of its last item) with its transaction open. Once both
// wait, the reader runs; then the lock is let go and both must finish.

#include "support/PgTestDatabase.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>

namespace {

using nubra::test::PgTestDatabase;

struct PgConnDeleter {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using PgConn = std::unique_ptr<PGconn, PgConnDeleter>;

constexpr int kLinhas = 3000;
constexpr qint64 kContaTravada = 2102; // credited by the last line of both files

// A file's lines: its own accounts, complement and amounts (cents `base + k`,
// each amount once per file), the last line crediting the locked account.
QByteArray arquivo(qint64 debito, qint64 credito, const QString& complemento, qint64 base)
{
    std::vector<nubra::test::RubiLine> lines(static_cast<size_t>(kLinhas));
    for (int k = 0; k < kLinhas; ++k) {
        nubra::test::RubiLine& l = lines[size_t(k)];
        l.debito = debito;
        l.credito = k == kLinhas - 1 ? kContaTravada : credito;
        l.complemento = complemento;
        l.valor = QStringLiteral("%1").arg(base + k, 18, 10, QLatin1Char('0'));
    }
    return nubra::test::rubiFile(lines);
}

QString sqlText(PGconn* c, const char* sql)
{
    PGresult* r = PQexec(c, sql);
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
    const QString out = ok ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QStringLiteral("erro: ") + QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    return out;
}

bool command(PGconn* c, const char* sql)
{
    PGresult* r = PQexec(c, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    return ok;
}

struct Grouping {
    const char* name;
    bool porLinha;
};

void PrintTo(const Grouping& g, std::ostream* os) { *os << g.name; }

class ConcurrentPgImport : public ::testing::TestWithParam<Grouping> {
protected:
    std::unique_ptr<QProcess> nubra(const QStringList& args)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(NUBRA_BINARY), args);
        EXPECT_TRUE(p->waitForStarted(60000));
        return p;
    }

    QTemporaryDir tmp;
};

TEST_P(ConcurrentPgImport, BothImportsWriteTheirOwnEntriesWhileAReaderIsNotBlocked)
{
    auto pg = PgTestDatabase::create();
    if (!pg) return;
    {
        auto criar =
            nubra({QStringLiteral("banco"), QStringLiteral("criar"), QStringLiteral("--banco"), pg->uri(), QStringLiteral("--demo")});
        ASSERT_TRUE(criar->waitForFinished(120000));
        ASSERT_EQ(criar->exitCode(), 0) << criar->readAllStandardError().toStdString();
    }
    const QString a = nubra::test::writeFile(tmp.path(), QStringLiteral("a.txt"), arquivo(3101, 2101, QStringLiteral("ARQUIVO A"), 100));
    const QString b =
        nubra::test::writeFile(tmp.path(), QStringLiteral("b.txt"), arquivo(3102, 2103, QStringLiteral("ARQUIVO B"), 1000000));

    PgConn locker(PQconnectdb(pg->uri().toUtf8().constData())), watcher(PQconnectdb(pg->uri().toUtf8().constData()));
    ASSERT_EQ(PQstatus(locker.get()), CONNECTION_OK);
    ASSERT_EQ(PQstatus(watcher.get()), CONNECTION_OK);
    ASSERT_TRUE(command(locker.get(), "BEGIN"));
    ASSERT_EQ(
        sqlText(locker.get(),
                "SELECT count(*) FROM (SELECT 1 FROM nubra_fis.conta_contabil WHERE conta = 2102 AND codigo_empresa = 1 FOR UPDATE) t"),
        QStringLiteral("1"));

    QStringList common{QStringLiteral("--banco"), pg->uri(), QStringLiteral("--empresa"), QStringLiteral("1")};
    if (GetParam().porLinha) common << QStringLiteral("--separar-por-conta");
    auto runA = nubra(QStringList{QStringLiteral("importar-rubi"), a} + common);
    auto runB = nubra(QStringList{QStringLiteral("importar-rubi"), b} + common);

    // Both imports have written inside their open transactions and wait on the row.
    const char* waiting = "SELECT count(DISTINCT a.pid) FROM pg_stat_activity a JOIN pg_locks l ON l.pid = a.pid "
                          "WHERE a.datname = current_database() AND a.application_name = 'nubra' AND a.wait_event_type = 'Lock' "
                          "AND l.relation = 'nubra_fis.lancamento_contabil'::regclass AND l.mode = 'RowExclusiveLock' AND l.granted";
    QDeadlineTimer deadline(180000);
    while (sqlText(watcher.get(), waiting) != QLatin1String("2")) {
        ASSERT_EQ(runA->state(), QProcess::Running) << runA->readAllStandardError().toStdString();
        ASSERT_EQ(runB->state(), QProcess::Running) << runB->readAllStandardError().toStdString();
        ASSERT_FALSE(deadline.hasExpired()) << "the imports never reached their last item";
        QThread::msleep(50);
    }

    // A reader meanwhile answers, and sees the ledger as before the imports.
    auto reader = nubra({QStringLiteral("sql"), QStringLiteral("--banco"), pg->uri(),
                         QStringLiteral("SELECT 'N=' || COUNT(*) AS n FROM nubra_fis.lancamento_contabil")});
    ASSERT_TRUE(reader->waitForFinished(60000)) << "the reader was blocked";
    EXPECT_EQ(reader->exitCode(), 0) << reader->readAllStandardError().toStdString();
    EXPECT_TRUE(reader->readAllStandardOutput().contains("N=0"));
    EXPECT_EQ(runA->state(), QProcess::Running);
    EXPECT_EQ(runB->state(), QProcess::Running);

    ASSERT_TRUE(command(locker.get(), "COMMIT"));
    for (QProcess* p : {runA.get(), runB.get()}) {
        ASSERT_TRUE(p->waitForFinished(180000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }

    const int entradas = GetParam().porLinha ? kLinhas : 1;
    for (const char* complemento : {"ARQUIVO A", "ARQUIVO B"}) {
        const QString c = QString::fromLatin1(complemento);
        EXPECT_EQ(pg->scalar(QStringLiteral("SELECT count(*) FROM nubra_fis.lancamento_contabil WHERE complemento = '%1'").arg(c)),
                  QString::number(entradas))
            << complemento;
        // Every amount of the file twice (its debit and credit), nothing else.
        EXPECT_EQ(
            pg->scalar(QStringLiteral("SELECT count(*) || '/' || count(DISTINCT i.valor) FROM nubra_fis.item_lancamento_contabil i "
                                      "JOIN nubra_fis.lancamento_contabil l USING (id_lancamento_contabil) WHERE l.complemento = '%1'")
                           .arg(c)),
            QStringLiteral("%1/%2").arg(2 * kLinhas).arg(kLinhas))
            << complemento;
    }
    // No item sits in an entry of the other file: its amount and accounts are its entry's file's.
    EXPECT_EQ(pg->scalar(QStringLiteral(
                             "SELECT count(*) FROM nubra_fis.item_lancamento_contabil i "
                             "JOIN nubra_fis.lancamento_contabil l USING (id_lancamento_contabil) "
                             "JOIN nubra_fis.conta_contabil c ON c.codigo_conta_contabil = i.codigo_conta_contabil "
                             "WHERE NOT ((l.complemento = 'ARQUIVO A' AND i.valor BETWEEN 1 AND %1 AND c.conta IN (3101, 2101, 2102)) "
                             "        OR (l.complemento = 'ARQUIVO B' AND i.valor BETWEEN 10000 AND %2 AND c.conta IN (3102, 2103, 2102)))")
                             .arg((100 + kLinhas - 1) / 100.0)
                             .arg((1000000 + kLinhas - 1) / 100.0)),
              QStringLiteral("0"));
    if (GetParam().porLinha) {
        // One line per entry: its debit and credit, with the line's amount.
        EXPECT_EQ(pg->scalar(QStringLiteral("SELECT count(*) FROM nubra_fis.lancamento_contabil l WHERE 2 <> "
                                            "(SELECT count(*) FROM nubra_fis.item_lancamento_contabil i "
                                            " WHERE i.id_lancamento_contabil = l.id_lancamento_contabil AND i.valor = l.valor)")),
                  QStringLiteral("0"));
    }
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT (count(*) - count(DISTINCT id_lancamento_contabil)) || '/' || count(*) "
                                        "FROM nubra_fis.lancamento_contabil")),
              QStringLiteral("0/%1").arg(2 * entradas));
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT (count(*) - count(DISTINCT id_item_lancamento)) || '/' || count(*) "
                                        "FROM nubra_fis.item_lancamento_contabil")),
              QStringLiteral("0/%1").arg(4 * kLinhas));
}

INSTANTIATE_TEST_SUITE_P(Agrupamentos, ConcurrentPgImport,
                         ::testing::Values(Grouping{"UmLancamentoPorArquivo", false}, Grouping{"UmLancamentoPorLinha", true}),
                         [](const ::testing::TestParamInfo<Grouping>& i) { return std::string(i.param.name); });

} // namespace
