#pragma once
// The typing pass's internals, shared by its files: the tree helpers and the
// Typer, which walks a statement scope by scope (OracleTypes.cpp), types and
// rewrites expressions (OracleExpressionTypes.cpp) and turns ROWNUM limits
// into LIMIT (OracleRownum.cpp).

#include "sqlite/OracleTypes.h"

#include <QSet>

namespace nubra::data::sqlite::typing {

constexpr size_t npos = size_t(-1);

struct OutputColumn {
    QString name;
    SqlType type = SqlType::Unknown;
    QString starTable; // stands for all columns of this table (a * over it)
};
using Outputs = std::vector<OutputColumn>;

// A table or inline view of a FROM clause.
struct Source {
    QString alias; // the alias, or the table's own name
    QString table; // empty for an inline view
    Outputs view;
};
using Scope = std::vector<Source>;

// Words that never start or continue an operand.
inline const QSet<QString>& clauseWords()
{
    static const QSet<QString> w = {"SELECT", "FROM",     "WHERE",   "AND",      "OR",     "NOT",     "IN",        "EXISTS",    "AS",
                                    "ON",     "JOIN",     "INNER",   "LEFT",     "RIGHT",  "FULL",    "OUTER",     "CROSS",     "NATURAL",
                                    "BY",     "THEN",     "ELSE",    "WHEN",     "END",    "UNION",   "ALL",       "INTERSECT", "MINUS",
                                    "EXCEPT", "DISTINCT", "UNIQUE",  "SET",      "INTO",   "IS",      "LIKE",      "BETWEEN",   "HAVING",
                                    "GROUP",  "ORDER",    "ASC",     "DESC",     "USING",  "ANY",     "SOME",      "WITH",      "ESCAPE",
                                    "PRIOR",  "UPDATE",   "DELETE",  "INSERT",   "VALUES", "OVER",    "PARTITION", "NULLS",     "FIRST",
                                    "LAST",   "BOTH",     "LEADING", "TRAILING", "FOR",    "CONNECT", "START",     "LIMIT"};
    return w;
}

inline bool kw(const Node& n, const char* w)
{
    return n.kind == Node::Tok && n.tok.kind == SqlToken::Identifier && n.tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}

inline bool isKeyword(const Node& n)
{
    return n.kind == Node::Tok && n.tok.kind == SqlToken::Identifier && clauseWords().contains(n.tok.text.toUpper());
}

inline bool isNamePart(const Node& n)
{
    return n.kind == Node::Tok && (n.tok.kind == SqlToken::QuotedIdentifier || (n.tok.kind == SqlToken::Identifier && !isKeyword(n)));
}

inline bool isComparison(const Node& n)
{
    static const QSet<QString> ops = {"=", "<>", "!=", "<", "<=", ">", ">="};
    return n.kind == Node::Tok && !n.raw && n.tok.kind == SqlToken::Punct && ops.contains(n.tok.text);
}

// A name as SQLite knows it: quotes of a translated schema name removed.
inline QString nameText(const Node& n)
{
    QString t = n.tok.text;
    if (n.raw && t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"')) t = t.mid(1, t.size() - 2);
    return t;
}

inline bool startsQuery(const std::vector<Node>& kids) { return !kids.empty() && (kw(kids[0], "SELECT") || kw(kids[0], "WITH")); }

// [begin, end) ranges of the comma-separated items of a level range.
inline std::vector<std::pair<size_t, size_t>> splitCommas(const std::vector<Node>& lv, size_t b, size_t e)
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

inline size_t findWord(const std::vector<Node>& lv, size_t b, size_t e, std::initializer_list<const char*> words)
{
    for (size_t k = b; k < e; ++k)
        for (const char* w : words)
            if (kw(lv[k], w) && !(lv[k].raw && lv[k].tok.text.contains(u' '))) return k;
    return e;
}

inline std::vector<Node> call(const QString& fn, bool space, std::vector<Node> a, std::vector<Node> b = {})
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
inline long replaceRange(std::vector<Node>& lv, size_t b, size_t e, std::vector<Node> with)
{
    const long delta = long(with.size()) - long(e - b);
    lv.erase(lv.begin() + qsizetype(b), lv.begin() + qsizetype(e));
    lv.insert(lv.begin() + qsizetype(b), std::make_move_iterator(with.begin()), std::make_move_iterator(with.end()));
    return delta;
}

// Wraps [b, e) in fn(...); returns the change in size.
inline long wrap(std::vector<Node>& lv, size_t b, size_t e, const char* fn)
{
    const bool space = lv[b].tok.spaceBefore;
    std::vector<Node> inner(lv.begin() + qsizetype(b), lv.begin() + qsizetype(e));
    return replaceRange(lv, b, e, call(QString::fromLatin1(fn), space, std::move(inner)));
}

[[noreturn]] inline void refuseRownum()
{
    fail(QStringLiteral("ORA-00933: SQL command not properly ended (ROWNUM is supported only as ROWNUM <= n, "
                        "ROWNUM < n or ROWNUM = n, joined by AND to the other conditions of a WHERE clause)"),
         933);
}

class Typer {
public:
    explicit Typer(const ColumnLookup& lookup) : lookup_(lookup) { }

    Outputs query(std::vector<Node>& lv, size_t b, size_t e);

    void dml(std::vector<Node>& lv);

    std::vector<int> arithmeticParams; // see Typing

private:
    Outputs member(std::vector<Node>& lv, size_t b, size_t e, bool compound);

    Scope fromClause(std::vector<Node>& lv, size_t b, size_t e);

    // Takes the ROWNUM conditions out of the WHERE clause starting at w;
    // limit receives the number of rows they allow. Returns the size change.
    long rownumConditions(std::vector<Node>& lv, size_t w, size_t e, bool compound, double& limit);

    // The server numbers rows as they come, before any ORDER BY. OFFSET 0
    // keeps SQLite from merging the limited rows into the sorted query
    // (which would limit after sorting).
    void applyLimit(std::vector<Node>& lv, size_t b, size_t e, qint64 limit, const Outputs& outputs);

    Outputs selectList(const std::vector<Node>& lv, size_t b, size_t e, const Scope& scope);

    // Types and rewrites the expressions of [b, e); returns the size change.
    long exprs(std::vector<Node>& lv, size_t b, size_t e);

    // Functions whose meaning depends on the type of their arguments.
    void functionCall(Node& callee, Node& args);

    static bool dateFormatLiteral(const std::vector<Node>& args);

    // TRIM([BOTH | LEADING | TRAILING] [c] FROM x) as NUBRA_TRIM(x, c, mode).
    static void trimFrom(Node& callee, Node& args);

    struct Chain {
        size_t b = npos, e = npos;
        SqlType type = SqlType::Unknown;
        bool textLike = false; // a parameter or a text, read as a date beside one
    };

    long chains(std::vector<Node>& lv, size_t b, size_t e);

    // Past the primary at i (a name, call, literal, group or CASE), or i.
    static size_t primaryEnd(const std::vector<Node>& lv, size_t i, size_t e);

    // Past the term at i (signs, then primaries joined by * and /), or i.
    static size_t termEnd(const std::vector<Node>& lv, size_t i, size_t e, bool& product);

    // a / b as NUBRA_DIV(a, b) in the term [b, e); returns the size change.
    static long divisions(std::vector<Node>& lv, size_t b, size_t e);

    // Parses the additive chain at i and rewrites its date arithmetic.
    Chain chain(std::vector<Node>& lv, size_t i, size_t& e);

    SqlType exprType(const std::vector<Node>& lv, size_t b, size_t e);

    SqlType argsType(const std::vector<Node>& kids, std::initializer_list<size_t> which, bool anyDate);

    SqlType primaryType(const std::vector<Node>& lv, size_t b, size_t e);

    // The type of a column seen from the current scopes, innermost first.
    SqlType resolve(const QString& qualifier, const QString& column);

    const QHash<QString, bool>& columns(const QString& table);

    const ColumnLookup& lookup_;
    std::vector<const Scope*> scopes_;
    QHash<QString, QHash<QString, bool>> tables_;
};

} // namespace nubra::data::sqlite::typing
