// Expressions of the typing pass: additive chains (date arithmetic),
// comparisons of dates with text, division, and the type of a value.

#include "sqlite/OracleTyper.h"

namespace nubra::data::sqlite::typing {

long Typer::chains(std::vector<Node>& lv, size_t b, size_t e)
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
        const bool afterDate = prev.type == SqlType::Date && (prev.e == k || (k > 0 && prev.e == k - 1 && kw(lv[k - 1], "NOT")));
        if (kw(n, "LIKE") && afterDate) {
            // LIKE reads a date as the session writes it.
            const long d = wrap(lv, prev.b, prev.e, "NUBRA_TO_CHAR_DATE");
            k = size_t(long(k) + d) + 1;
            e = size_t(long(e) + d);
            prev = Chain();
            continue;
        }
        if (kw(n, "IN") && afterDate && k + 1 < e && lv[k + 1].kind == Node::Group && !startsQuery(lv[k + 1].kids)) {
            std::vector<Node>& items = lv[k + 1].kids;
            const auto parts = splitCommas(items, 0, items.size());
            for (size_t p = parts.size(); p-- > 0;) {
                const auto [ib, ie] = parts[p];
                const bool param = ie == ib + 1 && items[ib].raw && items[ib].tok.text.startsWith(u'?');
                if (param || exprType(items, ib, ie) == SqlType::Text) wrap(items, ib, ie, "NUBRA_AS_DATE");
            }
            k += 2;
            prev = Chain();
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
size_t Typer::primaryEnd(const std::vector<Node>& lv, size_t i, size_t e)
{
    const Node& n = lv[i];
    if (n.kind == Node::Group) return i + 1;
    if (n.tok.kind == SqlToken::Number || n.tok.kind == SqlToken::String || n.tok.kind == SqlToken::Parameter) return i + 1;
    if (kw(n, "CASE")) {
        int depth = 0;
        for (size_t k = i; k < e; ++k) {
            if (kw(lv[k], "CASE"))
                ++depth;
            else if (kw(lv[k], "END") && --depth == 0)
                return k + 1;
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
size_t Typer::termEnd(const std::vector<Node>& lv, size_t i, size_t e, bool& product)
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
long Typer::divisions(std::vector<Node>& lv, size_t b, size_t e)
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
Typer::Chain Typer::chain(std::vector<Node>& lv, size_t i, size_t& e)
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
    if (!anyDate) {
        for (const Term& t : terms)
            if (t.e == t.b + 1 && lv[t.b].raw && lv[t.b].tok.text.startsWith(u'?'))
                arithmeticParams.push_back(lv[t.b].tok.text.mid(1).toInt());
        return c;
    }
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

SqlType Typer::exprType(const std::vector<Node>& lv, size_t b, size_t e)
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

SqlType Typer::argsType(const std::vector<Node>& kids, std::initializer_list<size_t> which, bool anyDate)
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

SqlType Typer::primaryType(const std::vector<Node>& lv, size_t b, size_t e)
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
            if (t.contains(QLatin1String("\".\"")))
                return resolve(t.section(QLatin1String("\".\""), 0, 0), t.section(QLatin1String("\".\""), 1));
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
        static const QSet<QString> texts = {"TO_CHAR", "SUBSTR", "UPPER", "LOWER", "INITCAP", "LPAD",
                                            "RPAD",    "TRIM",   "LTRIM", "RTRIM", "REPLACE"};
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
SqlType Typer::resolve(const QString& qualifier, const QString& column)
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

const QHash<QString, bool>& Typer::columns(const QString& table)
{
    auto it = tables_.find(table);
    if (it == tables_.end()) it = tables_.insert(table, lookup_ ? lookup_(table) : QHash<QString, bool>());
    return *it;
}

} // namespace nubra::data::sqlite::typing
