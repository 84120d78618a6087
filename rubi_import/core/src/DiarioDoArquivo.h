#pragma once
// A run's journal built again from its copy each time it is read: every line
// converted and put through the rules over the answers validation got, the
// entry ids it drew handed out in order. Nothing is held per line.

#include "rubi_import/core/Diario.h"
#include "RespostasGravadas.h"
#include "rubi_import/core/RubiFile.h"

namespace nubra::rubi {

class DiarioDoArquivo : public Diario {
public:
    // The copy validation read cleanly, its rules, the answers it got (asked
    // from memory only from here on), the ids it drew and what it counted.
    DiarioDoArquivo(const RubiFile& copia, const RegrasDaLinha& regras, bool porLinha, RespostasGravadas& respostas, Consecutivos ids,
                    qint64 itens);

    qint64 lancamentos() const override { return ids_.size(); }
    qint64 itens() const override { return itens_; }
    const Consecutivos& ids() const override { return ids_; }
    std::unique_ptr<Leitor<LancamentoContabil>> leLancamentos() const override;
    std::unique_ptr<Leitor<ItemLancamentoContabil>> leItens() const override;

private:
    friend class LeitorDoArquivo;
    const RubiFile& copia_;
    RegrasDaLinha regras_;
    bool porLinha_;
    RespostasGravadas& respostas_;
    Consecutivos ids_;
    qint64 itens_;
};

} // namespace nubra::rubi
