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
// joinedStatement gives. With p the first "where" and q the first "order by"
// anywhere in it: the base is the text before p (before q when there is no
// "where"), kept as it is, trailing blanks included; the condition is the
// text from the sixth character after p's start up to q (or the end), written
// again after " where " when it is not blank; the old ordering is the text
// from the ninth character after q's start to the end, less the final line
// break. " order by <quoted name> ASC|DESC" follows (descending when the text
// already holds this column's ascending ordering), except when the old
// ordering is exactly the quoted name: then no ordering at all.
QString statementOrderedBy(const QString& statement, const QString& columnName);

// The click itself: rewrites the grid's query as one line, gives its
// parameters their values back and runs it. A statement that no longer runs
// shows "Erro no filtro!", runs the old one again and ends in the silent
// abort. A grid without a query is left alone.
void OrdenarPorColuna(grid::GridTableView& grid, const QString& columnName);

} // namespace nubra::search
