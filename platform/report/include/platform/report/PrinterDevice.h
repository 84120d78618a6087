#pragma once
// Prints laid-out pages on a printer that is already set up (the print
// dialog is a separate step; see PrintDialog.h).

#include "platform/report/DisplayList.h"

class QPrinter;

namespace nubra::report {

// Honours the printer's page range when one was chosen. Throws ReportError
// when the printer cannot be started.
void printDocument(const Document& document, QPrinter& printer);

} // namespace nubra::report
