#pragma once
// F_PesquisaGlobal: the earliest pick-one-row dialog. The caller writes the
// whole statement into the dialog's query, with the text parameter :WordSearch
// where the search pattern goes, and the dialog only fills that parameter.
// Reached through Ex_F_PesquisaGlobal.

#include "platform/data/Query.h"
#include "platform/data/Value.h"

namespace nubra::search {

class PesquisaGlobal {
public:
    // The dialog's query on the shared connection; the caller sets its SQL.
    virtual data::Query& Query() = 0;
    // 1-based position of the column whose value Open returns.
    virtual int& ResultField() = 0;
    // Whether the search panel is offered (the statement then has :WordSearch).
    virtual bool& WordSearch() = 0;

    // Shows the dialog modally; the accepted row's value at ResultField, or
    // Null when cancelled.
    virtual data::Value Open() = 0;
    // The value of the 1-based column index of the last accepted row; an index
    // outside that row, or a call before any accepted one, throws
    // std::out_of_range (a caller's error).
    virtual data::Value GetResults(int index) const = 0;

protected:
    ~PesquisaGlobal() = default;
};

} // namespace nubra::search

extern "C" {
// The library's instance; nullptr before the library has started and after LibExit.
nubra::search::PesquisaGlobal* Ex_F_PesquisaGlobal();
using Ex_F_PesquisaGlobal_t = nubra::search::PesquisaGlobal* (*)();
}
