#pragma once
// The journal's statements for a filter (company, period, batch): the
// entries in date order, their count and amount, and one entry's items and
// their debits and credits. Only fixed fragments are joined; every value
// the user typed is a bound parameter.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace nubra::data {
class Query;
}

namespace nubra::shell {

struct DiarioFiltro {
    qint64 empresa = 0;
    // The period's first and last day (date-time days); none: every date.
    std::optional<double> inicio;
    std::optional<double> fim;
    std::optional<qint64> lote;
};

// Sets q to the entries of the filter, ordered by date and number, the
// parameters bound. Fields: ID_LANCAMENTO_CONTABIL, DATA, CODIGO_HISTORICO,
// HISTORICO, DOCUMENTO, COMPLEMENTO, VALOR, ID_LOTE.
void prepareLancamentos(data::Query& q, const DiarioFiltro& filtro);
// Sets q to the count (N) and amount (VALOR) of the same entries.
void prepareTotais(data::Query& q, const DiarioFiltro& filtro);
// Sets q to the date (DATA) of the company's latest entry, null without any.
void prepareUltimaData(data::Query& q, qint64 empresa);
// Sets q to one entry's items. Fields: ID_ITEM_LANCAMENTO, CONTA,
// DESCRICAO_CONTA, CODIGO_FILIAL, CODIGO_OBJETO_CUSTO, TIPO, VALOR.
void prepareItens(data::Query& q, qint64 lancamento);
// Sets q to the debits (DEBITO) and credits (CREDITO) of one entry's items.
void prepareTotaisItens(data::Query& q, qint64 lancamento);

} // namespace nubra::shell
