#pragma once
// Writes rows as a spreadsheet reads them back: UTF-8 with its mark (so
// spreadsheet programs take the accents right), ';' between fields, a field
// quoted only when it holds ';', a quote or a line break, CR LF line ends.

#include <QByteArray>
#include <QStringList>
#include <vector>

namespace nubra::masterdata {

QByteArray writeCsv(const std::vector<QStringList>& rows, QChar separator = u';');

} // namespace nubra::masterdata
