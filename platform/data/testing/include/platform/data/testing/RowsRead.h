#pragma once
// How many rows the data layer's drivers have taken from the ledger's backend
// in this process so far, every connection together: a test compares it
// before and after to tell that a result browsed on demand was not read
// whole beneath the query (rows a driver keeps in memory count as read).

#include <QtGlobal>

namespace nubra::data::testing {

qint64 rowsReadFromBackend();

} // namespace nubra::data::testing
