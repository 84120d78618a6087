#include "platform/data/testing/RowsRead.h"

#include "RowsRead.h" // the data layer's own count

namespace nubra::data::testing {

qint64 rowsReadFromBackend() { return detail::rowsRead(); }

} // namespace nubra::data::testing
