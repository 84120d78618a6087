// Line validation on the demo ledger: each kind of problem with its row, the
// branch rules, the grouping into entries, and the hand-over.

#include "support/ImportFixture.h"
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
    qint64 filialNaTela = 1;  // the head office of company 1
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
};

template <typename F>
L with(F change)
{
    L l;
    change(l);
    return l;
}

struct RowCase {
    const char* name;
    L line;
    Options options;
    std::vector<Inconsistency> rows;  // line 1 of a one-line file
};

TEST_P(Validation, EachProblemBecomesItsRow)
{
    const RowCase cases[] = {
        {"clean", L{}, {}, {}},
        {"history not registered", with([](L& l) { l.historico = 999; }), {},
         {{1, "Código Histórico", "Conteúdo do campo: 999, não cadastrado no sistema"}}},
        {"history not a number", with([](L& l) { l.historico = QStringLiteral("  12A456"); }), {},
         {{1, "Código Histórico", kNaoNumero + "  12A456)"}}},
        {"branch from file not of the company", with([](L& l) { l.filial = 7; }), {1, true, false},
         {{1, "Código Empresa Filial", "Conteúdo do campo: 7, não é filial da empresa 1, ou não existe!"}}},
        {"branch from file not a number", with([](L& l) { l.filial = QStringLiteral("ABCDEFGH"); }), {1, true, false},
         {{1, "Código Empresa Filial", kNaoNumero + "ABCDEFGH)"}}},
        {"branch differs from the screen", with([](L& l) { l.filial = 3; }), {2, false, false},
         {{1, "Código Empresa Filial", "Conteúdo do campo: 3, é diferente da empresa filial informada na tela! Filial informada: 2"}}},
        {"head office on screen reads no branch", with([](L& l) { l.filial = QStringLiteral("LETRAS!!"); }), {1, false, false}, {}},
        {"invalid date", with([](L& l) { l.data = QStringLiteral("31022026"); }), {},
         {{1, "Data", "Conteúdo do campo não é uma data válida ou não foi informada! (Formato Encontrado: 31022026)"}}},
        {"zero amount", with([](L& l) { l.valor = QStringLiteral("000000000000000000"); }), {},
         {{1, "Valor", "Conteúdo do campo: 0, deve ser maior que 0!"}}},
        {"negative amount", with([](L& l) { l.valor = QStringLiteral("          -0000150"); }), {},
         {{1, "Valor", "Conteúdo do campo: -1,5, deve ser maior que 0!"}}},
        {"amount not valid", with([](L& l) { l.valor = QStringLiteral("00000000000012A400"); }), {},
         {{1, "Valor", "Conteúdo do campo não é um valor válido! (Formato Encontrado: 00000000000012A400)"}}},
        {"debit not registered", with([](L& l) { l.debito = 9999; }), {},
         {{1, "Conta Débito", "Conteúdo do campo: 9999, não cadastrado no sistema"}}},
        {"credit of another company's chart", with([](L& l) { l.credito = 99; }), {},
         {{1, "Conta Crédito", "Conteúdo do campo: 99, não cadastrado no sistema"}}},
        {"blank cost object with both accounts", with([](L& l) { l.objetoCusto = QString(8, u' '); }), {},
         {{1, "Conta Débito", kNaoNumero + "00003101)"}, {1, "Conta Crédito", kNaoNumero + "00002101)"}}},
        {"no account at all", with([](L& l) {
             l.debito = 0;
             l.credito = 0;
         }),
         {},
         {{1, "Contas", "Não foi informado Conta Débito e Conta Crédito, é necessario que pelo menos uma das contas sejam informadas."}}},
        // A column that does not convert counts as filled in: no "Contas" row besides its own.
        {"malformed debit and no credit", with([](L& l) {
             l.debito = QStringLiteral("    xx  ");
             l.credito = 0;
         }),
         {},
         {{1, "Conta Débito", kNaoNumero + "xx)"}}},
        {"three problems in field order", with([](L& l) {
             l.historico = 998;
             l.data = QStringLiteral("31022026");
             l.valor = QStringLiteral("000000000000000000");
         }),
         {},
         {{1, "Código Histórico", "Conteúdo do campo: 998, não cadastrado no sistema"},
          {1, "Data", "Conteúdo do campo não é uma data válida ou não foi informada! (Formato Encontrado: 31022026)"},
          {1, "Valor", "Conteúdo do campo: 0, deve ser maior que 0!"}}},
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
    ASSERT_EQ(engine.lancamentos().size(), 1u);
    EXPECT_DOUBLE_EQ(engine.lancamentos()[0].valor, 2500.0);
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
    ASSERT_EQ(engine.itens().size(), 6u);
    EXPECT_EQ(engine.itens()[0].id_filial, 0);
    EXPECT_EQ(engine.itens()[2].id_filial, 11);
    EXPECT_EQ(engine.itens()[5].id_filial, 12);
    // From the screen: branch 2 chosen, lines of branch 2.
    view = {};
    validate({with([](L& l) { l.filial = 2; })}, {2, false, false});
    ASSERT_EQ(engine.itens().size(), 2u);
    EXPECT_EQ(engine.itens()[0].id_filial, 11);
}

TEST_P(Validation, GroupsTheFileIntoOneEntryOrOnePerLine)
{
    const std::vector<L> lines = {with([](L& l) { l.complemento = QStringLiteral("PRIMEIRA"); }),
                                  with([](L& l) { l.historico = 105; l.valor = QStringLiteral("000000000000010000"); }),
                                  with([](L& l) { l.debito = 0; })};
    // The third line has only a credit: one item.
    validate(lines);
    EXPECT_TRUE(engine.inconsistencias().empty());
    ASSERT_EQ(engine.lancamentos().size(), 1u);
    EXPECT_EQ(engine.texto(engine.lancamentos()[0].complemento), QStringLiteral("PRIMEIRA"));
    EXPECT_EQ(engine.lancamentos()[0].id_historico, 1);
    EXPECT_DOUBLE_EQ(engine.lancamentos()[0].valor, 2500.0);
    ASSERT_EQ(engine.itens().size(), 5u);
    for (const auto& i : engine.itens()) EXPECT_EQ(i.id_lancamento_contabil, engine.lancamentos()[0].id_lancamento_contabil);
    EXPECT_EQ(engine.itens()[4].tipo, 'C');
    EXPECT_EQ(engine.itens()[4].linha, 3);
}

TEST_P(Validation, PerLineEntriesCarryTheirOwnLine)
{
    const std::vector<L> lines = {L{}, with([](L& l) { l.historico = 105; l.valor = QStringLiteral("000000000000010000"); }), L{}};
    rubi::ImportRequest r;
    validate(lines, {1, false, true});
    ASSERT_EQ(engine.lancamentos().size(), 3u);
    EXPECT_EQ(engine.lancamentos()[1].id_historico, 5);
    EXPECT_DOUBLE_EQ(engine.lancamentos()[1].valor, 100.0);
    ASSERT_EQ(engine.itens().size(), 6u);
    EXPECT_EQ(engine.itens()[2].id_lancamento_contabil, engine.lancamentos()[1].id_lancamento_contabil);
    EXPECT_NE(engine.lancamentos()[0].id_lancamento_contabil, engine.lancamentos()[1].id_lancamento_contabil);
}

// Entry ids are drawn a block of lines at a time: every line that opens an
// entry still gets its own value, in file order, and one entry for the file
// draws exactly one value.
TEST_P(Validation, EntryIdsFollowTheFileAcrossBlocks)
{
    validate(std::vector<L>(300, L{}));
    ASSERT_EQ(engine.lancamentos().size(), 1u);
    const double single = engine.lancamentos()[0].id_lancamento_contabil;

    const size_t n = 600;  // more than two blocks
    validate(std::vector<L>(n, L{}), {1, false, true});
    ASSERT_TRUE(engine.inconsistencias().empty());
    ASSERT_EQ(engine.lancamentos().size(), n);
    ASSERT_EQ(engine.itens().size(), 2 * n);
    for (size_t k = 0; k < n; ++k) {
        const double id = engine.lancamentos()[k].id_lancamento_contabil;
        ASSERT_EQ(id, single + 1 + double(k)) << "line " << k + 1;
        EXPECT_EQ(engine.itens()[2 * k].id_lancamento_contabil, id);
        EXPECT_EQ(engine.itens()[2 * k + 1].id_lancamento_contabil, id);
        EXPECT_EQ(engine.itens()[2 * k + 1].linha, int(k) + 1);
    }
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lancamento_contabil")), qint64(n) + 1);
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

INSTANTIATE_TEST_SUITE_P(Backends, Validation, ::testing::ValuesIn(test::kBackends), test::backendParamName);

} // namespace
