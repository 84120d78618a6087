#pragma once
// A RUBI line of 96 characters with its fields converted: no database, no
// widgets. A field that failed to convert holds no value; the rules quote
// the line's own columns for it, decoded only then.

#include "rubi_import/core/CamposDosBytes.h"
#include "rubi_import/core/Dinheiro.h"
#include "rubi_import/core/RubiLayout.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>

namespace nubra::rubi {

struct LinhaRubi {
    std::array<char, kTamanhoLinha> bytes{};   // the line as read, Windows-1252
    qint8 tamanho = 0;                         // how many of them
    std::optional<qint32> codigo_objeto_custo; // trimmed
    std::optional<qint32> codigo_filial;       // as the columns stand
    std::optional<qint32> conta_debito;        // trimmed
    std::optional<qint32> conta_credito;       // trimmed
    std::optional<qint32> codigo_historico;    // as the columns stand
    std::optional<double> data;                // days since 30/12/1899
    std::optional<Centavos> valor;

    QByteArrayView linha() const { return QByteArrayView(bytes.data(), tamanho); }
    QString texto() const;
    QString colunas(RubiField field) const { return cut(texto(), field); }
    QString complemento() const { return bytes::complementoDaLinha(linha()); } // trimmed
};

// From the line's bytes (at most 96 are kept), the dates read by `datas`.
LinhaRubi converteLinha(QByteArrayView bytes, bytes::DatasDaLinha& datas);
// From its text: each character stands for its Windows-1252 byte (one
// without a byte there stands as '?': a line read from a file has none).
LinhaRubi converteLinha(const QString& texto);

} // namespace nubra::rubi
