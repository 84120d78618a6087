#include "DemoData.h"

#include "platform/server/LedgerServer.h"
#include "sqlite/SqliteStatement.h"

#include <QString>
#include <QVariant>
#include <initializer_list>

namespace nubra::server {

namespace {

class SqliteDemoWriter final : public DemoWriter {
public:
    explicit SqliteDemoWriter(sqlite3* db) : db_(db) { }
    void insert(const char* sql, std::initializer_list<QVariant> args) override;

private:
    sqlite3* db_;
};

void SqliteDemoWriter::insert(const char* sql, std::initializer_list<QVariant> args)
{
    try {
        data::sqlite::SqliteStatement st(db_, sql, false);
        int i = 1;
        for (const QVariant& v : args) {
            if (v.isNull())
                st.bindNull(i);
            else if (v.typeId() == QMetaType::Int)
                st.bind(i, qint64(v.toInt()));
            else
                st.bindText(i, v.toString());
            ++i;
        }
        st.run();
    } catch (const data::DatabaseError& e) {
        throw LedgerError(e.message());
    }
}

struct Account {
    int conta;
    const char* classificacao;
    const char* descricao;
    int centroCusto;
};

// The payroll chart every demo company uses (numbers as RUBI exports them).
const Account kAccounts[] = {
    {1101, "1.1.01.001", "Caixa geral", 0},
    {1102, "1.1.02.001", "Banco conta movimento", 0},
    {1103, "1.1.03.001", "Adiantamentos a empregados", 0},
    {2101, "2.1.01.001", "Salários a pagar", 0},
    {2102, "2.1.01.002", "INSS a recolher", 0},
    {2103, "2.1.01.003", "FGTS a recolher", 0},
    {2104, "2.1.01.004", "IRRF a recolher", 0},
    {2105, "2.1.01.005", "Provisão de férias", 0},
    {2106, "2.1.01.006", "Provisão de 13º salário", 0},
    {2107, "2.1.01.007", "Pensão alimentícia a pagar", 0},
    {2108, "2.1.01.008", "Rescisões a pagar", 0},
    {3101, "3.1.01.001", "Salários e ordenados", 1},
    {3102, "3.1.01.002", "INSS patronal", 1},
    {3103, "3.1.01.003", "FGTS", 1},
    {3104, "3.1.01.004", "Férias", 1},
    {3105, "3.1.01.005", "13º salário", 1},
    {3106, "3.1.01.006", "Vale-transporte", 1},
    {3107, "3.1.01.007", "Vale-refeição", 1},
    {3108, "3.1.01.008", "Indenizações trabalhistas", 0},
};

} // namespace

void insertDemoData(sqlite3* db)
{
    SqliteDemoWriter writer(db);
    insertDemoData(writer);
}

void insertDemoData(DemoWriter& db)
{
    const auto insert = [&db](const char* sql, std::initializer_list<QVariant> args) { db.insert(sql, args); };
    const char* empresa = R"(INSERT INTO "NUBRA_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CNPJ) VALUES (?1, ?2, ?3, ?4))";
    insert(empresa, {1, "Nubra Comércio de Alimentos Ltda", "Nubra Alimentos", "12.345.678/0001-90"});
    insert(empresa, {2, "Razidora Serviços Contábeis S.A.", "Razidora", "23.456.789/0001-01"});
    insert(empresa, {3, "Agropecuária Vale Verde Ltda", "Vale Verde", "34.567.890/0001-12"});
    // Branch establishments are companies of their own, hidden from the
    // company list by their FILIAL rows.
    insert(empresa, {101, "Nubra Comércio de Alimentos Ltda - Campinas", "Nubra Campinas", "12.345.678/0002-71"});
    insert(empresa, {102, "Nubra Comércio de Alimentos Ltda - Santos", "Nubra Santos", "12.345.678/0003-52"});

    const char* filial =
        R"(INSERT INTO "NUBRA_FIS.FILIAL" (ID_FILIAL, CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, CODIGO_FILIAL, COLIGADA) VALUES (?1, ?2, ?3, ?4, ?5))";
    insert(filial, {11, 1, 101, 2, 0}); // branch 2 of company 1
    insert(filial, {12, 1, 102, 3, 0}); // branch 3 of company 1
    insert(filial, {13, 3, 1, 4, 1});   // company 1 as affiliate (coligada) 4 of company 3

    // Company 2's branch network, some of it closed down, so the search
    // dialogs have rows to narrow down and inactive rows to tell apart.
    const char* empresaAtivo =
        R"(INSERT INTO "NUBRA_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CNPJ, ATIVO) VALUES (?1, ?2, ?3, ?4, ?5))";
    const struct {
        const char* cidade;
        int ativo;
    } branches[] = {{"Curitiba", 1},      {"Londrina", 1},     {"Maringá", 0},       {"Joinville", 1}, {"Blumenau", 0},
                    {"Florianópolis", 1}, {"Porto Alegre", 1}, {"Caxias do Sul", 0}, {"Pelotas", 1},   {"Cascavel", 1}};
    int branch = 2;
    for (const auto& b : branches) {
        const int code = 200 + branch;
        insert(empresaAtivo,
               {code, QStringLiteral("Razidora Serviços Contábeis S.A. - ") + QString::fromUtf8(b.cidade),
                QStringLiteral("Razidora ") + QString::fromUtf8(b.cidade),
                QStringLiteral("23.456.789/%1-%2").arg(branch, 4, 10, QLatin1Char('0')).arg(10 + branch), b.ativo});
        insert(filial, {20 + branch, 2, code, branch, 0});
        ++branch;
    }

    for (int c : {1, 2, 3, 101, 102}) insert(R"(INSERT INTO "NUBRA.EMPRESAS_PERMITIDAS" (CODIGO_EMPRESA) VALUES (?1))", {c});

    const char* historico = R"(INSERT INTO "NUBRA_FIS.HISTORICO" (ID_HISTORICO, CODIGO_HISTORICO, DESCRICAO) VALUES (?1, ?2, ?3))";
    const char* const historicos[] = {
        "Folha de pagamento do mês",
        "Adiantamento salarial",
        "Provisão de férias",
        "Provisão de 13º salário",
        "INSS sobre a folha",
        "FGTS sobre a folha",
        "IRRF retido na folha",
        "Vale-transporte",
        "Vale-refeição",
        "Rescisões contratuais",
        "Pensão alimentícia",
        "Pagamento de salários",
        "Salário-família",
        "Salário-maternidade",
        "Horas extras",
        "Adicional noturno",
        "Adicional de insalubridade",
        "Adicional de periculosidade",
        "Comissões sobre vendas",
        "Gratificações",
        "Participação nos lucros",
        "Contribuição sindical",
        "Plano de saúde",
        "Seguro de vida em grupo",
        "Empréstimo consignado",
        "Faltas e atrasos",
        "Descanso semanal remunerado",
        "Aviso prévio indenizado",
        "Multa rescisória do FGTS",
        "Férias indenizadas",
    };
    int id = 1;
    for (const char* h : historicos) {
        insert(historico, {id, 100 + id, QString::fromUtf8(h)});
        ++id;
    }

    const char* conta =
        R"(INSERT INTO "NUBRA_FIS.CONTA_CONTABIL" (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, POSSUI_CENTRO_CUSTO) VALUES (?1, ?2, ?3, ?4, ?5, ?6))";
    for (int company : {1, 2, 3})
        for (const Account& a : kAccounts)
            insert(conta, {company * 100000 + a.conta, company, a.conta, a.classificacao, QString::fromUtf8(a.descricao), a.centroCusto});

    // Company 1 has closed its books up to the end of 2025.
    insert(R"(INSERT INTO "NUBRA_FIS.FECHAMENTO_CONTABIL" (CODIGO_EMPRESA, DATA_FECHAMENTO) VALUES (?1, ?2))", {1, "2025-12-31 00:00:00"});
}

} // namespace nubra::server
