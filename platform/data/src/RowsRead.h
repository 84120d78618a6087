#pragma once
// How many rows the drivers have taken from their backends in this process
// (stepped out of SQLite, received from a PostgreSQL server): what a test
// reads, through platform/data/testing, to tell that a result browsed on
// demand was not read whole behind the caller's back.

#include <QtGlobal>

namespace nubra::data::detail {

void countRowsRead(qint64 rows) noexcept;
qint64 rowsRead() noexcept;

} // namespace nubra::data::detail
