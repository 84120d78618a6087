#include "rubi_import/core/Totais.h"

namespace nubra::rubi {

void TotaisPorLancamento::abre(qint64 id, int linha)
{
    ids_.push_back(id);
    linhas_.push_back(linha);
    debito_.push_back(0);
    credito_.push_back(0);
}

void TotaisPorLancamento::soma(qint64 indice, char tipo, Centavos valor) { (tipo == 'C' ? credito_ : debito_).at(size_t(indice)) += valor; }

TotalLancamento TotaisPorLancamento::operator[](qint64 i) const
{
    return {ids_[i], int(linhas_[i]), debito_[size_t(i)], credito_[size_t(i)]};
}

} // namespace nubra::rubi
