#pragma once
// The one layout pass: walks the report's rows and produces its pages as
// display lists, with the page count known in every footer.

#include "platform/report/DisplayList.h"
#include "platform/report/Report.h"

#include <QDateTime>

namespace nubra::report {

// Throws ReportError when the report cannot be laid out (no data pipeline,
// bands that leave no room for the detail, an unknown field).
Document layoutReport(const Report& report, const QDateTime& printedAt = QDateTime::currentDateTime());

} // namespace nubra::report
