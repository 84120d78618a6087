// The master data import on every backend: the example spreadsheets load an
// empty ledger; a table of wrong rows per kind, each reported with its line,
// column and message and nothing written; re-importing updates instead of
// duplicating; the header's spellings; export then import gives the same
// master data.

#include "masterdata/MasterData.h"
#include "support/TestLedger.h"

#include "platform/data/Database.h"
#include "platform/data/DateTime.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using nubra::masterdata::Kind;
using nubra::test::Backend;
using nubra::test::TestLedger;

QByteArray example(const char* name)
{
    QFile f(QStringLiteral(NUBRA_EXAMPLES "/") + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("missing example ") + name);
    return f.readAll();
}

nubra::masterdata::ImportSummary load(const TestLedger& ledger, Kind kind, const QByteArray& bytes, bool checkOnly = false)
{
    auto db = ledger.database(QStringLiteral("CADASTRO_TESTE"));
    return nubra::masterdata::importSpreadsheet(*db, kind, bytes, checkOnly);
}

QString problems(const nubra::masterdata::ImportSummary& s)
{
    QStringList out;
    for (const auto& p : s.problems) out << QStringLiteral("%1|%2|%3").arg(p.line).arg(p.field, p.message);
    return out.join(u'\n');
}

const std::pair<Kind, const char*> kExamples[] = {{Kind::Empresas, "cadastro-empresas.csv"},
                                                  {Kind::Filiais, "cadastro-filiais.csv"},
                                                  {Kind::Contas, "cadastro-contas.csv"},
                                                  {Kind::Historicos, "cadastro-historicos.csv"},
                                                  {Kind::Fechamentos, "cadastro-fechamentos.csv"}};

class MasterData : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        ledger = std::make_unique<TestLedger>(GetParam(), false);
        if (!ledger->available()) return;
        for (const auto& [kind, file] : kExamples) {
            const auto s = load(*ledger, kind, example(file));
            ASSERT_TRUE(s.written) << file << "\n" << problems(s).toStdString();
        }
    }
    std::unique_ptr<TestLedger> ledger;
};

TEST_P(MasterData, TheExamplesLoadAnEmptyLedgerTheImportCanUse)
{
    if (!ledger->available()) return;
    EXPECT_EQ(ledger->count(QStringLiteral("nubra_fis.empresa")), 3);
    EXPECT_EQ(ledger->count(QStringLiteral("nubra_fis.filial")), 2);
    EXPECT_EQ(ledger->count(QStringLiteral("nubra_fis.conta_contabil")), 22);
    EXPECT_EQ(ledger->count(QStringLiteral("nubra_fis.historico")), 10);
    // The Windows-1252 chart, its quoted field with ';' and the flag.
    EXPECT_EQ(
        ledger->scalar(QStringLiteral("SELECT descricao FROM nubra_fis.conta_contabil WHERE conta = 3107 AND codigo_empresa = 1")).toText(),
        QStringLiteral("Vale-refeição; alimentação"));
    EXPECT_EQ(ledger->scalar(QStringLiteral("SELECT possui_centro_custo FROM nubra_fis.conta_contabil WHERE conta = 3101")).toInteger(), 1);
    EXPECT_EQ(
        ledger->scalar(QStringLiteral("SELECT id_filial FROM nubra_fis.filial WHERE codigo_empresa = 1 AND codigo_filial = 3")).isNull(),
        false);
    EXPECT_EQ(ledger->scalar(QStringLiteral("SELECT COUNT(*) FROM nubra.empresas_permitidas")).toInteger(), 3);
    EXPECT_EQ(
        ledger->scalar(QStringLiteral("SELECT data_fechamento FROM nubra_fis.fechamento_contabil WHERE codigo_empresa = 1")).toDateTime(),
        nubra::data::toDays(QDateTime(QDate(2026, 10, 31), QTime(0, 0))));
}

TEST_P(MasterData, ImportingTheSameFilesAgainChangesNothing)
{
    if (!ledger->available()) return;
    const QByteArray before = ledger->checksum();
    for (const auto& [kind, file] : kExamples) {
        const auto s = load(*ledger, kind, example(file));
        EXPECT_TRUE(s.written) << file;
        EXPECT_EQ(s.inserted + s.updated, 0) << file;
        EXPECT_EQ(s.unchanged, s.rows) << file;
    }
    EXPECT_EQ(ledger->checksum(), before);
}

