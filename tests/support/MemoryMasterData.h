#pragma once
// Registers in memory for the line rules: codes mapped to keys, and codes
// whose look-up fails (as a statement's error, or as the server's own).

#include "rubi_import/core/MasterData.h"

#include "platform/data/Errors.h"

#include <QHash>
#include <QSet>

namespace nubra::test {

struct MemoryMasterData : rubi::MasterData {
    QHash<qint32, qint32> historicos{{101, 1}, {105, 5}};
    QHash<qint32, rubi::Filial> filiais{{2, {2, 11}}, {3, {3, 12}}}; // of company 1
    QHash<qint32, qint32> debitos{{3101, 103101}, {3102, 103102}};
    QHash<qint32, qint32> creditos{{2101, 102101}, {2102, 102102}};
    QSet<qint32> falham;        // any look-up of these codes fails as a statement
    QSet<qint32> servidorFalha; // any look-up of these codes fails as the server
    int perguntas = 0;          // look-ups asked

    template <typename T> std::optional<T> procura(const QHash<qint32, T>& tabela, qint32 codigo)
    {
        ++perguntas;
        if (falham.contains(codigo)) throw data::DatabaseError(QStringLiteral("ORA-01722: número inválido"), 1722);
        if (servidorFalha.contains(codigo))
            throw data::DatabaseError(QStringLiteral("ORA-03114: not connected"), data::DatabaseError::kConnectionLostCode);
        const auto it = tabela.constFind(codigo);
        return it == tabela.cend() ? std::nullopt : std::optional<T>(*it);
    }
    std::optional<qint32> historico(qint32 c) override { return procura(historicos, c); }
    std::optional<rubi::Filial> filial(qint32 c) override { return procura(filiais, c); }
    std::optional<qint32> contaDebito(qint32 c) override { return procura(debitos, c); }
    std::optional<qint32> contaCredito(qint32 c) override { return procura(creditos, c); }
};

} // namespace nubra::test
