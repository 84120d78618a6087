#pragma once
// The journal entries of a run and their debit and credit items, in file
// order, as the writing reads them: once for the entries, once for the
// items. A run's journal is built again from its copy each time it is read
// (DiarioDoArquivo), so it takes no memory per line; entries added one by
// one are kept in memory (DiarioEmMemoria).

#include "rubi_import/core/Consecutivos.h"
#include "rubi_import/core/Dinheiro.h"
#include "rubi_import/core/ValidacaoLinha.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace nubra::rubi {

struct LancamentoContabil {
    int linha = 0; // the line that opened it
    qint64 id_lancamento_contabil = 0;
    qint32 id_historico = 0;
    std::optional<double> data; // the line's date (no time of day), or none
    QString documento;
    QString complemento;
    Centavos valor = 0;
};

struct ItemLancamentoContabil {
    int linha = 0;
    qint64 id_lancamento_contabil = 0;
    qint32 codigo_conta_contabil = 0;
    qint32 codigo_objeto_custo = 0;
    qint32 id_filial = 0; // 0: no branch (written as null)
    char tipo = 'D';      // 'D' debit, 'C' credit
    Centavos valor = 0;
};

// Reads a list from its first element; false after the last.
template <typename T> class Leitor {
public:
    virtual ~Leitor() = default;
    virtual bool proximo(T& out) = 0;
};

class Diario {
public:
    virtual ~Diario() = default;
    virtual qint64 lancamentos() const = 0;
    virtual qint64 itens() const = 0;
    // The entries' ids, in entry order.
    virtual const Consecutivos& ids() const = 0;
    virtual std::unique_ptr<Leitor<LancamentoContabil>> leLancamentos() const = 0;
    virtual std::unique_ptr<Leitor<ItemLancamentoContabil>> leItens() const = 0;
};

// Steps i) and j) of a validated line: whether it opens an entry, the entry
// it opens (with the id drawn for it) and the items it adds to the entry
// `id` (its own, or the one it belongs to).
inline bool abreLancamento(int linha, bool porLinha) { return linha == 1 || porLinha; }
LancamentoContabil lancamentoDaLinha(int linha, const LinhaValidada& v, qint64 id);
// Writes the line's items (none, one or two: debit first) to `out`; returns how many.
int itensDaLinha(int linha, const LinhaValidada& v, qint64 id, ItemLancamentoContabil out[2]);

// Entries and items added one by one.
class DiarioEmMemoria : public Diario {
public:
    void inserir_lancamento_contabil(const LancamentoContabil& l);
    // Throws std::invalid_argument for a kind other than 'D' or 'C'.
    void inserir_item_lancamento_contabil(const ItemLancamentoContabil& i);
    void clear();

    qint64 lancamentos() const override { return qint64(lancamentos_.size()); }
    qint64 itens() const override { return qint64(itens_.size()); }
    const Consecutivos& ids() const override { return ids_; }
    std::unique_ptr<Leitor<LancamentoContabil>> leLancamentos() const override;
    std::unique_ptr<Leitor<ItemLancamentoContabil>> leItens() const override;

private:
    std::vector<LancamentoContabil> lancamentos_;
    std::vector<ItemLancamentoContabil> itens_;
    Consecutivos ids_;
};

} // namespace nubra::rubi
