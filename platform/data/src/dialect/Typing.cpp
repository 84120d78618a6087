#include "dialect/Typing.h"

#include "dialect/Catalogue.h"
#include "dialect/Fail.h"

#include <algorithm>

namespace nubra::data::dialect {

QString tableKey(const FromItem& item)
{
    if (item.kind == FromItem::Dual) return QStringLiteral("DUAL");
    return item.schema.empty() ? item.table.text : item.schema.text + u'.' + item.table.text;
}

bool hasAggregate(const Expr& e)
{
    if (e.kind == Expr::Call) {
        const Function* f = findFunction(e.name, int(e.args.size()));
        if ((f && f->aggregate) || e.star) return true;
    }
    for (const ExprPtr& a : e.args)
        if (a && hasAggregate(*a)) return true;
    return false;
}

namespace {

[[noreturn]] void inconsistent(const char* expected, const char* got)
{
    fail(QStringLiteral("ORA-00932: inconsistent datatypes: expected %1 got %2").arg(QLatin1String(expected), QLatin1String(got)), 932);
}

bool isComparison(const QString& op)
{
    return op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") || op == QLatin1String(">") ||
        op == QLatin1String("<=") || op == QLatin1String(">=");
}

// The columns a query gives: by name, and in order for the statement's own.
struct Columns {
    std::vector<std::pair<QString, Type>> ordered;
    QHash<QString, Type> byName;
    void add(const QString& name, Type t)
    {
        ordered.emplace_back(name, t);
        if (!byName.contains(name)) byName.insert(name, t);
    }
};

struct Source {
    QString alias; // the alias, or the table's own name
    QString key;   // a table's key; empty for a view
    Name schema;   // a table's schema
    Columns view;  // a view's columns
};
using Scope = std::vector<Source>;

class Typer {
public:
    explicit Typer(const ColumnLookup& lookup) : lookup_(lookup) { }

    std::vector<int> arithmeticParams;

    void statement(Statement& s, Typing& out)
    {
        switch (s.kind) {
        case Statement::Select: {
            const Columns cols = query(*s.query);
            for (const auto& [name, type] : cols.ordered)
                if (type == Type::Date && !name.isEmpty()) out.dateColumns << name;
            return;
        }
        case Statement::Insert: {
            Scope scope{source(s.target)};
            if (s.query) query(*s.query);
            scopes_.push_back(&scope);
            const ColumnTypes& cols = columns(tableKey(s.target));
            for (size_t i = 0; i < s.values.size(); ++i) {
                expr(*s.values[i]);
                // A text for a date column is read in the session's format.
                if (i < s.columns.size() && cols.value(s.columns[i].text) == Type::Date) convertFor(*s.values[i], Type::Date);
            }
            scopes_.pop_back();
            return;
        }
        case Statement::Update: {
            Scope scope{source(s.target)};
            scopes_.push_back(&scope);
            const ColumnTypes& cols = columns(tableKey(s.target));
            for (auto& [column, value] : s.sets) {
                expr(*value);
                if (cols.value(column.text) == Type::Date) convertFor(*value, Type::Date);
            }
            if (s.where) expr(*s.where);
            scopes_.pop_back();
            return;
        }
        case Statement::Delete: {
            Scope scope{source(s.target)};
            scopes_.push_back(&scope);
            if (s.where) expr(*s.where);
            scopes_.pop_back();
            return;
        }
        case Statement::Call:
            for (ExprPtr& a : s.args) expr(*a);
            return;
        case Statement::Block:
            for (Statement& b : s.body) statement(b, out);
            return;
        default: return;
        }
    }

    Columns query(Query& q)
    {
        Columns cols;
        if (q.op == Query::Single) {
            cols = select(*q.select, &q);
        } else {
            cols = query(*q.left);
            const Columns right = query(*q.right);
            if (cols.ordered.size() != right.ordered.size())
                fail(QStringLiteral("ORA-01789: query block has incorrect number of result columns"), 1789);
            for (size_t i = 0; i < cols.ordered.size(); ++i)
                if (cols.ordered[i].second == Type::Unknown) cols.ordered[i].second = right.ordered[i].second;
            // ORDER BY of a set operation names its result columns.
            Scope result;
            Source s;
            s.view = cols;
            result.push_back(std::move(s));
            scopes_.push_back(&result);
            for (OrderItem& o : q.orderBy) expr(*o.expr);
            scopes_.pop_back();
        }
        q.columnNames.clear();
        q.columnTypes.clear();
        for (const auto& [name, type] : cols.ordered) {
            q.columnNames << name;
            q.columnTypes.push_back(type);
        }
        return cols;
    }

private:
    Source source(const FromItem& f)
    {
        Source s;
        s.alias = f.alias.empty() ? (f.kind == FromItem::View ? QString() : f.table.text) : f.alias.text;
        if (f.kind == FromItem::Dual) s.alias = f.alias.empty() ? QStringLiteral("DUAL") : f.alias.text;
        if (f.kind != FromItem::View) {
            s.key = tableKey(f);
            s.schema = f.schema;
        }
        return s;
    }

