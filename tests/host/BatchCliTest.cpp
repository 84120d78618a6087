// nubra importacoes listar|desfazer end to end, on every backend: batches
// written with plain SQL (as an import leaves them), listed, undone inside an
// open period, refused in a closed one with nothing removed, undone twice,
// and the usage errors.

#include "support/TestLedger.h"

#include "common/LotesImportacao.h"
#include "common/UsuarioSistema.h"
#include "platform/data/DateTime.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using nubra::test::Backend;

struct CliRun {
    int status;
    QString out;
    QString err;
};

CliRun nubra(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Amounts as the accountants read them, whatever the machine's locale.
    env.insert(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"), QStringLiteral(","));
    env.insert(QStringLiteral("NUBRA_THOUSAND_SEPARATOR"), QStringLiteral("."));
    static const QTemporaryDir tmp;
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NUBRA_BINARY), QStringList{QStringLiteral("importacoes")} + args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A batch as an import leaves it: its row, and entries (each with a debit
// and a credit item of the same amount) pointing at it.
struct Lote {
    int id;
    int empresa;
    const char* data; // of its entries, "yyyy-mm-dd"
    int primeiro;     // id of its first entry; ids run on from it
    int lancamentos;
    double valor; // of each entry
};

// Demo ledger: company 1 is closed up to 31/12/2025; accounts 101101 (company 1) and 201101 (company 2).
void gravar(const nubra::test::TestLedger& ledger, const Lote& l)
{
    const int conta = l.empresa == 1 ? 101101 : 201101;
    ledger.execute(
        QStringLiteral("INSERT INTO nubra_fis.lote_importacao (id_lote, codigo_empresa, filial_do_arquivo, lancamento_por_linha, "
                       "arquivo, sha256, linhas, lancamentos, itens, total_debito, total_credito, primeiro_lancamento, "
                       "ultimo_lancamento, usuario, data_hora, situacao) VALUES (%1, %2, 1, 0, '/dados/rubi-%1.txt', 'ab%1', %3, %3, %4, "
                       "%5, %5, %6, %7, 'ana', '2026-03-01 10:30:00', 'A')")
            .arg(l.id)
            .arg(l.empresa)
            .arg(l.lancamentos)
            .arg(2 * l.lancamentos)
            .arg(l.valor * l.lancamentos, 0, 'f', 2)
            .arg(l.primeiro)
            .arg(l.primeiro + l.lancamentos - 1));
    for (int i = 0; i < l.lancamentos; ++i) {
        const int id = l.primeiro + i;
        // Entries go in before their period is closed, as the past entries of a closed period did.
        ledger.execute(QStringLiteral("UPDATE nubra_fis.fechamento_contabil SET data_fechamento = '2000-01-01 00:00:00'"));
        ledger.execute(
            QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, "
                           "documento, valor, id_lote) VALUES (%1, 1, %2, '%3 00:00:00', 'DOC%1', %4, %5)")
                .arg(id)
                .arg(l.empresa)
                .arg(QString::fromLatin1(l.data))
                .arg(l.valor, 0, 'f', 2)
                .arg(l.id));
        ledger.execute(QStringLiteral("UPDATE nubra_fis.fechamento_contabil SET data_fechamento = '2025-12-31 00:00:00'"));
        for (const char* tipo : {"D", "C"})
            ledger.execute(QStringLiteral("INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, id_lancamento_contabil, "
                                          "codigo_conta_contabil, tipo, valor) VALUES (%1, %2, %3, '%4', %5)")
                               .arg(id * 10 + (tipo[0] == 'D' ? 1 : 2))
                               .arg(id)
                               .arg(conta)
                               .arg(QLatin1String(tipo))
                               .arg(l.valor, 0, 'f', 2));
    }
}

class BatchCli : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (!ledger.available()) return;
        gravar(ledger, {1, 1, "2026-02-27", 100, 2, 1234.56}); // open period
        gravar(ledger, {2, 1, "2025-06-30", 200, 1, 10});      // closed period
        gravar(ledger, {3, 2, "2026-02-27", 300, 1, 99.9});    // another company
    }
    QStringList banco() const { return {QStringLiteral("--banco"), ledger.serverName()}; }
    qint64 count(const QString& sql) const { return ledger.scalar(sql).toInteger(); }
    qint64 entriesOf(int lote) const
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.lancamento_contabil WHERE id_lote = %1").arg(lote));
    }
    qint64 itemsOf(int lote) const
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.item_lancamento_contabil WHERE id_lancamento_contabil IN "
                                    "(SELECT id_lancamento_contabil FROM nubra_fis.lancamento_contabil WHERE id_lote = %1)")
                         .arg(lote));
    }
    QString situacao(int lote) const
    {
        return ledger.scalar(QStringLiteral("SELECT situacao FROM nubra_fis.lote_importacao WHERE id_lote = %1").arg(lote)).toText();
    }

    nubra::test::TestLedger ledger{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Backends, BatchCli, ::testing::ValuesIn(nubra::test::kBackends), nubra::test::backendParamName);

