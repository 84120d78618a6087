#pragma once
// A spreadsheet's rows laid out in a kind's column order, and the readers of
// single values that record what is wrong with a field.

#include "masterdata/CsvReader.h"
#include "masterdata/MasterData.h"

#include <QDate>
#include <optional>

namespace nubra::masterdata {

struct SheetRow {
    int line = 0;
    QStringList values;      // trimmed, in columns(kind) order; "" where the file has no such column
    std::vector<bool> given; // the file has the column: an absent one leaves a row of the ledger as it is
};

// The header row matched against the kind's columns (any order; case,
// accents, spaces and '_' do not matter), then every record as a SheetRow.
// A header or record that does not fit is a problem, not a row.
std::vector<SheetRow> layOut(const CsvFile& file, Kind kind, std::vector<RowProblem>& problems);

// Reads the values of one row, noting each problem against its column.
class FieldReader {
public:
    FieldReader(const SheetRow& row, Kind kind, std::vector<RowProblem>& problems);
    // A code: digits only, 1 to 2147483647.
    std::optional<int> code(int column);
    // A text; empty is a problem for a required column.
    QString text(int column);
    // S/N (also Sim/Não, 1/0); empty is the default.
    std::optional<bool> flag(int column, bool byDefault);
    std::optional<QDate> date(int column);
    // A CNPJ: 14 digits, with or without its dots, slash and dash.
    std::optional<QString> cnpj(int column);
    // Digits in groups separated by points ("1.1.01.001"), or empty.
    std::optional<QString> classification(int column);
    void problem(int column, const QString& message);
    bool ok() const { return ok_; }
    int line() const { return row_.line; }
    bool given(int column) const { return row_.given[size_t(column)]; }

private:
    const SheetRow& row_;
    Kind kind_;
    std::vector<RowProblem>& problems_;
    bool ok_ = true;
};

QString flagText(bool value);
QString dateText(const QDate& date);

} // namespace nubra::masterdata
