#pragma once
// The typing pass: which values are numbers, texts and dates, from the
// tables' declared columns (read once per connection), literals, functions
// and operators; and where the server converts a value implicitly (text
// compared with a number or a date, a date given to a text function), which
// it marks on the tree for the emitters. Also the tree rewrites that need
// scope: ROWNUM limits.

#include "dialect/Tree.h"

#include <QHash>
#include <functional>

namespace nubra::data::dialect {

// The columns of a table ("SCHEMA.TABLE" or "TABLE", upper case): upper-case
// column name -> its type (Unknown for what is neither a number nor a date
// nor a text). Empty for an unknown table.
using ColumnTypes = QHash<QString, Type>;
using ColumnLookup = std::function<ColumnTypes(const QString& table)>;

struct Typing {
    // Result columns computed as dates, by the names the statement gives them.
    QStringList dateColumns;
    // Parameters (1-based) added to or subtracted from values that are not
    // dates: bound as a date-time, they would need a date's arithmetic the
    // statement was not translated with.
    std::vector<int> arithmeticParams;
};

// Turns ROWNUM limits into Select::limit (with the inline views that keep
// them before a sort or an aggregate); refuses ROWNUM anywhere else.
void rewriteRownum(Statement& statement);

// Types the statement in place.
Typing typeStatement(Statement& statement, const ColumnLookup& columns);

// "SCHEMA.TABLE" or "TABLE": how the lookup and the emitters name a table.
QString tableKey(const FromItem& item);

// Whether the expression (outside subqueries) holds an aggregate call.
bool hasAggregate(const Expr& e);

} // namespace nubra::data::dialect
