// A NUL byte inside a line's complement: the one character PostgreSQL's
// text cannot hold. On both ledgers the run reports it as an inconsistency
// of that line and field and writes nothing (never stored whole on one and
// cut short on the other).

#include "support/NubraImportCli.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using nubra::test::Backend;
using nubra::test::TestLedger;

class NulInField : public ::testing::TestWithParam<Backend> { };

TEST_P(NulInField, IsAnInconsistencyOfItsLineOnEitherLedger)
{
    TestLedger ledger(GetParam());
    if (!ledger.available()) return;
    QTemporaryDir tmp;
    std::vector<nubra::test::RubiLine> lines(3);
    lines[1].complemento = QStringLiteral("FOLHA") + QChar(u'\0') + QStringLiteral("NOVEMBRO");
    const QString arquivo = nubra::test::writeFile(tmp.path(), QStringLiteral("folha.txt"), nubra::test::rubiFile(lines));
    const qint64 antes = ledger.count(QStringLiteral("nubra_fis.lancamento_contabil"));
    const nubra::test::CliRun r = nubra::test::nubraImport({arquivo, QStringLiteral("--banco"), ledger.serverName(),
                                                            QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--json")});
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("inconsistencias")).toArray();
    ASSERT_EQ(rows.size(), 1) << r.out.toStdString();
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("linha")).toInt(), 2);
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("campo")).toString(), QStringLiteral("Complemento"));
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lancamento_contabil")), antes);
}

INSTANTIATE_TEST_SUITE_P(Bancos, NulInField, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend>& i) { return i.param == Backend::Sqlite ? "Embutido" : "Postgres"; });

} // namespace
