#include "OracleTypes.h"

#include <QSet>
#include <cmath>

namespace nubra::data::sqlite {

namespace {

constexpr size_t npos = size_t(-1);

struct OutputColumn {
    QString name;
    SqlType type = SqlType::Unknown;
    QString starTable;  // stands for all columns of this table (a * over it)
};
using Outputs = std::vector<OutputColumn>;

// A table or inline view of a FROM clause.
struct Source {
    QString alias;  // the alias, or the table's own name
    QString table;  // empty for an inline view
    Outputs view;
};
using Scope = std::vector<Source>;

// Words that never start or continue an operand.
const QSet<QString>& clauseWords()
{
    static const QSet<QString> w = {
        "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "IN", "EXISTS", "AS", "ON", "JOIN", "INNER", "LEFT",
        "RIGHT", "FULL", "OUTER", "CROSS", "NATURAL", "BY", "THEN", "ELSE", "WHEN", "END", "UNION", "ALL",
        "INTERSECT", "MINUS", "EXCEPT", "DISTINCT", "UNIQUE", "SET", "INTO", "IS", "LIKE", "BETWEEN", "HAVING",
        "GROUP", "ORDER", "ASC", "DESC", "USING", "ANY", "SOME", "WITH", "ESCAPE", "PRIOR", "UPDATE", "DELETE",
        "INSERT", "VALUES", "OVER", "PARTITION", "NULLS", "FIRST", "LAST", "BOTH", "LEADING", "TRAILING", "FOR",
        "CONNECT", "START", "LIMIT"};
    return w;
}

bool kw(const Node& n, const char* w)
{
    return n.kind == Node::Tok && n.tok.kind == SqlToken::Identifier && n.tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}

bool isKeyword(const Node& n)
{
    return n.kind == Node::Tok && n.tok.kind == SqlToken::Identifier && clauseWords().contains(n.tok.text.toUpper());
}

bool isNamePart(const Node& n)
{
    return n.kind == Node::Tok && (n.tok.kind == SqlToken::QuotedIdentifier || (n.tok.kind == SqlToken::Identifier && !isKeyword(n)));
}

bool isComparison(const Node& n)
{
    static const QSet<QString> ops = {"=", "<>", "!=", "<", "<=", ">", ">="};
    return n.kind == Node::Tok && !n.raw && n.tok.kind == SqlToken::Punct && ops.contains(n.tok.text);
}

// A name as SQLite knows it: quotes of a translated schema name removed.
QString nameText(const Node& n)
{
    QString t = n.tok.text;
    if (n.raw && t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"')) t = t.mid(1, t.size() - 2);
    return t;
}

bool startsQuery(const std::vector<Node>& kids)
{
    return !kids.empty() && (kw(kids[0], "SELECT") || kw(kids[0], "WITH"));
}

// [begin, end) ranges of the comma-separated items of a level range.
std::vector<std::pair<size_t, size_t>> splitCommas(const std::vector<Node>& lv, size_t b, size_t e)
{
    std::vector<std::pair<size_t, size_t>> out;
    size_t s = b;
    for (size_t k = b; k < e; ++k)
        if (lv[k].isPunct(",")) {
            out.emplace_back(s, k);
            s = k + 1;
        }
    if (s < e) out.emplace_back(s, e);
    return out;
}

size_t findWord(const std::vector<Node>& lv, size_t b, size_t e, std::initializer_list<const char*> words)
{
    for (size_t k = b; k < e; ++k)
        for (const char* w : words)
            if (kw(lv[k], w) && !(lv[k].raw && lv[k].tok.text.contains(u' '))) return k;
    return e;
}

std::vector<Node> call(const QString& fn, bool space, std::vector<Node> a, std::vector<Node> b = {})
{
    if (!a.empty()) a.front().tok.spaceBefore = false;
    if (!b.empty()) {
        a.push_back(Node::punct(QStringLiteral(",")));
        b.front().tok.spaceBefore = true;
        a.insert(a.end(), b.begin(), b.end());
    }
    return {Node::rawText(fn, space), Node::group(std::move(a))};
}

// Replaces [b, e) by with; returns the change in size.
long replaceRange(std::vector<Node>& lv, size_t b, size_t e, std::vector<Node> with)
{
    const long delta = long(with.size()) - long(e - b);
    lv.erase(lv.begin() + qsizetype(b), lv.begin() + qsizetype(e));
    lv.insert(lv.begin() + qsizetype(b), std::make_move_iterator(with.begin()), std::make_move_iterator(with.end()));
    return delta;
}

// Wraps [b, e) in fn(...); returns the change in size.
long wrap(std::vector<Node>& lv, size_t b, size_t e, const char* fn)
{
    const bool space = lv[b].tok.spaceBefore;
    std::vector<Node> inner(lv.begin() + qsizetype(b), lv.begin() + qsizetype(e));
    return replaceRange(lv, b, e, call(QString::fromLatin1(fn), space, std::move(inner)));
}

[[noreturn]] void refuseRownum()
{
    fail(QStringLiteral("ORA-00933: SQL command not properly ended (ROWNUM is supported only as ROWNUM <= n, "
                        "ROWNUM < n or ROWNUM = n, joined by AND to the other conditions of a WHERE clause)"),
         933);
}

class Typer {
public:
    explicit Typer(const ColumnLookup& lookup) : lookup_(lookup) {}

    Outputs query(std::vector<Node>& lv, size_t b, size_t e)
    {
        if (kw(lv[b], "WITH")) {
            const size_t s = findWord(lv, b + 1, e, {"SELECT"});
            exprs(lv, b + 1, s);
            return s < e ? query(lv, s, e) : Outputs();
        }
        // Members of a compound, last first so that earlier ranges stay put.
        std::vector<size_t> starts{b};
        for (size_t k = b; k < e; ++k)
            if (kw(lv[k], "UNION") || kw(lv[k], "MINUS") || kw(lv[k], "INTERSECT") || kw(lv[k], "EXCEPT")) {
                size_t s = k + 1;
                if (s < e && kw(lv[s], "ALL")) ++s;
                starts.push_back(s);
            }
        Outputs out;
        size_t end = e;
        for (size_t m = starts.size(); m-- > 0;) {
            const size_t memberEnd = m + 1 < starts.size() ? end : e;
            Outputs o = member(lv, starts[m], memberEnd, starts.size() > 1);
            if (m == 0) out = std::move(o);
            if (m > 0) {
                end = starts[m] - 1;
                if (kw(lv[end], "ALL")) --end;
            }
        }
        return out;
    }

    void dml(std::vector<Node>& lv)
    {
        Scope scope;
        size_t t = npos;
        if (kw(lv[0], "UPDATE")) t = 1;
        else if (kw(lv[0], "DELETE")) t = lv.size() > 1 && kw(lv[1], "FROM") ? 2 : 1;
        if (t != npos && t < lv.size() && (isNamePart(lv[t]) || lv[t].raw)) {
            Source src;
            src.table = src.alias = nameText(lv[t]);
            if (t + 1 < lv.size() && isNamePart(lv[t + 1])) src.alias = nameText(lv[t + 1]);
            scope.push_back(std::move(src));
        }
        scopes_.push_back(&scope);
        size_t end = lv.size();
        if (kw(lv[0], "INSERT")) {
            const size_t s = findWord(lv, 1, lv.size(), {"SELECT", "WITH"});
            if (s < lv.size()) {
                query(lv, s, lv.size());
                end = s;
            }
        }
        exprs(lv, 0, end);
        scopes_.pop_back();
    }

private:
    Outputs member(std::vector<Node>& lv, size_t b, size_t e, bool compound)
    {
        const size_t f = findWord(lv, b + 1, e, {"FROM"});
        const size_t fe = findWord(lv, f, e, {"WHERE", "GROUP", "HAVING", "ORDER", "CONNECT", "START"});
        Scope scope = fromClause(lv, f < e ? f + 1 : e, fe);
        scopes_.push_back(&scope);

        // ROWNUM conditions leave the WHERE clause before the rest is typed.
        double limit = -1;
        e += rownumConditions(lv, fe, e, compound, limit);
        e += exprs(lv, b, e);

        Outputs out = selectList(lv, b, e, scope);
        if (limit >= 0) applyLimit(lv, b, e, qint64(limit), out);
        scopes_.pop_back();
        return out;
    }

    Scope fromClause(std::vector<Node>& lv, size_t b, size_t e)
    {
        Scope scope;
        auto joinWord = [](const Node& n) {
            return n.isPunct(",") || kw(n, "JOIN") || kw(n, "INNER") || kw(n, "LEFT") || kw(n, "RIGHT") || kw(n, "FULL") ||
                   kw(n, "OUTER") || kw(n, "CROSS") || kw(n, "NATURAL");
        };
        size_t k = b;
        while (k < e) {
            Node& n = lv[k];
            if (joinWord(n)) {
                ++k;
                continue;
            }
            if (kw(n, "ON") || kw(n, "USING")) {
                ++k;
                while (k < e && !joinWord(lv[k])) ++k;
                continue;
            }
            Source src;
            if (n.kind == Node::Group && startsQuery(n.kids)) {
                src.view = query(n.kids, 0, n.kids.size());
                n.typed = true;
                n.type = src.view.empty() ? SqlType::Unknown : src.view.front().type;
            } else if (n.kind == Node::Tok && (isNamePart(n) || n.raw)) {
                src.table = src.alias = nameText(n);
            } else {
                ++k;
                continue;
            }
            ++k;
            if (k < e && kw(lv[k], "AS")) ++k;
            if (k < e && isNamePart(lv[k])) src.alias = nameText(lv[k++]);
            scope.push_back(std::move(src));
        }
        return scope;
    }

    // Takes the ROWNUM conditions out of the WHERE clause starting at w;
    // limit receives the number of rows they allow. Returns the size change.
    long rownumConditions(std::vector<Node>& lv, size_t w, size_t e, bool compound, double& limit)
    {
        if (w >= e || !kw(lv[w], "WHERE")) return 0;
        size_t we = findWord(lv, w + 1, e, {"GROUP", "HAVING", "ORDER", "CONNECT", "START"});
        bool any = false;
        for (size_t k = w + 1; k < we; ++k) any = any || kw(lv[k], "ROWNUM");
        if (!any) return 0;
        if (compound || findWord(lv, w + 1, we, {"OR"}) < we) refuseRownum();
        // Conjuncts, the AND of a BETWEEN kept inside its own.
        std::vector<std::pair<size_t, size_t>> parts;
        size_t s = w + 1;
        bool between = false;
        for (size_t k = w + 1; k < we; ++k) {
            if (kw(lv[k], "BETWEEN")) between = true;
            else if (kw(lv[k], "AND")) {
                if (between) between = false;
                else {
                    parts.emplace_back(s, k);
                    s = k + 1;
                }
            }
        }
        parts.emplace_back(s, we);
        long delta = 0;
        for (size_t p = parts.size(); p-- > 0;) {
            const auto [pb, pe] = parts[p];
            bool has = false;
            for (size_t k = pb; k < pe; ++k) has = has || kw(lv[k], "ROWNUM");
            if (!has) continue;
            if (pe - pb != 3 || !isComparison(lv[pb + 1])) refuseRownum();
            QString op = lv[pb + 1].tok.text;
            const Node* number = &lv[pb + 2];
            if (!kw(lv[pb], "ROWNUM")) {  // n >= ROWNUM
                if (!kw(lv[pb + 2], "ROWNUM")) refuseRownum();
                number = &lv[pb];
                op = op == QLatin1String(">=") ? QStringLiteral("<=") : op == QLatin1String(">") ? QStringLiteral("<")
                     : op == QLatin1String("=") ? op : QString();
            }
            if (number->kind != Node::Tok || number->tok.kind != SqlToken::Number) refuseRownum();
            const double n = number->tok.text.toDouble();
            double allowed;
            if (op == QLatin1String("<=")) allowed = std::floor(n);
            else if (op == QLatin1String("<")) allowed = std::ceil(n) - 1;
            else if (op == QLatin1String("=")) allowed = n == 1 ? 1 : 0;  // the second row never gets number 2
            else refuseRownum();
            allowed = std::max(0.0, allowed);
            limit = limit < 0 ? allowed : std::min(limit, allowed);
            // The condition and one AND beside it go.
            size_t rb = pb, re = pe;
            if (re < we) ++re;
            else if (rb > w + 1) --rb;
            delta += replaceRange(lv, rb, re, {});
            we -= re - rb;
        }
        if (we == w + 1) delta += replaceRange(lv, w, w + 1, {});
        return delta;
    }

    // The server numbers rows as they come, before any ORDER BY. OFFSET 0
    // keeps SQLite from merging the limited rows into the sorted query
    // (which would limit after sorting).
    void applyLimit(std::vector<Node>& lv, size_t b, size_t e, qint64 limit, const Outputs& outputs)
    {
        const size_t f = findWord(lv, b + 1, e, {"FROM"});
        if (findWord(lv, b + 1, e, {"GROUP", "HAVING", "DISTINCT", "UNIQUE"}) < e) refuseRownum();
        for (size_t k = b + 1; k + 1 < f; ++k)
            if (lv[k + 1].kind == Node::Group &&
                (kw(lv[k], "COUNT") || kw(lv[k], "SUM") || kw(lv[k], "MIN") || kw(lv[k], "MAX") || kw(lv[k], "AVG")))
                refuseRownum();
        const Node limitNode = Node::rawText(QStringLiteral("LIMIT %1 OFFSET 0").arg(limit));
        const size_t o = findWord(lv, b + 1, e, {"ORDER"});
        if (o >= e) {
            lv.insert(lv.begin() + qsizetype(e), limitNode);
            return;
        }
        // Sorted afterwards by the result's column names or positions ...
        bool byOutputs = true;
        for (const auto& [tb, te] : splitCommas(lv, o + 2, e)) {
            const Node& first = lv[tb];
            bool known = first.kind == Node::Tok && first.tok.kind == SqlToken::Number;
            if (isNamePart(first) && !(tb + 1 < te && lv[tb + 1].isPunct(".")))
                for (const OutputColumn& c : outputs) known = known || (c.starTable.isEmpty() && c.name == nameText(first));
            byOutputs = byOutputs && known;
            for (size_t k = tb + 1; k < te; ++k)
                if (!kw(lv[k], "ASC") && !kw(lv[k], "DESC") && !kw(lv[k], "NULLS") && !kw(lv[k], "FIRST") && !kw(lv[k], "LAST"))
                    byOutputs = false;
        }
        if (byOutputs) {
            std::vector<Node> inner(lv.begin() + qsizetype(b), lv.begin() + qsizetype(o));
            inner.front().tok.spaceBefore = false;
            inner.push_back(limitNode);
            std::vector<Node> with{Node::rawText(QStringLiteral("SELECT * FROM"), lv[b].tok.spaceBefore), Node::group(std::move(inner), true)};
            replaceRange(lv, b, o, std::move(with));
            return;
        }
        // ... or, over one table, the table's first rows become an inline view
        // under the table's name, so that the rest reads as written.
        const size_t fe = findWord(lv, f, o, {"WHERE"});
        const size_t items = fe - f - 1;
        const bool oneTable = f < o && (items == 1 || (items == 2 && isNamePart(lv[f + 2]))) && lv[f + 1].kind == Node::Tok &&
                              (isNamePart(lv[f + 1]) || lv[f + 1].raw);
        if (!oneTable) refuseRownum();
        const Node alias = items == 2 ? lv[f + 2] : Node::rawText(u'"' + nameText(lv[f + 1]) + u'"');
        std::vector<Node> inner{Node::rawText(QStringLiteral("SELECT * FROM"), false)};
        inner.insert(inner.end(), lv.begin() + qsizetype(f) + 1, lv.begin() + qsizetype(o));
        inner[1].tok.spaceBefore = true;
        inner.push_back(limitNode);
        Node aliasNode = alias;
        aliasNode.tok.spaceBefore = true;
        replaceRange(lv, f + 1, o, {Node::group(std::move(inner), true), aliasNode});
    }

    Outputs selectList(const std::vector<Node>& lv, size_t b, size_t e, const Scope& scope)
    {
        Outputs out;
        size_t s = b + 1;
        if (s < e && (kw(lv[s], "DISTINCT") || kw(lv[s], "ALL") || kw(lv[s], "UNIQUE"))) ++s;
        const size_t f = findWord(lv, s, e, {"FROM"});
        for (const auto& [ib, ie] : splitCommas(lv, s, f)) {
            const size_t len = ie - ib;
            const bool star = len == 1 && lv[ib].isPunct("*");
            const bool qualifiedStar = len == 3 && lv[ib + 1].isPunct(".") && lv[ib + 2].isPunct("*");
            if (star || qualifiedStar) {
                for (const Source& src : scope) {
                    if (qualifiedStar && src.alias != nameText(lv[ib])) continue;
                    if (!src.table.isEmpty()) out.push_back({QString(), SqlType::Unknown, src.table});
                    else out.insert(out.end(), src.view.begin(), src.view.end());
                }
                continue;
            }
            OutputColumn c;
            size_t exprEnd = ie;
            if (len >= 2 && isNamePart(lv[ie - 1]) && !lv[ie - 2].isPunct(".")) {
                c.name = nameText(lv[ie - 1]);
                exprEnd = ie - 1;
                if (kw(lv[exprEnd - 1], "AS")) --exprEnd;
            } else if (lv[ie - 1].kind == Node::Tok && (isNamePart(lv[ie - 1]) || lv[ie - 1].raw)) {
                c.name = nameText(lv[ie - 1]);
                if (lv[ie - 1].raw && c.name.contains(QLatin1String("\".\""))) c.name = c.name.section(QLatin1String("\".\""), -1);
            }
            c.type = exprType(lv, ib, exprEnd);
            out.push_back(std::move(c));
        }
        return out;
    }

    // Types and rewrites the expressions of [b, e); returns the size change.
    long exprs(std::vector<Node>& lv, size_t b, size_t e)
    {
        for (size_t k = b; k < e; ++k) {
            Node& n = lv[k];
            if (n.kind != Node::Group || n.typed) continue;
            if (startsQuery(n.kids)) {
                const Outputs o = query(n.kids, 0, n.kids.size());
                n.type = o.empty() ? SqlType::Unknown : o.front().type;
            } else {
                exprs(n.kids, 0, n.kids.size());
                n.type = exprType(n.kids, 0, n.kids.size());
            }
            n.typed = true;
        }
        for (size_t k = b; k < e; ++k) {
            if (kw(lv[k], "ROWNUM")) refuseRownum();
            if (k + 1 < e && lv[k + 1].kind == Node::Group && lv[k].kind == Node::Tok) functionCall(lv[k], lv[k + 1]);
        }
        return chains(lv, b, e);
    }

    // Functions whose meaning depends on the type of their arguments.
    void functionCall(Node& callee, Node& args)
    {
        const QString name = callee.tok.text.toUpper();
        if (callee.tok.kind != SqlToken::Identifier) return;
        auto firstArgType = [&] {
            const auto parts = splitCommas(args.kids, 0, args.kids.size());
            return parts.empty() ? SqlType::Unknown : exprType(args.kids, parts[0].first, parts[0].second);
        };
        if (!callee.raw && (name == QLatin1String("TO_CHAR") || name == QLatin1String("TRUNC"))) {
            if (firstArgType() == SqlType::Date)
                callee = Node::rawText(name == QLatin1String("TO_CHAR") ? QStringLiteral("NUBRA_TO_CHAR_DATE") : QStringLiteral("NUBRA_TRUNC_DATE"),
                                       callee.tok.spaceBefore);
            return;
        }
        if (!callee.raw && name == QLatin1String("ROUND") && firstArgType() == SqlType::Date)
            fail(QStringLiteral("ORA-00932: inconsistent datatypes: expected NUMBER got DATE"), 932);
        if (!callee.raw && name == QLatin1String("TRIM")) {
            trimFrom(callee, args);
            return;
        }
        // Text functions read a date in the session's format, as the server does.
        static const QSet<QString> textFns = {"NUBRA_CONCAT", "UPPER", "LOWER", "INITCAP", "SUBSTR", "LPAD", "RPAD", "INSTR",
                                              "LENGTH", "REPLACE", "TRIM", "LTRIM", "RTRIM", "NUBRA_TRIM"};
        if (!textFns.contains(name)) return;
        const bool all = name == QLatin1String("NUBRA_CONCAT");
        const auto parts = splitCommas(args.kids, 0, args.kids.size());
        for (size_t p = all ? parts.size() : std::min<size_t>(1, parts.size()); p-- > 0;)
            if (exprType(args.kids, parts[p].first, parts[p].second) == SqlType::Date)
                wrap(args.kids, parts[p].first, parts[p].second, "NUBRA_TO_CHAR_DATE");
    }

    // TRIM([BOTH | LEADING | TRAILING] [c] FROM x) as NUBRA_TRIM(x, c, mode).
    static void trimFrom(Node& callee, Node& args)
    {
        std::vector<Node>& kids = args.kids;
        const size_t from = findWord(kids, 0, kids.size(), {"FROM"});
        if (from >= kids.size()) return;
        size_t s = 0;
        int mode = 0;
        if (s < from && kw(kids[s], "LEADING")) mode = 1, ++s;
        else if (s < from && kw(kids[s], "TRAILING")) mode = 2, ++s;
        else if (s < from && kw(kids[s], "BOTH")) ++s;
        std::vector<Node> set(kids.begin() + qsizetype(s), kids.begin() + qsizetype(from));
        if (set.empty()) set.push_back(Node::rawText(QStringLiteral("' '")));
        std::vector<Node> value(kids.begin() + qsizetype(from) + 1, kids.end());
        if (value.empty()) fail(QStringLiteral("ORA-00936: missing expression"), 936);
        std::vector<Node> out = std::move(value);
        out.front().tok.spaceBefore = false;
        out.push_back(Node::punct(QStringLiteral(",")));
        set.front().tok.spaceBefore = true;
        out.insert(out.end(), set.begin(), set.end());
        out.push_back(Node::punct(QStringLiteral(",")));
        out.push_back(Node::rawText(QString::number(mode)));
        kids = std::move(out);
        callee = Node::rawText(QStringLiteral("NUBRA_TRIM"), callee.tok.spaceBefore);
    }

    struct Chain {
        size_t b = npos, e = npos;
        SqlType type = SqlType::Unknown;
        bool textLike = false;  // a parameter or a text, read as a date beside one
    };

    long chains(std::vector<Node>& lv, size_t b, size_t e)
    {
        const size_t e0 = e;
        Chain prev;
        size_t cmpAt = npos;
        int betweenLeft = 0;
        size_t k = b;
        while (k < e) {
            const Node& n = lv[k];
            if (isComparison(n)) {
                cmpAt = k++;
                continue;
            }
            if (kw(n, "BETWEEN")) {
                const bool afterPrev = prev.e == k || (k > 0 && prev.e == k - 1 && kw(lv[k - 1], "NOT"));
                betweenLeft = afterPrev && prev.type == SqlType::Date ? 2 : 0;
                ++k;
                continue;
            }
            if (kw(n, "AND") && betweenLeft == 1) {
                ++k;
                continue;
            }
            const bool isNot = kw(n, "NOT");
            Chain c = chain(lv, k, e);
            if (c.e == npos) {
                if (!isNot) betweenLeft = 0;
                ++k;
                continue;
            }
            if (cmpAt != npos && cmpAt + 1 == c.b && prev.e == cmpAt) {
                if (prev.type == SqlType::Date && c.textLike) {
                    const long d = wrap(lv, c.b, c.e, "NUBRA_AS_DATE");
                    c.e += d, e += d;
                    c.type = SqlType::Date;
                } else if (c.type == SqlType::Date && prev.textLike) {
                    const long d = wrap(lv, prev.b, prev.e, "NUBRA_AS_DATE");
                    c.b += d, c.e += d, e += d;
                }
            }
            if (betweenLeft > 0) {
                if (c.textLike) {
                    const long d = wrap(lv, c.b, c.e, "NUBRA_AS_DATE");
                    c.e += d, e += d;
                }
                --betweenLeft;
            }
            cmpAt = npos;
            prev = c;
            k = c.e;
        }
        return long(e) - long(e0);
    }

    // Past the primary at i (a name, call, literal, group or CASE), or i.
    static size_t primaryEnd(const std::vector<Node>& lv, size_t i, size_t e)
    {
        const Node& n = lv[i];
        if (n.kind == Node::Group) return i + 1;
        if (n.tok.kind == SqlToken::Number || n.tok.kind == SqlToken::String || n.tok.kind == SqlToken::Parameter) return i + 1;
        if (kw(n, "CASE")) {
            int depth = 0;
            for (size_t k = i; k < e; ++k) {
                if (kw(lv[k], "CASE")) ++depth;
                else if (kw(lv[k], "END") && --depth == 0) return k + 1;
            }
            return e;
        }
        if (!(isNamePart(n) || (n.raw && !isKeyword(n)))) return i;
        size_t k = i;
        while (k + 2 < e && lv[k + 1].isPunct(".") && isNamePart(lv[k + 2])) k += 2;
        if (k + 1 < e && lv[k + 1].kind == Node::Group) return k + 2;
        return k + 1;
    }

    // Past the term at i (signs, then primaries joined by * and /), or i.
    static size_t termEnd(const std::vector<Node>& lv, size_t i, size_t e, bool& product)
    {
        size_t k = i;
        while (k < e && (lv[k].isPunct("-") || lv[k].isPunct("+"))) {
            ++k;
            product = true;
        }
        if (k >= e) return i;
        size_t p = primaryEnd(lv, k, e);
        if (p == k) return i;
        while (p + 1 < e && (lv[p].isPunct("*") || lv[p].isPunct("/"))) {
            const size_t q = primaryEnd(lv, p + 1, e);
            if (q == p + 1) break;
            product = true;
            p = q;
        }
        return p;
    }

    // a / b as NUBRA_DIV(a, b) in the term [b, e); returns the size change.
    static long divisions(std::vector<Node>& lv, size_t b, size_t e)
    {
        size_t k = b;
        while (k < e && (lv[k].isPunct("-") || lv[k].isPunct("+"))) ++k;
        size_t p = primaryEnd(lv, k, e);
        long delta = 0;
        while (p + 1 < e && (lv[p].isPunct("*") || lv[p].isPunct("/"))) {
            const size_t q = primaryEnd(lv, p + 1, e);
            if (q == p + 1) break;
            if (lv[p].isPunct("*")) {
                p = q;
                continue;
            }
            std::vector<Node> left(lv.begin() + qsizetype(b), lv.begin() + qsizetype(p));
            std::vector<Node> right(lv.begin() + qsizetype(p) + 1, lv.begin() + qsizetype(q));
            const long d = replaceRange(lv, b, q, call(QStringLiteral("NUBRA_DIV"), lv[b].tok.spaceBefore, std::move(left), std::move(right)));
            lv[b + 1].typed = true;
            lv[b + 1].type = SqlType::Number;
            delta += d;
            e = size_t(long(e) + d);
            p = b + 2;
        }
        return delta;
    }

    // Parses the additive chain at i and rewrites its date arithmetic.
    Chain chain(std::vector<Node>& lv, size_t i, size_t& e)
    {
        struct Term {
            size_t b, e;
            bool product;
        };
        std::vector<Term> terms;
        std::vector<bool> minus;
        bool prod = false;
        size_t te = termEnd(lv, i, e, prod);
        Chain c;
        if (te == i) return c;
        terms.push_back({i, te, prod});
        while (te < e && (lv[te].isPunct("+") || lv[te].isPunct("-"))) {
            bool p = false;
            const size_t t2 = termEnd(lv, te + 1, e, p);
            if (t2 == te + 1) break;
            minus.push_back(lv[te].isPunct("-"));
            terms.push_back({te + 1, t2, p});
            te = t2;
        }
        // Division of numbers as the server divides: no whole-number
        // division, and an error for a zero divisor.
        for (size_t t = terms.size(); t-- > 0;) {
            if (!terms[t].product) continue;
            const long d = divisions(lv, terms[t].b, terms[t].e);
            if (d == 0) continue;
            terms[t].e = size_t(long(terms[t].e) + d);
            for (size_t u = t + 1; u < terms.size(); ++u) terms[u].b = size_t(long(terms[u].b) + d), terms[u].e = size_t(long(terms[u].e) + d);
            te = size_t(long(te) + d);
            e = size_t(long(e) + d);
        }
        c.b = i;
        c.e = te;
        auto termType = [&](const Term& t) { return t.product ? SqlType::Number : primaryType(lv, t.b, t.e); };
        if (terms.size() == 1) {
            c.type = termType(terms[0]);
            const Node& n = lv[i];
            c.textLike = c.type == SqlType::Text || (te == i + 1 && n.raw && n.tok.text.startsWith(u'?'));
            return c;
        }
        std::vector<SqlType> types;
        bool anyDate = false;
        for (const Term& t : terms) {
            types.push_back(termType(t));
            anyDate = anyDate || types.back() == SqlType::Date;
        }
        c.type = SqlType::Number;
        if (!anyDate) return c;
        auto nodes = [&](const Term& t) { return std::vector<Node>(lv.begin() + qsizetype(t.b), lv.begin() + qsizetype(t.e)); };
        std::vector<Node> acc = nodes(terms[0]);
        SqlType at = types[0];
        for (size_t k = 1; k < terms.size(); ++k) {
            std::vector<Node> t = nodes(terms[k]);
            const SqlType tt = types[k];
            const bool sub = minus[k - 1];
            if (at == SqlType::Date && tt == SqlType::Date) {
                if (!sub) fail(QStringLiteral("ORA-00975: date + date not allowed"), 975);
                acc = call(QStringLiteral("NUBRA_DATE_DIFF"), false, std::move(acc), std::move(t));
                at = SqlType::Number;
            } else if (at == SqlType::Date) {
                acc = call(sub ? QStringLiteral("NUBRA_DATE_SUB") : QStringLiteral("NUBRA_DATE_ADD"), false, std::move(acc), std::move(t));
            } else if (tt == SqlType::Date) {
                if (at == SqlType::Number || at == SqlType::Text) {
                    if (sub) fail(QStringLiteral("ORA-00932: inconsistent datatypes: expected NUMBER got DATE"), 932);
                }
                // What the unknown operand is (a bound date or a number) shows when it runs.
                acc = sub ? call(QStringLiteral("NUBRA_DATE_DIFF"), false, std::move(acc), std::move(t))
                          : call(QStringLiteral("NUBRA_DATE_ADD"), false, std::move(t), std::move(acc));
                at = sub ? SqlType::Number : SqlType::Date;
            } else {
                acc.push_back(Node::punct(sub ? QStringLiteral("-") : QStringLiteral("+"), true));
                t.front().tok.spaceBefore = true;
                acc.insert(acc.end(), t.begin(), t.end());
                at = SqlType::Number;
            }
        }
        acc.front().tok.spaceBefore = lv[i].tok.spaceBefore;
        // A rewritten chain is one call: a raw name and its group.
        if (acc.size() > 2 || acc.size() < 2 || acc[1].kind != Node::Group) {
            std::vector<Node> g = std::move(acc);
            g.front().tok.spaceBefore = false;
            acc = {Node::group(std::move(g), lv[i].tok.spaceBefore)};
            acc.front().typed = true;
            acc.front().type = at;
        } else {
            acc[1].typed = true;
        }
        const long d = replaceRange(lv, i, te, std::move(acc));
        e += d;
        c.e = size_t(long(te) + d);
        c.type = at;
        return c;
    }

    SqlType exprType(const std::vector<Node>& lv, size_t b, size_t e)
    {
        if (b >= e) return SqlType::Unknown;
        bool prod = false;
        const size_t te = termEnd(lv, b, e, prod);
        if (te == b) return SqlType::Unknown;
        if (te != e) {
            // Several terms: a chain already rewritten would be one call.
            if (te < e && (lv[te].isPunct("+") || lv[te].isPunct("-") || lv[te].isPunct("||"))) return SqlType::Number;
            return SqlType::Unknown;
        }
        return prod ? SqlType::Number : primaryType(lv, b, e);
    }

    SqlType argsType(const std::vector<Node>& kids, std::initializer_list<size_t> which, bool anyDate)
    {
        const auto parts = splitCommas(kids, 0, kids.size());
        SqlType first = SqlType::Unknown;
        for (size_t w : which) {
            if (w >= parts.size()) continue;
            const SqlType t = exprType(kids, parts[w].first, parts[w].second);
            if (t == SqlType::Date && anyDate) return t;
            if (first == SqlType::Unknown) first = t;
        }
        return first;
    }

    SqlType primaryType(const std::vector<Node>& lv, size_t b, size_t e)
    {
        const Node& n = lv[b];
        if (n.kind == Node::Group) return n.typed ? n.type : exprType(n.kids, 0, n.kids.size());
        if (n.tok.kind == SqlToken::Number) return SqlType::Number;
        if (n.tok.kind == SqlToken::String) return SqlType::Text;
        if (n.tok.kind == SqlToken::Parameter) return SqlType::Unknown;
        if (kw(n, "CASE")) {
            // The type of its results.
            int depth = 0;
            for (size_t k = b; k < e; ++k) {
                if (kw(lv[k], "CASE")) ++depth;
                if (kw(lv[k], "END")) --depth;
                if (depth == 1 && (kw(lv[k], "THEN") || kw(lv[k], "ELSE"))) {
                    size_t r = k + 1;
                    int d2 = 0;
                    while (r < e && !(d2 == 0 && (kw(lv[r], "WHEN") || kw(lv[r], "ELSE") || kw(lv[r], "END")))) {
                        if (kw(lv[r], "CASE")) ++d2;
                        if (kw(lv[r], "END")) --d2;
                        ++r;
                    }
                    if (exprType(lv, k + 1, r) == SqlType::Date) return SqlType::Date;
                }
            }
            return SqlType::Unknown;
        }
        const QString text = n.tok.text.toUpper();
        const bool isCall = b + 2 == e && lv[b + 1].kind == Node::Group;
        if (n.raw) {
            if (text == QLatin1String("NUBRA_SYSDATE()")) return SqlType::Date;
            if (isCall) {
                if (text == QLatin1String("NUBRA_DATE_ADD") || text == QLatin1String("NUBRA_DATE_SUB") ||
                    text == QLatin1String("NUBRA_TRUNC_DATE") || text == QLatin1String("NUBRA_AS_DATE"))
                    return SqlType::Date;
                if (text == QLatin1String("NUBRA_DATE_DIFF") || text == QLatin1String("NUBRA_DIV")) return SqlType::Number;
                if (text == QLatin1String("NUBRA_CONCAT") || text == QLatin1String("NUBRA_TO_CHAR_DATE") || text == QLatin1String("NUBRA_TRIM"))
                    return SqlType::Text;
                return SqlType::Unknown;
            }
            if (b + 1 == e && n.tok.text.startsWith(u'"')) {
                const QString t = nameText(n);
                if (t.contains(QLatin1String("\".\""))) return resolve(t.section(QLatin1String("\".\""), 0, 0), t.section(QLatin1String("\".\""), 1));
            }
            return SqlType::Unknown;
        }
        if (isCall) {
            const std::vector<Node>& kids = lv[b + 1].kids;
            if (text == QLatin1String("TO_DATE")) return SqlType::Date;
            if (text == QLatin1String("MIN") || text == QLatin1String("MAX")) return argsType(kids, {0}, true);
            if (text == QLatin1String("NVL") || text == QLatin1String("COALESCE")) return argsType(kids, {0, 1, 2, 3}, true);
            if (text == QLatin1String("NVL2")) return argsType(kids, {1, 2}, true);
            if (text == QLatin1String("DECODE")) return argsType(kids, {2, 4, 6, 8, 10, 3, 5, 7, 9}, true);
            static const QSet<QString> texts = {"TO_CHAR", "SUBSTR", "UPPER", "LOWER", "INITCAP", "LPAD", "RPAD",
                                                "TRIM", "LTRIM", "RTRIM", "REPLACE"};
            static const QSet<QString> numbers = {"COUNT", "SUM", "AVG", "LENGTH", "INSTR", "ROUND", "TRUNC", "MOD", "ABS", "TO_NUMBER"};
            if (texts.contains(text)) return SqlType::Text;
            if (numbers.contains(text)) return SqlType::Number;
            return SqlType::Unknown;
        }
        if (b + 1 == e && isNamePart(n)) return resolve(QString(), nameText(n));
        if (b + 3 == e && lv[b + 1].isPunct(".")) return resolve(nameText(n), nameText(lv[b + 2]));
        return SqlType::Unknown;
    }

    // The type of a column seen from the current scopes, innermost first.
    SqlType resolve(const QString& qualifier, const QString& column)
    {
        for (size_t s = scopes_.size(); s-- > 0;) {
            for (const Source& src : *scopes_[s]) {
                if (!qualifier.isEmpty() && src.alias != qualifier) continue;
                if (!src.table.isEmpty()) {
                    const QHash<QString, bool>& cols = columns(src.table);
                    const auto it = cols.constFind(column);
                    if (it != cols.cend()) return *it ? SqlType::Date : SqlType::Unknown;
                    continue;
                }
                for (const OutputColumn& c : src.view) {
                    if (c.starTable.isEmpty()) {
                        if (c.name == column) return c.type;
                        continue;
                    }
                    const QHash<QString, bool>& cols = columns(c.starTable);
                    const auto it = cols.constFind(column);
                    if (it != cols.cend()) return *it ? SqlType::Date : SqlType::Unknown;
                }
            }
        }
        return SqlType::Unknown;
    }

    const QHash<QString, bool>& columns(const QString& table)
    {
        auto it = tables_.find(table);
        if (it == tables_.end()) it = tables_.insert(table, lookup_ ? lookup_(table) : QHash<QString, bool>());
        return *it;
    }

    const ColumnLookup& lookup_;
    std::vector<const Scope*> scopes_;
    QHash<QString, QHash<QString, bool>> tables_;
};

} // namespace

QStringList typeStatement(std::vector<Node>& level, const ColumnLookup& columns)
{
    QStringList dates;
    if (level.empty()) return dates;
    Typer typer(columns);
    if (kw(level[0], "SELECT") || kw(level[0], "WITH")) {
        for (const OutputColumn& c : typer.query(level, 0, level.size()))
            if (c.type == SqlType::Date && !c.name.isEmpty()) dates << c.name;
    } else {
        typer.dml(level);
    }
    return dates;
}

} // namespace nubra::data::sqlite
