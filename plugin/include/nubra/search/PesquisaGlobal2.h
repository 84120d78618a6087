#pragma once
// F_PesquisaGlobal2: the earlier pick-one-row dialog (no initial ordering, ROWID
// listed like any other column, no auto-accept). Reached through Ex_F_PesquisaGlobal2.

#include "pgStyle.h"

#include "platform/data/Value.h"

#include <QString>

namespace nubra::search {

class PesquisaGlobal2 {
public:
    // As PesquisaGlobal5::Open without OrderField. DefaultOperator counts in
    // this dialog's order: "Contendo", "Iniciado", "Finalizado", "=", "<",
    // "<=", ">", ">=", "<>"; DefaultField counts every column, ROWID included.
    virtual data::Value Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style) = 0;

protected:
    ~PesquisaGlobal2() = default;
};

} // namespace nubra::search

extern "C" {
// The library's instance; nullptr before the library has started and after LibExit.
nubra::search::PesquisaGlobal2* Ex_F_PesquisaGlobal2();
using Ex_F_PesquisaGlobal2_t = nubra::search::PesquisaGlobal2* (*)();
}
