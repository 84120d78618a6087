// nubra importar-rubi end to end: the example files on a demo ledger, the
// ledger's rows afterwards, the JSON result and the exit statuses.

#include "support/NubraImportCli.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include "platform/data/DateTime.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

using nubra::test::CliRun;
using nubra::test::nubraImport;

QString example(const char* name) { return QStringLiteral(NUBRA_EXAMPLES "/") + QString::fromUtf8(name); }

class ImportCli : public ::testing::Test {
protected:
    nubra::test::TestLedger ledger;
    QStringList base(const QString& file)
    {
        return {file, QStringLiteral("--banco"), ledger.serverName(), QStringLiteral("--empresa"), QStringLiteral("1")};
    }
    QString write(const QString& name, const QByteArray& bytes) { return nubra::test::writeFile(ledger.dir(), name, bytes); }
};

// The end-to-end cases that write, on every backend.
class ImportCliOn : public ::testing::TestWithParam<nubra::test::Backend> {
protected:
    nubra::test::TestLedger ledger{GetParam()};
    QStringList base(const QString& file)
    {
        return {file, QStringLiteral("--banco"), ledger.serverName(), QStringLiteral("--empresa"), QStringLiteral("1")};
    }
    QString write(const QString& name, const QByteArray& bytes) { return nubra::test::writeFile(ledger.dir(), name, bytes); }
};

INSTANTIATE_TEST_SUITE_P(Backends, ImportCliOn, ::testing::ValuesIn(nubra::test::kBackends), nubra::test::backendParamName);

TEST_P(ImportCliOn, CleanExampleWritesItsEntryAndItems)
{
    const CliRun r = nubraImport(base(example("rubi-folha-novembro-2026.txt")) << QStringLiteral("--filial-do-arquivo"));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QStringLiteral("Processo concluído com êxito!\n"));
    // Standard output holds only the control totals: header, rule, the entry, the file.
    const QStringList totals = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(totals.size(), 4) << r.out.toStdString();
    EXPECT_TRUE(totals[0].startsWith(QStringLiteral("Lançamento | Linha |"))) << totals[0].toStdString();
    const QString debits = QLocale(QLocale::Portuguese, QLocale::Brazil)
                               .toString(ledger
                                             .scalar(QStringLiteral("SELECT ROUND(SUM(valor), 2) FROM nubra_fis.item_lancamento_contabil "
                                                                    "WHERE tipo = 'D'"))
                                             .toFloat(),
                                         'f', 2);
    EXPECT_TRUE(totals[3].endsWith(QStringLiteral("| %1 | %1").arg(debits))) << totals[3].toStdString();
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lancamento_contabil")), 1);
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.item_lancamento_contabil")), 132);
    const auto entry = [&](const char* column) {
        return ledger.scalar(QStringLiteral("SELECT %1 FROM nubra_fis.lancamento_contabil").arg(QLatin1String(column)));
    };
    EXPECT_EQ(entry("complemento").toText(), QStringLiteral("FOLHA 11/2026 MATR 1001"));
    EXPECT_EQ(entry("data").toDateTime(), nubra::data::toDays(QDateTime(QDate(2026, 11, 30), QTime(0, 0))));
    EXPECT_EQ(entry("valor").toFloat(), 5283.32);
    EXPECT_EQ(entry("id_historico").toInteger(), 1);
    // Debits equal credits, and branches 2 and 3 of the file are on their items.
    EXPECT_EQ(ledger
                  .scalar(QStringLiteral("SELECT ROUND(SUM(CASE tipo WHEN 'D' THEN valor ELSE -valor END), 2) "
                                         "FROM nubra_fis.item_lancamento_contabil"))
                  .toFloat(),
              0.0);
    QList<qint64> filiais;
    for (const nubra::data::Value& v :
         ledger.column(QStringLiteral("SELECT DISTINCT NVL(id_filial, 0) FROM nubra_fis.item_lancamento_contabil ORDER BY 1")))
        filiais << v.toInteger();
    EXPECT_EQ(filiais, (QList<qint64>{0, 11, 12}));
}

