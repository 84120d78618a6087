// nubra importar-rubi and the import's batches, on every backend: the batch
// row and its entries, the guard against importing the same content twice,
// the test run (--validar) and the control totals.

#include "support/NubraImportCli.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include "platform/data/DateTime.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using nubra::test::Backend;
using nubra::test::CliRun;
using nubra::test::nubraImport;
using L = nubra::test::RubiLine;

QJsonObject json(const CliRun& r) { return QJsonDocument::fromJson(r.out.toUtf8()).object(); }

class ImportBatchCli : public ::testing::TestWithParam<Backend> {
protected:
    nubra::test::TestLedger ledger{GetParam()};
    QStringList base(const QString& file)
    {
        return {file, QStringLiteral("--banco"), ledger.serverName(), QStringLiteral("--empresa"), QStringLiteral("1")};
    }
    QString write(const QString& name, const QByteArray& bytes) { return nubra::test::writeFile(ledger.dir(), name, bytes); }
    qint64 count(const QString& table) { return ledger.count(table); }
    // The guard's refusal for a batch, with the batch's own date and time;
    // the window's question becomes the option that answers it.
    QString question(qint64 lote)
    {
        const QDateTime at = nubra::data::fromDays(
            ledger.scalar(QStringLiteral("SELECT DATA_HORA FROM nubra_fis.lote_importacao WHERE ID_LOTE = %1").arg(lote)).toDateTime());
        return QStringLiteral("Este arquivo já foi importado em %1 às %2 (lote %3). Para importá-lo de novo, use --reimportar.")
            .arg(at.toString(QStringLiteral("dd/MM/yyyy")), at.toString(QStringLiteral("HH:mm")))
            .arg(lote);
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, ImportBatchCli, ::testing::ValuesIn(nubra::test::kBackends), nubra::test::backendParamName);

TEST_P(ImportBatchCli, SameContentTwiceIsRefusedUnlessAskedFor)
{
    const QString file = write(QStringLiteral("folha.txt"), nubra::test::rubiFile({L{}, L{}}));
    const CliRun first = nubraImport(base(file) << QStringLiteral("--json"));
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    const qint64 lote = json(first).value(QStringLiteral("lote")).toInteger(-1);
    ASSERT_GT(lote, 0) << first.out.toStdString();

    const QByteArray before = ledger.checksum();
    const CliRun refused = nubraImport(base(file));
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, question(lote) + u'\n');
    EXPECT_TRUE(refused.out.isEmpty()) << refused.out.toStdString();
    const CliRun refusedJson = nubraImport(base(file) << QStringLiteral("--json"));
    EXPECT_EQ(refusedJson.status, 2);
    EXPECT_EQ(json(refusedJson).value(QStringLiteral("mensagem")).toString(), question(lote));
    EXPECT_TRUE(json(refusedJson).value(QStringLiteral("lote")).isNull());
    EXPECT_EQ(ledger.checksum(), before); // not even a sequence value was drawn

    const CliRun again = nubraImport(base(file) << QStringLiteral("--reimportar") << QStringLiteral("--json"));
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    const qint64 second = json(again).value(QStringLiteral("lote")).toInteger(-1);
    EXPECT_GT(second, lote);
    EXPECT_EQ(count(QStringLiteral("nubra_fis.lancamento_contabil")), 2);
    EXPECT_EQ(count(QStringLiteral("nubra_fis.lote_importacao")), 2);
    // The question names the newest batch.
    EXPECT_EQ(nubraImport(base(file)).err, question(second) + u'\n');
}

TEST_P(ImportBatchCli, UndoneBatchNoLongerStopsTheSameContent)
{
    const QString file = write(QStringLiteral("folha.txt"), nubra::test::rubiFile({L{}}));
    ASSERT_EQ(nubraImport(base(file)).status, 0);
    ledger.execute(QStringLiteral("UPDATE nubra_fis.lote_importacao SET SITUACAO = 'D'"));
    const CliRun r = nubraImport(base(file));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(count(QStringLiteral("nubra_fis.lancamento_contabil")), 2);
}

TEST_P(ImportBatchCli, SameLinesWithOtherLineEndsAreAnotherFile)
{
    const QByteArray crlf = nubra::test::rubiFile({L{}, L{}});
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    ASSERT_EQ(nubraImport(base(write(QStringLiteral("crlf.txt"), crlf))).status, 0);
    const CliRun r = nubraImport(base(write(QStringLiteral("lf.txt"), lf)));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(count(QStringLiteral("nubra_fis.lote_importacao")), 2);
}

