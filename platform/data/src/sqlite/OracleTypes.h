#pragma once
// The translator's typing pass. The server's dialect gives dates their own
// arithmetic and formats, which SQLite (dates are ISO text here) does not
// have: the pass knows from the tree which expressions are dates (date
// columns, TO_DATE, SYSDATE, TRUNC of a date, date ± days, ...) and rewrites
// what depends on it. It also turns ROWNUM limits into LIMIT where that is
// faithful and refuses ROWNUM elsewhere.

#include "sqlite/OracleTree.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace nubra::data::sqlite {

// The columns of a table as SQLite names it ("NUBRA_FIS.X", "DUAL"):
// upper-case column name -> declared as a date. Empty for an unknown table.
using ColumnLookup = std::function<QHash<QString, bool>(const QString& table)>;

struct Typing {
    // Result columns that hold dates (beyond those declared DATE, which
    // SQLite reports), by the names SQLite gives them.
    QStringList dateColumns;
    // Parameters (?N, 1-based) added to or subtracted from values that are
    // not dates: bound as a date-time, they would need a date's arithmetic
    // the statement was not translated with.
    std::vector<int> arithmeticParams;
};

// Rewrites the statement's tree in place.
Typing typeStatement(std::vector<Node>& level, const ColumnLookup& columns);

} // namespace nubra::data::sqlite
