// An import killed with SIGKILL at any moment leaves the ledger either as it
// was or with the whole file, never with part of it, and the file sound.

#include "support/RubiLines.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

constexpr int kLinhas = 30000;

// One number read from the ledger through raw SQLite, beside the program.
qint64 ledgerNumber(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    qint64 v = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return v;
}

QString integrityCheck(const QString& path)
{
    sqlite3* db = nullptr;
    QString result;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

class ImportKill : public ::testing::TestWithParam<bool> {
protected:
    QTemporaryDir work;
    QString arquivo;

    void SetUp() override
    {
        QByteArray bytes;
        for (int i = 0; i < kLinhas; ++i) {
            nubra::test::RubiLine l;
            l.valor = QStringLiteral("%1").arg(10000 + i, 18, 10, QLatin1Char('0'));
            bytes += l.text().toLatin1() + "\r\n";
        }
        arquivo = nubra::test::writeFile(work.path(), QStringLiteral("folha.txt"), bytes);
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
        QStringList args{QStringLiteral("importar-rubi"), arquivo, QStringLiteral("--banco"), ledger, QStringLiteral("--empresa"),
                         QStringLiteral("1")};
        if (GetParam()) args << QStringLiteral("--separar-por-conta");
        QElapsedTimer clock;
        clock.start();
        p.start(QStringLiteral(NUBRA_BINARY), args);
        p.waitForStarted();
        if (killAfterMs >= 0 && !p.waitForFinished(int(killAfterMs))) {
            p.kill();  // SIGKILL: no handler, no clean-up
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
    ASSERT_TRUE(import(measured.path(), -1, &whole));
    ASSERT_EQ(ledgerNumber(measured.path(), "SELECT COUNT(*) FROM \"NUBRA_FIS.LANCAMENTO_CONTABIL\""), lancamentos);

    int untouched = 0;
    for (const double fraction : {0.1, 0.3, 0.5, 0.7, 0.85, 0.95}) {
        SCOPED_TRACE(fraction);
        nubra::test::TestLedger ledger;
        const bool finished = import(ledger.path(), qint64(fraction * double(whole)));
        const qint64 l = ledgerNumber(ledger.path(), "SELECT COUNT(*) FROM \"NUBRA_FIS.LANCAMENTO_CONTABIL\"");
        const qint64 i = ledgerNumber(ledger.path(), "SELECT COUNT(*) FROM \"NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL\"");
        EXPECT_TRUE((l == 0 && i == 0) || (l == lancamentos && i == itensPorLinha * kLinhas)) << l << " lançamentos, " << i << " itens";
        if (!finished && l == 0) ++untouched;
        EXPECT_EQ(integrityCheck(ledger.path()), QStringLiteral("ok"));
    }
    EXPECT_GT(untouched, 0) << "no kill struck before the commit";
}

INSTANTIATE_TEST_SUITE_P(Agrupamentos, ImportKill, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "UmLancamentoPorLinha" : "UmLancamentoPorArquivo"; });

} // namespace