TEST_P(ImportCliOn, InconsistentExampleWritesNothingAndListsEveryRow)
{
    const CliRun r =
        nubraImport(base(example("rubi-com-inconsistencias.txt")) << QStringLiteral("--filial-do-arquivo") << QStringLiteral("--json"));
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(o.value(QStringLiteral("mensagem")).toString(), QStringLiteral("Falha na importação, verifique e tente novamente!"));
    EXPECT_EQ(o.value(QStringLiteral("lancamentos")).toInt(-1), 0);
    EXPECT_EQ(o.value(QStringLiteral("itens")).toInt(-1), 0);
    const QJsonArray rows = o.value(QStringLiteral("inconsistencias")).toArray();
    const QString n = QStringLiteral("Conteúdo do campo não é um número ou não foi informado! (Formato Encontrado: ");
    const std::vector<std::tuple<int, QString, QString>> expected = {
        {2, "Código Histórico", "Conteúdo do campo: 999, não cadastrado no sistema"},
        {3, "Código Histórico", n + "  12A456)"},
        {4, "Código Histórico", n + "123456  )"},
        {5, "Código Empresa Filial", "Conteúdo do campo: 7, não é filial da empresa 1, ou não existe!"},
        {6, "Código Empresa Filial", n + "ABCDEFGH)"},
        {7, "Data", "Conteúdo do campo não é uma data válida ou não foi informada! (Formato Encontrado: 31022026)"},
        {8, "Valor", "Conteúdo do campo: 0, deve ser maior que 0!"},
        {9, "Valor", "Conteúdo do campo não é um valor válido! (Formato Encontrado: 00000000000012A400)"},
        {10, "Conta Débito", "Conteúdo do campo: 9999, não cadastrado no sistema"},
        {11, "Conta Débito", n + "00003101)"},
        {11, "Conta Crédito", n + "00002101)"},
        {12, "Contas", "Não foi informado Conta Débito e Conta Crédito, é necessario que pelo menos uma das contas sejam informadas."},
        {13, "Conta Crédito", n + "xx)"},
        {14, "Código Histórico", "Conteúdo do campo: 998, não cadastrado no sistema"},
        {14, "Data", "Conteúdo do campo não é uma data válida ou não foi informada! (Formato Encontrado: 31042026)"},
        {14, "Valor", "Conteúdo do campo: 0, deve ser maior que 0!"},
    };
    ASSERT_EQ(rows.size(), qsizetype(expected.size())) << r.out.toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        const QJsonObject row = rows[qsizetype(i)].toObject();
        EXPECT_EQ(row.value(QStringLiteral("linha")).toInt(), std::get<0>(expected[i])) << i;
        EXPECT_EQ(row.value(QStringLiteral("campo")).toString(), std::get<1>(expected[i])) << i;
        EXPECT_EQ(row.value(QStringLiteral("mensagem")).toString(), std::get<2>(expected[i])) << i;
    }
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lancamento_contabil")), 0);
    EXPECT_EQ(r.err, QStringLiteral("Falha na importação, verifique e tente novamente!\n"));
}

TEST_P(ImportCliOn, WriteTheServerRejectsIsReportedAndLeavesTheLedgerUnchanged)
{
    nubra::test::RubiLine open, closed;
    closed.data = QStringLiteral("31122025"); // company 1 is closed up to this day
    const QString file = write(QStringLiteral("fechado.txt"), (open.text() + "\r\n" + closed.text() + "\r\n").toLatin1());
    const CliRun r = nubraImport(base(file) << QStringLiteral("--separar-por-conta"));
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << r.out.toStdString(); // header, rule, entry, two items
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("    2 | Erro Interno | ORA-20100: CTB_ONLINE"))) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("    2 | Erro Interno | O lançamento contábil do item não existe."));
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lancamento_contabil")), 0);
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.item_lancamento_contabil")), 0);
}

TEST_P(ImportCliOn, SameFileTwiceGivesTwoIndependentRuns)
{
    const QString file = write(QStringLiteral("duas-vezes.txt"), (nubra::test::RubiLine{}.text() + "\r\n").toLatin1());
    EXPECT_EQ(nubraImport(base(file)).status, 0);
    // The second import of the same content must be asked for.
    EXPECT_EQ(nubraImport(base(file) << QStringLiteral("--json") << QStringLiteral("--reimportar")).status, 0);
    EXPECT_EQ(ledger.scalar(QStringLiteral("SELECT COUNT(DISTINCT id_lancamento_contabil) FROM nubra_fis.lancamento_contabil")).toInteger(),
              2);
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.item_lancamento_contabil")), 4);
}

