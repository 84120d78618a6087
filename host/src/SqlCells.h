#pragma once
// The text of a value in `nubra sql`'s table: numbers and dates as every
// other table of the program writes them (the format settings), or plain
// for scripts (--bruto).

#include "platform/data/Value.h"

#include <QString>

namespace nubra::host {

enum class CellStyle { Formatted, Raw };

// Formatted: a whole number as its digits (codes and counts are not
// grouped), a fractional number with the thousands and decimal separators of
// the settings and at least two decimals, a date dd/mm/yyyy (with the time
// when it has one). Raw: numbers with a point and no grouping, dates
// yyyy-mm-dd hh:mm:ss.
QString cellText(const data::Value& value, CellStyle style);

} // namespace nubra::host
