// The rules of one line over registers in memory: every finding with its
// field and text, what a clean line gives its items, and which failures of a
// look-up are findings and which end the run. No ledger.

#include "support/MemoryMasterData.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"

#include "rubi_import/core/Inconsistency.h"
#include "rubi_import/core/LinhaRubi.h"
#include "rubi_import/core/ValidacaoLinha.h"

#include <gtest/gtest.h>

using namespace nubra;
using rubi::Inconsistency;
using L = test::RubiLine;

namespace {

const QString kNaoNumero = QStringLiteral("Conteúdo do campo não é um número ou não foi informado! (Formato Encontrado: ");

struct Registro : rubi::Achados {
    rubi::InconsistencyList linhas;
    int semRegistros = 0;
    void inconsistencia(int linha, const QString& campo, const QString& mensagem) override { linhas.push_back({linha, campo, mensagem}); }
    void semRegistro() override { ++semRegistros; }
};

struct Screen {
    qint64 filialNaTela = 1; // the head office of company 1
    bool filialDoArquivo = false;
};

template <typename F> L with(F change)
{
    L l;
    change(l);
    return l;
}

class LineRules : public ::testing::Test {
protected:
    rubi::LinhaValidada valida(const L& line, Screen s = {}, int numero = 1)
    {
        const rubi::RegrasDaLinha regras{1, QStringLiteral("1"), s.filialNaTela, s.filialDoArquivo};
        return rubi::validaLinha(rubi::converteLinha(line.text()), numero, regras, cadastro, achados);
    }

