#include "TablePrinter.h"

namespace nubra::host {

void TablePrinter::addRow(QStringList cells, std::vector<bool> rightAligned)
{
    if (right_.empty()) right_ = rightAligned;
    // A column is numeric only when every non-empty cell is.
    for (size_t i = 0; i < right_.size() && i < rightAligned.size(); ++i)
        if (!cells[qsizetype(i)].isEmpty()) right_[i] = right_[i] && rightAligned[i];
    rows_.push_back(std::move(cells));
}

void TablePrinter::print(QTextStream& out) const
{
    std::vector<qsizetype> width(size_t(headers_.size()), 0);
    for (qsizetype i = 0; i < headers_.size(); ++i) width[size_t(i)] = headers_[i].size();
    for (const QStringList& r : rows_)
        for (qsizetype i = 0; i < r.size(); ++i) {
            // Line breaks inside a value would break the table: show them as spaces.
            width[size_t(i)] = qMax(width[size_t(i)], r[i].size());
        }
    auto line = [&](const QStringList& cells, bool header) {
        QStringList parts;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const bool right = !header && size_t(i) < right_.size() && right_[size_t(i)];
            parts << (right ? cells[i].rightJustified(width[size_t(i)]) : cells[i].leftJustified(width[size_t(i)]));
        }
        QString s = parts.join(QStringLiteral(" | "));
        while (s.endsWith(u' ')) s.chop(1);
        out << s << '\n';
    };
    line(headers_, true);
    QStringList rule;
    for (qsizetype w : width) rule << QString(w, u'-');
    out << rule.join(QStringLiteral("-+-")) << '\n';
    for (const QStringList& r : rows_) line(r, false);
}

} // namespace nubra::host
