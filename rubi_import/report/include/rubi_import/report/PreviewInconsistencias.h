#pragma once
// Shows the import's inconsistency report in the preview window, modally;
// returns when the user closes it. Defined in the preview library
// (nubra_reports_ui), which the plug-in links.

#include "rubi_import/core/Inconsistency.h"

class QWidget;

namespace nubra::rubi {

// sender: the calling window (the preview's parent); the rows in report order.
void previewInconsistencyReport(QWidget* sender, const InconsistencyList& rows);

} // namespace nubra::rubi
