// ROWNUM: the server numbers rows as they come, before any ORDER BY,
// grouping or aggregate. The conditions that only limit the rows become the
// block's limit, under an inline view where a sort or an aggregate follows;
// ROWNUM anywhere else is refused.

#include "dialect/Typing.h"

#include "dialect/Fail.h"

#include <cmath>

namespace nubra::data::dialect {

namespace {

[[noreturn]] void refuse()
{
    fail(QStringLiteral("ORA-00933: SQL command not properly ended (ROWNUM is only supported as a limit: ROWNUM <= n)"), 933);
}

bool mentionsRownum(const Expr& e)
{
    if (e.kind == Expr::Rownum) return true;
    for (const ExprPtr& a : e.args)
        if (a && mentionsRownum(*a)) return true;
    return false;
}

void refuseIn(const Expr* e)
{
    if (e && mentionsRownum(*e)) refuse();
}

// The rows a conjunct ROWNUM op n (or n op ROWNUM) allows.
long long allowed(const Expr& c)
{
    if (c.kind != Expr::Binary) refuse();
    const Expr& a = *c.args[0];
    const Expr& b = *c.args[1];
    QString op = c.op;
    const Expr* number = &b;
    if (a.kind != Expr::Rownum) {
        if (b.kind != Expr::Rownum) refuse();
        number = &a;
        op = op == QLatin1String(">=") ? QStringLiteral("<=")
            : op == QLatin1String(">") ? QStringLiteral("<")
            : op == QLatin1String("=") ? op
                                       : QString();
    }
    if (number->kind != Expr::Number) refuse();
    bool ok = false;
    const double n = number->text.toDouble(&ok);
    if (!ok) refuse();
    double rows;
    if (op == QLatin1String("<="))
        rows = std::floor(n);
    else if (op == QLatin1String("<"))
        rows = std::ceil(n) - 1;
    else if (op == QLatin1String("="))
        rows = n == 1 ? 1 : 0; // ROWNUM = 2 never holds: the second row would be the first
    else
        refuse();
    return rows < 0 ? 0 : (long long)std::min(rows, 9.0e18);
}

// Splits the AND chain of where into conjuncts.
void conjuncts(ExprPtr e, std::vector<ExprPtr>& out)
{
    if (e->kind == Expr::Binary && e->op == QLatin1String("AND") && !e->parenthesized) {
        conjuncts(std::move(e->args[0]), out);
        conjuncts(std::move(e->args[1]), out);
        return;
    }
    out.push_back(std::move(e));
}

ExprPtr joined(std::vector<ExprPtr> parts)
{
    ExprPtr out;
    for (ExprPtr& p : parts) {
        if (!out) {
            out = std::move(p);
            continue;
        }
        auto e = std::make_unique<Expr>(Expr::Binary);
        e->op = QStringLiteral("AND");
        e->args.push_back(std::move(out));
        e->args.push_back(std::move(p));
        out = std::move(e);
    }
    return out;
}

void query(Query& q, bool member);

void inExpr(Expr* e)
{
    if (!e) return;
    if (e->query) query(*e->query, false);
    for (ExprPtr& a : e->args) inExpr(a.get());
}

bool sortsByResultColumns(const Query& q, const Select& s)
{
    for (const OrderItem& o : q.orderBy) {
        const Expr& e = *o.expr;
        if (e.kind == Expr::Number) continue;
        if (e.kind != Expr::Column || !e.path.empty()) return false;
        bool found = false;
        for (const SelectItem& it : s.items) {
            if (it.star) return false;
            if ((!it.alias.empty() && it.alias.text == e.name) || (it.alias.empty() && it.heading == e.name)) found = true;
        }
        if (!found) return false;
    }
    return true;
}

void block(Query& q, Select& s, bool member)
{
    for (FromItem& f : s.from) {
        if (f.view) query(*f.view, false);
        inExpr(f.on.get());
        refuseIn(f.on.get());
    }
    for (SelectItem& it : s.items) {
        refuseIn(it.expr.get());
        inExpr(it.expr.get());
    }
    for (ExprPtr& g : s.groupBy) refuseIn(g.get());
    refuseIn(s.having.get());
    inExpr(s.having.get());
    for (OrderItem& o : q.orderBy) refuseIn(o.expr.get());
    if (!s.where) return;
    inExpr(s.where.get());
    if (!mentionsRownum(*s.where)) return;
    if (member) refuse();
    std::vector<ExprPtr> parts;
    conjuncts(std::move(s.where), parts);
    std::vector<ExprPtr> rest;
    long long limit = -1;
    for (ExprPtr& p : parts) {
        if (!mentionsRownum(*p)) {
            rest.push_back(std::move(p));
            continue;
        }
        const long long n = allowed(*p);
        limit = limit < 0 ? n : std::min(limit, n);
    }
    ExprPtr where = joined(std::move(rest));

    bool aggregates = s.distinct || !s.groupBy.empty() || s.having;
    for (const SelectItem& it : s.items) aggregates = aggregates || (it.expr && hasAggregate(*it.expr));
    for (const OrderItem& o : q.orderBy) aggregates = aggregates || hasAggregate(*o.expr);

    if (!aggregates && q.orderBy.empty()) {
        s.where = std::move(where);
        s.limit = limit;
        return;
    }
    if (s.from.size() == 1) {
        // The limited rows of the one source, as a view under its name.
        FromItem& src = s.from[0];
        auto inner = std::make_unique<Query>();
        inner->select = std::make_unique<Select>();
        SelectItem all;
        all.star = true;
        inner->select->items.push_back(std::move(all));
        FromItem moved;
        moved.kind = src.kind;
        moved.schema = src.schema;
        moved.table = src.table;
        moved.view = std::move(src.view);
        moved.alias = src.alias;
        inner->select->from.push_back(std::move(moved));
        inner->select->where = std::move(where);
        inner->select->limit = limit;
        FromItem view;
        view.kind = FromItem::View;
        view.view = std::move(inner);
        view.alias = !src.alias.empty()  ? src.alias
            : src.kind == FromItem::Dual ? Name{QStringLiteral("DUAL"), false}
            : src.table.empty()          ? Name{QStringLiteral("NUBRA_LIMITADAS"), false}
                                         : src.table;
        s.from[0] = std::move(view);
        return;
    }
    if (!aggregates && sortsByResultColumns(q, s)) {
        // The limited rows, sorted after.
        auto inner = std::make_unique<Query>();
        inner->select = std::make_unique<Select>();
        *inner->select = std::move(s);
        inner->select->where = std::move(where);
        inner->select->limit = limit;
        Select outer;
        SelectItem all;
        all.star = true;
        outer.items.push_back(std::move(all));
        FromItem view;
        view.kind = FromItem::View;
        view.view = std::move(inner);
        outer.from.push_back(std::move(view));
        s = std::move(outer);
        return;
    }
    refuse();
}

void query(Query& q, bool member)
{
    if (q.op == Query::Single) {
        block(q, *q.select, member);
        return;
    }
    query(*q.left, true);
    query(*q.right, true);
    for (OrderItem& o : q.orderBy) refuseIn(o.expr.get());
}

void statement(Statement& s)
{
    switch (s.kind) {
    case Statement::Select: query(*s.query, false); return;
    case Statement::Insert:
        if (s.query) query(*s.query, false);
        for (ExprPtr& v : s.values) {
            refuseIn(v.get());
            inExpr(v.get());
        }
        return;
    case Statement::Update:
        for (auto& [c, v] : s.sets) {
            refuseIn(v.get());
            inExpr(v.get());
        }
        refuseIn(s.where.get());
        inExpr(s.where.get());
        return;
    case Statement::Delete:
        refuseIn(s.where.get());
        inExpr(s.where.get());
        return;
    case Statement::Block:
        for (Statement& b : s.body) statement(b);
        return;
    case Statement::Call:
        for (ExprPtr& a : s.args) refuseIn(a.get());
        return;
    default: return;
    }
}

} // namespace

void rewriteRownum(Statement& s) { statement(s); }

} // namespace nubra::data::dialect