    test::BrazilianFormat format;
    test::MemoryMasterData cadastro;
    Registro achados;
};

struct RowCase {
    const char* name;
    L line;
    Screen screen;
    std::vector<Inconsistency> rows; // of line 7
    int semRegistros = 0;            // look-ups that found nothing
};

TEST_F(LineRules, EachProblemBecomesItsRow)
{
    const RowCase cases[] = {
        {"clean", L{}, {}, {}},
        {"history not registered",
         with([](L& l) { l.historico = 999; }),
         {},
         {{7, "Código Histórico", "Conteúdo do campo: 999, não cadastrado no sistema"}},
         1},
        {"history not a number",
         with([](L& l) { l.historico = QStringLiteral("  12A456"); }),
         {},
         {{7, "Código Histórico", kNaoNumero + "  12A456)"}}},
        {"history with trailing blanks",
         with([](L& l) { l.historico = QStringLiteral("101     "); }),
         {},
         {{7, "Código Histórico", kNaoNumero + "101     )"}}},
        {"history look-up refused", with([](L& l) { l.historico = 666; }), {}, {{7, "Código Histórico", kNaoNumero + "00000666)"}}},
        {"branch from file not of the company",
         with([](L& l) { l.filial = 7; }),
         {1, true},
         {{7, "Código Empresa Filial", "Conteúdo do campo: 7, não é filial da empresa 1, ou não existe!"}},
         1},
        {"branch from file not a number",
         with([](L& l) { l.filial = QStringLiteral("ABCDEFGH"); }),
         {1, true},
         {{7, "Código Empresa Filial", kNaoNumero + "ABCDEFGH)"}}},
        {"branch look-up refused", with([](L& l) { l.filial = 666; }), {1, true}, {{7, "Código Empresa Filial", kNaoNumero + "00000666)"}}},
        {"branch differs from the screen",
         with([](L& l) { l.filial = 3; }),
         {2, false},
         {{7, "Código Empresa Filial", "Conteúdo do campo: 3, é diferente da empresa filial informada na tela! Filial informada: 2"}}},
        {"head office on screen reads no branch", with([](L& l) { l.filial = QStringLiteral("LETRAS!!"); }), {1, false}, {}},
        {"invalid date",
         with([](L& l) { l.data = QStringLiteral("31022026"); }),
         {},
         {{7, "Data", "Conteúdo do campo não é uma data válida ou não foi informada! (Formato Encontrado: 31022026)"}}},
        {"leap day", with([](L& l) { l.data = QStringLiteral("29022024"); }), {}, {}},
        {"zero amount",
         with([](L& l) { l.valor = QStringLiteral("000000000000000000"); }),
         {},
         {{7, "Valor", "Conteúdo do campo: 0, deve ser maior que 0!"}}},
        {"negative amount",
         with([](L& l) { l.valor = QStringLiteral("          -0000150"); }),
         {},
         {{7, "Valor", "Conteúdo do campo: -1,5, deve ser maior que 0!"}}},
        {"amount not valid",
         with([](L& l) { l.valor = QStringLiteral("00000000000012A400"); }),
         {},
         {{7, "Valor", "Conteúdo do campo não é um valor válido! (Formato Encontrado: 00000000000012A400)"}}},
        {"debit not registered",
         with([](L& l) { l.debito = 9999; }),
         {},
         {{7, "Conta Débito", "Conteúdo do campo: 9999, não cadastrado no sistema"}},
         1},
        {"credit not registered",
         with([](L& l) { l.credito = 99; }),
         {},
         {{7, "Conta Crédito", "Conteúdo do campo: 99, não cadastrado no sistema"}},
         1},
        {"debit look-up refused",
         with([](L& l) { l.debito = QStringLiteral("  666   "); }),
         {},
         {{7, "Conta Débito", kNaoNumero + "666)"}}},
        {"blank cost object with both accounts",
         with([](L& l) { l.objetoCusto = QString(8, u' '); }),
         {},
         {{7, "Conta Débito", kNaoNumero + "00003101)"}, {7, "Conta Crédito", kNaoNumero + "00002101)"}}},
        {"blank cost object with no account found",
         with([](L& l) {
             l.objetoCusto = QString(8, u' ');
             l.debito = 0;
             l.credito = 9999;
         }),
         {},
         {{7, "Conta Crédito", "Conteúdo do campo: 9999, não cadastrado no sistema"}},
         1},
        {"no account at all",
         with([](L& l) {
             l.debito = 0;
             l.credito = 0;
         }),
         {},
         {{7, "Contas", "Não foi informado Conta Débito e Conta Crédito, é necessario que pelo menos uma das contas sejam informadas."}}},
        // A column that does not convert counts as filled in: no "Contas" row besides its own.
        {"malformed debit and no credit",
         with([](L& l) {
             l.debito = QStringLiteral("    xx  ");
             l.credito = 0;
         }),
         {},
         {{7, "Conta Débito", kNaoNumero + "xx)"}}},
        {"three problems in field order",
         with([](L& l) {
             l.historico = 998;
             l.data = QStringLiteral("31022026");
             l.valor = QStringLiteral("000000000000000000");
         }),
         {},
         {{7, "Código Histórico", "Conteúdo do campo: 998, não cadastrado no sistema"},
          {7, "Data", "Conteúdo do campo não é uma data válida ou não foi informada! (Formato Encontrado: 31022026)"},
          {7, "Valor", "Conteúdo do campo: 0, deve ser maior que 0!"}},
         1},
    };
    cadastro.falham = {666};
    for (const RowCase& c : cases) {
        achados = {};
        valida(c.line, c.screen, 7);
        EXPECT_EQ(achados.linhas, c.rows) << c.name;
        EXPECT_EQ(achados.semRegistros, c.semRegistros) << c.name;
    }
}

// What a line gives its entry and items: the keys found, the branch by the
// screen's rules, the amount in whole cents.
TEST_F(LineRules, ACleanLineGivesItsKeysBranchAndAmount)
{
    struct Case {
        const char* name;
        L line;
        Screen screen;
        qint32 idFilial, debito, credito;
    };
    const Case cases[] = {
        {"both accounts, head office", L{}, {}, 0, 103101, 102101},
        {"credit only", with([](L& l) { l.debito = 0; }), {}, 0, 0, 102101},
        {"debit only", with([](L& l) { l.credito = qint64(0); }), {}, 0, 103101, 0},
        {"branch from the file", with([](L& l) { l.filial = 3; }), {1, true}, 12, 103101, 102101},
        {"the company's own code from the file is the head office", with([](L& l) { l.filial = 1; }), {1, true}, 0, 103101, 102101},
        {"branch chosen on screen", with([](L& l) { l.filial = 2; }), {2, false}, 11, 103101, 102101},
    };
    for (const Case& c : cases) {
        achados = {};
        const rubi::LinhaValidada v = valida(c.line, c.screen);
        EXPECT_TRUE(achados.linhas.empty()) << c.name;
        EXPECT_EQ(v.id_historico, 1) << c.name;
        EXPECT_EQ(v.id_filial, c.idFilial) << c.name;
        EXPECT_EQ(v.debito, c.debito) << c.name;
        EXPECT_EQ(v.credito, c.credito) << c.name;
        EXPECT_EQ(v.codigo_objeto_custo, 10) << c.name;
        EXPECT_EQ(v.valor, 250000) << c.name;
        EXPECT_EQ(v.complemento, QStringLiteral("FOLHA 11/2026")) << c.name;
        ASSERT_TRUE(v.data.has_value()) << c.name;
    }
}

// A failure of the server itself is no finding about a field: it ends the
// run wherever it happens, with nothing recorded for the line.
TEST_F(LineRules, AFailureOfTheServerEndsTheRunInsteadOfBecomingARow)
{
    cadastro.servidorFalha = {555};
    const L lines[] = {with([](L& l) { l.historico = 555; }), with([](L& l) { l.filial = 555; }), with([](L& l) { l.debito = 555; }),
                       with([](L& l) { l.credito = 555; })};
    for (const L& line : lines) {
        achados = {};
        EXPECT_THROW(valida(line, {1, true}), data::DatabaseError);
        EXPECT_TRUE(achados.linhas.empty());
    }
}

} // namespace
