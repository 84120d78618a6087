#pragma once
// A RUBI line of 96 characters with its fields converted: no database, no
// widgets. A field that failed to convert holds no value; the rules quote
// the line's own columns for it.

#include "rubi_import/core/Dinheiro.h"
#include "rubi_import/core/RubiLayout.h"

#include <QString>
#include <optional>

namespace nubra::rubi {

struct LinhaRubi {
    QString texto;                             // the line as read
    std::optional<qint32> codigo_objeto_custo; // trimmed
    std::optional<qint32> codigo_filial;       // as the columns stand
    std::optional<qint32> conta_debito;        // trimmed
    std::optional<qint32> conta_credito;       // trimmed
    std::optional<qint32> codigo_historico;    // as the columns stand
    QString complemento;                       // trimmed
    std::optional<double> data;                // days since 30/12/1899
    std::optional<Centavos> valor;

    QString colunas(RubiField field) const { return cut(texto, field); }
};

LinhaRubi converteLinha(const QString& texto);

} // namespace nubra::rubi
