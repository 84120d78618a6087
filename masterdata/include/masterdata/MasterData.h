#pragma once
// The ledger's master data as spreadsheets: the five kinds, their columns,
// and the import (every row checked, all written in one transaction or
// nothing) and export over a database of the data layer.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace nubra::data {
class Database;
}

namespace nubra::masterdata {

enum class Kind { Empresas, Filiais, Contas, Historicos, Fechamentos };

// "empresas", "filiais", "contas", "historicos", "fechamentos".
QString kindName(Kind kind);
std::optional<Kind> kindFromName(const QString& name);
// Every kind, in the order a new ledger loads them.
const std::vector<Kind>& allKinds();

struct Column {
    QString name;  // as the header row writes it
    bool required; // the header must hold it and the row a value
    QString help;  // what it holds, for the help and the guide
};
const std::vector<Column>& columns(Kind kind);

// The kind whose columns the spreadsheet's header row names (every required
// one, no unknown one); nothing when it fits none, or cannot be read.
std::optional<Kind> kindOfSpreadsheet(const QByteArray& bytes);

// No master data spreadsheet comes near this; a bigger file is refused
// before it is read, rather than held in memory whole.
inline constexpr qint64 kMaxSpreadsheetBytes = 64LL * 1024 * 1024;

// One wrong row: its line in the file, the column, and what is wrong.
struct RowProblem {
    int line = 0;
    QString field;
    QString message;
};

struct ImportSummary {
    QString encoding;  // how the file was read
    int rows = 0;      // data rows read
    int inserted = 0;  // new in the ledger
    int updated = 0;   // already there, changed
    int unchanged = 0; // already there as written
    std::vector<RowProblem> problems;
    bool written = false; // committed (never with problems or when only checking)
};

// Reads, checks and (unless checkOnly) writes a spreadsheet of the kind into
// the ledger of db, which must be open and outside a transaction. A row
// whose key is in the ledger already updates that row. Problems are reported
// in the summary; a failure of the ledger itself throws.
ImportSummary importSpreadsheet(data::Database& db, Kind kind, const QByteArray& bytes, bool checkOnly);

// The ledger's rows of the kind as a spreadsheet the import reads back.
QByteArray exportSpreadsheet(data::Database& db, Kind kind);

} // namespace nubra::masterdata