struct Update {
    const char* name;
    Kind kind;
    QByteArray csv;
    int inserted, updated, unchanged;
    const char* check; // a query whose first value must be `expected`
    const char* expected;
};

class MasterDataUpdate : public MasterData {
public:
    static const std::vector<Update> cases;
};

const std::vector<Update> MasterDataUpdate::cases = {
    {"EmpresaAlteradaEDesativada", Kind::Empresas,
     "Código;Razão Social;Ativo\n101;Pão Dourado Centro (fechada);Não\n1;Padaria Pão Dourado Ltda;S\n", 0, 1, 1,
     "SELECT ativo || '-' || razao_social FROM nubra_fis.empresa WHERE codigo_empresa = 101", "0-Pão Dourado Centro (fechada)"},
    {"ColunasEmOutraOrdem", Kind::Historicos, "descricao;codigo\nAbono pecuniário;111\nFolha do mês;101\n", 1, 1, 0,
     "SELECT descricao FROM nubra_fis.historico WHERE codigo_historico = 101", "Folha do mês"},
    {"ContaNovaEAlterada", Kind::Contas, "empresa;conta;descricao;centro_de_custo\n1;3108;Indenizações;sim\n1;1101;Caixa;N\n", 1, 1, 0,
     "SELECT descricao || '/' || possui_centro_custo FROM nubra_fis.conta_contabil WHERE conta = 3108", "Indenizações/1"},
    {"FilialMudaDeEstabelecimento", Kind::Filiais, "empresa;filial;empresa_da_filial\n1;3;101\n1;2;102\n", 0, 2, 0,
     "SELECT codigo_empresa_filial FROM nubra_fis.filial WHERE codigo_filial = 3", "101"},
    {"FechamentoAdiante", Kind::Fechamentos, "empresa;data_fechamento\n1;2026-11-30\n", 0, 1, 0, nullptr, nullptr},
};

TEST_P(MasterDataUpdate, UpdatesInsteadOfDuplicating)
{
    if (!ledger->available()) return;
    for (const Update& u : cases) {
        SCOPED_TRACE(u.name);
        const auto s = load(*ledger, u.kind, u.csv);
        ASSERT_TRUE(s.written) << problems(s).toStdString();
        EXPECT_EQ(s.inserted, u.inserted);
        EXPECT_EQ(s.updated, u.updated);
        EXPECT_EQ(s.unchanged, u.unchanged);
        if (u.check) {
            EXPECT_EQ(ledger->scalar(QString::fromUtf8(u.check)).toText(), QString::fromUtf8(u.expected));
        }
    }
    auto db = ledger->database(QStringLiteral("CADASTRO_LEITURA"));
    EXPECT_TRUE(nubra::masterdata::exportSpreadsheet(*db, Kind::Fechamentos).contains("\r\n1;30/11/2026\r\n"));
    EXPECT_EQ(ledger->count(QStringLiteral("nubra_fis.empresa")), 3);
    EXPECT_EQ(ledger->count(QStringLiteral("nubra_fis.historico")), 11);
    EXPECT_EQ(ledger->count(QStringLiteral("nubra_fis.conta_contabil")), 23);
}

TEST_P(MasterData, CheckingOnlyCountsAndWritesNothing)
{
    if (!ledger->available()) return;
    const QByteArray before = ledger->checksum();
    const auto s = load(*ledger, Kind::Historicos, "codigo;descricao\n120;Novo\n101;Folha de pagamento do mês\n", true);
    EXPECT_FALSE(s.written);
    EXPECT_TRUE(s.problems.empty()) << problems(s).toStdString();
    EXPECT_EQ(s.inserted, 1);
    EXPECT_EQ(s.unchanged, 1);
    EXPECT_EQ(ledger->checksum(), before);
}

struct Wrong {
    const char* name;
    Kind kind;
    QByteArray csv;
    const char* problems; // "line|field|message" lines, exactly
};