    Columns select(Select& s, Query* q)
    {
        Scope scope;
        for (FromItem& f : s.from) {
            Source src = source(f);
            if (f.kind == FromItem::View) src.view = query(*f.view);
            scope.push_back(std::move(src));
        }
        scopes_.push_back(&scope);
        for (FromItem& f : s.from)
            if (f.on) expr(*f.on);
        if (s.where) expr(*s.where);
        for (ExprPtr& g : s.groupBy) expr(*g);
        if (s.having) expr(*s.having);
        Columns cols;
        for (SelectItem& it : s.items) {
            if (it.star) {
                for (const Source& src : scope) {
                    if (!it.starOf.empty() && src.alias != it.starOf.back().text) continue;
                    if (src.key.isEmpty()) {
                        for (const auto& c : src.view.ordered) cols.add(c.first, c.second);
                    } else {
                        const ColumnTypes& ct = columns(src.key);
                        for (auto c = ct.cbegin(); c != ct.cend(); ++c) cols.add(c.key(), c.value());
                    }
                }
                continue;
            }
            expr(*it.expr);
            cols.add(it.alias.empty() ? it.heading : it.alias.text, it.expr->type);
        }
        if (q) {
            // ORDER BY sees the select's sources and its result columns.
            Scope result;
            Source r;
            r.view = cols;
            result.push_back(std::move(r));
            scopes_.push_back(&result);
            for (OrderItem& o : q->orderBy) expr(*o.expr);
            scopes_.pop_back();
        }
        scopes_.pop_back();
        return cols;
    }

    const ColumnTypes& columns(const QString& key)
    {
        auto it = tables_.find(key);
        if (it == tables_.end()) it = tables_.insert(key, lookup_ ? lookup_(key) : ColumnTypes());
        return *it;
    }

    Type resolve(const Expr& c)
    {
        const QString qualifier = c.path.empty() ? QString() : c.path.back().text;
        for (size_t s = scopes_.size(); s-- > 0;) {
            for (const Source& src : *scopes_[s]) {
                if (!qualifier.isEmpty() && src.alias != qualifier) continue;
                if (c.path.size() == 2 && src.schema.text != c.path[0].text) continue;
                if (!src.key.isEmpty()) {
                    const ColumnTypes& cols = columns(src.key);
                    const auto it = cols.constFind(c.name);
                    if (it != cols.cend()) return *it;
                    continue;
                }
                const auto it = src.view.byName.constFind(c.name);
                if (it != src.view.byName.cend()) return *it;
            }
        }
        return Type::Unknown;
    }

    static bool isParam(const Expr& e) { return e.kind == Expr::Param; }
    static bool textLike(const Expr& e) { return e.type == Type::Text || isParam(e); }

    // The server converts a value compared with a date or a number to that
    // type (a text in the session's format, a text as a number).
    void convertFor(Expr& e, Type target)
    {
        if (target == Type::Date && textLike(e)) e.as = Type::Date;
        if (target == Type::Number && textLike(e)) e.as = Type::Number;
    }

    void compare(Expr& a, Expr& b)
    {
        if (a.type == Type::Date && b.type == Type::Number) inconsistent("DATE", "NUMBER");
        if (a.type == Type::Number && b.type == Type::Date) inconsistent("NUMBER", "DATE");
        if (a.type == Type::Date || a.type == Type::Number) convertFor(b, a.type);
        if (b.type == Type::Date || b.type == Type::Number) convertFor(a, b.type);
    }

    Type expr(Expr& e)
    {
        e.type = typeOf(e);
        return e.type;
    }

