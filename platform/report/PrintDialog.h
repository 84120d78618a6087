#pragma once
// The print dialog step, kept apart from layout and devices: asks the user
// for a printer and its options, then prints.

#include "DisplayList.h"

class QWidget;

namespace nubra::report {

// Shows the print dialog; prints the document when the user confirms.
// Returns whether it printed. Device failures propagate as ReportError.
bool printWithDialog(const Document& document, QWidget* parent);

} // namespace nubra::report
