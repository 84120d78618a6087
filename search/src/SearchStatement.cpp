#include "search/SearchStatement.h"

#include "platform/data/Query.h"

namespace nubra::search {

QString trimBlanks(const QString& text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text.at(b).unicode() <= u' ') ++b;
    while (e > b && text.at(e - 1).unicode() <= u' ') --e;
    return text.mid(b, e - b);
}

Predicate Predicado(const QString& operador, const QString& valor)
{
    const QString v = trimBlanks(valor);
    if (operador == u"Contendo") return {QStringLiteral("LIKE"), u'%' + v + u'%'};
    if (operador == u"Iniciado") return {QStringLiteral("LIKE"), v + u'%'};
    if (operador == u"Finalizado") return {QStringLiteral("LIKE"), u'%' + v};
    return {operador, v};
}

QString quotedName(const QString& name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString preparedText(const QString& typed, CaseMode mode)
{
    switch (mode) {
    case CaseMode::Maiusculas: return typed.toUpper();
    case CaseMode::Minusculas: return typed.toLower();
    case CaseMode::Identico: break;
    }
    return typed;
}

QString columnExpression(const QString& field, CaseMode mode)
{
    switch (mode) {
    case CaseMode::Maiusculas: return QStringLiteral("Upper(") + quotedName(field) + u')';
    case CaseMode::Minusculas: return QStringLiteral("Lower(") + quotedName(field) + u')';
    case CaseMode::Identico: break;
    }
    return quotedName(field);
}

int lastLineContaining(const QStringList& lines, const QString& marker)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines.at(i).contains(marker)) return int(i);
    return -1;
}

QString freeParamName(const data::Query& query)
{
    // Parameters are looked up without regard to case; the caller's statement
    // is wrapped, so its names are all in the query's list.
    const QString base = QStringLiteral("NUBRA_PESQUISA");
    const data::Params& params = query.params();
    QString name = base;
    for (int n = 2; params.find(name); ++n) name = base + QString::number(n);
    return name;
}

QString applyCondition(data::Query& query, const QString& field, const QString& operador, const QString& typed, CaseMode mode)
{
    const QString where = QString::fromUtf16(kWhereMarker);
    const QString order = QString::fromUtf16(kOrderMarker);
    const QStringList& lines = query.sql();
    const int w = lastLineContaining(lines, where);
    const int o = lastLineContaining(lines, order);
    if (w < 0 || o < 0) throw std::logic_error("search statement without its markers");
    for (int k = o - w; k > 0; --k) query.removeSql(w);

    const Predicate p = Predicado(operador, preparedText(typed, mode));
    // Chosen after the old condition is gone, so the name is only ever the
    // caller's or ours, never both.
    const QString param = freeParamName(query);
    query.insertSql(w, where);
    query.insertSql(w + 1, QStringLiteral("WHERE ") + columnExpression(field, mode) + u' ' + p.comparison + QStringLiteral(" :") + param);
    query.paramByName(param).setAsString(p.value);
    return param;
}

void applyOrdering(data::Query& query, const QString& columnName)
{
    const QString order = QString::fromUtf16(kOrderMarker);
    const int o = lastLineContaining(query.sql(), order);
    if (o < 0) throw std::logic_error("search statement without its order marker");
    while (query.sql().size() > o) query.removeSql(int(query.sql().size()) - 1);
    query.addSql(order);
    query.addSql(QStringLiteral("ORDER BY ") + quotedName(columnName));
}

} // namespace nubra::search
