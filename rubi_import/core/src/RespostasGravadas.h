#pragma once
// The registers' answers of one run, remembered: validation asks its source
// through them, and the writing, which builds the same entries and items
// again from the copy, gets the same answers without asking the ledger.

#include "rubi_import/core/MasterData.h"

#include <QHash>

namespace nubra::rubi {

class RespostasGravadas : public MasterData {
public:
    // Asks `origem` and remembers; without one, answers from memory only.
    explicit RespostasGravadas(MasterData* origem = nullptr) : origem_(origem) { }
    // From now on answers from memory only (the source may be gone).
    void soDaMemoria() { origem_ = nullptr; }

    void prepara(const std::vector<LinhaRubi>& linhas) override;
    std::optional<qint32> historico(qint32 codigo_historico) override;
    std::optional<Filial> filial(qint32 codigo_filial) override;
    std::optional<qint32> contaDebito(qint32 conta) override;
    std::optional<qint32> contaCredito(qint32 conta) override;

private:
    template <typename T, typename Pergunta>
    std::optional<T> responde(QHash<qint32, std::optional<T>>& memoria, qint32 codigo, Pergunta pergunta);

    MasterData* origem_;
    QHash<qint32, std::optional<qint32>> historicos_, debitos_, creditos_;
    QHash<qint32, std::optional<Filial>> filiais_;
};

} // namespace nubra::rubi
