// nubra cadastro end to end, on every backend: an empty ledger loaded from
// the example spreadsheets takes the example payroll; a wrong spreadsheet is
// shown row by row with status 1 and nothing written; --validar; the export
// and its refusal to overwrite; the usage errors.

#include "support/TestLedger.h"

#include <QFile>
#include <QProcess>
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
    env.insert(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"), QStringLiteral(","));
    env.insert(QStringLiteral("NUBRA_THOUSAND_SEPARATOR"), QStringLiteral("."));
    static const QTemporaryDir tmp;
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NUBRA_BINARY), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString example(const char* name) { return QStringLiteral(NUBRA_EXAMPLES "/") + QString::fromLatin1(name); }

class CadastroCli : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override { ledger = std::make_unique<nubra::test::TestLedger>(GetParam(), false); }
    CliRun cadastro(const QString& action, const QString& file, const QString& tipo, const QStringList& more = {})
    {
        return nubra(QStringList{QStringLiteral("cadastro"), action, file, QStringLiteral("--banco"), ledger->serverName(),
                                 QStringLiteral("--tipo"), tipo} +
                     more);
    }
    std::unique_ptr<nubra::test::TestLedger> ledger;
};

TEST_P(CadastroCli, AnEmptyLedgerLoadedFromTheExamplesTakesThePayroll)
{
    if (!ledger->available()) return;
    // Before: the payroll has no company to go to.
    CliRun r = nubra({QStringLiteral("importar-rubi"), example("rubi-folha-novembro-2026.txt"), QStringLiteral("--banco"),
                      ledger->serverName(), QStringLiteral("--empresa"), QStringLiteral("1")});
    EXPECT_EQ(r.status, 2) << r.err.toStdString();

    for (const char* tipo : {"empresas", "filiais", "contas", "historicos", "fechamentos"}) {
        const QString file = example(qPrintable(QStringLiteral("cadastro-%1.csv").arg(QString::fromLatin1(tipo))));
        r = cadastro(QStringLiteral("importar"), file, QString::fromLatin1(tipo), {QStringLiteral("--validar")});
        EXPECT_EQ(r.status, 0) << tipo << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("Simulação: nada foi gravado"))) << r.out.toStdString();
        r = cadastro(QStringLiteral("importar"), file, QString::fromLatin1(tipo));
        EXPECT_EQ(r.status, 0) << tipo << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("gravada em"))) << r.out.toStdString();
    }
    EXPECT_EQ(ledger->count(QStringLiteral("nubra_fis.conta_contabil")), 22);

    r = nubra({QStringLiteral("importar-rubi"), example("rubi-folha-novembro-2026.txt"), QStringLiteral("--banco"), ledger->serverName(),
               QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--filial-do-arquivo")});
    EXPECT_EQ(r.status, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(ledger->count(QStringLiteral("nubra_fis.item_lancamento_contabil")), 132);
}

TEST_P(CadastroCli, AWrongSpreadsheetIsShownRowByRowAndNothingIsWritten)
{
    if (!ledger->available()) return;
    ASSERT_EQ(cadastro(QStringLiteral("importar"), example("cadastro-empresas.csv"), QStringLiteral("empresas")).status, 0);
    ASSERT_EQ(cadastro(QStringLiteral("importar"), example("cadastro-filiais.csv"), QStringLiteral("filiais")).status, 0);
    const QByteArray before = ledger->checksum();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("contas.csv"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("empresa;conta;descricao\r\n1;3101;Sal\xE1rios\r\n101;3101;Sal\xE1rios\r\n1;x;Caixa\r\n");
    f.close();
    const CliRun r = cadastro(QStringLiteral("importar"), file, QStringLiteral("contas"));
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Linha"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("a empresa 101 é a filial"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("veio \"x\""))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("recusada: 2 problemas; nada foi gravado."))) << r.out.toStdString();
    EXPECT_EQ(ledger->checksum(), before);
}

TEST_P(CadastroCli, ExportsAndRefusesToOverwrite)
{
    if (!ledger->available()) return;
    ASSERT_EQ(cadastro(QStringLiteral("importar"), example("cadastro-empresas.csv"), QStringLiteral("empresas")).status, 0);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("empresas.csv"));
    CliRun r = cadastro(QStringLiteral("exportar"), file, QStringLiteral("empresas"));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("(3 linhas)"))) << r.out.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("\r\n101;Padaria Pão Dourado Ltda - Loja Centro;"));
    r = cadastro(QStringLiteral("exportar"), file, QStringLiteral("empresas"));
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--substituir"))) << r.err.toStdString();
    EXPECT_EQ(cadastro(QStringLiteral("exportar"), file, QStringLiteral("empresas"), {QStringLiteral("--substituir")}).status, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, CadastroCli, ::testing::ValuesIn(nubra::test::kBackends), nubra::test::backendParamName);

struct Usage {
    const char* name;
    QStringList args;
    const char* message;
};

void PrintTo(const Usage& u, std::ostream* os) { *os << u.name; }

class CadastroUsage : public ::testing::TestWithParam<Usage> { };

TEST_P(CadastroUsage, RefusesWithOneLineAndStatus2)
{
    const nubra::test::TestLedger ledger(false);
    // A file past the size limit, sparse: nothing of it is read.
    const QString huge = ledger.dir() + QStringLiteral("/enorme.csv");
    QFile big(huge);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(65LL * 1024 * 1024));
    big.close();
    QStringList args = GetParam().args;
    args.replaceInStrings(QStringLiteral("@BANCO"), ledger.serverName());
    args.replaceInStrings(QStringLiteral("@EXEMPLO"), example("cadastro-empresas.csv"));
    args.replaceInStrings(QStringLiteral("@ENORME"), huge);
    const CliRun r = nubra(QStringList{QStringLiteral("cadastro")} + args);
    EXPECT_EQ(r.status, 2) << r.out.toStdString();
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("nubra: "))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(GetParam().message))) << r.err.toStdString();
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CadastroUsage,
    ::testing::Values(
        Usage{"SemAcao", {"@EXEMPLO", "--banco", "@BANCO", "--tipo", "empresas"}, "uso: nubra cadastro importar"},
        Usage{"SemTipo", {"importar", "@EXEMPLO", "--banco", "@BANCO"}, "informe o cadastro com --tipo empresas|filiais"},
        Usage{"TipoDesconhecido", {"importar", "@EXEMPLO", "--banco", "@BANCO", "--tipo", "clientes"}, "tipo desconhecido: clientes"},
        Usage{"SemBanco", {"importar", "@EXEMPLO", "--tipo", "empresas"}, "informe o arquivo do banco"},
        Usage{"ArquivoFaltando",
              {"importar", "/nao/existe.csv", "--banco", "@BANCO", "--tipo", "empresas"},
              "não foi possível ler /nao/existe.csv"},
        Usage{"ArquivoGrandeDemais", {"importar", "@ENORME", "--banco", "@BANCO", "--tipo", "empresas"}, "tem mais de 64 MB"},
        Usage{"ValidarNaExportacao",
              {"exportar", "/tmp/x.csv", "--banco", "@BANCO", "--tipo", "empresas", "--validar"},
              "--validar vale só para"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
