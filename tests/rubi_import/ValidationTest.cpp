// Line validation on the demo ledger: the look-ups' findings as the ledger
// answers them, the branch rules, the grouping into entries as written, and
// the hand-over. The rules of a line alone are checked in LineRulesTest.

#include "support/ImportFixture.h"
#include "ImportStatements.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include "platform/data/Query.h"
#include "platform/toolkit/FormatSettings.h"
#include "rubi_import/core/ImportacaoLancamentoContabilRubi.h"

#include <gtest/gtest.h>

using namespace nubra;
using rubi::Inconsistency;
using L = test::RubiLine;

namespace {

const QString kNaoNumero = QStringLiteral("Conteúdo do campo não é um número ou não foi informado! (Formato Encontrado: ");

struct Options {
    qint64 filialNaTela = 1; // the head office of company 1
    bool filialDoArquivo = false;
    bool porLinha = false;
};

// Every case on every backend: the checks read the ledger's registers.
class Validation : public test::BackendImportFixture {
protected:
    // Validates the lines; a clean file is then written.
    rubi::InconsistencyList validate(const std::vector<L>& lines, Options o = {})
    {
        rubi::ImportRequest r;
        r.codigoEmpresa = data::Value::integer(1);
        r.codigoFilialEscolhida = o.filialNaTela;
        r.filialDoArquivo = o.filialDoArquivo;
        r.lancamentoPorLinha = o.porLinha;
        engine.prepare(r, test::rubiFile(lines));
        engine.valida_lancamento_contabil();
        return engine.inconsistencias();
    }

    // A column of the entries (L) or, with `itens`, of the items (I) of the
    // last batch written, in the order written.
    std::vector<data::Value> doLote(const char* coluna, bool itens = false)
    {
        if (!engine.lote()) return {};
        const QString de = itens ? QStringLiteral("nubra_fis.item_lancamento_contabil I, nubra_fis.lancamento_contabil L "
                                                  "WHERE I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL AND")
                                 : QStringLiteral("nubra_fis.lancamento_contabil L WHERE");
        const QString ordem = itens ? QStringLiteral("I.ID_ITEM_LANCAMENTO") : QStringLiteral("L.ID_LANCAMENTO_CONTABIL");
        const bool agrega = QByteArray(coluna).startsWith("COUNT");
        return ledger.column(QStringLiteral("SELECT %1 FROM %2 L.ID_LOTE = %3%4")
                                 .arg(QLatin1String(coluna), de)
                                 .arg(*engine.lote())
                                 .arg(agrega ? QString() : QStringLiteral(" ORDER BY ") + ordem));
    }
    static std::vector<qint64> ints(const std::vector<data::Value>& values)
    {
        std::vector<qint64> out;
        for (const data::Value& v : values) out.push_back(v.toInteger());
        return out;
    }
};

template <typename F> L with(F change)
{
    L l;
    change(l);
    return l;
}

struct RowCase {
    const char* name;
    L line;
    Options options;
    std::vector<Inconsistency> rows; // line 1 of a one-line file
};

TEST_P(Validation, EachProblemBecomesItsRow)
{
    const RowCase cases[] = {
        {"clean", L{}, {}, {}},
        {"history not registered",
         with([](L& l) { l.historico = 999; }),
         {},
         {{1, "Código Histórico", "Conteúdo do campo: 999, não cadastrado no sistema"}}},
        {"branch from file not of the company",
         with([](L& l) { l.filial = 7; }),
         {1, true, false},
         {{1, "Código Empresa Filial", "Conteúdo do campo: 7, não é filial da empresa 1, ou não existe!"}}},
        {"branch differs from the screen",
         with([](L& l) { l.filial = 3; }),
         {2, false, false},
         {{1, "Código Empresa Filial", "Conteúdo do campo: 3, é diferente da empresa filial informada na tela! Filial informada: 2"}}},
        {"debit not registered",
         with([](L& l) { l.debito = 9999; }),
         {},
         {{1, "Conta Débito", "Conteúdo do campo: 9999, não cadastrado no sistema"}}},
        {"credit of another company's chart",
         with([](L& l) { l.credito = 99; }),
         {},
         {{1, "Conta Crédito", "Conteúdo do campo: 99, não cadastrado no sistema"}}},
        {"blank cost object with both accounts",
         with([](L& l) { l.objetoCusto = QString(8, u' '); }),
         {},
         {{1, "Conta Débito", kNaoNumero + "00003101)"}, {1, "Conta Crédito", kNaoNumero + "00002101)"}}},
    };
    for (const RowCase& c : cases) {
        view = {};
        EXPECT_EQ(validate({c.line}, c.options), c.rows) << c.name;
        // rows go to the report preview, and nothing is written
        if (c.rows.empty()) {
            EXPECT_TRUE(view.previews.empty()) << c.name;
        } else {
            ASSERT_EQ(view.previews.size(), 1u) << c.name;
            EXPECT_EQ(view.previews[0], c.rows) << c.name;
            EXPECT_EQ(engine.mensagem(), QStringLiteral("Falha na importação, verifique e tente novamente!")) << c.name;
        }
    }
}

// Under a point as regional separator the file's amounts still convert, and
// the amount shown in a message is written with the point.
TEST_P(Validation, AmountsConvertUnderAnyRegionalSeparatorAndShowItsOwn)
{
    const test::ScopedEnv point("NUBRA_DECIMAL_SEPARATOR", ".");
    toolkit::reloadFormatSettings();
    const auto rows = validate({L{}, with([](L& l) { l.valor = QStringLiteral("          -0000150"); })});
    EXPECT_EQ(rows, (rubi::InconsistencyList{{2, "Valor", "Conteúdo do campo: -1.5, deve ser maior que 0!"}}));
    validate({with([](L& l) { l.valor = QStringLiteral("000000000000123405"); })});
    ASSERT_TRUE(engine.inconsistencias().empty());
    EXPECT_EQ(doLote("L.VALOR"), (std::vector<data::Value>{data::Value::real(1234.05)}));
}

TEST_P(Validation, RowsKeepLineNumbersAcrossTheFile)
{
    const auto rows = validate({L{}, with([](L& l) { l.historico = 999; }), L{}, with([](L& l) { l.debito = 9999; })});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].linha, 2);
    EXPECT_EQ(rows[1].linha, 4);
}