const Wrong kWrong[] = {
    {"EmpresaSemColunaObrigatoria", Kind::Empresas, "codigo;nome_fantasia\n5;X\n",
     "1|razao_social|falta a coluna obrigatória no cabeçalho"},
    {"EmpresaColunaDesconhecida", Kind::Empresas, "codigo;razao_social;telefone\n5;X;123\n",
     "1|telefone|coluna desconhecida na planilha de empresas (as colunas são: codigo;razao_social;nome_fantasia;cnpj;ativo)"},
    {"EmpresaCodigoNaoNumerico", Kind::Empresas, "codigo;razao_social\n5;Boa\nA7;Ruim\n0;Zero\n",
     "3|codigo|deve ser um código numérico inteiro maior que zero (veio \"A7\")\n"
     "4|codigo|deve ser um código numérico inteiro maior que zero (veio \"0\")"},
    {"EmpresaRepetida", Kind::Empresas, "codigo;razao_social\n7;A\n7;B\n", "3|codigo|a empresa 7 se repete (já está na linha 2)"},
    {"EmpresaCamposRuins", Kind::Empresas, "codigo;razao_social;cnpj;ativo\n8;;123;talvez\n",
     "2|razao_social|o campo é obrigatório\n2|cnpj|o CNPJ deve ter 14 dígitos, como 12.345.678/0001-90 (veio \"123\")\n"
     "2|ativo|deve ser S ou N (veio \"talvez\")"},
    {"EmpresaCamposDemais", Kind::Empresas, "codigo;razao_social\n8;A;sobra\n", "2||a linha tem 3 campos e o cabeçalho 2 colunas"},
    {"EmpresaAspasSemFim", Kind::Empresas, "codigo;razao_social\n8;\"A\n9;B\n",
     "2||as aspas abertas nesta linha não se fecham até o fim do arquivo"},
    {"PlanilhaVazia", Kind::Historicos, "", "1||a planilha está vazia (a primeira linha deve ser o cabeçalho com as colunas)"},
    {"FilialDeEmpresaDesconhecida", Kind::Filiais, "empresa;filial;empresa_da_filial\n9;2;101\n1;4;55\n",
     "2|empresa|a empresa 9 não está cadastrada (importe antes a planilha de empresas)\n"
     "3|empresa_da_filial|a empresa 55 não está cadastrada (importe antes a planilha de empresas)"},
    {"EstabelecimentoJaEFilial", Kind::Filiais, "empresa;filial;empresa_da_filial\n1;5;101\n",
     "2|empresa_da_filial|a empresa 101 já é a filial 2 da empresa 1"},
    {"FilialComFiliais", Kind::Filiais, "empresa;filial;empresa_da_filial;coligada\n101;7;1;S\n",
     "2|empresa|a empresa 101 é a filial 2 da empresa 1: uma filial não tem filiais"},
    {"FilialRepetida", Kind::Filiais, "empresa;filial;empresa_da_filial;coligada\n1;2;101;N\n1;2;102;x\n",
     "3|filial|a filial 2 da empresa 1 se repete (já está na linha 2)\n3|coligada|deve ser S ou N (veio \"x\")"},
    {"FilialDeSiMesma", Kind::Filiais, "empresa;filial;empresa_da_filial\n1;3;102\n1;9;1\n",
     "3|empresa_da_filial|uma empresa não é filial de si mesma (a matriz já é oferecida como \"< Matriz >\")"},
    {"ContaDeUmaFilial", Kind::Contas, "empresa;conta;descricao\n101;3101;Salários\n",
     "2|empresa|a empresa 101 é a filial 2 da empresa 1: as contas da filial são as da empresa 1"},
    {"ContaDeEmpresaDesconhecida", Kind::Contas, "empresa;conta;descricao\n4;3101;Salários\n",
     "2|empresa|a empresa 4 não está cadastrada (importe antes a planilha de empresas)"},
    {"ContaRepetidaEClassificacaoRuim", Kind::Contas,
     "empresa;conta;classificacao;descricao;centro_de_custo\n1;9001;9.1;A;N\n1;9001;9..1;B;X\n",
     "3|conta|a conta 9001 da empresa 1 se repete (já está na linha 2)\n"
     "3|classificacao|a classificação deve ter números separados por pontos, como 1.1.01.001 (veio \"9..1\")\n"
     "3|centro_de_custo|deve ser S ou N (veio \"X\")"},
    {"ContaSemDescricao", Kind::Contas, "empresa;conta\n1;9001\n", "1|descricao|falta a coluna obrigatória no cabeçalho"},
    {"HistoricoRepetidoENegativo", Kind::Historicos, "codigo;descricao\n130;A\n130;B\n-5;C\n131;\n",
     "3|codigo|o histórico 130 se repete (já está na linha 2)\n"
     "4|codigo|deve ser um código numérico inteiro maior que zero (veio \"-5\")\n5|descricao|o campo é obrigatório"},
    {"FechamentoRuim", Kind::Fechamentos, "empresa;data_fechamento\n1;31/02/2026\n6;31/12/2025\n1;01/01/2026\n",
     "2|data_fechamento|deve ser uma data dd/mm/aaaa (veio \"31/02/2026\")\n"
     "3|empresa|a empresa 6 não está cadastrada (importe antes a planilha de empresas)\n"
     "4|empresa|o fechamento da empresa 1 se repete (já está na linha 2)"},
};

