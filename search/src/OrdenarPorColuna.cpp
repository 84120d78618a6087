#include "search/OrdenarPorColuna.h"

#include "search/SearchLook.h"
#include "search/SearchStatement.h"
#include "platform/data/Query.h"
#include "platform/grid/GridTableView.h"
#include "platform/toolkit/MessagePresenter.h"
#include "platform/toolkit/SilentAbort.h"

#include <QApplication>
#include <QCursor>

namespace nubra::search {

namespace {

const QString kAsc = QStringLiteral(" ASC /* ORDER ASC */");
const QString kDesc = QStringLiteral(" DESC /* ORDER DESC */");

// The text after a keyword up to the end, less the line break that ends the
// statement's last line.
QString tailWithoutFinalBreak(const QString& s, qsizetype from)
{
    QString tail = from < s.size() ? s.mid(from) : QString();
    if (tail.endsWith(QStringLiteral("\r\n"))) tail.chop(2);
    return tail;
}

// The kept values go back by name: a parameter the new text no longer
// holds is simply not there.
void giveBack(data::Query& query, const data::Params& kept)
{
    for (int i = 0; i < kept.count(); ++i) {
        const data::Param& old = kept[i];
        if (!old.isBound()) continue;
        if (data::Param* p = query.params().find(old.name())) {
            if (old.value().isNull())
                p->setNull(old.dataType());
            else
                p->setValue(old.value());
        }
    }
}

void reopen(data::Query& query)
{
    query.close();
    query.open();
}

} // namespace

QString joinedStatement(const QStringList& lines)
{
    QString s;
    for (const QString& line : lines) s += line + QStringLiteral("\r\n");
    return s;
}

QString statementOrderedBy(const QString& statement, const QString& columnName)
{
    const QString& s = statement;
    // The first "where" and the first "order by" anywhere in the text, found
    // without regard to case so positions stay those of the original text.
    const qsizetype p = s.indexOf(QStringLiteral("where"), 0, Qt::CaseInsensitive);
    const qsizetype q = s.indexOf(QStringLiteral("order by"), 0, Qt::CaseInsensitive);
    // Each keyword is taken with the one character after it.
    const qsizetype afterWhere = p + 6;
    const qsizetype afterOrderBy = q + 9;

    QString base = s;
    QString condition;
    QString ordering;
    if (p >= 0 && q < 0) {
        base = s.left(p);
        condition = tailWithoutFinalBreak(s, afterWhere);
    } else if (p < 0 && q >= 0) {
        base = s.left(q);
        ordering = tailWithoutFinalBreak(s, afterOrderBy);
    } else if (p >= 0) {
        base = s.left(p);
        if (q > afterWhere) condition = s.mid(afterWhere, q - afterWhere);
        ordering = tailWithoutFinalBreak(s, afterOrderBy);
    }

    QString result = base;
    condition = trimBlanks(condition);
    if (!condition.isEmpty()) result += QStringLiteral(" where ") + condition;

    const QString quoted = quotedName(columnName);
    const QString direction = s.contains(QStringLiteral(" order by ") + quoted + kAsc) ? kDesc : kAsc;
    // A caller's own plain ordering by this column counts as the first click.
    if (ordering != quoted) result += QStringLiteral(" order by ") + quoted + direction;
    return result;
}

void OrdenarPorColuna(grid::GridTableView& grid, const QString& columnName)
{
    WaitCursor wait;
    data::Query* query = grid.query();
    if (!query) return;

    const QStringList oldLines = query->sql();
    const QString s = joinedStatement(oldLines);
    // Replacing the text renews the parameter list: the values are kept aside.
    const data::Params kept = query->params();

    query->setSql(QStringList{statementOrderedBy(s, columnName)});
    giveBack(*query, kept);
    try {
        reopen(*query);
    } catch (const std::exception&) {
        wait.release();
        toolkit::messagePresenter().show(QStringLiteral("Erro no filtro!"), toolkit::MessageIcon::Error, grid.window());
        // The old statement runs again with its values: without them its
        // parameters would be unbound and the run would fail once more.
        query->setSql(oldLines);
        giveBack(*query, kept);
        reopen(*query);
        throw toolkit::SilentAbort();
    }
}

} // namespace nubra::search
