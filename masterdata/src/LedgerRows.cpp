#include "LedgerRows.h"

#include "platform/data/DateTime.h"
#include "platform/data/Query.h"

namespace nubra::masterdata {

namespace {

QString textOf(const data::Field& f) { return f.isNull() ? QString() : f.asString(); }

void setText(data::Query& q, const char* name, const QString& value)
{
    if (value.isEmpty())
        q.paramByName(QString::fromLatin1(name)).setNull(data::DataType::Text);
    else
        q.paramByName(QString::fromLatin1(name)).setAsString(value);
}

void setInt(data::Query& q, const char* name, qint64 value) { q.paramByName(QString::fromLatin1(name)).setAsInteger(value); }

void setDate(data::Query& q, const char* name, const QDate& d)
{
    q.paramByName(QString::fromLatin1(name)).setAsDateTime(data::toDays(QDateTime(d, QTime(0, 0))));
}

} // namespace

LedgerRows readLedgerRows(const QString& alias)
{
    LedgerRows rows;
    data::Query q(alias);
    q.setSql(QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CNPJ, ATIVO FROM NUBRA_FIS.EMPRESA"));
    for (q.open(); !q.eof(); q.next()) {
        Empresa e{int(q.field(0).asInteger()), textOf(q.field(1)), textOf(q.field(2)), textOf(q.field(3)), q.field(4).asInteger() != 0};
        rows.empresas[e.codigo] = e;
    }
    q.setSql(QStringLiteral("SELECT ID_FILIAL, CODIGO_EMPRESA, CODIGO_FILIAL, CODIGO_EMPRESA_FILIAL, COLIGADA FROM NUBRA_FIS.FILIAL"));
    for (q.open(); !q.eof(); q.next()) {
        Filial f{q.field(0).asInteger(), int(q.field(1).asInteger()), int(q.field(2).asInteger()), int(q.field(3).asInteger()),
                 q.field(4).asInteger() != 0};
        rows.filiais[{f.empresa, f.filial}] = f;
    }
    q.setSql(QStringLiteral("SELECT CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, POSSUI_CENTRO_CUSTO FROM "
                            "NUBRA_FIS.CONTA_CONTABIL"));
    for (q.open(); !q.eof(); q.next()) {
        Conta c{q.field(0).asInteger(), int(q.field(1).asInteger()), int(q.field(2).asInteger()),
                textOf(q.field(3)),     textOf(q.field(4)),          q.field(5).asInteger() != 0};
        rows.contas[{c.empresa, c.conta}] = c;
    }
    q.setSql(QStringLiteral("SELECT ID_HISTORICO, CODIGO_HISTORICO, DESCRICAO FROM NUBRA_FIS.HISTORICO"));
    for (q.open(); !q.eof(); q.next()) {
        Historico h{q.field(0).asInteger(), int(q.field(1).asInteger()), textOf(q.field(2))};
        rows.historicos[h.codigo] = h;
    }
    q.setSql(QStringLiteral("SELECT CODIGO_EMPRESA, DATA_FECHAMENTO FROM NUBRA_FIS.FECHAMENTO_CONTABIL"));
    for (q.open(); !q.eof(); q.next()) rows.fechamentos[int(q.field(0).asInteger())] = data::fromDays(q.field(1).asDateTime()).date();
    q.setSql(QStringLiteral("SELECT CODIGO_EMPRESA FROM NUBRA.EMPRESAS_PERMITIDAS"));
    for (q.open(); !q.eof(); q.next()) rows.permitidas.insert(int(q.field(0).asInteger()));
    q.close();
    return rows;
}

void insertEmpresa(const QString& alias, const Empresa& e)
{
    data::Query q(alias);
    q.setSql(QStringLiteral("INSERT INTO NUBRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CNPJ, ATIVO) "
                            "VALUES (:CODIGO, :RAZAO, :FANTASIA, :CNPJ, :ATIVO)"));
    setInt(q, "CODIGO", e.codigo);
    setText(q, "RAZAO", e.razaoSocial);
    setText(q, "FANTASIA", e.nomeFantasia);
    setText(q, "CNPJ", e.cnpj);
    setInt(q, "ATIVO", e.ativo ? 1 : 0);
    q.execSQL();
}

void updateEmpresa(const QString& alias, const Empresa& e)
{
    data::Query q(alias);
    q.setSql(QStringLiteral("UPDATE NUBRA_FIS.EMPRESA SET RAZAO_SOCIAL = :RAZAO, NOME_FANTASIA = :FANTASIA, CNPJ = :CNPJ, ATIVO = :ATIVO "
                            "WHERE CODIGO_EMPRESA = :CODIGO"));
    setInt(q, "CODIGO", e.codigo);
    setText(q, "RAZAO", e.razaoSocial);
    setText(q, "FANTASIA", e.nomeFantasia);
    setText(q, "CNPJ", e.cnpj);
    setInt(q, "ATIVO", e.ativo ? 1 : 0);
    q.execSQL();
}

void allowEmpresa(const QString& alias, int codigo)
{
    // On a shared ledger the companies the session may use come from the
    // administrators' grants (a new company is there already for its
    // administrator); the embedded ledger keeps them as rows of its own.
    data::Query q(alias);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM NUBRA.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :CODIGO"));
    setInt(q, "CODIGO", codigo);
    q.open();
    const bool allowed = q.field(0).asInteger() > 0;
    q.close();
    if (allowed) return;
    q.setSql(QStringLiteral("INSERT INTO NUBRA.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA) VALUES (:CODIGO)"));
    setInt(q, "CODIGO", codigo);
    q.execSQL();
}

void insertFilial(const QString& alias, const Filial& f)
{
    data::Query q(alias);
    q.setSql(QStringLiteral("INSERT INTO NUBRA_FIS.FILIAL (ID_FILIAL, CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, CODIGO_FILIAL, COLIGADA) "
                            "VALUES (:ID, :EMPRESA, :EMPRESA_FILIAL, :FILIAL, :COLIGADA)"));
    setInt(q, "ID", f.id);
    setInt(q, "EMPRESA", f.empresa);
    setInt(q, "EMPRESA_FILIAL", f.empresaDaFilial);
    setInt(q, "FILIAL", f.filial);
    setInt(q, "COLIGADA", f.coligada ? 1 : 0);
    q.execSQL();
}

void updateFilial(const QString& alias, const Filial& f)
{
    data::Query q(alias);
    q.setSql(
        QStringLiteral("UPDATE NUBRA_FIS.FILIAL SET CODIGO_EMPRESA_FILIAL = :EMPRESA_FILIAL, COLIGADA = :COLIGADA WHERE ID_FILIAL = :ID"));
    setInt(q, "ID", f.id);
    setInt(q, "EMPRESA_FILIAL", f.empresaDaFilial);
    setInt(q, "COLIGADA", f.coligada ? 1 : 0);
    q.execSQL();
}

void insertConta(const QString& alias, const Conta& c)
{
    data::Query q(alias);
    q.setSql(QStringLiteral("INSERT INTO NUBRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, "
                            "POSSUI_CENTRO_CUSTO) VALUES (:ID, :EMPRESA, :CONTA, :CLASSIFICACAO, :DESCRICAO, :CENTRO)"));
    setInt(q, "ID", c.id);
    setInt(q, "EMPRESA", c.empresa);
    setInt(q, "CONTA", c.conta);
    setText(q, "CLASSIFICACAO", c.classificacao);
    setText(q, "DESCRICAO", c.descricao);
    setInt(q, "CENTRO", c.centroDeCusto ? 1 : 0);
    q.execSQL();
}

void updateConta(const QString& alias, const Conta& c)
{
    data::Query q(alias);
    q.setSql(QStringLiteral("UPDATE NUBRA_FIS.CONTA_CONTABIL SET CLASSIFICACAO = :CLASSIFICACAO, DESCRICAO = :DESCRICAO, "
                            "POSSUI_CENTRO_CUSTO = :CENTRO WHERE CODIGO_CONTA_CONTABIL = :ID"));
    setInt(q, "ID", c.id);
    setText(q, "CLASSIFICACAO", c.classificacao);
    setText(q, "DESCRICAO", c.descricao);
    setInt(q, "CENTRO", c.centroDeCusto ? 1 : 0);
    q.execSQL();
}

void insertHistorico(const QString& alias, const Historico& h)
{
    data::Query q(alias);
    q.setSql(
        QStringLiteral("INSERT INTO NUBRA_FIS.HISTORICO (ID_HISTORICO, CODIGO_HISTORICO, DESCRICAO) VALUES (:ID, :CODIGO, :DESCRICAO)"));
    setInt(q, "ID", h.id);
    setInt(q, "CODIGO", h.codigo);
    setText(q, "DESCRICAO", h.descricao);
    q.execSQL();
}

void updateHistorico(const QString& alias, const Historico& h)
{
    data::Query q(alias);
    q.setSql(QStringLiteral("UPDATE NUBRA_FIS.HISTORICO SET DESCRICAO = :DESCRICAO WHERE ID_HISTORICO = :ID"));
    setInt(q, "ID", h.id);
    setText(q, "DESCRICAO", h.descricao);
    q.execSQL();
}

void insertFechamento(const QString& alias, int empresa, const QDate& data)
{
    data::Query q(alias);
    q.setSql(QStringLiteral("INSERT INTO NUBRA_FIS.FECHAMENTO_CONTABIL (CODIGO_EMPRESA, DATA_FECHAMENTO) VALUES (:EMPRESA, :DATA)"));
    setInt(q, "EMPRESA", empresa);
    setDate(q, "DATA", data);
    q.execSQL();
}

void updateFechamento(const QString& alias, int empresa, const QDate& data)
{
    data::Query q(alias);
    q.setSql(QStringLiteral("UPDATE NUBRA_FIS.FECHAMENTO_CONTABIL SET DATA_FECHAMENTO = :DATA WHERE CODIGO_EMPRESA = :EMPRESA"));
    setInt(q, "EMPRESA", empresa);
    setDate(q, "DATA", data);
    q.execSQL();
}

} // namespace nubra::masterdata
