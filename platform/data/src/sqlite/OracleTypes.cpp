// Walks a statement scope by scope: the FROM clause's tables and inline
// views, the select list's names and types, the groups below.

#include "sqlite/OracleTyper.h"

namespace nubra::data::sqlite::typing {

// Returns the columns of the first member only; later members are still typed and rewritten in
// place. Parenthesised subqueries are groups, so the set operators and the SELECT searched for
// here are those of this level alone.
Outputs Typer::query(std::vector<Node>& lv, size_t b, size_t e)
{
    if (kw(lv[b], "WITH")) {
        // The bodies of the WITH clause sit inside groups, so the first SELECT at this level is
        // the main query. Typing what precedes it reaches those bodies through exprs.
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
    // In SELECT a FROM t UNION ALL SELECT b FROM u the members start at nodes 0 and 6. After the
    // second is done, end becomes 5, which is ALL, and steps back to 4, the UNION, where the first
    // member stops.
    for (size_t m = starts.size(); m-- > 0;) {
        const size_t memberEnd = m + 1 < starts.size() ? end : e;
        Outputs o = member(lv, starts[m], memberEnd, starts.size() > 1);
        // A compound takes its column names from its first member, so the outputs of the others
        // are dropped.
        if (m == 0) out = std::move(o);
        if (m > 0) {
            end = starts[m] - 1;
            if (kw(lv[end], "ALL")) --end;
        }
    }
    return out;
}

void Typer::dml(std::vector<Node>& lv)
{
    Scope scope;
    size_t t = npos;
    if (kw(lv[0], "UPDATE"))
        t = 1;
    else if (kw(lv[0], "DELETE"))
        t = lv.size() > 1 && kw(lv[1], "FROM") ? 2 : 1;
    // SET and WHERE are clause words, so the test on the next node cannot take them for an alias.
    if (t != npos && t < lv.size() && (isNamePart(lv[t]) || lv[t].raw)) {
        Source src;
        src.table = src.alias = nameText(lv[t]);
        if (t + 1 < lv.size() && isNamePart(lv[t + 1])) src.alias = nameText(lv[t + 1]);
        scope.push_back(std::move(src));
    }
    scopes_.push_back(&scope);
    size_t end = lv.size();
    // The query of an INSERT is typed first because its rewriting may change the number of nodes.
    // The part before it keeps its positions and is typed afterwards, up to end.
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

Outputs Typer::member(std::vector<Node>& lv, size_t b, size_t e, bool compound)
{
    // Without a FROM, both f and fe equal e, so the clause range is empty and the scope has no
    // sources.
    const size_t f = findWord(lv, b + 1, e, {"FROM"});
    const size_t fe = findWord(lv, f, e, {"WHERE", "GROUP", "HAVING", "ORDER", "CONNECT", "START"});
    // The scope is pushed only after its sources are built, so an inline view sees the enclosing
    // queries but not its sibling tables. Rewriting a view changes only the inside of its group,
    // which leaves fe valid.
    Scope scope = fromClause(lv, f < e ? f + 1 : e, fe);
    scopes_.push_back(&scope);

    // ROWNUM conditions leave the WHERE clause before the rest is typed.
    double limit = -1;
    // This must come before exprs, which refuses whatever ROWNUM it still meets. Both steps can
    // resize the level, so e is corrected after each one.
    e += rownumConditions(lv, fe, e, compound, limit);
    e += exprs(lv, b, e);

    Outputs out = selectList(lv, b, e, scope);
    // A negative limit means there was no ROWNUM condition; zero is a real limit and is applied.
    if (limit >= 0) applyLimit(lv, b, e, qint64(limit), out);
    scopes_.pop_back();
    return out;
}

Scope Typer::fromClause(std::vector<Node>& lv, size_t b, size_t e)
{
    Scope scope;
    auto joinWord = [](const Node& n) {
        return n.isPunct(",") || kw(n, "JOIN") || kw(n, "INNER") || kw(n, "LEFT") || kw(n, "RIGHT") || kw(n, "FULL") || kw(n, "OUTER") ||
            kw(n, "CROSS") || kw(n, "NATURAL");
    };
    size_t k = b;
    while (k < e) {
        Node& n = lv[k];
        if (joinWord(n)) {
            ++k;
            continue;
        }
        // Join conditions name no source and are skipped here. exprs types them later, once the
        // whole scope is visible to column lookups.
        if (kw(n, "ON") || kw(n, "USING")) {
            ++k;
            while (k < e && !joinWord(lv[k])) ++k;
            continue;
        }
        Source src;
        if (n.kind == Node::Group && startsQuery(n.kids)) {
            src.view = query(n.kids, 0, n.kids.size());
            // Marks the view as done so that exprs does not walk and rewrite it a second time.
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

Outputs Typer::selectList(const std::vector<Node>& lv, size_t b, size_t e, const Scope& scope)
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
                // A table's star stays one entry that carries the table name, while an inline
                // view's star expands to the columns already worked out for it.
                if (!src.table.isEmpty())
                    out.push_back({QString(), SqlType::Unknown, src.table});
                else
                    out.insert(out.end(), src.view.begin(), src.view.end());
            }
            continue;
        }
        OutputColumn c;
        size_t exprEnd = ie;
        // A dot before the last name makes it a column, as in t.c, and END is a clause word, so
        // neither is read as an alias. For a.b AS d the name is d, and exprEnd moves back over d
        // and AS to leave a.b for typing.
        if (len >= 2 && isNamePart(lv[ie - 1]) && !lv[ie - 2].isPunct(".")) {
            c.name = nameText(lv[ie - 1]);
            exprEnd = ie - 1;
            if (kw(lv[exprEnd - 1], "AS")) --exprEnd;
        } else if ((len == 1 || (len == 3 && lv[ib + 1].isPunct("."))) && lv[ie - 1].kind == Node::Tok &&
                   (isNamePart(lv[ie - 1]) || lv[ie - 1].raw)) {
            c.name = nameText(lv[ie - 1]);
            // A raw name such as "T"."C" has lost its outer quotes by now, leaving T"."C; the part
            // after the last separator is the column, C.
            if (lv[ie - 1].raw && c.name.contains(QLatin1String("\".\""))) c.name = c.name.section(QLatin1String("\".\""), -1);
        }
        c.type = exprType(lv, ib, exprEnd);
        // typeStatement reports date columns by name, so an unnamed date needs one. The text is
        // taken after exprs has rewritten the tree, not from the original statement.
        if (c.name.isEmpty() && c.type == SqlType::Date) {
            // SQLite names an expression without alias by its text.
            emit(std::vector<Node>(lv.begin() + qsizetype(ib), lv.begin() + qsizetype(ie)), c.name);
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Types and rewrites the expressions of [b, e); returns the size change.
long Typer::exprs(std::vector<Node>& lv, size_t b, size_t e)
{
    // Inner groups go first: the function and chain steps below read the types of groups, so these
    // must be set by then.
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
        // Supported conditions were already removed by member, so what remains is refused. dml
        // removes none, so DELETE FROM t WHERE ROWNUM <= 10 ends here too.
        if (kw(lv[k], "ROWNUM")) refuseRownum();
        if (k + 1 < e && lv[k + 1].kind == Node::Group && lv[k].kind == Node::Tok) functionCall(lv[k], lv[k + 1]);
    }
    // Runs last because it can change the size of the level, and its return value lets the caller
    // correct its end.
    return chains(lv, b, e);
}

// Functions whose meaning depends on the type of their arguments.
void Typer::functionCall(Node& callee, Node& args)
{
    const QString name = callee.tok.text.toUpper();
    if (callee.tok.kind != SqlToken::Identifier) return;
    auto firstArgType = [&] {
        const auto parts = splitCommas(args.kids, 0, args.kids.size());
        return parts.empty() ? SqlType::Unknown : exprType(args.kids, parts[0].first, parts[0].second);
    };
    if (!callee.raw && (name == QLatin1String("TO_CHAR") || name == QLatin1String("TRUNC"))) {
        const SqlType t = firstArgType();
        // TRUNC of an unknown type stays numeric; only TO_CHAR has a format literal that can
        // settle the question.
        if (t == SqlType::Date || (t == SqlType::Unknown && name == QLatin1String("TO_CHAR") && dateFormatLiteral(args.kids)))
            callee =
                Node::rawText(name == QLatin1String("TO_CHAR") ? QStringLiteral("NUBRA_TO_CHAR_DATE") : QStringLiteral("NUBRA_TRUNC_DATE"),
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
    static const QSet<QString> textFns = {"NUBRA_CONCAT", "UPPER",  "LOWER",   "INITCAP", "SUBSTR", "LPAD",  "RPAD",
                                          "INSTR",        "LENGTH", "REPLACE", "TRIM",    "LTRIM",  "RTRIM", "NUBRA_TRIM"};
    if (!textFns.contains(name)) return;
    const bool all = name == QLatin1String("NUBRA_CONCAT");
    const auto parts = splitCommas(args.kids, 0, args.kids.size());
    // Concatenation converts each date argument, the other functions only their first: in
    // SUBSTR(d, 1, 4) just d is checked. Going from right to left keeps the earlier ranges valid
    // when wrap changes the number of nodes.
    for (size_t p = all ? parts.size() : std::min<size_t>(1, parts.size()); p-- > 0;)
        if (exprType(args.kids, parts[p].first, parts[p].second) == SqlType::Date)
            wrap(args.kids, parts[p].first, parts[p].second, "NUBRA_TO_CHAR_DATE");
}

// TO_CHAR(x, 'literal') where the literal is no number format: a value of
// unknown type (a parameter) is formatted as the date it must be.
bool Typer::dateFormatLiteral(const std::vector<Node>& args)
{
    const auto parts = splitCommas(args, 0, args.size());
    // The format must be the second of exactly two arguments and a single token; a computed format
    // decides nothing.
    if (parts.size() != 2 || parts[1].second != parts[1].first + 1) return false;
    const Node& f = args[parts[1].first];
    if (f.kind != Node::Tok || f.raw || f.tok.kind != SqlToken::String) return false;
    QString fmt = f.tok.text.toUpper();
    if (fmt.startsWith(QLatin1String("FM"))) fmt = fmt.mid(2);
    // DD/MM/YYYY is a date format because the slash fits no number format, while FM990D00 loses
    // its FM and has only number characters left.
    for (QChar c : fmt)
        if (!QStringLiteral("90DG.,").contains(c)) return true;
    return false;
}

// TRIM([BOTH | LEADING | TRAILING] [c] FROM x) as NUBRA_TRIM(x, c, mode).
void Typer::trimFrom(Node& callee, Node& args)
{
    std::vector<Node>& kids = args.kids;
    const size_t from = findWord(kids, 0, kids.size(), {"FROM"});
    // A plain TRIM(x) has no FROM and keeps its name and arguments.
    if (from >= kids.size()) return;
    size_t s = 0;
    // Mode 0 trims both ends and is also the default, 1 is LEADING and 2 is TRAILING.
    int mode = 0;
    if (s < from && kw(kids[s], "LEADING"))
        mode = 1, ++s;
    else if (s < from && kw(kids[s], "TRAILING"))
        mode = 2, ++s;
    else if (s < from && kw(kids[s], "BOTH"))
        ++s;
    std::vector<Node> set(kids.begin() + qsizetype(s), kids.begin() + qsizetype(from));
    if (set.empty()) set.push_back(Node::rawText(QStringLiteral("' '")));
    std::vector<Node> value(kids.begin() + qsizetype(from) + 1, kids.end());
    if (value.empty()) fail(QStringLiteral("ORA-00936: missing expression"), 936);
    // The value moves ahead of the trim set: TRIM(LEADING '0' FROM code) becomes NUBRA_TRIM(code,
    // '0', 1). Both parts were copied out, so kids can be overwritten at the end.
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

} // namespace nubra::data::sqlite::typing

namespace nubra::data::sqlite {

Typing typeStatement(std::vector<Node>& level, const ColumnLookup& columns)
{
    Typing out;
    if (level.empty()) return out;
    typing::Typer typer(columns);
    if (typing::kw(level[0], "SELECT") || typing::kw(level[0], "WITH")) {
        // Entries standing for a table's star have no name and an unknown type, so they add
        // nothing here.
        for (const typing::OutputColumn& c : typer.query(level, 0, level.size()))
            if (c.type == SqlType::Date && !c.name.isEmpty()) out.dateColumns << c.name;
    } else {
        typer.dml(level);
    }
    // Filled while the statement is walked, so it can be taken only after query or dml has
    // returned.
    out.arithmeticParams = std::move(typer.arithmeticParams);
    return out;
}

} // namespace nubra::data::sqlite
