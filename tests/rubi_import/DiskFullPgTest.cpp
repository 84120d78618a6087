// PostgreSQL's storage filling up in the middle of the writing: the server
// refuses each statement with 53100 and leaves the transaction standing, so
// the run must stop at once with one Portuguese message (exit 3), no row per
// line left, nothing written. The full disk is played by a trigger that
// raises the server's own disk_full error once the writing reaches the items.

#include "support/PgTestDatabase.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using nubra::test::Backend;
using nubra::test::TestLedger;

TEST(PgDiskFull, EndsTheRunAtOnceWithOnePortugueseMessage)
{
    TestLedger ledger(Backend::Postgres);
    if (!ledger.available()) return;
    nubra::test::PgClient admin(ledger.serverName());
    admin.exec(QStringLiteral(
        "CREATE FUNCTION public.disco_cheio() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION USING ERRCODE = 'disk_full', MESSAGE = 'could not extend file \"base/1/2\": No space left on device'; END $$; "
        "CREATE TRIGGER disco_cheio BEFORE INSERT ON nubra_fis.item_lancamento_contabil FOR EACH ROW EXECUTE FUNCTION "
        "public.disco_cheio()"));
    QTemporaryDir tmp;
    const QString arquivo = nubra::test::writeFile(tmp.path(), QStringLiteral("folha.txt"), nubra::test::cleanPayroll(500));
    const qint64 antes = ledger.count(QStringLiteral("nubra_fis.lancamento_contabil"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"), QStringLiteral(","));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NUBRA_BINARY),
            {QStringLiteral("importar-rubi"), arquivo, QStringLiteral("--banco"), ledger.serverName(), QStringLiteral("--empresa"),
             QStringLiteral("1"), QStringLiteral("--separar-por-conta")});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput()), err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 3) << err.toStdString();
    EXPECT_EQ(err,
              QStringLiteral("Não há espaço para gravar no banco de dados: o disco está cheio. Libere espaço e tente novamente; a "
                             "operação em andamento não foi gravada. (ORA-01653)\n"));
    EXPECT_EQ(out, QString()) << "no row per line";
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lancamento_contabil")), antes);
}

} // namespace