TEST_P(BatchCli, UndoInsideAnOpenPeriodRemovesOnlyThatBatch)
{
    if (!ledger.available()) return;
    const qint64 otherItems = count(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.item_lancamento_contabil")) - itemsOf(1);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    const CliRun r = nubra(QStringList{QStringLiteral("desfazer"), QStringLiteral("1")} + banco());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Lote 1 desfeito: 2 lançamentos e 4 itens removidos.\n"));
    EXPECT_EQ(entriesOf(1), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.item_lancamento_contabil WHERE id_lancamento_contabil IN (100, 101)")),
              0);
    // The other batches keep every entry and item.
    EXPECT_EQ(entriesOf(2), 1);
    EXPECT_EQ(entriesOf(3), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.item_lancamento_contabil")), otherItems);
    EXPECT_EQ(situacao(1), QStringLiteral("D"));
    EXPECT_EQ(situacao(2), QStringLiteral("A"));
    EXPECT_EQ(ledger.scalar(QStringLiteral("SELECT usuario_desfeito FROM nubra_fis.lote_importacao WHERE id_lote = 1")).toText(),
              nubra::common::usuarioDoSistema());
    const QDateTime quando = nubra::data::fromDays(
        ledger.scalar(QStringLiteral("SELECT data_desfeito FROM nubra_fis.lote_importacao WHERE id_lote = 1")).toDateTime());
    EXPECT_GE(quando.toString(Qt::ISODate), before.toString(Qt::ISODate));
    EXPECT_LE(quando.toString(Qt::ISODate), QDateTime::currentDateTime().addSecs(60).toString(Qt::ISODate));
}

TEST_P(BatchCli, UndoInAClosedPeriodIsRefusedAndRemovesNothing)
{
    if (!ledger.available()) return;
    const QByteArray checksum = ledger.checksum();
    const CliRun r = nubra(QStringList{QStringLiteral("desfazer"), QStringLiteral("2")} + banco());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    // The server's text as the error window shows it (its code stripped).
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("CTB_ONLINE - O lançamento contábil 200 da empresa 1 - "))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("não pode ser excluído"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("fechada até 31/12/2025"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("ORA-"))) << r.err.toStdString();
    EXPECT_EQ(ledger.checksum(), checksum);
    EXPECT_EQ(situacao(2), QStringLiteral("A"));
    EXPECT_EQ(itemsOf(2), 2);
}

TEST_P(BatchCli, ASecondUndoSaysWhenAndByWhomTheFirstWas)
{
    if (!ledger.available()) return;
    ASSERT_EQ(nubra(QStringList{QStringLiteral("desfazer"), QStringLiteral("3")} + banco()).status, 0);
    const QByteArray checksum = ledger.checksum();
    const CliRun r = nubra(QStringList{QStringLiteral("desfazer"), QStringLiteral("3")} + banco());
    EXPECT_EQ(r.status, 1);
    const QDateTime quando = nubra::data::fromDays(
        ledger.scalar(QStringLiteral("SELECT data_desfeito FROM nubra_fis.lote_importacao WHERE id_lote = 3")).toDateTime());
    EXPECT_EQ(r.err,
              QStringLiteral("O lote 3 já foi desfeito em %1 às %2 por %3.\n")
                  .arg(quando.toString(QStringLiteral("dd/MM/yyyy")), quando.toString(QStringLiteral("HH:mm")),
                       nubra::common::usuarioDoSistema()));
    EXPECT_EQ(ledger.checksum(), checksum);
}

TEST_P(BatchCli, ABatchThatDoesNotExistIsSaidSo)
{
    if (!ledger.available()) return;
    const CliRun r = nubra(QStringList{QStringLiteral("desfazer"), QStringLiteral("99")} + banco());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, QStringLiteral("O lote 99 não existe.\n"));
}

