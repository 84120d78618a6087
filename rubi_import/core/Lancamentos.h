#pragma once
// Journal entries and items as validation builds them and writing sends
// them: compact records, so a file of a million lines fits in a few tens of
// megabytes. The company is the run's and the texts are in a TextPool, so
// neither is repeated per entry.

#include <QtGlobal>
#include <limits>
#include <optional>
#include <vector>

namespace nubra::rubi {

// A date as a whole number of days since 30/12/1899; this value for none.
inline constexpr qint32 kSemData = std::numeric_limits<qint32>::min();

struct LancamentoContabil {
    double id_lancamento_contabil = 0;
    double valor = 0;
    qint32 id_historico = 0;
    qint32 dia = kSemData;    // the line's date (no time of day), or kSemData
    quint32 documento = 0;    // text pool index
    quint32 complemento = 0;  // text pool index

    std::optional<double> data() const { return dia == kSemData ? std::nullopt : std::optional<double>(dia); }
};

// One item as it is added and written.
struct ItemLancamentoContabil {
    int linha = 0;
    double id_lancamento_contabil = 0;
    qint32 codigo_conta_contabil = 0;
    qint32 codigo_objeto_custo = 0;
    qint32 id_filial = 0;  // 0: no branch (written as null)
    char tipo = 'D';       // 'D' debit, 'C' credit
    double valor = 0;
};

// The items in the order added. The items of one line share their line,
// entry, cost object, branch and amount; those are held once per line and
// each item keeps only its account and kind. Reading gives whole items.
class ItensLancamento {
public:
    void push_back(const ItemLancamentoContabil& item);
    ItemLancamentoContabil operator[](size_t i) const;
    size_t size() const { return contas_.size(); }
    bool empty() const { return contas_.empty(); }
    // Room for the items of `lines` lines, so growing never holds two copies.
    void reserve(size_t lines);
    void clear();

    class const_iterator {
    public:
        using value_type = ItemLancamentoContabil;
        using difference_type = std::ptrdiff_t;
        const_iterator(const ItensLancamento* items, size_t i) : items_(items), i_(i) {}
        ItemLancamentoContabil operator*() const { return (*items_)[i_]; }
        const_iterator& operator++()
        {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return i_ == other.i_; }

    private:
        const ItensLancamento* items_;
        size_t i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Linha {
        double id_lancamento_contabil;
        double valor;
        qint32 linha;
        qint32 codigo_objeto_custo;
        qint32 id_filial;
    };
    struct Conta {
        qint32 codigo_conta_contabil;
        quint32 linha;  // index in linhas_, with the kind in the top bit (set: credit)
    };
    static constexpr quint32 kCredito = 0x80000000u;

    std::vector<Linha> linhas_;
    std::vector<Conta> contas_;
};

} // namespace nubra::rubi
