// Every statement the system sends to the server, exactly as the system
// writes it, run on a fresh demo ledger with its parameters and its result
// checked.

#include "support/TestLedger.h"

#include "platform/data/DateTime.h"
#include "platform/data/Query.h"
#include "ImportStatements.h"

#include <QDateTime>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using namespace nubra;
using data::Query;
using data::Value;

namespace {

const QString kAlias = QStringLiteral("Data_Base");

void exec(const QString& sql)
{
    Query q(kAlias);
    q.setSql(sql);
    q.execSQL();
}

Value scalar(const QString& sql)
{
    Query q(kAlias);
    q.setSql(sql);
    q.open();
    return q.eof() ? Value() : q.field(0).value();
}

struct Param {
    const char* name;
    Value value;
};

struct StatementCase {
    const char* name;
    QStringList lines; // the statement as the system holds it
    std::vector<Param> params;
    QStringList setup; // run before, in the dialect
    bool returnsRows;
    std::function<void(Query&)> check; // runs after the statement
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const StatementCase& c, std::ostream* os) { *os << c.name; }

// The import's statements, exactly as it sends them.
const char* const kQEmpresa = rubi::sql::kEmpresas;
const char* const kQFilial = rubi::sql::kFiliais;
const char* const kEntryBlock = rubi::sql::kGravaLancamento;
const char* const kItemBlock = rubi::sql::kGravaItemLancamento;

QStringList lines(const char* text) { return QString::fromUtf8(text).split(u'\n'); }

double day(int y, int m, int d) { return data::toDays(QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC)); }

// The five rows of the company 1 branch list, as (CODIGO_FILIAL, RAZAO_SOCIAL).
std::vector<std::pair<qint64, QString>> rowsOf(Query& q)
{
    std::vector<std::pair<qint64, QString>> rows;
    for (q.first(); !q.eof(); q.next())
        rows.emplace_back(q.fieldByName(QStringLiteral("CODIGO_FILIAL")).asInteger(),
                          q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString());
    return rows;
}

