#include "masterdata/MasterData.h"

#include "LedgerRows.h"
#include "Spreadsheet.h"

#include "masterdata/CsvWriter.h"
#include "platform/data/Database.h"

namespace nubra::masterdata {

QByteArray exportSpreadsheet(data::Database& db, Kind kind)
{
    db.open();
    const LedgerRows ledger = readLedgerRows(db.alias());
    std::vector<QStringList> rows;
    QStringList header;
    for (const Column& c : columns(kind)) header << c.name;
    rows.push_back(header);
    const auto n = [](qint64 v) { return QString::number(v); };
    switch (kind) {
    case Kind::Empresas:
        for (const auto& [k, e] : ledger.empresas) rows.push_back({n(e.codigo), e.razaoSocial, e.nomeFantasia, e.cnpj, flagText(e.ativo)});
        break;
    case Kind::Filiais:
        for (const auto& [k, f] : ledger.filiais) rows.push_back({n(f.empresa), n(f.filial), n(f.empresaDaFilial), flagText(f.coligada)});
        break;
    case Kind::Contas:
        for (const auto& [k, c] : ledger.contas)
            rows.push_back({n(c.empresa), n(c.conta), c.classificacao, c.descricao, flagText(c.centroDeCusto)});
        break;
    case Kind::Historicos:
        for (const auto& [k, h] : ledger.historicos) rows.push_back({n(h.codigo), h.descricao});
        break;
    case Kind::Fechamentos:
        for (const auto& [k, d] : ledger.fechamentos) rows.push_back({n(k), dateText(d)});
        break;
    }
    return writeCsv(rows);
}

} // namespace nubra::masterdata
