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

// Blanks and tabs at the end of the base go: " where " brings its own, and
// repeated clicks would otherwise let the statement grow. Line breaks stay,
// since a line comment may end the line before them.
QString withoutTrailingBlanks(QString text)
{
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t')) text.chop(1);
    return text;
}

// The kept values go back by name: a parameter the new text no longer
// holds is simply not there.
void giveBack(data::Query& query, const data::Params& kept)
{
    for (int i = 0; i < kept.count(); ++i) {
        const data::Param& old = kept[i];
        if (!old.isBound()) continue;
        if (data::Param* p = query.params().find(old.name())) {
            if (old.value().isNull()) p->setNull(old.dataType());
            else p->setValue(old.value());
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
    // Case-insensitive search keeps positions those of the original text.
    const qsizetype p = s.indexOf(QStringLiteral("where"), 0, Qt::CaseInsensitive);
    // The ordering is looked for after the condition: an inline view's own
    // "order by" before it would otherwise cut the condition away unseen.
    const qsizetype q = s.indexOf(QStringLiteral("order by"), p >= 0 ? p : 0, Qt::CaseInsensitive);
    constexpr qsizetype kWhere = 5;
    constexpr qsizetype kOrderBy = 8;

    QString base = s;
    QString condition;
    QString ordering;
    if (p >= 0) {
        base = s.left(p);
        const qsizetype from = p + kWhere;
        const qsizetype to = q >= 0 ? q : s.size();
        if (to > from) condition = s.mid(from, to - from);
    } else if (q >= 0) {
        base = s.left(q);
    }
    if (q >= 0) ordering = trimBlanks(s.mid(q + kOrderBy));

    QString result = withoutTrailingBlanks(base);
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
        query->setSql(oldLines);
        giveBack(*query, kept);
        reopen(*query);
        throw toolkit::SilentAbort();
    }
}

} // namespace nubra::search