TEST_P(BatchCli, TheTextListShowsEachBatchNewestFirst)
{
    if (!ledger.available()) return;
    ASSERT_EQ(nubra(QStringList{QStringLiteral("desfazer"), QStringLiteral("3")} + banco()).status, 0);
    const QDateTime quando = nubra::data::fromDays(
        ledger.scalar(QStringLiteral("SELECT data_desfeito FROM nubra_fis.lote_importacao WHERE id_lote = 3")).toDateTime());
    const CliRun all = nubra(QStringList{QStringLiteral("listar")} + banco());
    ASSERT_EQ(all.status, 0) << all.err.toStdString();
    const QStringList lines = all.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << all.out.toStdString();
    const auto cells = [](const QString& line) {
        QStringList c = line.split(u'|');
        for (QString& s : c) s = s.trimmed();
        return c;
    };
    EXPECT_EQ(cells(lines[0]),
              (QStringList{"Lote", "Empresa", "Data", "Usuário", "Arquivo", "Linhas", "Lançamentos", "Itens", "Débitos", "Créditos",
                           "Situação"}));
    EXPECT_EQ(cells(lines[2]),
              (QStringList{"3", "2", "01/03/2026 10:30", "ana", "/dados/rubi-3.txt", "1", "1", "2", "99,90", "99,90",
                           QStringLiteral("desfeito em %1 por %2")
                               .arg(quando.toString(QStringLiteral("dd/MM/yyyy HH:mm")), nubra::common::usuarioDoSistema())}));
    EXPECT_EQ(cells(lines[4]),
              (QStringList{"1", "1", "01/03/2026 10:30", "ana", "/dados/rubi-1.txt", "2", "2", "4", "2.469,12", "2.469,12", "ativo"}));
    EXPECT_EQ(cells(lines[3]).value(0), QStringLiteral("2"));

    // One company's batches: no company column, none of the others' rows.
    const CliRun one = nubra(QStringList{QStringLiteral("listar"), QStringLiteral("--empresa"), QStringLiteral("2")} + banco());
    ASSERT_EQ(one.status, 0) << one.err.toStdString();
    const QStringList oneLines = one.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(oneLines.size(), 3) << one.out.toStdString();
    EXPECT_EQ(cells(oneLines[0]).value(1), QStringLiteral("Data"));
    EXPECT_EQ(cells(oneLines[2]).value(0), QStringLiteral("3"));

    const CliRun none = nubra(QStringList{QStringLiteral("listar"), QStringLiteral("--empresa"), QStringLiteral("3")} + banco());
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, QStringLiteral("Nenhum lote de importação.\n"));
}