    Type typeOf(Expr& e)
    {
        switch (e.kind) {
        case Expr::Column: return resolve(e);
        case Expr::Param:
        case Expr::Null: return Type::Unknown;
        case Expr::Number: return Type::Number;
        case Expr::String: return Type::Text;
        case Expr::Sysdate: return Type::Date;
        case Expr::Rownum:
        case Expr::Sequence: return Type::Number;
        case Expr::Rowid: return Type::Unknown;
        case Expr::Routine:
            for (ExprPtr& a : e.args) expr(*a);
            return Type::Unknown;
        case Expr::Cast: {
            expr(*e.args[0]);
            const QString t = e.text.section(u'(', 0, 0);
            if (t == QLatin1String("DATE")) return Type::Date;
            if (t == QLatin1String("VARCHAR2") || t == QLatin1String("VARCHAR") || t == QLatin1String("CHAR")) return Type::Text;
            return Type::Number;
        }
        case Expr::Trim:
            for (ExprPtr& a : e.args) {
                expr(*a);
                if (a->type == Type::Date || a->type == Type::Number) a->as = Type::Text;
            }
            return Type::Text;
        case Expr::Call: return call(e);
        case Expr::Unary: {
            const Type t = expr(*e.args[0]);
            if (e.op == QLatin1String("NOT")) return Type::Unknown;
            if (t == Type::Date) inconsistent("NUMBER", "DATE");
            if (t == Type::Text) e.args[0]->as = Type::Number;
            return Type::Number;
        }
        case Expr::Binary: return binary(e);
        case Expr::Like:
            for (ExprPtr& a : e.args) {
                expr(*a);
                // LIKE reads a date as the session writes it.
                if (a->type == Type::Date || a->type == Type::Number) a->as = Type::Text;
            }
            return Type::Unknown;
        case Expr::Between: {
            for (ExprPtr& a : e.args) expr(*a);
            compare(*e.args[0], *e.args[1]);
            compare(*e.args[0], *e.args[2]);
            return Type::Unknown;
        }
        case Expr::InList: {
            for (ExprPtr& a : e.args) expr(*a);
            for (size_t i = 1; i < e.args.size(); ++i) compare(*e.args[0], *e.args[i]);
            return Type::Unknown;
        }
        case Expr::InQuery: {
            for (ExprPtr& a : e.args) expr(*a);
            query(*e.query);
            return Type::Unknown;
        }
        case Expr::IsNull: expr(*e.args[0]); return Type::Unknown;
        case Expr::Exists: query(*e.query); return Type::Unknown;
        case Expr::Subquery: {
            const Columns cols = query(*e.query);
            return cols.ordered.empty() ? Type::Unknown : cols.ordered.front().second;
        }
        case Expr::Case: {
            for (ExprPtr& a : e.args) expr(*a);
            Type result = Type::Unknown;
            const size_t first = e.hasOperand ? 1 : 0;
            std::vector<Expr*> results;
            for (size_t i = first + 1; i < e.args.size(); i += 2) results.push_back(e.args[i].get());
            if (e.hasElse) results.push_back(e.args.back().get());
            for (Expr* r : results)
                if (r->type == Type::Date) return Type::Date;
            for (Expr* r : results)
                if (result == Type::Unknown) result = r->type;
            if (e.hasOperand)
                for (size_t i = 1; i + (e.hasElse ? 1 : 0) < e.args.size(); i += 2) compare(*e.args[0], *e.args[i]);
            return result;
        }
        case Expr::Row:
            for (ExprPtr& a : e.args) expr(*a);
            return Type::Unknown;
        }
        return Type::Unknown;
    }

    Type binary(Expr& e)
    {
        Expr& a = *e.args[0];
        Expr& b = *e.args[1];
        const Type ta = expr(a), tb = expr(b);
        const QString& op = e.op;
        if (op == QLatin1String("AND") || op == QLatin1String("OR")) return Type::Unknown;
        if (isComparison(op)) {
            compare(a, b);
            return Type::Unknown;
        }
        if (op == QLatin1String("||")) {
            for (Expr* x : {&a, &b})
                if (x->type == Type::Date || x->type == Type::Number || isParam(*x)) x->as = Type::Text;
            return Type::Text;
        }
        if (op == QLatin1String("*") || op == QLatin1String("/")) {
            if (ta == Type::Date || tb == Type::Date) inconsistent("NUMBER", "DATE");
            for (Expr* x : {&a, &b})
                if (x->type == Type::Text || isParam(*x)) x->as = Type::Number;
            return Type::Number;
        }
        // + and -
        const bool sub = op == QLatin1String("-");
        if (ta == Type::Date && tb == Type::Date) {
            if (!sub) fail(QStringLiteral("ORA-00975: date + date not allowed"), 975);
            return Type::Number;
        }
        if (ta == Type::Date) {
            // date - :p is the days between when :p is bound as a date.
            if (tb == Type::Text) b.as = Type::Number;
            return Type::Date;
        }
        if (tb == Type::Date) {
            if (sub && (ta == Type::Number || ta == Type::Text)) inconsistent("NUMBER", "DATE");
            // n + date is a date; :p - date is the days between, when :p is a date.
            return sub ? Type::Number : Type::Date;
        }
        for (Expr* x : {&a, &b}) {
            if (x->type == Type::Text) x->as = Type::Number;
            if (isParam(*x)) {
                // A parameter in arithmetic without a date is a number.
                arithmeticParams.push_back(x->index);
                x->as = Type::Number;
            }
        }
        return Type::Number;
    }

