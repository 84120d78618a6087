#include "TablePrinter.h"

namespace nubra::host {

namespace {

// A column is numeric only when every non-empty cell is.
void alignColumns(std::vector<bool>& right, const QStringList& cells, const std::vector<bool>& rightAligned)
{
    if (right.empty()) right = rightAligned;
    for (size_t i = 0; i < right.size() && i < rightAligned.size(); ++i)
        if (!cells[qsizetype(i)].isEmpty()) right[i] = right[i] && rightAligned[i];
}

void widen(std::vector<qsizetype>& width, const QStringList& cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (size_t(i) >= width.size()) width.resize(size_t(i) + 1, 0);
        width[size_t(i)] = qMax(width[size_t(i)], cells[i].size());
    }
}

void printLine(QTextStream& out, const QStringList& cells, const std::vector<qsizetype>& width, const std::vector<bool>* right)
{
    QStringList parts;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const bool r = right && size_t(i) < right->size() && (*right)[size_t(i)];
        parts << (r ? cells[i].rightJustified(width[size_t(i)]) : cells[i].leftJustified(width[size_t(i)]));
    }
    QString s = parts.join(QStringLiteral(" | "));
    while (s.endsWith(u' ')) s.chop(1);
    out << s << '\n';
}

void printRule(QTextStream& out, const std::vector<qsizetype>& width)
{
    QStringList rule;
    for (qsizetype w : width) rule << QString(w, u'-');
    out << rule.join(QStringLiteral("-+-")) << '\n';
}

} // namespace

void TablePrinter::addRow(QStringList cells, std::vector<bool> rightAligned)
{
    alignColumns(right_, cells, rightAligned);
    rows_.push_back(std::move(cells));
}

void TablePrinter::print(QTextStream& out) const
{
    std::vector<qsizetype> width;
    widen(width, headers_);
    for (const QStringList& r : rows_) widen(width, r);
    printLine(out, headers_, width, nullptr);
    printRule(out, width);
    for (const QStringList& r : rows_) printLine(out, r, width, &right_);
}

void TablePrinter::print(QTextStream& out, const QStringList& headers, size_t rows, const std::function<QStringList(size_t)>& row,
                         const std::vector<bool>& rightAligned)
{
    std::vector<qsizetype> width;
    std::vector<bool> right;
    widen(width, headers);
    for (size_t i = 0; i < rows; ++i) {
        const QStringList cells = row(i);
        widen(width, cells);
        alignColumns(right, cells, rightAligned);
    }
    printLine(out, headers, width, nullptr);
    printRule(out, width);
    for (size_t i = 0; i < rows; ++i) printLine(out, row(i), width, &right);
}

} // namespace nubra::host
