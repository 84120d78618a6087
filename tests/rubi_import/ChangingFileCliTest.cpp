// The file imported is the file read: a payroll that another program
// rewrites in place while the run copies it is refused with a clear message
// (exit 2) and nothing is written, instead of a copy that mixes the two
// versions being imported as a success.

#include "support/NubraImportCli.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// n lines whose amounts start at base: two versions of one size.
QByteArray versao(int n, int base)
{
    std::vector<nubra::test::RubiLine> lines(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) lines[size_t(i)].valor = QStringLiteral("%1").arg(base + i, 18, 10, QLatin1Char('0'));
    return nubra::test::rubiFile(lines);
}

TEST(ChangingFile, AFileRewrittenWhileItIsCopiedIsRefusedAndNothingIsWritten)
{
    nubra::test::TestLedger ledger;
    QTemporaryDir tmp;
    const QByteArray a = versao(150000, 10000), b = versao(150000, 20000);
    ASSERT_EQ(a.size(), b.size());
    const QString arquivo = nubra::test::writeFile(tmp.path(), QStringLiteral("folha.txt"), a);
    std::atomic<bool> parar{false};
    std::thread escritor([&] {
        // In place, as an editor or an export that rewrites the file does.
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadWrite)) return;
        for (bool outra = true; !parar; outra = !outra) {
            f.seek(0);
            f.write(outra ? b : a);
            f.flush();
        }
    });
    const nubra::test::CliRun r = nubra::test::nubraImport(
        {arquivo, QStringLiteral("--banco"), ledger.serverName(), QStringLiteral("--empresa"), QStringLiteral("1")});
    parar = true;
    escritor.join();
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("O arquivo mudou enquanto era lido"))) << r.err.toStdString();
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lote_importacao")), 0);
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lancamento_contabil WHERE id_lote IS NOT NULL")), 0);
}

} // namespace
