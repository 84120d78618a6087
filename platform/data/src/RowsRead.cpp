#include "RowsRead.h"

#include <atomic>

namespace nubra::data::detail {

namespace {
std::atomic<qint64> rows{0};
}

void countRowsRead(qint64 n) noexcept { rows.fetch_add(n, std::memory_order_relaxed); }
qint64 rowsRead() noexcept { return rows.load(std::memory_order_relaxed); }

} // namespace nubra::data::detail