class MasterDataWrong : public MasterData { };

TEST_P(MasterDataWrong, EveryWrongRowIsToldAndNothingIsWritten)
{
    if (!ledger->available()) return;
    const QByteArray before = ledger->checksum();
    for (const Wrong& w : kWrong) {
        SCOPED_TRACE(w.name);
        for (bool checkOnly : {true, false}) {
            const auto s = load(*ledger, w.kind, w.csv, checkOnly);
            EXPECT_FALSE(s.written);
            EXPECT_EQ(problems(s), QString::fromUtf8(w.problems));
        }
    }
    EXPECT_EQ(ledger->checksum(), before);
}

// Export then import into an empty ledger gives the same spreadsheets, from
// the demonstration ledger (inactive companies, an affiliate, branches of
// several companies) as from the examples.
TEST_P(MasterData, ExportThenImportGivesTheSameMasterData)
{
    if (!ledger->available()) return;
    for (bool demo : {true, false}) {
        SCOPED_TRACE(demo ? "demo" : "exemplos");
        std::unique_ptr<TestLedger> demoLedger;
        if (demo) demoLedger = std::make_unique<TestLedger>(GetParam(), true);
        const TestLedger& from = demo ? *demoLedger : *ledger;
        TestLedger to(GetParam(), false);
        auto fromDb = from.database(QStringLiteral("CADASTRO_ORIGEM"));
        auto toDb = to.database(QStringLiteral("CADASTRO_DESTINO"));
        for (Kind kind : nubra::masterdata::allKinds()) {
            const QByteArray sheet = nubra::masterdata::exportSpreadsheet(*fromDb, kind);
            const auto s = nubra::masterdata::importSpreadsheet(*toDb, kind, sheet, false);
            ASSERT_TRUE(s.written) << nubra::masterdata::kindName(kind).toStdString() << "\n" << problems(s).toStdString();
            EXPECT_EQ(s.inserted, s.rows);
            EXPECT_EQ(nubra::masterdata::exportSpreadsheet(*toDb, kind), sheet) << nubra::masterdata::kindName(kind).toStdString();
        }
        fromDb->close();
        toDb->close();
        for (const char* table :
             {"nubra_fis.empresa", "nubra_fis.filial", "nubra_fis.conta_contabil", "nubra_fis.historico", "nubra_fis.fechamento_contabil"})
            EXPECT_EQ(to.count(QString::fromLatin1(table)), from.count(QString::fromLatin1(table))) << table;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, MasterData, ::testing::ValuesIn(nubra::test::kBackends), nubra::test::backendParamName);
INSTANTIATE_TEST_SUITE_P(Backends, MasterDataUpdate, ::testing::ValuesIn(nubra::test::kBackends), nubra::test::backendParamName);
INSTANTIATE_TEST_SUITE_P(Backends, MasterDataWrong, ::testing::ValuesIn(nubra::test::kBackends), nubra::test::backendParamName);

} // namespace
