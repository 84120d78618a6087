#include "dialect/Emitter.h"

#include "dialect/Fail.h"

#include <algorithm>

namespace nubra::data::dialect {

QString Emitter::quoteString(const QString& s) const
{
    QString out = s;
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

namespace {

void paramsOf(const Expr& e, std::vector<int>& out);

void paramsOf(const Query& q, std::vector<int>& out)
{
    if (q.op != Query::Single) {
        paramsOf(*q.left, out);
        paramsOf(*q.right, out);
    } else {
        const Select& s = *q.select;
        for (const SelectItem& it : s.items)
            if (it.expr) paramsOf(*it.expr, out);
        for (const FromItem& f : s.from) {
            if (f.view) paramsOf(*f.view, out);
            if (f.on) paramsOf(*f.on, out);
        }
        if (s.where) paramsOf(*s.where, out);
        for (const ExprPtr& g : s.groupBy) paramsOf(*g, out);
        if (s.having) paramsOf(*s.having, out);
    }
    for (const OrderItem& o : q.orderBy) paramsOf(*o.expr, out);
}

void paramsOf(const Expr& e, std::vector<int>& out)
{
    if (e.kind == Expr::Param && std::find(out.begin(), out.end(), e.index) == out.end()) out.push_back(e.index);
    for (const ExprPtr& a : e.args)
        if (a) paramsOf(*a, out);
    if (e.query) paramsOf(*e.query, out);
}

} // namespace

// The parameters a statement uses, in order of first use.
void Emitter::forEachParam(const Statement& s, std::vector<int>& out)
{
    if (s.query) paramsOf(*s.query, out);
    for (const ExprPtr& v : s.values) paramsOf(*v, out);
    for (const auto& [c, v] : s.sets) paramsOf(*v, out);
    if (s.where) paramsOf(*s.where, out);
    for (const ExprPtr& a : s.args) paramsOf(*a, out);
}

// The parameters taken as numbers and as nothing else: one also used as
// text (a LIKE beside an =) is left to the engine's own comparison.
std::vector<int> Emitter::onlyNumbers() const
{
    std::vector<int> out;
    for (int n : numberParams_)
        if (std::find(otherParams_.begin(), otherParams_.end(), n) == otherParams_.end()) out.push_back(n);
    return out;
}

Translation Emitter::emit(const Statement& s, const Typing& typing)
{
    Translation t;
    switch (s.kind) {
    case Statement::Commit: t.kind = Translation::Commit; return t;
    case Statement::Rollback: t.kind = Translation::Rollback; return t;
    case Statement::SetRole:
        t.kind = Translation::SetRole;
        t.role = s.role;
        t.password = s.password;
        return t;
    case Statement::Block: {
        t.kind = Translation::Block;
        for (const Statement& b : s.body) {
            Translation inner;
            inner.kind = b.kind == Statement::Call ? Translation::Select : Translation::Dml;
            std::vector<int> used;
            forEachParam(b, used);
            localParam_.assign(size_t(s.params.size()) + 1, 0);
            for (int global : used) {
                localParam_[size_t(global)] = int(inner.paramNames.size()) + 1;
                inner.paramNames << s.params[global - 1];
            }
            numberParams_.clear();
            otherParams_.clear();
            inner.sql = statement(b);
            inner.numberParams = onlyNumbers();
            localParam_.clear();
            t.statements.push_back(std::move(inner));
        }
        t.paramNames = s.params;
        t.arithmeticParams = typing.arithmeticParams;
        return t;
    }
    default: break;
    }
    t.kind = s.kind == Statement::Select ? Translation::Select : Translation::Dml;
    numberParams_.clear();
    otherParams_.clear();
    t.sql = statement(s);
    t.numberParams = onlyNumbers();
    t.paramNames = s.params;
    t.dateColumns = typing.dateColumns;
    t.arithmeticParams = typing.arithmeticParams;
    return t;
}

QString Emitter::statement(const Statement& s)
{
    switch (s.kind) {
    case Statement::Select: return query(*s.query);
    case Statement::Insert: {
        QString out = QStringLiteral("INSERT INTO ") + table(s.target);
        if (!s.target.alias.empty()) out += QStringLiteral(" AS ") + name(s.target.alias);
        if (!s.columns.empty()) {
            QStringList cols;
            for (const Name& c : s.columns) cols << name(c);
            out += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
        }
        if (s.query) return out + u' ' + query(*s.query);
        QStringList values;
        for (const ExprPtr& v : s.values) values << expr(*v);
        return out + QStringLiteral(" VALUES (") + values.join(QStringLiteral(", ")) + u')';
    }
    case Statement::Update: {
        QString out = QStringLiteral("UPDATE ") + table(s.target);
        if (!s.target.alias.empty()) out += QStringLiteral(" AS ") + name(s.target.alias);
        QStringList sets;
        for (const auto& [c, v] : s.sets) sets << name(c) + QStringLiteral(" = ") + expr(*v);
        out += QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
        if (s.where) out += QStringLiteral(" WHERE ") + expr(*s.where);
        return out;
    }
    case Statement::Delete: {
        QString out = QStringLiteral("DELETE FROM ") + table(s.target);
        if (!s.target.alias.empty()) out += QStringLiteral(" AS ") + name(s.target.alias);
        if (s.where) out += QStringLiteral(" WHERE ") + expr(*s.where);
        return out;
    }
    case Statement::Call: {
        QStringList args;
        for (const ExprPtr& a : s.args) args << expr(*a);
        return QStringLiteral("SELECT ") + routine(s.routine) + u'(' + args.join(QStringLiteral(", ")) + u')';
    }
    default: break;
    }
    fail(QStringLiteral("ORA-00900: invalid SQL statement"), 900);
}

QString Emitter::query(const Query& q)
{
    QString out;
    if (q.op == Query::Single) {
        out = select(*q.select);
    } else {
        const char* op = q.op == Query::Union ? " UNION "
            : q.op == Query::UnionAll         ? " UNION ALL "
            : q.op == Query::Intersect        ? " INTERSECT "
                                              : " EXCEPT ";
        out = query(*q.left) + QLatin1String(op) + query(*q.right);
    }
    if (!q.orderBy.empty()) {
        QStringList items;
        for (const OrderItem& o : q.orderBy) {
            QString item = expr(*o.expr);
            if (o.desc) item += QStringLiteral(" DESC");
            // The server sorts nulls last when ascending, first when descending.
            const bool nullsFirst = o.nulls == 1 || (o.nulls == 0 && o.desc);
            item += nullsFirst ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
            items << item;
        }
        out += QStringLiteral(" ORDER BY ") + items.join(QStringLiteral(", "));
    }
    if (q.forUpdate) out += forUpdate();
    return out;
}

QString Emitter::select(const Select& s)
{
    QString out = QStringLiteral("SELECT ");
    if (s.distinct) out += QStringLiteral("DISTINCT ");
    QStringList items;
    for (const SelectItem& it : s.items) {
        if (it.star) {
            QString q;
            if (!it.starOf.empty()) {
                if (it.starOf.size() == 2) {
                    FromItem f;
                    f.schema = it.starOf[0];
                    f.table = it.starOf[1];
                    q = table(f);
                } else {
                    q = name(it.starOf.back());
                }
                q += u'.';
            }
            items << q + u'*';
            continue;
        }
        QString item = expr(*it.expr);
        if (!it.alias.empty())
            item += QStringLiteral(" AS ") + name(it.alias);
        else if (it.expr->kind != Expr::Column || it.expr->parenthesized)
            // Named as the server names it: after the expression as written.
            item += QStringLiteral(" AS ") + name(Name{it.heading, true});
        items << item;
    }
    out += items.join(QStringLiteral(", "));
    out += QStringLiteral(" FROM ");
    for (size_t i = 0; i < s.from.size(); ++i) {
        const FromItem& f = s.from[i];
        switch (f.join) {
        case FromItem::First: break;
        case FromItem::Comma: out += QStringLiteral(", "); break;
        case FromItem::Inner: out += QStringLiteral(" JOIN "); break;
        case FromItem::Left: out += QStringLiteral(" LEFT JOIN "); break;
        case FromItem::Right: out += QStringLiteral(" RIGHT JOIN "); break;
        case FromItem::Full: out += QStringLiteral(" FULL JOIN "); break;
        case FromItem::Cross: out += QStringLiteral(" CROSS JOIN "); break;
        }
        out += fromItem(f);
        if (f.on) out += QStringLiteral(" ON ") + expr(*f.on);
        if (!f.usingColumns.empty()) {
            QStringList cols;
            for (const Name& c : f.usingColumns) cols << name(c);
            out += QStringLiteral(" USING (") + cols.join(QStringLiteral(", ")) + u')';
        }
    }
    if (s.where) out += QStringLiteral(" WHERE ") + expr(*s.where);
    if (!s.groupBy.empty()) {
        QStringList g;
        for (const ExprPtr& e : s.groupBy) g << expr(*e);
        out += QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
    }
    if (s.having) out += QStringLiteral(" HAVING ") + expr(*s.having);
    if (s.limit) out += limit(*s.limit);
    return out;
}

QString Emitter::fromItem(const FromItem& f)
{
    switch (f.kind) {
    case FromItem::Dual: return f.alias.empty() ? dual() : dual() + u' ' + name(f.alias);
    case FromItem::View: {
        QString out = u'(' + query(*f.view) + u')';
        const QString alias = f.alias.empty() ? viewAlias() : name(f.alias);
        if (!alias.isEmpty()) out += u' ' + alias;
        return out;
    }
    case FromItem::Table: break;
    }
    QString out = table(f);
    if (!f.alias.empty()) out += u' ' + name(f.alias);
    return out;
}

QString Emitter::expr(const Expr& e)
{
    if (e.kind == Expr::Param && e.as == Type::Number && convertsNumberParamsWhenBound()) {
        const int n = localParam_.empty() ? e.index : localParam_[size_t(e.index)];
        if (std::find(numberParams_.begin(), numberParams_.end(), n) == numberParams_.end()) numberParams_.push_back(n);
        return param(n);
    }
    const QString sql = bare(e);
    return e.as == Type::Unknown || e.as == e.type ? sql : convert(e, sql);
}

// An operand of an operator, parenthesised unless it is one token or call.
QString Emitter::operand(const Expr& e)
{
    const QString sql = expr(e);
    switch (e.kind) {
    case Expr::Binary:
    case Expr::Unary:
    case Expr::Like:
    case Expr::Between:
    case Expr::InList:
    case Expr::InQuery:
    case Expr::IsNull:
    case Expr::Exists: return e.as == Type::Unknown || e.as == e.type ? u'(' + sql + u')' : sql;
    default: return sql;
    }
}

void Emitter::concatParts(const Expr& e, std::vector<QString>& out)
{
    if (e.kind == Expr::Binary && e.op == QLatin1String("||") && e.as == Type::Unknown) {
        concatParts(*e.args[0], out);
        concatParts(*e.args[1], out);
        return;
    }
    out.push_back(expr(e));
}

QString Emitter::bare(const Expr& e)
{
    switch (e.kind) {
    case Expr::Column: return column(e);
    case Expr::Param: {
        const int n = localParam_.empty() ? e.index : localParam_[size_t(e.index)];
        otherParams_.push_back(n);
        return param(n);
    }
    case Expr::Number: return numberLiteral(e.text);
    case Expr::String: return quoteString(e.text);
    case Expr::Null: return QStringLiteral("NULL");
    case Expr::Sysdate: return sysdate();
    case Expr::Sequence: return sequence(e);
    case Expr::Rownum:
        fail(QStringLiteral("ORA-00933: SQL command not properly ended (ROWNUM is only supported as a limit: ROWNUM <= n)"), 933);
    case Expr::Rowid: return rowid(e);
    case Expr::Routine: {
        QStringList args;
        for (const ExprPtr& a : e.args) args << expr(*a);
        return routine(e.name) + u'(' + args.join(QStringLiteral(", ")) + u')';
    }
    case Expr::Cast: return cast(e, expr(*e.args[0]));
    case Expr::Trim: {
        const Function* f = findFunction(e.args.size() == 2 ? QStringLiteral("TRIM$FROM") : QStringLiteral("TRIM"), int(e.args.size()));
        CallArgs a{{}, e};
        for (size_t i = 0; i < e.args.size(); ++i) a.sql.push_back(argument(*f, i, *e.args[i], expr(*e.args[i])));
        return call(*f, a);
    }
    case Expr::Call: {
        if (e.star) return QStringLiteral("COUNT(*)");
        const Function* f = findFunction(e.name, int(e.args.size()));
        if (!f) fail(QStringLiteral("ORA-00909: invalid number of arguments"), 909);
        CallArgs a{{}, e};
        for (size_t i = 0; i < e.args.size(); ++i) a.sql.push_back(argument(*f, i, *e.args[i], expr(*e.args[i])));
        return call(*f, a);
    }
    case Expr::Unary:
        if (e.op == QLatin1String("NOT")) return QStringLiteral("NOT ") + operand(*e.args[0]);
        return e.op + operand(*e.args[0]);
    case Expr::Binary: {
        const QString& op = e.op;
        if (op == QLatin1String("||")) {
            std::vector<QString> parts;
            concatParts(e, parts);
            return concat(parts);
        }
        if (op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*") || op == QLatin1String("/"))
            return arithmetic(e, expr(*e.args[0]), expr(*e.args[1]));
        if (op == QLatin1String("AND") || op == QLatin1String("OR")) return operand(*e.args[0]) + u' ' + op + u' ' + operand(*e.args[1]);
        return comparisonOperand(*e.args[0], *e.args[1], operand(*e.args[0])) + u' ' + op + u' ' +
            comparisonOperand(*e.args[1], *e.args[0], operand(*e.args[1]));
    }
    case Expr::Like: {
        QString out = operand(*e.args[0]) + (e.negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) + operand(*e.args[1]);
        if (e.args.size() > 2) out += QStringLiteral(" ESCAPE ") + operand(*e.args[2]);
        return out;
    }
    case Expr::Between:
        return operand(*e.args[0]) + (e.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) + operand(*e.args[1]) +
            QStringLiteral(" AND ") + operand(*e.args[2]);
    case Expr::InList: {
        QStringList items;
        for (size_t i = 1; i < e.args.size(); ++i) items << expr(*e.args[i]);
        return operand(*e.args[0]) + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
            items.join(QStringLiteral(", ")) + u')';
    }
    case Expr::InQuery: {
        QString left;
        if (e.args.size() == 1) {
            left = operand(*e.args[0]);
        } else {
            QStringList row;
            for (const ExprPtr& a : e.args) row << expr(*a);
            left = u'(' + row.join(QStringLiteral(", ")) + u')';
        }
        return left + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + query(*e.query) + u')';
    }
    case Expr::IsNull: return operand(*e.args[0]) + (e.negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
    case Expr::Exists: return (e.negated ? QStringLiteral("NOT EXISTS (") : QStringLiteral("EXISTS (")) + query(*e.query) + u')';
    case Expr::Subquery: return u'(' + query(*e.query) + u')';
    case Expr::Case: {
        QString out = QStringLiteral("CASE");
        size_t i = 0;
        if (e.hasOperand) out += u' ' + expr(*e.args[i++]);
        const size_t whens = e.args.size() - (e.hasElse ? 1 : 0);
        for (; i + 1 < whens; i += 2) out += QStringLiteral(" WHEN ") + expr(*e.args[i]) + QStringLiteral(" THEN ") + expr(*e.args[i + 1]);
        if (e.hasElse) out += QStringLiteral(" ELSE ") + expr(*e.args.back());
        return out + QStringLiteral(" END");
    }
    case Expr::Row: {
        QStringList row;
        for (const ExprPtr& a : e.args) row << expr(*a);
        return u'(' + row.join(QStringLiteral(", ")) + u')';
    }
    }
    fail(QStringLiteral("ORA-00936: missing expression"), 936);
}

} // namespace nubra::data::dialect
