#include "shell/DiarioFiltro.h"

#include "common/SqlText.h"
#include "platform/data/Query.h"

namespace nubra::shell {

namespace {

// The period's end is exclusive, the day after the last one, so entries
// carrying a time of day on the last day are in.
QString condicoes(const DiarioFiltro& f)
{
    QString where = QStringLiteral(" WHERE L.CODIGO_EMPRESA = :empresa");
    if (f.inicio) where += QStringLiteral(" AND L.DATA >= :inicio");
    if (f.fim) where += QStringLiteral(" AND L.DATA < :fim");
    if (f.lote) where += QStringLiteral(" AND L.ID_LOTE = :lote");
    return where;
}

void bind(data::Query& q, const DiarioFiltro& f)
{
    q.paramByName(QStringLiteral("empresa")).setAsInteger(f.empresa);
    if (f.inicio) q.paramByName(QStringLiteral("inicio")).setAsDateTime(*f.inicio);
    if (f.fim) q.paramByName(QStringLiteral("fim")).setAsDateTime(*f.fim + 1);
    if (f.lote) q.paramByName(QStringLiteral("lote")).setAsInteger(*f.lote);
}

} // namespace

void prepareLancamentos(data::Query& q, const DiarioFiltro& filtro)
{
    // The company and date lead the ledger's index, so the rows come in
    // order from it and the first screen costs no sort of the whole period.
    q.setSql(common::sqlText(u"SELECT L.ID_LANCAMENTO_CONTABIL, L.DATA, H.CODIGO_HISTORICO, H.DESCRICAO HISTORICO, "
                             u"L.DOCUMENTO, L.COMPLEMENTO, L.VALOR, L.ID_LOTE "
                             u"FROM NUBRA_FIS.LANCAMENTO_CONTABIL L "
                             u"JOIN NUBRA_FIS.HISTORICO H ON H.ID_HISTORICO = L.ID_HISTORICO") +
             condicoes(filtro) + QStringLiteral(" ORDER BY L.DATA, L.ID_LANCAMENTO_CONTABIL"));
    bind(q, filtro);
}

void prepareTotais(data::Query& q, const DiarioFiltro& filtro)
{
    q.setSql(QStringLiteral("SELECT COUNT(*) N, SUM(L.VALOR) VALOR FROM NUBRA_FIS.LANCAMENTO_CONTABIL L") + condicoes(filtro));
    bind(q, filtro);
}

void prepareUltimaData(data::Query& q, qint64 empresa)
{
    // The company and date lead the ledger's index: one step, not a scan.
    q.setSql(QStringLiteral("SELECT MAX(L.DATA) DATA FROM NUBRA_FIS.LANCAMENTO_CONTABIL L WHERE L.CODIGO_EMPRESA = :empresa"));
    q.paramByName(QStringLiteral("empresa")).setAsInteger(empresa);
}

void prepareItens(data::Query& q, qint64 lancamento)
{
    q.setSql(common::sqlText(u"SELECT I.ID_ITEM_LANCAMENTO, C.CONTA, C.DESCRICAO DESCRICAO_CONTA, F.CODIGO_FILIAL, "
                             u"I.CODIGO_OBJETO_CUSTO, I.TIPO, I.VALOR "
                             u"FROM NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL I "
                             u"JOIN NUBRA_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = I.CODIGO_CONTA_CONTABIL "
                             u"LEFT JOIN NUBRA_FIS.FILIAL F ON F.ID_FILIAL = I.ID_FILIAL "
                             u"WHERE I.ID_LANCAMENTO_CONTABIL = :lancamento "
                             u"ORDER BY I.ID_ITEM_LANCAMENTO"));
    q.paramByName(QStringLiteral("lancamento")).setAsInteger(lancamento);
}

void prepareTotaisItens(data::Query& q, qint64 lancamento)
{
    q.setSql(common::sqlText(u"SELECT SUM(CASE WHEN I.TIPO = 'D' THEN I.VALOR ELSE 0 END) DEBITO, "
                             u"SUM(CASE WHEN I.TIPO = 'C' THEN I.VALOR ELSE 0 END) CREDITO "
                             u"FROM NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL I "
                             u"WHERE I.ID_LANCAMENTO_CONTABIL = :lancamento"));
    q.paramByName(QStringLiteral("lancamento")).setAsInteger(lancamento);
}

} // namespace nubra::shell