TEST_P(Validation, BranchesOnTheItems)
{
    // From the file: the company's own code is the head office (no branch).
    validate({with([](L& l) { l.filial = 1; }), with([](L& l) { l.filial = 2; }), with([](L& l) { l.filial = 3; })}, {1, true, false});
    EXPECT_EQ(ints(doLote("COALESCE(I.ID_FILIAL, 0)", true)), (std::vector<qint64>{0, 0, 11, 11, 12, 12}));
    // From the screen: branch 2 chosen, lines of branch 2.
    view = {};
    validate({with([](L& l) { l.filial = 2; })}, {2, false, false});
    EXPECT_EQ(ints(doLote("COALESCE(I.ID_FILIAL, 0)", true)), (std::vector<qint64>{11, 11}));
}

TEST_P(Validation, GroupsTheFileIntoOneEntryOrOnePerLine)
{
    const std::vector<L> lines = {with([](L& l) { l.complemento = QStringLiteral("PRIMEIRA"); }), with([](L& l) {
                                      l.historico = 105;
                                      l.valor = QStringLiteral("000000000000010000");
                                  }),
                                  with([](L& l) { l.debito = 0; })};
    // One entry for the file, with line 1's history, complement and amount;
    // the third line has only a credit: one item.
    validate(lines);
    EXPECT_TRUE(engine.inconsistencias().empty());
    EXPECT_EQ(doLote("L.COMPLEMENTO || '/' || L.ID_HISTORICO || '/' || L.VALOR"),
              (std::vector<data::Value>{data::Value::text("PRIMEIRA/1/2500")}));
    EXPECT_EQ(doLote("I.TIPO", true),
              (std::vector<data::Value>{data::Value::text("D"), data::Value::text("C"), data::Value::text("D"), data::Value::text("C"),
                                        data::Value::text("C")}));
    EXPECT_EQ(ints(doLote("COUNT(DISTINCT I.ID_LANCAMENTO_CONTABIL)", true)), (std::vector<qint64>{1}));
    ASSERT_EQ(engine.totais().porLancamento.size(), 1);
    EXPECT_EQ(engine.totais().porLancamento[0].linha, 1);
    EXPECT_EQ(engine.totais().porLancamento[0].debito, 250000 + 10000);
    EXPECT_EQ(engine.totais().porLancamento[0].credito, 250000 + 10000 + 250000);
}

TEST_P(Validation, PerLineEntriesCarryTheirOwnLine)
{
    const std::vector<L> lines = {L{}, with([](L& l) {
                                      l.historico = 105;
                                      l.valor = QStringLiteral("000000000000010000");
                                  }),
                                  L{}};
    validate(lines, {1, false, true});
    EXPECT_EQ(doLote("L.ID_HISTORICO || '/' || L.VALOR"),
              (std::vector<data::Value>{data::Value::text("1/2500"), data::Value::text("5/100"), data::Value::text("1/2500")}));
    const std::vector<qint64> entries = ints(doLote("L.ID_LANCAMENTO_CONTABIL"));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(ints(doLote("I.ID_LANCAMENTO_CONTABIL", true)),
              (std::vector<qint64>{entries[0], entries[0], entries[1], entries[1], entries[2], entries[2]}));
    ASSERT_EQ(engine.totais().porLancamento.size(), 3);
    EXPECT_EQ(engine.totais().porLancamento[1].linha, 2);
    EXPECT_EQ(engine.totais().porLancamento[1].debito, 10000);
}

