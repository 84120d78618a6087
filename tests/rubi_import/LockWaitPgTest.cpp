// A PostgreSQL import behind another session's table lock: it waits up to
// its limit (lock_timeout from the wait setting), then ends with the busy
// ledger's Portuguese text, exit 3, nothing written; let go in time, it
// imports.

#include "support/PgTestDatabase.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace {

using nubra::test::Backend;
using nubra::test::TestLedger;

const QString kOcupado = QStringLiteral("O banco do razão está em uso por outro programa");

TEST(PgLockWait, AnImportBehindATableLockGivesUpInPortugueseOrWaitsItsTurn)
{
    TestLedger ledger(Backend::Postgres);
    if (!ledger.available()) return;
    QTemporaryDir tmp;
    const QString arquivo = nubra::test::writeFile(tmp.path(), QStringLiteral("folha.txt"), nubra::test::cleanPayroll(50));
    nubra::test::PgClient holder(ledger.serverName());
    const auto importa = [&](const char* waitSeconds, int releaseAfterMs) {
        holder.exec(QStringLiteral("BEGIN; LOCK TABLE nubra_fis.lancamento_contabil IN EXCLUSIVE MODE"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        env.insert(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"), QStringLiteral(","));
        env.insert(QStringLiteral("NUBRA_WAIT_SECONDS"), QString::fromLatin1(waitSeconds));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NUBRA_BINARY),
                {QStringLiteral("importar-rubi"), arquivo, QStringLiteral("--banco"), ledger.serverName(), QStringLiteral("--empresa"),
                 QStringLiteral("1")});
        p.waitForStarted(60000);
        if (releaseAfterMs > 0) {
            EXPECT_FALSE(p.waitForFinished(releaseAfterMs)) << "the import did not wait";
            holder.exec(QStringLiteral("ROLLBACK"));
        }
        p.waitForFinished(120000);
        if (releaseAfterMs <= 0) holder.exec(QStringLiteral("ROLLBACK"));
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    const auto [gaveUp, why] = importa("2", 0);
    EXPECT_EQ(gaveUp, 3) << why.toStdString();
    EXPECT_TRUE(why.contains(kOcupado)) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("(ORA-04021)"))) << why.toStdString();
    EXPECT_FALSE(why.contains(QStringLiteral("lock timeout"))) << why.toStdString();
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lote_importacao")), 0);

    const auto [done, said] = importa("60", 3000);
    EXPECT_EQ(done, 0) << said.toStdString();
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lote_importacao")), 1);
}

} // namespace
