#pragma once
// Footer summary texts: a format such as "Total:,0" is literal text followed
// by a number picture ("0", "#", "," for thousands, "." for decimals).

#include <QString>

namespace nubra::grid {

// The value laid out by the picture at the end of the format, with the
// separators of the process's format settings; a format without a picture
// gets the value as a plain whole number after it.
QString formatSummary(const QString& format, double value);

} // namespace nubra::grid