// Entry ids are drawn a block of lines at a time: every line that opens an
// entry still gets its own value, in file order, and one entry for the file
// draws exactly one value.
TEST_P(Validation, EntryIdsFollowTheFileAcrossBlocks)
{
    const qint64 antes = ledger.count(QStringLiteral("nubra_fis.lancamento_contabil"));
    validate(std::vector<L>(300, L{}));
    const std::vector<qint64> single = ints(doLote("L.ID_LANCAMENTO_CONTABIL"));
    ASSERT_EQ(single.size(), 1u);

    const size_t n = 600; // more than two blocks
    validate(std::vector<L>(n, L{}), {1, false, true});
    ASSERT_TRUE(engine.inconsistencias().empty());
    const std::vector<qint64> ids = ints(doLote("L.ID_LANCAMENTO_CONTABIL"));
    ASSERT_EQ(ids.size(), n);
    const std::vector<qint64> items = ints(doLote("I.ID_LANCAMENTO_CONTABIL", true));
    ASSERT_EQ(items.size(), 2 * n);
    for (size_t k = 0; k < n; ++k) {
        ASSERT_EQ(ids[k], single[0] + 1 + qint64(k)) << "line " << k + 1;
        EXPECT_EQ(items[2 * k], ids[k]);
        EXPECT_EQ(items[2 * k + 1], ids[k]);
        EXPECT_EQ(engine.totais().porLancamento[qint64(k)].linha, int(k) + 1);
    }
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lancamento_contabil")), antes + qint64(n) + 1);
}

TEST_P(Validation, EmptiesTheServersImportTableOnce)
{
    {
        data::Query q(QStringLiteral("Data_Base"));
        q.setSql(QStringLiteral("INSERT INTO nubra_fis.inconsistencia_ctb_contmatic (linha) VALUES (1)"));
        q.execSQL();
    }
    validate({L{}});
    data::Query q(QStringLiteral("Data_Base"));
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.inconsistencia_ctb_contmatic"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 0);
}

// Inside the run's one snapshot a code's answer cannot change, so each
// branch is looked up once per run on every ledger (the window's Q_Filial
// is opened once per distinct branch), and a remembered answer, found or
// not, still gives each line its own items or its own row.
TEST_P(Validation, EachBranchIsLookedUpOncePerRun)
{
    data::Query qFilial(QStringLiteral("Data_Base"));
    qFilial.setSql(QString::fromUtf8(rubi::sql::kFiliais));
    int aberturas = 0;
    qFilial.addStateListener([&](data::Query::StateChange c) { aberturas += c == data::Query::StateChange::Opened; });
    engine.setFilialQuery(&qFilial);

    std::vector<L> lines;
    for (int i = 0; i < 600; ++i) lines.push_back(with([i](L& l) { l.filial = 1 + i % 3; })); // more than two blocks
    validate(lines, {1, true, false});
    ASSERT_TRUE(engine.inconsistencias().empty());
    EXPECT_EQ(aberturas, 2); // branches 2 and 3; the head office is no look-up
    const std::vector<qint64> filiais = ints(doLote("COALESCE(I.ID_FILIAL, 0)", true));
    ASSERT_EQ(filiais.size(), 1200u);
    for (size_t k = 0; k < filiais.size(); ++k) ASSERT_EQ(filiais[k], (std::vector<qint64>{0, 11, 12})[(k / 2) % 3]) << k;

    aberturas = 0;
    view = {};
    const auto rows =
        validate({with([](L& l) { l.filial = 9; }), with([](L& l) { l.filial = 2; }), with([](L& l) { l.filial = 9; })}, {1, true, false});
    EXPECT_EQ(aberturas, 2);
    const QString naoFilial = QStringLiteral("Conteúdo do campo: 9, não é filial da empresa 1, ou não existe!");
    EXPECT_EQ(rows, (rubi::InconsistencyList{{1, "Código Empresa Filial", naoFilial}, {3, "Código Empresa Filial", naoFilial}}));
}

INSTANTIATE_TEST_SUITE_P(Backends, Validation, ::testing::ValuesIn(test::kBackends), test::backendParamName);

} // namespace