// Three lines, the second with a debit only: debits and credits differ.
struct Linha {
    qint64 centavos;
    bool credito;
};
const Linha kLinhas[] = {{250000, true}, {123456, false}, {1001, true}};

QByteArray arquivoDesigual()
{
    std::vector<L> lines;
    for (const Linha& l : kLinhas) {
        L line;
        line.valor = QStringLiteral("%1").arg(l.centavos, 18, 10, QLatin1Char('0'));
        if (!l.credito) line.credito = qint64(0);
        lines.push_back(line);
    }
    return nubra::test::rubiFile(lines);
}

class BatchRow : public ::testing::TestWithParam<std::tuple<Backend, bool>> {
protected:
    nubra::test::TestLedger ledger{std::get<0>(GetParam())};
};

TEST_P(BatchRow, HoldsWhatTheRunWroteAndEveryEntryPointsAtIt)
{
    const bool porLinha = std::get<1>(GetParam());
    const QByteArray bytes = arquivoDesigual();
    const QString file = nubra::test::writeFile(ledger.dir(), QStringLiteral("desigual.txt"), bytes);
    QStringList args{
        file, QStringLiteral("--banco"), ledger.serverName(), QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--json")};
    if (porLinha) args << QStringLiteral("--separar-por-conta");
    const CliRun r = nubraImport(args);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject o = json(r);
    const qint64 lote = o.value(QStringLiteral("lote")).toInteger(-1);

    // What the lines add up to, per entry (one per line, or one opened by line 1).
    struct Esperado {
        int linha;
        qint64 debito, credito;
    };
    std::vector<Esperado> esperados;
    for (int k = 0; k < 3; ++k) {
        if (porLinha || k == 0) esperados.push_back({k + 1, 0, 0});
        esperados.back().debito += kLinhas[k].centavos;
        esperados.back().credito += kLinhas[k].credito ? kLinhas[k].centavos : 0;
    }
    qint64 debito = 0, credito = 0;
    for (const Esperado& e : esperados) {
        debito += e.debito;
        credito += e.credito;
    }
    const std::vector<nubra::data::Value> ids =
        ledger.column(QStringLiteral("SELECT id_lancamento_contabil FROM nubra_fis.lancamento_contabil ORDER BY 1"));
    ASSERT_EQ(ids.size(), esperados.size());

    // The JSON's totals.
    EXPECT_EQ(o.value(QStringLiteral("lancamentos")).toInt(), int(esperados.size()));
    EXPECT_EQ(o.value(QStringLiteral("itens")).toInt(), 5);
    EXPECT_EQ(o.value(QStringLiteral("simulacao")).toBool(true), false);
    EXPECT_DOUBLE_EQ(o.value(QStringLiteral("totais")).toObject().value(QStringLiteral("debito")).toDouble(), debito / 100.0);
    EXPECT_DOUBLE_EQ(o.value(QStringLiteral("totais")).toObject().value(QStringLiteral("credito")).toDouble(), credito / 100.0);
    const QJsonArray porLancamento = o.value(QStringLiteral("totais_por_lancamento")).toArray();
    ASSERT_EQ(porLancamento.size(), qsizetype(esperados.size())) << r.out.toStdString();
    for (size_t i = 0; i < esperados.size(); ++i) {
        const QJsonObject t = porLancamento[qsizetype(i)].toObject();
        EXPECT_EQ(t.value(QStringLiteral("id_lancamento_contabil")).toInteger(), ids[i].toInteger()) << i;
        EXPECT_EQ(t.value(QStringLiteral("linha")).toInt(), esperados[i].linha) << i;
        EXPECT_DOUBLE_EQ(t.value(QStringLiteral("debito")).toDouble(), esperados[i].debito / 100.0) << i;
        EXPECT_DOUBLE_EQ(t.value(QStringLiteral("credito")).toDouble(), esperados[i].credito / 100.0) << i;
    }

    // The batch row.
    const auto col = [&](const char* c) {
        return ledger.scalar(QStringLiteral("SELECT %1 FROM nubra_fis.lote_importacao WHERE ID_LOTE = %2").arg(QLatin1String(c)).arg(lote));
    };
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lote_importacao")), 1);
    EXPECT_EQ(col("CODIGO_EMPRESA").toInteger(), 1);
    EXPECT_EQ(col("FILIAL_DO_ARQUIVO").toInteger(), 0);
    EXPECT_EQ(col("CODIGO_FILIAL").toInteger(), 1); // the head office
    EXPECT_EQ(col("LANCAMENTO_POR_LINHA").toInteger(), porLinha ? 1 : 0);
    EXPECT_EQ(col("ARQUIVO").toText(), QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(col("SHA256").toText(), QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(col("LINHAS").toInteger(), 3);
    EXPECT_EQ(col("LANCAMENTOS").toInteger(), qint64(esperados.size()));
    EXPECT_EQ(col("ITENS").toInteger(), 5);
    EXPECT_DOUBLE_EQ(col("TOTAL_DEBITO").toFloat(), debito / 100.0);
    EXPECT_DOUBLE_EQ(col("TOTAL_CREDITO").toFloat(), credito / 100.0);
    EXPECT_EQ(col("PRIMEIRO_LANCAMENTO").toInteger(), ids.front().toInteger());
    EXPECT_EQ(col("ULTIMO_LANCAMENTO").toInteger(), ids.back().toInteger());
    EXPECT_FALSE(col("USUARIO").toText().isEmpty());
    EXPECT_FALSE(col("DATA_HORA").isNull());
    EXPECT_EQ(col("SITUACAO").toText(), QStringLiteral("A"));
    EXPECT_EQ(ledger.scalar(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.lancamento_contabil WHERE ID_LOTE = %1").arg(lote)).toInteger(),
              qint64(esperados.size()));
}

INSTANTIATE_TEST_SUITE_P(Backends, BatchRow, ::testing::Combine(::testing::ValuesIn(nubra::test::kBackends), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(nubra::test::backendName(std::get<0>(info.param))) +
                                 (std::get<1>(info.param) ? "_PorLinha" : "_UmLancamento");
                         });

TEST(BatchText, TotalsInBrazilianFormatAndTheDifferenceIsTold)
{
    nubra::test::TestLedger ledger;
    const QString file = nubra::test::writeFile(ledger.dir(), QStringLiteral("desigual.txt"), arquivoDesigual());
    const CliRun r = nubraImport({file, QStringLiteral("--banco"), ledger.serverName(), QStringLiteral("--empresa"), QStringLiteral("1"),
                                  QStringLiteral("--separar-por-conta")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7) << r.out.toStdString(); // header, rule, three entries, the file, the difference
    EXPECT_EQ(lines[0], QStringLiteral("Lançamento | Linha | Débito   | Crédito"));
    const std::vector<nubra::data::Value> ids =
        ledger.column(QStringLiteral("SELECT id_lancamento_contabil FROM nubra_fis.lancamento_contabil ORDER BY 1"));
    ASSERT_EQ(ids.size(), 3u);
    const QString rows[] = {QStringLiteral("|     1 | 2.500,00 | 2.500,00"), QStringLiteral("|     2 | 1.234,56 |     0,00"),
                            QStringLiteral("|     3 |    10,01 |    10,01")};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[2 + i], QString::number(ids[size_t(i)].toInteger()).rightJustified(10) + u' ' + rows[i]);
    EXPECT_EQ(lines[5], QStringLiteral("     Total |       | 3.744,57 | 2.510,01"));
    EXPECT_EQ(lines[6], QStringLiteral("Débitos e créditos diferem em R$ 1.234,56."));
}

// Every number a user reads follows one rule: Brazilian unless the settings
// name other separators, whatever the machine's locale; the import's table
// and the batch list alike. The JSON stays plain numbers.
struct NumberRuleCase {
    const char* name;
    const char* locale;
    const char* decimal; // NUBRA_DECIMAL_SEPARATOR; nullptr: unset
    const char* debit;   // the file's debit total as shown
    const char* credit;
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const NumberRuleCase& c, std::ostream* os) { *os << c.name; }

class NumberRule : public ::testing::TestWithParam<NumberRuleCase> { };

TEST_P(NumberRule, TheImportsTableAndTheBatchListAgree)
{
    const auto& c = GetParam();
    nubra::test::TestLedger ledger;
    const QString file = nubra::test::writeFile(ledger.dir(), QStringLiteral("desigual.txt"), arquivoDesigual());
    const auto environment = [&](QProcessEnvironment& env) {
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) env.insert(QString::fromLatin1(name), QString::fromLatin1(c.locale));
        env.remove(QStringLiteral("NUBRA_THOUSAND_SEPARATOR"));
        env.remove(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"));
        if (c.decimal) env.insert(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"), QString::fromLatin1(c.decimal));
        env.insert(QStringLiteral("NUBRA_SETTINGS_FILE"), ledger.dir() + QStringLiteral("/nenhum.ini"));
    };
    const CliRun imported = nubra::test::runNubra({QStringLiteral("importar-rubi"), file, QStringLiteral("--banco"), ledger.serverName(),
                                                   QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--separar-por-conta")},
                                                  environment);
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    const QString debit = QString::fromUtf8(c.debit), credit = QString::fromUtf8(c.credit);
    EXPECT_TRUE(imported.out.contains(QStringLiteral("Total |       | %1 | %2").arg(debit, credit))) << imported.out.toStdString();
    const CliRun listed = nubra::test::runNubra(
        {QStringLiteral("importacoes"), QStringLiteral("listar"), QStringLiteral("--banco"), ledger.serverName()}, environment);
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains(QStringLiteral("| %1 | %2 |").arg(debit, credit))) << listed.out.toStdString();
    const CliRun json = nubra::test::runNubra(
        {QStringLiteral("importacoes"), QStringLiteral("listar"), QStringLiteral("--banco"), ledger.serverName(), QStringLiteral("--json")},
        environment);
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 1) << json.out.toStdString();
    EXPECT_DOUBLE_EQ(rows[0].toObject().value(QStringLiteral("debito")).toDouble(), 3744.57);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberRule,
                         ::testing::Values(NumberRuleCase{"EnglishLocale", "en_US.UTF-8", nullptr, "3.744,57", "2.510,01"},
                                           NumberRuleCase{"BrazilianLocale", "pt_BR.UTF-8", nullptr, "3.744,57", "2.510,01"},
                                           NumberRuleCase{"PointFromTheSettings", "pt_BR.UTF-8", ".", "3,744.57", "2,510.01"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --validar: the real run's output, the simulation's line besides, and the
// ledger untouched but for its sequences.
struct TestRun {
    const char* name;
    bool refused; // a line of a closed period: the server refuses its entry
};

// Printed by its name in the test's title, not as raw bytes.
void PrintTo(const TestRun& run, std::ostream* os) { *os << run.name; }

class ValidarCli : public ::testing::TestWithParam<std::tuple<Backend, TestRun>> {
protected:
    nubra::test::TestLedger ledger{std::get<0>(GetParam())};
};

// Entry ids differ between runs (sequences are never given back): masked
// in the totals' first column and in the server's messages, and the rules
// under the headers, whose width follows the longest cell, made one dash.
QString semIds(const QString& out)
{
    QStringList lines = out.split(u'\n');
    bool totals = false;
    for (QString& line : lines) {
        if (line.startsWith(QStringLiteral("Lançamento |")))
            totals = true;
        else if (totals)
            line.replace(QRegularExpression(QStringLiteral("^ *\\d+ \\|")), QStringLiteral("# |"));
        line.replace(QRegularExpression(QStringLiteral("lançamento contábil \\d+")), QStringLiteral("lançamento contábil #"));
        line.replace(QRegularExpression(QStringLiteral("^[-+]+$")), QStringLiteral("-"));
    }
    return lines.join(u'\n');
}

TEST_P(ValidarCli, ReportsWhatTheRealRunWouldAndLeavesTheLedgerAsItWas)
{
    const TestRun& c = std::get<1>(GetParam());
    L open, second;
    second.valor = QStringLiteral("000000000000012345");
    if (c.refused) second.data = QStringLiteral("31122025"); // company 1 is closed up to this day
    const QString file = nubra::test::writeFile(ledger.dir(), QStringLiteral("validar.txt"), nubra::test::rubiFile({open, second}));
    const QStringList args{file,
                           QStringLiteral("--banco"),
                           ledger.serverName(),
                           QStringLiteral("--empresa"),
                           QStringLiteral("1"),
                           QStringLiteral("--separar-por-conta")};

    const QByteArray before = ledger.checksum(nubra::test::TestLedger::Sequences::Excluded);
    const CliRun test = nubraImport(QStringList(args) << QStringLiteral("--validar"));
    const CliRun testJson = nubraImport(QStringList(args) << QStringLiteral("--validar") << QStringLiteral("--json"));
    EXPECT_EQ(ledger.checksum(nubra::test::TestLedger::Sequences::Excluded), before);

    const CliRun real = nubraImport(args);
    EXPECT_EQ(test.status, real.status);
    EXPECT_EQ(test.status, c.refused ? 1 : 0);
    EXPECT_EQ(test.err, real.err);
    QStringList shown = test.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(shown.isEmpty());
    const QString simulation = shown.takeLast();
    EXPECT_EQ(semIds(shown.join(u'\n') + u'\n'), semIds(real.out));
    const QJsonObject o = json(testJson);
    EXPECT_TRUE(o.value(QStringLiteral("simulacao")).toBool());
    EXPECT_TRUE(o.value(QStringLiteral("lote")).isNull());
    if (c.refused) {
        EXPECT_EQ(simulation, QStringLiteral("Simulação: nada foi gravado; a importação também não gravaria nada."));
        EXPECT_EQ(o.value(QStringLiteral("inconsistencias")).toArray().size(), 3);
        EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lancamento_contabil")), 0);
        return;
    }
    EXPECT_EQ(simulation, QStringLiteral("Simulação: nada foi gravado; seriam gravados 2 lançamentos e 4 itens (lote simulado)."));
    // What it said it would write is what the real run wrote.
    EXPECT_EQ(o.value(QStringLiteral("lancamentos")).toInt(), ledger.count(QStringLiteral("nubra_fis.lancamento_contabil")));
    EXPECT_EQ(o.value(QStringLiteral("itens")).toInt(), ledger.count(QStringLiteral("nubra_fis.item_lancamento_contabil")));
    EXPECT_DOUBLE_EQ(o.value(QStringLiteral("totais")).toObject().value(QStringLiteral("debito")).toDouble(),
                     ledger.scalar(QStringLiteral("SELECT TOTAL_DEBITO FROM nubra_fis.lote_importacao")).toFloat());
    // The guard holds for a test run too.
    const CliRun after = nubraImport(QStringList(args) << QStringLiteral("--validar"));
    EXPECT_EQ(after.status, 2);
    EXPECT_TRUE(after.err.startsWith(QStringLiteral("Este arquivo já foi importado em "))) << after.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, ValidarCli,
                         ::testing::Combine(::testing::ValuesIn(nubra::test::kBackends),
                                            ::testing::Values(TestRun{"Limpo", false}, TestRun{"RecusadoPeloServidor", true})),
                         [](const auto& info) {
                             return std::string(nubra::test::backendName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
                         });

} // namespace

// Money is exact from the file to the totals: sums of many small amounts,
// which binary fractions get wrong, come out as the decimal sum in the text
// output, the JSON and the batch row, on every backend and in both groupings.
class ExactMoney : public ::testing::TestWithParam<std::tuple<Backend, bool>> {
protected:
    nubra::test::TestLedger ledger{std::get<0>(GetParam())};
};

TEST_P(ExactMoney, SumsOfManyAmountsAreTheDecimalSum)
{
    struct Case {
        const char* name;
        std::vector<qint64> centavos; // one line each, with a debit and a credit
    };
    std::vector<qint64> aleatorios;
    quint64 semente = 20261217;
    for (int k = 0; k < 3000; ++k) {
        semente = semente * 6364136223846793005ULL + 1442695040888963407ULL;
        aleatorios.push_back(qint64(1 + (semente >> 33) % 9999999)); // 0,01 to 99.999,99
    }
    std::vector<qint64> setentaETrinta(3, 70);
    setentaETrinta.insert(setentaETrinta.end(), 7, 30);
    const Case cases[] = {
        {"dez centavos dez vezes", std::vector<qint64>(10, 10)},
        {"0,70 x 3 + 0,30 x 7", setentaETrinta},
        {"tres mil valores ao acaso", aleatorios},
        {"valores grandes", std::vector<qint64>(4, Q_INT64_C(99999999999999))},
        // The largest amount the columns hold: beyond a double's 15 digits.
        {"o maior valor do arquivo", std::vector<qint64>(4, Q_INT64_C(999999999999999999))},
    };
    const bool porLinha = std::get<1>(GetParam());
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<L> lines;
        qint64 soma = 0;
        for (qint64 v : c.centavos) {
            L line;
            line.valor = QStringLiteral("%1").arg(v, 18, 10, QLatin1Char('0'));
            line.complemento = QStringLiteral("%1 %2").arg(n).arg(lines.size()); // each file its own content
            lines.push_back(line);
            soma += v;
        }
        const QString decimal = QStringLiteral("%1.%2").arg(soma / 100).arg(soma % 100, 2, 10, QLatin1Char('0'));
        const QString brasileiro = brasil.toString(soma / 100) + QStringLiteral(",%1").arg(soma % 100, 2, 10, QLatin1Char('0'));
        const QString file = nubra::test::writeFile(ledger.dir(), QStringLiteral("valores%1.txt").arg(n++), nubra::test::rubiFile(lines));
        QStringList args{file, QStringLiteral("--banco"), ledger.serverName(), QStringLiteral("--empresa"), QStringLiteral("1")};
        if (porLinha) args << QStringLiteral("--separar-por-conta");

        // The text output's last row, then a test run's JSON (the same
        // totals, nothing written), then the run that writes.
        const CliRun texto = nubraImport(QStringList(args) << QStringLiteral("--validar"));
        ASSERT_EQ(texto.status, 0) << texto.err.toStdString();
        const QRegularExpression total(QStringLiteral("^\\s*Total\\s*\\|\\s*\\|\\s*(\\S+)\\s*\\|\\s*(\\S+)\\s*$"),
                                       QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = total.match(texto.out);
        ASSERT_TRUE(m.hasMatch()) << texto.out.toStdString();
        EXPECT_EQ(m.captured(1), brasileiro);
        EXPECT_EQ(m.captured(2), brasileiro);

        const CliRun r = nubraImport(QStringList(args) << QStringLiteral("--json"));
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        // The JSON's numbers as written, digit for digit.
        EXPECT_TRUE(r.out.contains(QStringLiteral("\"totais\": {\"debito\": %1, \"credito\": %1}").arg(decimal)))
            << r.out.left(400).toStdString();
        qint64 somaDasEntradas = 0;
        const QJsonArray porLancamento = json(r).value(QStringLiteral("totais_por_lancamento")).toArray();
        const QRegularExpression debitoDaEntrada(QStringLiteral("\"debito\": (-?\\d+)\\.(\\d\\d)"));
        for (auto it = debitoDaEntrada.globalMatch(r.out.mid(r.out.indexOf(QStringLiteral("totais_por_lancamento")))); it.hasNext();) {
            const QRegularExpressionMatch d = it.next();
            somaDasEntradas += d.captured(1).toLongLong() * 100 + d.captured(2).toLongLong();
        }
        EXPECT_EQ(porLancamento.size(), porLinha ? qsizetype(lines.size()) : 1);
        EXPECT_EQ(somaDasEntradas, soma);

        // The batch row: the nearest number the backend holds to the sum
        // (a file ledger keeps binary fractions; they round back exactly).
        const qint64 lote = json(r).value(QStringLiteral("lote")).toInteger(-1);
        const double guardado =
            ledger.scalar(QStringLiteral("SELECT TOTAL_DEBITO FROM nubra_fis.lote_importacao WHERE ID_LOTE = %1").arg(lote)).toFloat();
        if (soma < (Q_INT64_C(1) << 50)) {
            EXPECT_EQ(qint64(std::llround(guardado * 100)), soma);
        }
        // What the items add up to in the ledger, in whole cents.
        const double itens =
            ledger
                .scalar(QStringLiteral("SELECT SUM(ROUND(I.VALOR * 100)) FROM nubra_fis.item_lancamento_contabil I, "
                                       "nubra_fis.lancamento_contabil L WHERE I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL "
                                       "AND L.ID_LOTE = %1 AND I.TIPO = 'D'")
                            .arg(lote))
                .toFloat();
        if (soma < (Q_INT64_C(1) << 50)) {
            EXPECT_EQ(qint64(itens), soma);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ExactMoney, ::testing::Combine(::testing::ValuesIn(nubra::test::kBackends), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(nubra::test::backendName(std::get<0>(info.param))) +
                                 (std::get<1>(info.param) ? "_PorLinha" : "_UmLancamento");
                         });