TEST_P(BatchCli, TheJsonListCarriesEveryColumn)
{
    if (!ledger.available()) return;
    ASSERT_EQ(nubra(QStringList{QStringLiteral("desfazer"), QStringLiteral("1")} + banco()).status, 0);
    const CliRun r =
        nubra(QStringList{QStringLiteral("listar"), QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--json")} + banco());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(r.out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 2) << r.out.toStdString();
    const QJsonObject ativo = rows[0].toObject(), desfeito = rows[1].toObject();
    EXPECT_EQ(ativo.value(QStringLiteral("lote")).toInt(), 2);
    EXPECT_EQ(ativo.value(QStringLiteral("situacao")).toString(), QStringLiteral("A"));
    EXPECT_TRUE(ativo.value(QStringLiteral("data_desfeito")).isNull());
    EXPECT_TRUE(ativo.value(QStringLiteral("usuario_desfeito")).isNull());
    EXPECT_EQ(desfeito.value(QStringLiteral("lote")).toInt(), 1);
    EXPECT_EQ(desfeito.value(QStringLiteral("empresa")).toInt(), 1);
    EXPECT_EQ(desfeito.value(QStringLiteral("data_hora")).toString(), QStringLiteral("2026-03-01T10:30:00"));
    EXPECT_EQ(desfeito.value(QStringLiteral("usuario")).toString(), QStringLiteral("ana"));
    EXPECT_EQ(desfeito.value(QStringLiteral("arquivo")).toString(), QStringLiteral("/dados/rubi-1.txt"));
    EXPECT_EQ(desfeito.value(QStringLiteral("linhas")).toInt(), 2);
    EXPECT_EQ(desfeito.value(QStringLiteral("lancamentos")).toInt(), 2);
    EXPECT_EQ(desfeito.value(QStringLiteral("itens")).toInt(), 4);
    EXPECT_DOUBLE_EQ(desfeito.value(QStringLiteral("debito")).toDouble(), 2469.12);
    EXPECT_DOUBLE_EQ(desfeito.value(QStringLiteral("credito")).toDouble(), 2469.12);
    EXPECT_EQ(desfeito.value(QStringLiteral("primeiro_lancamento")).toInt(), 100);
    EXPECT_EQ(desfeito.value(QStringLiteral("ultimo_lancamento")).toInt(), 101);
    EXPECT_EQ(desfeito.value(QStringLiteral("situacao")).toString(), QStringLiteral("D"));
    EXPECT_EQ(desfeito.value(QStringLiteral("usuario_desfeito")).toString(), nubra::common::usuarioDoSistema());
    EXPECT_TRUE(QDateTime::fromString(desfeito.value(QStringLiteral("data_desfeito")).toString(), Qt::ISODate).isValid());
}

// ---------------------------------------------------------------------------
// Usage errors: exit 2, a message, nothing touched.

struct UsageCase {
    const char* name;
    QStringList args; // after "importacoes"; "@" stands for the ledger
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class BatchCliUsage : public ::testing::TestWithParam<UsageCase> {
protected:
    nubra::test::TestLedger ledger;
};

TEST_P(BatchCliUsage, ExitsTwoAndTouchesNothing)
{
    QStringList args = GetParam().args;
    args.replaceInStrings(QRegularExpression(QStringLiteral("^@$")), ledger.serverName());
    const QByteArray checksum = ledger.checksum();
    const CliRun r = nubra(args);
    EXPECT_EQ(r.status, 2) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("nubra: "))) << r.err.toStdString();
    EXPECT_EQ(ledger.checksum(), checksum);
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchCliUsage,
                         ::testing::Values(UsageCase{"NoAction", {}}, UsageCase{"UnknownAction", {"apagar", "1", "--banco", "@"}},
                                           UsageCase{"NoBatchNumber", {"desfazer", "--banco", "@"}},
                                           UsageCase{"TwoBatchNumbers", {"desfazer", "1", "2", "--banco", "@"}},
                                           UsageCase{"NotANumber", {"desfazer", "1;DELETE", "--banco", "@"}},
                                           UsageCase{"Zero", {"desfazer", "0", "--banco", "@"}}, UsageCase{"NoLedger", {"desfazer", "1"}},
                                           UsageCase{"MissingLedger", {"listar", "--banco", "/nao/existe.db"}},
                                           UsageCase{"CompanyNotANumber", {"listar", "--empresa", "x", "--banco", "@"}},
                                           UsageCase{"UnknownOption", {"listar", "--todas", "--banco", "@"}}),
                         [](const ::testing::TestParamInfo<UsageCase>& i) { return std::string(i.param.name); });

// The undo's message: each count with its noun in the right number, written
// as the caller formats numbers.
TEST(BatchMessage, CountsAgreeWithTheirNouns)
{
    const struct {
        nubra::common::LoteDesfeito feito;
        QString (*numero)(qint64);
        const char* expected;
    } cases[] = {
        {{3, 1, 1}, nullptr, "Lote 3 desfeito: 1 lançamento e 1 item removidos."},
        {{4, 2, 132}, nullptr, "Lote 4 desfeito: 2 lançamentos e 132 itens removidos."},
        {{5, 1, 2000}, [](qint64 n) { return QStringLiteral("<%1>").arg(n); }, "Lote 5 desfeito: <1> lançamento e <2000> itens removidos."},
    };
    for (const auto& c : cases) EXPECT_EQ(nubra::common::mensagemLoteDesfeito(c.feito, c.numero), QString::fromUtf8(c.expected));
}

TEST(BatchCliHelp, EachActionExplainsItselfInPortuguese)
{
    for (const char* action : {"listar", "desfazer"}) {
        const CliRun r = nubra({QString::fromLatin1(action), QStringLiteral("--help")});
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.contains(QStringLiteral("Uso: nubra importacoes %1").arg(QLatin1String(action)))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("--banco"))) << r.out.toStdString();
    }
}

} // namespace
