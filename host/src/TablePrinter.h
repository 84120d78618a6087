#pragma once
// Prints query results as an aligned text table, as administrators read them.

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <vector>

namespace nubra::host {

class TablePrinter {
public:
    explicit TablePrinter(QStringList headers) : headers_(std::move(headers)) { }
    // rightAligned[i]: the column holds numbers.
    void addRow(QStringList cells, std::vector<bool> rightAligned);
    void print(QTextStream& out) const;
    int rowCount() const { return int(rows_.size()); }

    // The same table over rows made on demand: row(i) is asked twice (once
    // for the widths, once to print), so no row is held: a million rows
    // print in the memory of one.
    static void print(QTextStream& out, const QStringList& headers, size_t rows, const std::function<QStringList(size_t)>& row,
                      const std::vector<bool>& rightAligned);

private:
    QStringList headers_;
    std::vector<QStringList> rows_;
    std::vector<bool> right_;
};

} // namespace nubra::host
