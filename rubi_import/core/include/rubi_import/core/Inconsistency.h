#pragma once
// One problem of an import: the RUBI line (or the entry's position for a
// failed entry), the field or kind of problem, and the message.

#include <QString>
#include <vector>

namespace nubra::rubi {

struct Inconsistency {
    int linha = 0;
    QString campo;
    QString mensagem;

    bool operator==(const Inconsistency&) const = default;
};

using InconsistencyList = std::vector<Inconsistency>;

} // namespace nubra::rubi
