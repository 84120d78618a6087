#include "rubi_import/core/Diario.h"

#include <cmath>
#include <stdexcept>

namespace nubra::rubi {

namespace {

template <typename T> class LeitorDeLista : public Leitor<T> {
public:
    explicit LeitorDeLista(const std::vector<T>& lista) : lista_(lista) { }
    bool proximo(T& out) override
    {
        if (i_ >= lista_.size()) return false;
        out = lista_[i_++];
        return true;
    }

private:
    const std::vector<T>& lista_;
    size_t i_ = 0;
};

} // namespace

LancamentoContabil lancamentoDaLinha(int linha, const LinhaValidada& v, qint64 id)
{
    LancamentoContabil l;
    l.linha = linha;
    l.id_lancamento_contabil = id;
    l.id_historico = v.id_historico;
    // A date has no time of day: the whole day is what is kept.
    if (v.data) l.data = std::floor(*v.data);
    l.documento = kDocumento;
    l.complemento = v.complemento;
    l.valor = v.valor;
    return l;
}

int itensDaLinha(int linha, const LinhaValidada& v, qint64 id, ItemLancamentoContabil out[2])
{
    int n = 0;
    if (v.debito > 0) out[n++] = {linha, id, v.debito, v.codigo_objeto_custo, v.id_filial, 'D', v.valor};
    if (v.credito > 0) out[n++] = {linha, id, v.credito, v.codigo_objeto_custo, v.id_filial, 'C', v.valor};
    return n;
}

void DiarioEmMemoria::inserir_lancamento_contabil(const LancamentoContabil& l)
{
    lancamentos_.push_back(l);
    ids_.push_back(l.id_lancamento_contabil);
}

void DiarioEmMemoria::inserir_item_lancamento_contabil(const ItemLancamentoContabil& i)
{
    if (i.tipo != 'D' && i.tipo != 'C') throw std::invalid_argument("item kind must be D or C");
    itens_.push_back(i);
}

void DiarioEmMemoria::clear()
{
    lancamentos_ = {};
    itens_ = {};
    ids_.clear();
}

std::unique_ptr<Leitor<LancamentoContabil>> DiarioEmMemoria::leLancamentos() const
{
    return std::make_unique<LeitorDeLista<LancamentoContabil>>(lancamentos_);
}

std::unique_ptr<Leitor<ItemLancamentoContabil>> DiarioEmMemoria::leItens() const
{
    return std::make_unique<LeitorDeLista<ItemLancamentoContabil>>(itens_);
}

} // namespace nubra::rubi
