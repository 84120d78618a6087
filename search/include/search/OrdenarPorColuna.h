#pragma once
// A title click that orders a grid's query by the clicked column, for grids
// whose caller wrote the whole statement: the statement's own ordering is cut
// off, its condition kept, and an ordering by the column appended; clicking
// the same title again flips between ascending and descending.

#include <QString>
#include <QStringList>

namespace nubra::grid {
class GridTableView;
}

namespace nubra::search {

// The statement as one text, every line ending in a line break (CR LF), as
// the ordering work reads it.
QString joinedStatement(const QStringList& lines);

// The statement after a click on the title of columnName, from the text that
// joinedStatement gives: what precedes the first "where" (or the first
// "order by" when there is no "where") is kept, the condition (up to the
// first "order by" after it) is written again after " where ", and
// " order by <quoted name> ASC|DESC" follows
// (descending when the text already holds this column's ascending ordering;
// no ordering at all when the old ordering was exactly the quoted name).
QString statementOrderedBy(const QString& statement, const QString& columnName);

// The click itself: rewrites the grid's query as one line, gives its
// parameters their values back and runs it. A statement that no longer runs
// shows "Erro no filtro!", runs the old one again and ends in the silent
// abort. A grid without a query is left alone.
void OrdenarPorColuna(grid::GridTableView& grid, const QString& columnName);

} // namespace nubra::search
