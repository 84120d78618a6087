#include "masterdata/CsvWriter.h"

namespace nubra::masterdata {

QByteArray writeCsv(const std::vector<QStringList>& rows, QChar separator)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (QString cell : row) {
            const bool quote = cell.contains(separator) || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r') ||
                (!cell.isEmpty() && (cell.front().isSpace() || cell.back().isSpace()));
            if (quote) cell = u'"' + cell.replace(u'"', QStringLiteral("\"\"")) + u'"';
            cells << cell;
        }
        text += cells.join(separator) + QStringLiteral("\r\n");
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace nubra::masterdata