    Type call(Expr& e)
    {
        for (ExprPtr& a : e.args) expr(*a);
        if (e.star) return Type::Number;
        const int n = int(e.args.size());
        auto firstType = [&] { return e.args.empty() ? Type::Unknown : e.args[0]->type; };
        if (e.name == QLatin1String("TO_CHAR") && (firstType() == Type::Date || (firstType() == Type::Unknown && dateFormat(e))))
            e.name = QStringLiteral("TO_CHAR$DATE");
        else if (e.name == QLatin1String("TRUNC") && firstType() == Type::Date)
            e.name = QStringLiteral("TRUNC$DATE");
        else if (e.name == QLatin1String("ROUND") && firstType() == Type::Date)
            inconsistent("NUMBER", "DATE");
        const Function* f = findFunction(e.name, n);
        if (!f) fail(QStringLiteral("ORA-00909: invalid number of arguments"), 909);
        for (size_t i = 0; i < e.args.size(); ++i) {
            Expr& a = *e.args[i];
            switch (takeOf(*f, i)) {
            case 'T':
                if (a.type == Type::Date || a.type == Type::Number) a.as = Type::Text;
                break;
            case 'N':
                if (a.type == Type::Date) inconsistent("NUMBER", "DATE");
                if (a.type == Type::Text) a.as = Type::Number;
                break;
            case 'D':
                if (a.type == Type::Text || isParam(a)) a.as = Type::Date;
                break;
            default: break;
            }
        }
        switch (f->result) {
        case 'N': return Type::Number;
        case 'T': return Type::Text;
        case 'D': return Type::Date;
        case 'F': return firstType();
        case 'K': return firstKnown(e, 0, 1);
        case 'E': {
            // DECODE(x, s1, r1, s2, r2, ..., default): its results.
            for (size_t i = 2; i < e.args.size(); i += 2)
                if (e.args[i]->type == Type::Date) return Type::Date;
            if (e.args.size() % 2 == 0 && e.args.back()->type == Type::Date) return Type::Date;
            for (size_t i = 2; i < e.args.size(); i += 2)
                if (e.args[i]->type != Type::Unknown) return e.args[i]->type;
            return Type::Unknown;
        }
        case '2': return firstKnown(e, 1, 1);
        default: return Type::Unknown;
        }
    }

    static Type firstKnown(const Expr& e, size_t from, size_t step)
    {
        for (size_t i = from; i < e.args.size(); i += step)
            if (e.args[i]->type == Type::Date) return Type::Date;
        for (size_t i = from; i < e.args.size(); i += step)
            if (e.args[i]->type != Type::Unknown) return e.args[i]->type;
        return Type::Unknown;
    }

    // TO_CHAR(x, 'literal') where the literal is no number format: a value
    // of unknown type (a parameter) is formatted as the date it must be.
    static bool dateFormat(const Expr& e)
    {
        if (e.args.size() != 2 || e.args[1]->kind != Expr::String) return false;
        QString fmt = e.args[1]->text.toUpper();
        if (fmt.startsWith(QLatin1String("FM"))) fmt = fmt.mid(2);
        for (QChar c : fmt)
            if (!QStringLiteral("90DG.,").contains(c)) return true;
        return false;
    }

    const ColumnLookup& lookup_;
    QHash<QString, ColumnTypes> tables_;
    std::vector<Scope*> scopes_;
};

} // namespace

Typing typeStatement(Statement& statement, const ColumnLookup& columns)
{
    Typing out;
    Typer typer(columns);
    typer.statement(statement, out);
    out.arithmeticParams = std::move(typer.arithmeticParams);
    std::sort(out.arithmeticParams.begin(), out.arithmeticParams.end());
    out.arithmeticParams.erase(std::unique(out.arithmeticParams.begin(), out.arithmeticParams.end()), out.arithmeticParams.end());
    return out;
}

} // namespace nubra::data::dialect