TEST_F(ImportCli, ExitStatusesAndMessages)
{
    const QString good = write(QStringLiteral("bom.txt"), (nubra::test::RubiLine{}.text() + "\r\n").toLatin1());
    nubra::test::RubiLine ofBranch2;
    ofBranch2.filial = qint64(2);
    const QString good2 = write(QStringLiteral("bom2.txt"), (ofBranch2.text() + "\r\n").toLatin1());
    const QString empty = write(QStringLiteral("vazio.txt"), QByteArray());
    const QString shortLine = write(QStringLiteral("curta.txt"), QByteArray(95, '0'));
    const QString fifo = ledger.dir() + QStringLiteral("/canal.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString notRegular = QStringLiteral("O arquivo informado não é um arquivo comum (é uma pasta, um dispositivo ou um canal); "
                                              "informe o arquivo exportado pelo RUBI.");
    const QStringList db{QStringLiteral("--banco"), ledger.serverName()};
    struct Case {
        QStringList args;
        int status;
        QString err; // the first line of standard error
    } cases[] = {
        {QStringList{good} + db, 2, "Empresa não Informada!"},
        // A branch's company (101) is not offered; the message names those that are.
        {QStringList{good} + db + QStringList{"--empresa", "101"}, 2,
         "nubra: a empresa 101 não está entre as empresas oferecidas (1, 2, 3)"},
        {QStringList{good} + db + QStringList{"--empresa", "x"}, 2, "nubra: a empresa x não está entre as empresas oferecidas (1, 2, 3)"},
        {QStringList{good} + db + QStringList{"--empresa", "1", "--filial", "9"}, 2,
         "nubra: a filial 9 não está entre as filiais da empresa 1 (1, 2, 3, 4)"},
        {QStringList{good} + db + QStringList{"--empresa", "3", "--filial", "x"}, 2,
         "nubra: a filial x não está entre as filiais da empresa 3 (3)"},
        {QStringList{good} + db + QStringList{"--empresa", "1", "--filial", "2", "--filial-do-arquivo"}, 2,
         "nubra: use --filial ou --filial-do-arquivo, não os dois"},
        {db + QStringList{"--empresa", "1"}, 2, "Informe o arquivo a ser importado!"},
        {QStringList{ledger.dir() + "/nada.txt"} + db + QStringList{"--empresa", "1"}, 2, "Arquivo Inexistente !"},
        {QStringList{fifo} + db + QStringList{"--empresa", "1"}, 2, notRegular},
        {QStringList{"/dev/null"} + db + QStringList{"--empresa", "1"}, 2, notRegular},
        {QStringList{ledger.dir()} + db + QStringList{"--empresa", "1"}, 2, notRegular},
        {QStringList{empty} + db + QStringList{"--empresa", "1"}, 2, "O arquivo importado não possui dados, Verifique!"},
        {QStringList{shortLine} + db + QStringList{"--empresa", "1"}, 2,
         "Problema encontrado na estrutura do arquivo - tamanho da linha diferente de 96 caracteres, Verifique!"},
        {QStringList{good, "--banco", ledger.dir() + "/outro.db", "--empresa", "1"}, 2,
         "nubra: o banco " + ledger.dir() + "/outro.db não existe"},
        {QStringList{good2} + db + QStringList{"--empresa", "1", "--filial", "2"}, 0, "Processo concluído com êxito!"},
        {QStringList{good} + db + QStringList{"--empresa", "1", "--filial", "2"}, 1, "Falha na importação, verifique e tente novamente!"},
    };
    for (const Case& c : cases) {
        const CliRun r = nubraImport(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(u' ').toStdString();
        EXPECT_EQ(r.err.section(u'\n', 0, 0), c.err) << c.args.join(u' ').toStdString();
    }
}

// The ledger given as the payroll file: refused before it is opened, as an
// input check (status 2), and the ledger is left as it was.
TEST_F(ImportCli, TheLedgersOwnFilesAreRefusedAsThePayrollFile)
{
    const QByteArray before = ledger.checksum();
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const CliRun r = nubraImport(base(ledger.serverName() + suffix));
        EXPECT_EQ(r.status, 2) << suffix.toStdString() << r.err.toStdString();
        EXPECT_EQ(r.err.section(u'\n', 0, 0),
                  QStringLiteral("O arquivo escolhido é o banco do razão em uso; escolha o arquivo exportado pelo RUBI."))
            << suffix.toStdString();
    }
    EXPECT_EQ(ledger.checksum(), before);
}

