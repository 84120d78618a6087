#pragma once
// F_PesquisaGlobal5: the module's general pick-one-row dialog over any SELECT.
// The dialog lives inside the plug-in; callers reach it through Ex_F_PesquisaGlobal5.

#include "pgStyle.h"

#include "platform/data/Value.h"

#include <QString>

namespace nubra::search {

class PesquisaGlobal5 {
public:
    // Runs SQL (no terminating semicolon) wrapped in an inline view, shows its
    // rows modally and returns the value of the 1-based column ResultField of
    // the accepted row in the column's own type; Null when cancelled, when the
    // value is null or when there is no row. DefaultField and DefaultOperator
    // are 1-based positions of the preselected field and operator ("Iniciado",
    // "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"); OrderField
    // names a column to order by at first (empty for none). The database's
    // errors while the statement first runs reach the caller as exceptions.
    virtual data::Value Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                             const QString& OrderField) = 0;

protected:
    ~PesquisaGlobal5() = default;
};

} // namespace nubra::search

extern "C" {
// The library's instance; nullptr before the library has started and after LibExit.
nubra::search::PesquisaGlobal5* Ex_F_PesquisaGlobal5();
using Ex_F_PesquisaGlobal5_t = nubra::search::PesquisaGlobal5* (*)();
}
