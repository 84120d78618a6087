#pragma once
// F_PesquisaGlobal5Report: the report filter dialog, picking one row or, in
// multi-select mode, any number of ticked rows, optionally restricted to
// active or inactive rows. Reached through Ex_F_PesquisaGlobal5Report.

#include "pgStyle.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace nubra::search {

// The call's parameters; reset to these values after every call.
struct TParametrosPesquisa {
    QString Sql;                  // the caller's SELECT, no terminating semicolon
    int ResultField = 1;          // n-th column of the statement, SEL not counted
    int DefaultField = 2;         // preselected field, SEL and active flag not counted
    int DefaultOperator = 3;      // "Contendo" (same list as PesquisaGlobal5)
    QString nomeCampoAtivo;       // active-flag column, upper case; empty for none
    pgStyle Style = pgWordSearch; // not consulted: the panel is always shown
    bool utilizaMultiplasSelecao = false;
};

class PesquisaGlobal5Report {
public:
    // Fill before every call.
    virtual TParametrosPesquisa& parametrosPesquisa() = 0;
    // The chosen values as texts in the rows' order; no list when cancelled
    // or when a failure stopped the call before it was accepted. Failures are
    // swallowed and the parameters reset; one after acceptance (a null in the
    // returned column of a ticked row, say) returns the list as filled up to
    // it, so the caller gets the values read before the failing row.
    virtual std::optional<QStringList> Open() = 0;

protected:
    ~PesquisaGlobal5Report() = default;
};

} // namespace nubra::search

extern "C" {
// The library's instance; nullptr before the library has started and after LibExit.
nubra::search::PesquisaGlobal5Report* Ex_F_PesquisaGlobal5Report();
using Ex_F_PesquisaGlobal5Report_t = nubra::search::PesquisaGlobal5Report* (*)();
}