TEST_P(ImportCliOn, ReportIsWrittenAsPdfWhenTheRunFindsProblems)
{
    const QString pdf = QDir(ledger.dir()).filePath(QStringLiteral("relatorio.pdf"));
    const CliRun r = nubraImport(base(example("rubi-com-inconsistencias.txt")) << QStringLiteral("--relatorio") << pdf);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(content.contains(QStringLiteral("Relação Inconsistência de Importação de Lançamentos Contábeis RUBI")))
        << content.toStdString();
    EXPECT_TRUE(content.contains(QStringLiteral("Conteúdo do campo: 9999, não cadastrado no sistema")));
    EXPECT_TRUE(content.contains(QStringLiteral("Nubra - Razidora Revavuverura")));
    // A clean run has no report to write.
    const QString clean = QDir(ledger.dir()).filePath(QStringLiteral("limpo.pdf"));
    EXPECT_EQ(nubraImport(base(example("rubi-folha-novembro-2026.txt")) << QStringLiteral("--relatorio") << clean).status, 0);
    EXPECT_FALSE(QFile::exists(clean));
}

// A report that cannot be written never costs the result: every row is
// printed, then the reason in Portuguese, and the status says it failed.
struct UnwritableReport {
    const char* name;
    const char* target; // inside the test's folder
    const char* reason; // %1: the folder the report would go to
    bool json;
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const UnwritableReport& c, std::ostream* os) { *os << c.name; }

class ImportCliReport : public ImportCli, public ::testing::WithParamInterface<UnwritableReport> { };

TEST_P(ImportCliReport, StillPrintsEveryRowThenTheError)
{
    const UnwritableReport& c = GetParam();
    QDir(ledger.dir()).mkdir(QStringLiteral("pasta"));
    write(QStringLiteral("arquivo"), "x");
    const QString target = QDir(ledger.dir()).filePath(QString::fromUtf8(c.target));
    QStringList args = base(example("rubi-com-inconsistencias.txt"))
        << QStringLiteral("--filial-do-arquivo") << QStringLiteral("--relatorio") << target;
    if (c.json) args << QStringLiteral("--json");
    const CliRun r = nubraImport(args);
    EXPECT_EQ(r.status, 3) << r.err.toStdString();
    if (c.json) {
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        EXPECT_EQ(o.value(QStringLiteral("inconsistencias")).toArray().size(), 16) << r.out.toStdString();
        EXPECT_EQ(o.value(QStringLiteral("mensagem")).toString(), QStringLiteral("Falha na importação, verifique e tente novamente!"));
    } else {
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2 + 16) << r.out.toStdString(); // header, rule, the rows
        EXPECT_TRUE(lines.last().startsWith(QStringLiteral("   14 | Valor"))) << lines.last().toStdString();
    }
    const QStringList err = r.err.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(err.size(), 2) << r.err.toStdString();
    EXPECT_EQ(err[0], QStringLiteral("Falha na importação, verifique e tente novamente!"));
    QString reason = QString::fromUtf8(c.reason);
    if (reason.contains(QLatin1String("%1"))) reason = reason.arg(QFileInfo(target).absolutePath());
    EXPECT_EQ(err[1], QStringLiteral("nubra: Não foi possível gravar o arquivo PDF %1: %2.").arg(target, reason));
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lancamento_contabil")), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, ImportCliReport,
                         ::testing::Values(UnwritableReport{"MissingFolderTable", "nao-existe/relatorio.pdf", "a pasta %1 não existe",
                                                            false},
                                           UnwritableReport{"MissingFolderJson", "nao-existe/relatorio.pdf", "a pasta %1 não existe", true},
                                           UnwritableReport{"FolderIsAFile", "arquivo/relatorio.pdf", "%1 não é uma pasta", false},
                                           UnwritableReport{"AFolderTable", "pasta", "o caminho é uma pasta, não um arquivo", false},
                                           UnwritableReport{"AFolderJson", "pasta", "o caminho é uma pasta, não um arquivo", true},
                                           UnwritableReport{"TheLedgerItself", "ledger.db", "o arquivo é o banco do razão em uso", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportCli, InputCheckGivesJsonWithItsMessage)
{
    const CliRun r = nubraImport({QStringLiteral("x.txt"), QStringLiteral("--banco"), ledger.serverName(), QStringLiteral("--json")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(
        r.out.trimmed(),
        QStringLiteral(R"({"mensagem": "Empresa não Informada!", "inconsistencias": [], "lancamentos": 0, "itens": 0, )"
                       R"("lote": null, "totais": {"debito": 0.00, "credito": 0.00}, "totais_por_lancamento": [], "simulacao": false})"));
}

TEST_F(ImportCli, OtherErrorsExitWithTheErrorWindowsText)
{
    ledger.execute(QStringLiteral("DELETE FROM nubra.sequencia WHERE nome = 'NUBRA_FIS.SQ_LANCAMENTO_CONTABIL'"));
    const QString good = write(QStringLiteral("bom.txt"), (nubra::test::RubiLine{}.text() + "\r\n").toLatin1());
    const CliRun r = nubraImport(base(good));
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("Sequence nubra_fis.sq_lancamento_contabil não existe!"));
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lancamento_contabil")), 0);
}

// A child `nubra importar-rubi` with its own temporary folder; nothing of
// the machine's locale is overridden.
std::unique_ptr<QProcess> startImport(const QStringList& args, const QString& tmpdir)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmpdir);
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(NUBRA_BINARY), QStringList{QStringLiteral("importar-rubi")} + args);
    return p;
}

