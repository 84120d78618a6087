#pragma once
// Turns a ReportFont into the QFont that is measured and drawn. Arial maps to
// Liberation Sans (same metrics) when the system has no Arial.

#include "platform/report/ReportFont.h"

#include <QFont>

namespace nubra::report {

QFont resolveFont(const ReportFont& wanted);

} // namespace nubra::report
