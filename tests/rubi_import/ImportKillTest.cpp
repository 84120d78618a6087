// An import killed with SIGKILL at any moment leaves the ledger either as it
// was or with the whole file, never with part of it, and the file sound.

#include "support/RubiLines.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include "platform/data/testing/Capabilities.h"
#include "platform/data/testing/StorageFaults.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr int kLinhas = 30000;

class ImportKill : public ::testing::TestWithParam<bool> {
protected:
    QTemporaryDir work;
    QString arquivo;

    void SetUp() override
    {
        arquivo = nubra::test::writeFile(work.path(), QStringLiteral("folha.txt"), nubra::test::cleanPayroll(kLinhas));
    }

    // Starts an import of the file into ledger; kills it after killAfterMs
    // (never when negative). Returns whether it ran to its end by itself.
    bool import(const QString& ledger, qint64 killAfterMs, qint64* elapsedMs = nullptr)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), work.path());
        env.insert(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"), QStringLiteral(","));
        p.setProcessEnvironment(env);
        QStringList args{
            QStringLiteral("importar-rubi"), arquivo, QStringLiteral("--banco"), ledger, QStringLiteral("--empresa"), QStringLiteral("1")};
        if (GetParam()) args << QStringLiteral("--separar-por-conta");
        QElapsedTimer clock;
        clock.start();
        p.start(QStringLiteral(NUBRA_BINARY), args);
        p.waitForStarted();
        if (killAfterMs >= 0 && !p.waitForFinished(int(killAfterMs))) {
            p.kill(); // SIGKILL: no handler, no clean-up
            p.waitForFinished();
            return false;
        }
        p.waitForFinished(120000);
        if (elapsedMs) *elapsedMs = clock.elapsed();
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
};

TEST_P(ImportKill, AKilledImportLeavesAllOrNothing)
{
    const qint64 itensPorLinha = 2;
    const qint64 lancamentos = GetParam() ? kLinhas : 1;

    // How long a whole run takes here, so the kills fall across all of it.
    nubra::test::TestLedger measured;
    qint64 whole = 0;
    ASSERT_TRUE(import(measured.serverName(), -1, &whole));
    ASSERT_EQ(measured.count(QStringLiteral("nubra_fis.lancamento_contabil")), lancamentos);

    int untouched = 0;
    for (const double fraction : {0.1, 0.3, 0.5, 0.7, 0.85, 0.95}) {
        SCOPED_TRACE(fraction);
        nubra::test::TestLedger ledger;
        const bool finished = import(ledger.serverName(), qint64(fraction * double(whole)));
        // Whatever the killed writer left (a log to recover) is taken up by
        // the first connection, as the next run of the system would.
        const qint64 l = ledger.count(QStringLiteral("nubra_fis.lancamento_contabil"));
        const qint64 i = ledger.count(QStringLiteral("nubra_fis.item_lancamento_contabil"));
        EXPECT_TRUE((l == 0 && i == 0) || (l == lancamentos && i == itensPorLinha * kLinhas)) << l << " lançamentos, " << i << " itens";
        if (!finished && l == 0) ++untouched;
        if (nubra::data::testing::supports(ledger.params(), nubra::data::testing::Capability::IntegrityCheck)) {
            EXPECT_EQ(nubra::data::testing::integrityCheck(ledger.params()), QStringLiteral("ok"));
        }
    }
    EXPECT_GT(untouched, 0) << "no kill struck before the commit";
}

INSTANTIATE_TEST_SUITE_P(Agrupamentos, ImportKill, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "UmLancamentoPorLinha" : "UmLancamentoPorArquivo"; });

} // namespace
