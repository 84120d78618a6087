#pragma once
// The import's printed report "Relação Inconsistência de Importação de
// Lançamentos Contábeis RUBI": building it from the inconsistency rows and
// writing it as a PDF file.

#include "rubi_import/core/Inconsistency.h"
#include "platform/report/Report.h"

#include <QDateTime>
#include <QString>

namespace nubra::rubi {

// The report over a copy of the rows, listed in the order given.
report::Report buildInconsistencyReport(const InconsistencyList& rows);

// Lays the report out and writes it to path; needs a QGuiApplication but no
// window. Throws report::ReportError when the file cannot be written.
void writeInconsistencyReportPdf(const InconsistencyList& rows, const QString& path,
                                 const QDateTime& printedAt = QDateTime::currentDateTime());

} // namespace nubra::rubi
