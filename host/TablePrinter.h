#pragma once
// Prints query results as an aligned text table, as administrators read them.

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <vector>

namespace nubra::host {

class TablePrinter {
public:
    explicit TablePrinter(QStringList headers) : headers_(std::move(headers)) {}
    // rightAligned[i]: the column holds numbers.
    void addRow(QStringList cells, std::vector<bool> rightAligned);
    void print(QTextStream& out) const;
    int rowCount() const { return int(rows_.size()); }

private:
    QStringList headers_;
    std::vector<QStringList> rows_;
    std::vector<bool> right_;
};

} // namespace nubra::host
