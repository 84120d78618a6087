/*
 * Splits each item into a line record and a smaller account record that points to it. push_back
 * compares a new item only with the last line record, so a line's debit and credit share one when
 * added back to back. operator[] joins the two records again and returns a copy.
 */
#include "Lancamentos.h"

#include <stdexcept>

namespace nubra::rubi {

void ItensLancamento::push_back(const ItemLancamentoContabil& item)
{
    if (item.tipo != 'D' && item.tipo != 'C') throw std::invalid_argument("item kind must be D or C");
    const bool shared = !linhas_.empty() && linhas_.back().linha == item.linha &&
                        linhas_.back().id_lancamento_contabil == item.id_lancamento_contabil &&
                        linhas_.back().codigo_objeto_custo == item.codigo_objeto_custo && linhas_.back().id_filial == item.id_filial &&
                        linhas_.back().valor == item.valor;
    if (!shared) {
        // The index has 31 bits, since the top bit of Conta::linha holds the kind; a larger one
        // would read as a credit.
        if (linhas_.size() >= kCredito) throw std::length_error("too many items");
        linhas_.push_back({item.id_lancamento_contabil, item.valor, item.linha, item.codigo_objeto_custo, item.id_filial});
    }
    // With the line record at index 4, a debit stores 4 and a credit 0x80000004.
    contas_.push_back({item.codigo_conta_contabil, quint32(linhas_.size() - 1) | (item.tipo == 'C' ? kCredito : 0u)});
}

ItemLancamentoContabil ItensLancamento::operator[](size_t i) const
{
    const Conta& c = contas_[i];
    const Linha& l = linhas_[c.linha & ~kCredito];
    ItemLancamentoContabil item;
    item.linha = l.linha;
    item.id_lancamento_contabil = l.id_lancamento_contabil;
    item.codigo_conta_contabil = c.codigo_conta_contabil;
    item.codigo_objeto_custo = l.codigo_objeto_custo;
    item.id_filial = l.id_filial;
    item.tipo = (c.linha & kCredito) ? 'C' : 'D';
    item.valor = l.valor;
    return item;
}

void ItensLancamento::reserve(size_t lines)
{
    linhas_.reserve(lines);
    // A line gives at most one debit and one credit.
    contas_.reserve(2 * lines);
}

void ItensLancamento::clear()
{
    linhas_.clear();
    linhas_.shrink_to_fit();
    contas_.clear();
    contas_.shrink_to_fit();
}

} // namespace nubra::rubi
