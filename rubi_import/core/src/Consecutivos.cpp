#include "rubi_import/core/Consecutivos.h"

#include <algorithm>
#include <stdexcept>

namespace nubra::rubi {

void Consecutivos::push_back(qint64 v)
{
    if (!faixas_.empty()) {
        Faixa& f = faixas_.back();
        if (v == f.primeiro + f.quantos)
            ++f.quantos;
        else
            faixas_.push_back({v, total_, 1});
    } else {
        faixas_.push_back({v, 0, 1});
    }
    menor_ = total_ == 0 ? v : std::min(menor_, v);
    maior_ = total_ == 0 ? v : std::max(maior_, v);
    ++total_;
}

qint64 Consecutivos::operator[](qint64 i) const
{
    if (i < 0 || i >= total_) throw std::out_of_range("Consecutivos: index out of range");
    // The last run that starts at or before i.
    const auto it = std::upper_bound(faixas_.begin(), faixas_.end(), i, [](qint64 k, const Faixa& f) { return k < f.inicio; });
    const Faixa& f = *(it - 1);
    return f.primeiro + (i - f.inicio);
}

void Consecutivos::clear()
{
    faixas_.clear();
    faixas_.shrink_to_fit();
    total_ = menor_ = maior_ = 0;
}

} // namespace nubra::rubi