const std::vector<StatementCase>& cases()
{
    static const std::vector<StatementCase> c = {
        {"RoleActivation",
         {QStringLiteral("SET ROLE NUBRA_USER IDENTIFIED BY ") + QString::fromLatin1(test::kTestRolePassword)},
         {},
         {},
         false,
         [](Query&) {}},
        {"SetNlsParameters",
         {"BEGIN NUBRA.SET_NLS_PARAMETERS; END;"},
         {},
         {},
         false,
         [](Query&) { EXPECT_EQ(scalar("SELECT TO_CHAR(1.5, '9D9') X FROM dual").toText(), QStringLiteral(" 1,5")); }},
        {"SetEmpresa",
         {"BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(:empresa); END;"},
         {{"empresa", Value::real(2)}},
         {},
         false,
         [](Query&) { EXPECT_EQ(scalar("select NUBRA.PKG_NUBRA.Get_Empresa EMPRESA from dual").toInteger(), 2); }},
        {"SessionParameters",
         {"select * from nubra.nubra_session where name like '*BDE*%' order by n_value"},
         {},
         {"INSERT INTO nubra.nubra_session (name, c_value, n_value) VALUES ('*BDE*B', 'b', 2)",
          "INSERT INTO nubra.nubra_session (name, c_value, n_value) VALUES ('*BDE*A', 'a', 1)",
          "INSERT INTO nubra.nubra_session (name, c_value, n_value) VALUES ('X*BDE*', 'x', 0)",
          "INSERT INTO nubra.nubra_session (name, c_value, n_value) VALUES ('*bde*C', 'c', 3)"},
         true,
         [](Query& q) {
             ASSERT_EQ(q.recordCount(), 2);
             q.first();
             EXPECT_EQ(q.fieldByName("name").asString(), QStringLiteral("*BDE*A"));
             q.next();
             EXPECT_EQ(q.fieldByName("NAME").asString(), QStringLiteral("*BDE*B"));
             EXPECT_EQ(q.fieldByName("c_value").asString(), QStringLiteral("b"));
         }},
        {"SessionParametersDelete",
         {"delete nubra.nubra_session where name like '*BDE*%'"},
         {},
         {"INSERT INTO nubra.nubra_session (name, c_value, n_value) VALUES ('*BDE*B', 'b', 2)",
          "INSERT INTO nubra.nubra_session (name, c_value, n_value) VALUES ('*BDE*A', NULL, 1)",
          "INSERT INTO nubra.nubra_session (name, c_value, n_value) VALUES ('X*BDE*', 'x', 0)"},
         false,
         [](Query& q) {
             EXPECT_EQ(q.rowsAffected(), 2);
             EXPECT_EQ(scalar("SELECT COUNT(*) FROM nubra.nubra_session").toInteger(), 1);
         }},
        {"NomeEmpresa",
         {"select RAZAO_SOCIAL NOME from NUBRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"},
         {{"empresa", Value::real(2)}},
         {},
         true,
         [](Query& q) { EXPECT_EQ(q.fieldByName("NOME").asString(), QStringLiteral("Razidora Serviços Contábeis S.A.")); }},
        {"EmpresaAtual",
         {"select NUBRA.PKG_NUBRA.Get_Empresa EMPRESA from dual"},
         {},
         {"BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(3); END;"},
         true,
         [](Query& q) { EXPECT_EQ(q.fieldByName("EMPRESA").asInteger(), 3); }},
        {"ProximoSequencial",
         {"SELECT nubra_fis.sq_lancamento_contabil.NEXTVAL SEQUENCIAL FROM DUAL"},
         {},
         {},
         true,
         [](Query& q) {
             EXPECT_EQ(q.fieldByName("SEQUENCIAL").asFloat(), 1.0);
             q.close();
             q.open();
             EXPECT_EQ(q.fieldByName("SEQUENCIAL").asFloat(), 2.0);
         }},
        {"DataServidor",
         {"SELECT SYSDATE \"Data\" FROM DUAL"},
         {},
         {},
         true,
         [](Query& q) {
             const double now = data::toDays(QDateTime::currentDateTime());
             EXPECT_NEAR(q.fieldByName("Data").asDateTime(), now, 1.0 / 1440);
             EXPECT_EQ(q.fieldName(0), QStringLiteral("Data"));
         }},
        {"GravaInconsistencia",
         {"BEGIN  NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"},
         {},
         {},
         false,
         [](Query&) { EXPECT_EQ(scalar("SELECT COUNT(*) FROM nubra_fis.inconsistencia_contabilizacao").toInteger(), 0); }},
        {"ZeraInconsistencia",
         {"BEGIN  NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NUBRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"},
         {},
         {"INSERT INTO nubra_fis.inconsistencia_contabilizacao (codigo_empresa, descricao_erro) VALUES (1, 'x')"},
         false,
         [](Query&) { EXPECT_EQ(scalar("SELECT COUNT(*) FROM nubra_fis.inconsistencia_contabilizacao").toInteger(), 0); }},
        {"MensagemErro",
         {"select nubra.pkg_erro.mensagem_erro(:1) mensagem from dual"},
         {{"1", Value::text("ORA-00001: unique constraint (NUBRA_FIS.PK_LANC_IDLA) violated")}},
         {},
         true,
         [](Query& q) {
             EXPECT_EQ(q.fieldByName("mensagem").asString(),
                       QStringLiteral("Registro duplicado: já existe um registro com esta chave.\n"
                                      "Já existe um lançamento contábil com este identificador."));
         }},
        {"Probe", {"select 1 from dual"}, {}, {}, true, [](Query& q) { EXPECT_EQ(q.field(0).asInteger(), 1); }},
        {"Empresas",
         lines(kQEmpresa),
         {},
         {},
         true,
         [](Query& q) {
             ASSERT_EQ(q.recordCount(), 3);
             q.first();
             EXPECT_EQ(q.fieldByName("EMPRESA").asString(), QStringLiteral("1-Nubra Comércio de Alimentos Ltda"));
             QSet<qint64> codes;
             for (q.first(); !q.eof(); q.next()) codes << q.fieldByName("CODIGO_EMPRESA").asInteger();
             EXPECT_EQ(codes, (QSet<qint64>{1, 2, 3}));
         }},
        {"FiliaisDaEmpresa",
         lines(kQFilial),
         {{"CODIGO_EMPRESA", Value::real(1)}, {"CODIGO_FILIAL", Value::real(0)}},
         {},
         true,
         [](Query& q) {
             const auto rows = rowsOf(q);
             const std::vector<std::pair<qint64, QString>> expected = {
                 {4, QStringLiteral("( 04) Nubra Comércio de Alimentos Ltda")}, // affiliate, ORDENAR 0
                 {2, QStringLiteral("( 02) Nubra Comércio de Alimentos Ltda - Campinas")},
                 {3, QStringLiteral("( 03) Nubra Comércio de Alimentos Ltda - Santos")},
                 {1, QStringLiteral("< Matriz >")},
             };
             EXPECT_EQ(rows, expected);
         }},
        {"FilialPorCodigo",
         lines(kQFilial),
         {{"CODIGO_EMPRESA", Value::real(1)}, {"CODIGO_FILIAL", Value::real(3)}},
         {},
         true,
         [](Query& q) {
             ASSERT_EQ(q.recordCount(), 1);
             EXPECT_EQ(q.fieldByName("ID_FILIAL").asInteger(), 12);
         }},
        {"FilialDeEmpresaSemFiliais",
         lines(kQFilial),
         {{"CODIGO_EMPRESA", Value::real(2)}, {"CODIGO_FILIAL", Value::real(0)}},
         {},
         true,
         [](Query& q) {
             ASSERT_EQ(q.recordCount(), 1);
             EXPECT_EQ(q.fieldByName("RAZAO_SOCIAL").asString(), QStringLiteral("< Matriz >"));
             EXPECT_EQ(q.fieldByName("CODIGO_FILIAL").asInteger(), 2);
         }},
        {"EsvaziaInconsistenciasImportacao",
         {"BEGIN ", " DELETE FROM nubra_fis.INCONSISTENCIA_CTB_CONTMATIC; ", "END; "},
         {},
         {"INSERT INTO nubra_fis.inconsistencia_ctb_contmatic (linha, campo, mensagem) VALUES (1, 'a', 'b')"},
         false,
         [](Query&) { EXPECT_EQ(scalar("SELECT COUNT(*) FROM nubra_fis.inconsistencia_ctb_contmatic").toInteger(), 0); }},
        {"Historico",
         {"SELECT id_historico FROM nubra_fis.historico WHERE codigo_historico = :codigo_historico "},
         {{"codigo_historico", Value::real(105)}},
         {},
         true,
         [](Query& q) { EXPECT_EQ(q.fieldByName("id_historico").asInteger(), 5); }},
        {"HistoricoInexistente",
         {"SELECT id_historico FROM nubra_fis.historico WHERE codigo_historico = :codigo_historico "},
         {{"codigo_historico", Value::real(999)}},
         {},
         true,
         [](Query& q) { EXPECT_TRUE(q.eof()); }},
        {"ContaDebito",
         {"SELECT codigo_conta_contabil,possui_centro_custo FROM nubra_fis.conta_contabil WHERE conta = :conta AND codigo_empresa = "
          ":codigo_empresa"},
         {{"conta", Value::real(3101)}, {"codigo_empresa", Value::real(1)}},
         {},
         true,
         [](Query& q) {
             EXPECT_EQ(q.fieldByName("codigo_conta_contabil").asInteger(), 103101);
             EXPECT_EQ(q.fieldByName("possui_centro_custo").asInteger(), 1);
         }},
        {"ContaCredito",
         {"SELECT codigo_conta_contabil, possui_centro_custo FROM nubra_fis.conta_contabil WHERE conta = :conta AND codigo_empresa = "
          ":codigo_empresa"},
         {{"conta", Value::real(2101)}, {"codigo_empresa", Value::real(2)}},
         {},
         true,
         [](Query& q) { EXPECT_EQ(q.fieldByName("codigo_conta_contabil").asInteger(), 202101); }},
        {"ColunasLancamento",
         {"select * from nubra_fis.lancamento_contabil   ", "where 0 = 1"},
         {},
         {},
         true,
         [](Query& q) {
             EXPECT_TRUE(q.eof());
             for (const char* f :
                  {"id_lancamento_contabil", "id_historico", "codigo_empresa", "data", "documento", "complemento", "origem", "valor"})
                 EXPECT_GE(q.fieldIndex(f), 0) << f;
         }},
        {"ColunasItem",
         {"select l.*, 0 linha", "  from nubra_fis.item_lancamento_contabil  l", " where 0 = 1"},
         {},
         {},
         true,
         [](Query& q) {
             EXPECT_TRUE(q.eof());
             EXPECT_EQ(q.fieldName(q.fieldCount() - 1), QStringLiteral("LINHA"));
             for (const char* f : {"id_item_lancamento", "codigo_conta_contabil", "id_filial", "codigo_objeto_custo",
                                   "id_lancamento_contabil", "tipo", "valor"})
                 EXPECT_GE(q.fieldIndex(f), 0) << f;
         }},
        {"GravaLancamento",
         lines(kEntryBlock),
         {{"id_lancamento_contabil", Value::real(7)},
          {"id_historico", Value::real(1)},
          {"codigo_empresa", Value::real(2)},
          {"data", Value::dateTime(day(2026, 11, 30))},
          {"documento", Value::text("Folha")},
          {"complemento", Value::text("Folha 11/2026")},
          {"valor", Value::real(1234.56)}},
         {},
         false,
         [](Query&) {
             Query r(kAlias);
             r.setSql("SELECT * FROM nubra_fis.lancamento_contabil");
             r.open();
             ASSERT_EQ(r.recordCount(), 1);
             r.first();
             EXPECT_EQ(r.fieldByName("ID_LANCAMENTO_CONTABIL").asInteger(), 7);
             EXPECT_EQ(r.fieldByName("DATA").value().type(), data::DataType::DateTime);
             EXPECT_EQ(r.fieldByName("DATA").asDateTime(), day(2026, 11, 30));
             EXPECT_EQ(r.fieldByName("DOCUMENTO").asString(), QStringLiteral("Folha"));
             EXPECT_EQ(r.fieldByName("ORIGEM").asInteger(), 0);
             EXPECT_DOUBLE_EQ(r.fieldByName("VALOR").asFloat(), 1234.56);
         }},
        {"GravaItemSemFilial",
         lines(kItemBlock),
         {{"codigo_conta_contabil", Value::real(103101)},
          {"id_filial", Value::real(0)},
          {"codigo_objeto_custo", Value::real(0)},
          {"id_lancamento_contabil", Value::real(7)},
          {"tipo", Value::text("D")},
          {"valor", Value::real(10)}},
         {"INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) VALUES (7, 1, 1, "
          "'2026-11-30 00:00:00', 10)"},
         false,
         [](Query&) {
             EXPECT_TRUE(scalar("SELECT id_filial FROM nubra_fis.item_lancamento_contabil").isNull());
             EXPECT_EQ(scalar("SELECT codigo_objeto_custo FROM nubra_fis.item_lancamento_contabil").toInteger(), 0);
             EXPECT_EQ(scalar("SELECT id_item_lancamento FROM nubra_fis.item_lancamento_contabil").toInteger(), 1);
         }},
        {"GravaItemComFilial",
         lines(kItemBlock),
         {{"codigo_conta_contabil", Value::real(103101)},
          {"id_filial", Value::real(11)},
          {"codigo_objeto_custo", Value::real(15)},
          {"id_lancamento_contabil", Value::real(7)},
          {"tipo", Value::text("C")},
          {"valor", Value::real(10)}},
         {"INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) VALUES (7, 1, 1, "
          "'2026-11-30 00:00:00', 10)"},
         false,
         [](Query&) { EXPECT_EQ(scalar("SELECT id_filial FROM nubra_fis.item_lancamento_contabil").toInteger(), 11); }},
        {"ColunasInconsistencia",
         {"select 0 LINHA,", "       LPAD(' ', 100, ' ') CAMPO,", "       LPAD(' ', 2000, ' ') MENSAGEM", "  from dual where 1 = 0",
          " order by linha"},
         {},
         {},
         true,
         [](Query& q) {
             EXPECT_TRUE(q.eof());
             EXPECT_EQ(q.fieldCount(), 3);
             EXPECT_EQ(q.fieldName(2), QStringLiteral("MENSAGEM"));
         }},
        {"CausaDaConstraint",
         {"SELECT CAUSA           ", "  FROM NUBRA.CONSTRAINT", " WHERE NOME = :NOME    "},
         {{"NOME", Value::text("FK_ITEM_CONT")}},
         {},
         true,
         [](Query& q) { EXPECT_EQ(q.fieldByName("CAUSA").asString(), QStringLiteral("A conta contábil do item não está cadastrada.")); }},
        {"PesquisaGlobal5",
         {"SELECT * FROM (", "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM NUBRA_FIS.EMPRESA", ")", "/* Clausula WHERE */",
          "WHERE Upper(\"RAZAO_SOCIAL\") LIKE :PESQUISA", "/* Clausula ORDER BY */", "ORDER BY \"RAZAO_SOCIAL\""},
         {{"PESQUISA", Value::text("%ALIMENTOS%")}},
         {},
         true,
         [](Query& q) {
             EXPECT_EQ(q.recordCount(), 3);
             q.first();
             EXPECT_EQ(q.fieldByName("CODIGO_EMPRESA").asInteger(), 1); // the shortest name sorts first
         }},
        {"PesquisaGlobal5Report",
         {"SELECT T.*  FROM (", "SELECT 0 SEL, CODIGO_EMPRESA, RAZAO_SOCIAL, ATIVO FROM NUBRA_FIS.EMPRESA", ") T ", "/* Clausula WHERE */",
          "WHERE Lower(\"RAZAO_SOCIAL\") LIKE :PESQUISA", "/* Clausula ORDER BY */", " AND ATIVO = 1 "},
         {{"PESQUISA", Value::text("%ltda%")}},
         {"UPDATE nubra_fis.empresa SET ativo = 0 WHERE codigo_empresa = 3"},
         true,
         [](Query& q) { EXPECT_EQ(q.recordCount(), 3); }},
        {"PesquisaGlobalWordSearch",
         {"SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM NUBRA_FIS.EMPRESA WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch"},
         {{"WordSearch", Value::text("%VERDE%")}},
         {},
         true,
         [](Query& q) {
             ASSERT_EQ(q.recordCount(), 1);
             EXPECT_EQ(q.field(0).asInteger(), 3);
         }},
        {"InconsistenciasContabeis",
         {"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao", "  from nubra_fis.inconsistencia_contabilizacao i",
          "order by i.data,", "         i.especie", " "},
         {},
         {"INSERT INTO nubra_fis.inconsistencia_contabilizacao (codigo_empresa, data, especie, descricao_erro) VALUES (1, '2026-11-02 "
          "00:00:00', 'B', LPAD('x', 300, 'y'))",
          "INSERT INTO nubra_fis.inconsistencia_contabilizacao (codigo_empresa, data, especie, descricao_erro) VALUES (1, '2026-11-02 "
          "00:00:00', 'A', 'curta')",
          "INSERT INTO nubra_fis.inconsistencia_contabilizacao (codigo_empresa, data, especie, descricao_erro) VALUES (1, '2026-11-01 "
          "00:00:00', 'C', 'primeira')"},
         true,
         [](Query& q) {
             ASSERT_EQ(q.recordCount(), 3);
             q.first();
             EXPECT_EQ(q.fieldByName("DESCRICAO").asString(), QStringLiteral("primeira"));
             q.next();
             EXPECT_EQ(q.fieldByName("ESPECIE").asString(), QStringLiteral("A"));
             q.next();
             EXPECT_EQ(q.fieldByName("DESCRICAO").asString().size(), 250);
             EXPECT_EQ(q.fieldByName("DESCRICAO_ERRO").asString().size(), 300);
         }},
    };
    return c;
}

class SystemStatementsTest : public ::testing::TestWithParam<StatementCase> {
protected:
    test::TestLedger ledger;
    std::unique_ptr<data::Database> db = ledger.database(kAlias);
};

TEST_P(SystemStatementsTest, RunsAsWrittenWithItsResult)
{
    const StatementCase& c = GetParam();
    for (const QString& s : c.setup) exec(s);
    Query q(QStringLiteral("data_base")); // aliases match without regard to case
    q.setSql(c.lines);
    for (const Param& p : c.params) q.paramByName(QString::fromUtf8(p.name)).setValue(p.value);
    if (c.returnsRows)
        q.open();
    else
        q.execSQL();
    c.check(q);
}

INSTANTIATE_TEST_SUITE_P(Statements, SystemStatementsTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