QByteArray linesWithAmount(int n, const char* valor)
{
    nubra::test::RubiLine line;
    line.valor = QString::fromLatin1(valor);
    return nubra::test::rubiFile(std::vector<nubra::test::RubiLine>(size_t(n), line));
}

// Two runs of different files that share a name, started together, each
// import their own file: every run has its own copy.
TEST_F(ImportCli, SameNamedFilesImportedTogetherKeepTheirOwnLines)
{
    QTemporaryDir tmp, a, b;
    nubra::test::writeFile(a.path(), QStringLiteral("folha.txt"), linesWithAmount(1000, "000000000000000100")); // 1,00
    nubra::test::writeFile(b.path(), QStringLiteral("folha.txt"), linesWithAmount(1500, "000000000000000200")); // 2,00
    for (int pair = 0; pair < 12; ++pair) {
        nubra::test::TestLedger ledgerA, ledgerB;
        auto runA = startImport(base(a.filePath(QStringLiteral("folha.txt"))).replaceInStrings(ledger.serverName(), ledgerA.serverName()),
                                tmp.path());
        auto runB = startImport(base(b.filePath(QStringLiteral("folha.txt"))).replaceInStrings(ledger.serverName(), ledgerB.serverName()),
                                tmp.path());
        for (QProcess* p : {runA.get(), runB.get()}) {
            ASSERT_TRUE(p->waitForFinished(120000));
            EXPECT_EQ(p->exitCode(), 0) << "pair " << pair << ": " << p->readAllStandardError().toStdString();
        }
        const QString cents = QStringLiteral("SELECT ROUND(SUM(valor) * 100) FROM nubra_fis.item_lancamento_contabil");
        EXPECT_EQ(ledgerA.count(QStringLiteral("nubra_fis.item_lancamento_contabil")), 2000) << "pair " << pair;
        EXPECT_EQ(ledgerA.scalar(cents).toFloat(), 200000.0) << "pair " << pair;
        EXPECT_EQ(ledgerB.count(QStringLiteral("nubra_fis.item_lancamento_contabil")), 3000) << "pair " << pair;
        EXPECT_EQ(ledgerB.scalar(cents).toFloat(), 600000.0) << "pair " << pair;
    }
    // The copy left behind is one of the two files, whole.
    QFile left(QDir(tmp.path()).filePath(QStringLiteral("nubra-%1/folha.txt").arg(getuid())));
    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
    const QByteArray copy = left.readAll();
    EXPECT_TRUE(copy == linesWithAmount(1000, "000000000000000100") || copy == linesWithAmount(1500, "000000000000000200"));
}

// A private folder that cannot be made private ends the run like any other
// error: exit status 3 and the reason on standard error; the file is kept.
TEST_F(ImportCli, UnusablePrivateFolderExitsWithItsReason)
{
    QTemporaryDir tmp;
    const QString folder = QDir(tmp.path()).filePath(QStringLiteral("nubra-%1").arg(getuid()));
    nubra::test::writeFile(tmp.path(), QStringLiteral("nubra-%1").arg(getuid()), "x");
    const QByteArray content = linesWithAmount(2, "000000000000000100");
    const QString file = write(QStringLiteral("folha.txt"), content);
    auto run = startImport(base(file), tmp.path());
    ASSERT_TRUE(run->waitForFinished(120000));
    EXPECT_EQ(run->exitCode(), 3);
    EXPECT_EQ(
        QString::fromUtf8(run->readAllStandardError()).trimmed(),
        QStringLiteral("A pasta temporária %1 não pode ser usada com segurança: não é uma pasta. Remova-a ou use outra pasta temporária.")
            .arg(folder));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), content);
}

} // namespace
