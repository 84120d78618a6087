#pragma once
// Writes laid-out pages to a PDF file (fonts embedded, text selectable).

#include "platform/report/DisplayList.h"

#include <QString>

namespace nubra::report {

// Throws ReportError when the file cannot be written.
void writePdf(const Document& document, const QString& path);

} // namespace nubra::report
