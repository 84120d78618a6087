#include "sqlite/OracleTranslator.h"

#include "platform/data/Errors.h"
#include "platform/data/SqlTokenizer.h"
#include "sqlite/OracleTree.h"

#include <QSet>

namespace nubra::data::sqlite {

namespace {

const QSet<QString>& keywords()
{
    static const QSet<QString> k = {"SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "IN", "EXISTS", "VALUES", "AS", "ON", "JOIN", "INNER",
                                    "LEFT", "RIGHT", "FULL", "OUTER", "CROSS", "BY", "THEN", "ELSE", "WHEN", "CASE", "END", "UNION", "ALL",
                                    "INTERSECT", "MINUS", "EXCEPT", "DISTINCT", "SET", "INTO", "IS", "NULL", "LIKE", "BETWEEN", "HAVING",
                                    "GROUP", "ORDER", "ASC", "DESC", "USING", "ANY", "SOME", "WITH", "ESCAPE", "PRIOR", "UPDATE", "DELETE",
                                    "INSERT", "OVER", "PARTITION", "NULLS", "FIRST", "LAST",
                                    // type names inside CAST(... AS NUMBER(10))
                                    "NUMBER", "VARCHAR2", "VARCHAR", "CHAR", "DATE", "INTEGER", "DECIMAL", "FLOAT"};
    return k;
}

// Oracle functions the dialect offers; the driver implements those whose
// SQLite namesake behaves differently.
const QSet<QString>& functions()
{
    static const QSet<QString> f = {"COUNT",    "SUM",    "MIN",   "MAX",   "AVG",     "UPPER", "LOWER",   "SUBSTR",    "LPAD",    "RPAD",
                                    "LENGTH",   "TRIM",   "LTRIM", "RTRIM", "REPLACE", "INSTR", "TO_CHAR", "TO_NUMBER", "DECODE",  "NVL",
                                    "COALESCE", "NULLIF", "ABS",   "ROUND", "MOD",     "CAST",  "NVL2",    "INITCAP",   "TO_DATE", "TRUNC"};
    return f;
}

// Words and signs of SQLite that the server's dialect does not have.
const QSet<QString>& foreignWords()
{
    static const QSet<QString> w = {"LIMIT",   "OFFSET",    "GLOB",    "PRAGMA",   "ATTACH", "DETACH",  "REGEXP",        "MATCH", "ISNULL",
                                    "NOTNULL", "RETURNING", "INDEXED", "CONFLICT", "VACUUM", "REINDEX", "AUTOINCREMENT", "IIF",   "IFNULL"};
    return w;
}

const QSet<QString>& foreignPuncts()
{
    static const QSet<QString> p = {"?", "$", "@",  "[", "]", "`", "==", "<<", ">>", "&", "|",
                                    "~", "%", ":=", ";", "{", "}", "!",  "#",  ":",  "\\"};
    return p;
}

bool isSchema(const SqlToken& t)
{
    if (t.kind == SqlToken::Identifier)
        return t.text.compare(QLatin1String("NUBRA"), Qt::CaseInsensitive) == 0 ||
            t.text.compare(QLatin1String("NUBRA_FIS"), Qt::CaseInsensitive) == 0;
    if (t.kind == SqlToken::QuotedIdentifier) return t.text == QLatin1String("NUBRA") || t.text == QLatin1String("NUBRA_FIS");
    return false;
}

QString partText(const SqlToken& t) { return t.kind == SqlToken::QuotedIdentifier ? t.text : t.text.toUpper(); }

std::vector<Node> buildTree(const std::vector<SqlToken>& tokens)
{
    std::vector<std::vector<Node>> stack(1);
    std::vector<bool> spaces;
    for (const SqlToken& t : tokens) {
        if (t.kind == SqlToken::Comment) continue;
        if (t.kind == SqlToken::Punct && t.text == QLatin1String("(")) {
            stack.emplace_back();
            spaces.push_back(t.spaceBefore);
            continue;
        }
        if (t.kind == SqlToken::Punct && t.text == QLatin1String(")")) {
            if (stack.size() == 1) fail(QStringLiteral("ORA-00933: SQL command not properly ended"), 933);
            Node g = Node::group(std::move(stack.back()), spaces.back());
            stack.pop_back();
            spaces.pop_back();
            stack.back().push_back(std::move(g));
            continue;
        }
        Node n;
        n.tok = t;
        stack.back().push_back(std::move(n));
    }
    if (stack.size() != 1) fail(QStringLiteral("ORA-00907: missing right parenthesis"), 907);
    return std::move(stack.front());
}

QString quoteString(const QString& s)
{
    QString out = s;
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

} // namespace

void emit(const std::vector<Node>& level, QString& out)
{
    for (const Node& n : level) {
        if (n.tok.spaceBefore && !out.isEmpty()) out += u' ';
        if (n.kind == Node::Group) {
            out += u'(';
            emit(n.kids, out);
            out += u')';
            continue;
        }
        if (n.raw) {
            out += n.tok.text;
            continue;
        }
        switch (n.tok.kind) {
        case SqlToken::QuotedIdentifier: {
            QString name = n.tok.text;
            name.replace(u'"', QStringLiteral("\"\""));
            out += u'"' + name + u'"';
            break;
        }
        case SqlToken::String: out += quoteString(n.tok.text); break;
        default: out += n.tok.text; break;
        }
    }
}

namespace {

class Rewriter {
public:
    Rewriter(const RoutineLookup& routines, const std::function<void(std::vector<Node>&)>* finish = nullptr)
        : routines_(routines), finish_(finish)
    { }

    QStringList params;

    void rewrite(std::vector<Node>& level)
    {
        for (size_t i = 0; i < level.size(); ++i) rewriteAt(level, i);
        concatenations(level);
        nullOrdering(level);
    }

    // A routine call statement of a block: NAME or NAME(args).
    QString routineCall(std::vector<Node>& level)
    {
        size_t end = 0;
        QStringList parts;
        while (end < level.size() && level[end].isName() && !level[end].raw) {
            parts << partText(level[end].tok);
            ++end;
            if (end < level.size() && level[end].isPunct(".")) {
                ++end;
                continue;
            }
            break;
        }
        const bool hasArgs = end < level.size() && level[end].kind == Node::Group;
        if (parts.isEmpty() || end + (hasArgs ? 1 : 0) != level.size())
            fail(QStringLiteral("ORA-06550: PLS-00103: unsupported statement in block"), 6550);
        const QString name = parts.join(u'.');
        const QString fn = routines_ ? routines_(name) : QString();
        if (fn.isEmpty()) fail(QStringLiteral("ORA-06550: PLS-00201: identifier '%1' must be declared").arg(name), 6550);
        std::vector<Node> args;
        if (hasArgs) {
            args = std::move(level[end].kids);
            rewrite(args);
            typeStatement(args, {}); // date arithmetic in the arguments
            if (finish_ && *finish_) (*finish_)(args);
        }
        QString out = QStringLiteral("SELECT ") + fn + u'(';
        emit(args, out);
        out += u')';
        return out;
    }

private:
    void rewriteAt(std::vector<Node>& level, size_t i)
    {
        Node& n = level[i];
        if (n.kind == Node::Group) {
            if (n.kids.size() == 1 && n.kids[0].isPunct("+"))
                fail(QStringLiteral("ORA-00933: SQL command not properly ended (outer join operator (+) is not supported)"), 933);
            rewrite(n.kids);
            return;
        }
        if (n.raw) return;
        switch (n.tok.kind) {
        case SqlToken::Identifier:
        case SqlToken::QuotedIdentifier: name(level, i); return;
        case SqlToken::String:
            // The server treats the empty text as null.
            if (n.tok.text.isEmpty()) n = Node::rawText(QStringLiteral("NULL"), n.tok.spaceBefore);
            return;
        case SqlToken::Parameter: {
            qsizetype idx = -1;
            for (qsizetype k = 0; k < params.size(); ++k)
                if (params[k].compare(n.tok.text, Qt::CaseInsensitive) == 0) idx = k;
            if (idx < 0) {
                params << n.tok.text;
                idx = params.size() - 1;
            }
            n = Node::rawText(QStringLiteral("?%1").arg(idx + 1), n.tok.spaceBefore);
            return;
        }
        case SqlToken::Punct:
            if (foreignPuncts().contains(n.tok.text)) fail(QStringLiteral("ORA-00911: invalid character '%1'").arg(n.tok.text), 911);
            if (n.tok.text == QLatin1String("^=")) n.tok.text = QStringLiteral("<>");
            return;
        default: return;
        }
    }

    void name(std::vector<Node>& level, size_t i)
    {
        // Collect a dotted chain a.b.c starting here.
        std::vector<size_t> idx{i};
        size_t j = i;
        while (j + 2 < level.size() && level[j + 1].isPunct(".") && level[j + 2].kind == Node::Tok && !level[j + 2].raw &&
               (level[j + 2].tok.kind == SqlToken::Identifier || level[j + 2].tok.kind == SqlToken::QuotedIdentifier)) {
            j += 2;
            idx.push_back(j);
        }
        const bool space = level[i].tok.spaceBefore;
        QStringList parts;
        for (size_t k : idx) parts << partText(level[k].tok);
        const QString upper = parts.join(u'.');
        if (j + 1 < level.size() && level[j + 1].kind == Node::Group && level[j + 1].kids.size() == 1 && level[j + 1].kids[0].isPunct("+"))
            fail(QStringLiteral("ORA-00933: SQL command not properly ended (outer join operator (+) is not supported)"), 933);
        // INSERT INTO t (columns): the parentheses hold a column list, not arguments.
        const bool afterInto = i > 0 && level[i - 1].isWord("INTO");
        const bool call = !afterInto && j + 1 < level.size() && level[j + 1].kind == Node::Group;

        auto replace = [&](std::vector<Node> with) {
            level.erase(level.begin() + qsizetype(i), level.begin() + qsizetype(j) + 1);
            level.insert(level.begin() + qsizetype(i), with.begin(), with.end());
        };

        // A select item ROWID (or t.ROWID) keeps the name ROWID: SQLite would
        // name it after a table's INTEGER PRIMARY KEY, and the search dialogs
        // find the column by that name.
        if (!call && parts.last() == QLatin1String("ROWID") && level[j].tok.kind == SqlToken::Identifier && endsSelectItem(level, i, j)) {
            Node alias;
            alias.tok = {SqlToken::QuotedIdentifier, QStringLiteral("ROWID"), true};
            level.insert(level.begin() + qsizetype(j) + 1, {Node::rawText(QStringLiteral("AS"), true), alias});
        }

        if (parts.size() >= 2 && parts.last() == QLatin1String("NEXTVAL") && level[idx.back()].tok.kind == SqlToken::Identifier) {
            parts.removeLast();
            replace({Node::rawText(QStringLiteral("NUBRA_NEXTVAL(%1)").arg(quoteString(parts.join(u'.'))), space)});
            return;
        }
        if (isSchema(level[i].tok) && parts.size() >= 2) {
            const QString fn = routines_ ? routines_(upper) : QString();
            if (!fn.isEmpty()) {
                if (call) {
                    replace({Node::rawText(fn, space)});
                } else {
                    replace({Node::rawText(fn + QStringLiteral("()"), space)});
                }
                return;
            }
            if (call) fail(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(upper), 904);
            if (parts.size() == 2) {
                replace({Node::rawText(u'"' + upper + u'"', space)});
                return;
            }
            if (parts.size() == 3) {
                replace({Node::rawText(u'"' + parts[0] + u'.' + parts[1] + QStringLiteral("\".") + u'"' + parts[2] + u'"', space)});
                return;
            }
            fail(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(upper), 904);
        }
        // Plain names: unquoted ones take upper case, as the server stores them.
        for (size_t k : idx) {
            Node& p = level[k];
            if (p.tok.kind != SqlToken::Identifier) continue;
            const QString u = p.tok.text.toUpper();
            if (foreignWords().contains(u))
                fail(QStringLiteral("ORA-00933: SQL command not properly ended (%1 is not supported)").arg(u), 933);
            p.tok.text = u;
        }
        if (idx.size() == 1 && level[i].tok.kind == SqlToken::Identifier) {
            const QString u = level[i].tok.text;
            if (u == QLatin1String("SYSDATE") && !call) {
                level[i] = Node::rawText(QStringLiteral("NUBRA_SYSDATE()"), space);
                return;
            }
            if (u == QLatin1String("REPLACE") && i + 1 < level.size() && level[i + 1].isWord("INTO"))
                fail(QStringLiteral("ORA-00900: invalid SQL statement"), 900);
            if (call && !keywords().contains(u) && !functions().contains(u))
                fail(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(u), 904);
        } else if (call) {
            fail(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(upper), 904);
        }
    }

    // Whether level[i..j] is a whole item of a select list without alias.
    static bool endsSelectItem(const std::vector<Node>& level, size_t i, size_t j)
    {
        const bool itemEnds = j + 1 == level.size() || level[j + 1].isPunct(",") || level[j + 1].isWord("FROM");
        if (!itemEnds || i == 0 || !(level[i - 1].isPunct(",") || level[i - 1].isWord("SELECT") || level[i - 1].isWord("DISTINCT")))
            return false;
        for (size_t k = i; k-- > 0;) {
            if (level[k].isWord("SELECT")) return true;
            for (const char* w : {"FROM", "WHERE", "BY", "HAVING", "ON", "SET", "VALUES", "INTO", "USING"})
                if (level[k].isWord(w)) return false;
        }
        return false;
    }

    static bool isCallee(const Node& n)
    {
        if (n.kind != Node::Tok) return false;
        if (n.raw) return true;
        return n.tok.kind == SqlToken::Identifier && !keywords().contains(n.tok.text.toUpper());
    }

    // [start, end] of the operand that ends at end.
    static size_t operandStart(const std::vector<Node>& level, size_t end)
    {
        size_t s = end;
        if (level[s].kind == Node::Group && s > 0 && isCallee(level[s - 1])) --s;
        while (s >= 2 && level[s - 1].isPunct(".") && level[s - 2].isName()) s -= 2;
        return s;
    }

    // Last index of the operand that starts at start.
    static size_t operandEnd(const std::vector<Node>& level, size_t start)
    {
        size_t e = start;
        if ((level[e].isPunct("-") || level[e].isPunct("+")) && e + 1 < level.size()) ++e;
        while (e + 2 < level.size() && level[e + 1].isPunct(".") && level[e + 2].isName()) e += 2;
        if (e + 1 < level.size() && level[e + 1].kind == Node::Group && isCallee(level[e])) ++e;
        return e;
    }

    // a || b || c becomes NUBRA_CONCAT(a, b, c): nulls count as empty text,
    // numbers read as the server writes them, and an empty result is null.
    void concatenations(std::vector<Node>& level)
    {
        for (size_t i = 0; i < level.size(); ++i) {
            if (!level[i].isPunct("||")) continue;
            if (i == 0 || i + 1 >= level.size()) fail(QStringLiteral("ORA-00936: missing expression"), 936);
            const size_t s = operandStart(level, i - 1);
            std::vector<Node> args(level.begin() + qsizetype(s), level.begin() + qsizetype(i));
            size_t k = i;
            while (k < level.size() && level[k].isPunct("||")) {
                if (k + 1 >= level.size()) fail(QStringLiteral("ORA-00936: missing expression"), 936);
                const size_t e = operandEnd(level, k + 1);
                args.push_back(Node::punct(QStringLiteral(",")));
                for (size_t m = k + 1; m <= e; ++m) args.push_back(level[m]);
                k = e + 1;
            }
            const bool space = level[s].tok.spaceBefore;
            args.front().tok.spaceBefore = false;
            std::vector<Node> call{Node::rawText(QStringLiteral("NUBRA_CONCAT"), space), Node::group(std::move(args))};
            level.erase(level.begin() + qsizetype(s), level.begin() + qsizetype(k));
            level.insert(level.begin() + qsizetype(s), call.begin(), call.end());
            i = s + 1;
        }
    }

    // The server sorts nulls last when ascending and first when descending.
    void nullOrdering(std::vector<Node>& level)
    {
        for (size_t i = 0; i + 1 < level.size(); ++i) {
            if (!(level[i].isWord("ORDER") && level[i + 1].isWord("BY"))) continue;
            size_t termStart = i + 2;
            size_t k = termStart;
            auto finishTerm = [&](size_t end) { // term occupies [termStart, end)
                if (end <= termStart) return size_t(0);
                bool hasNulls = false;
                for (size_t m = termStart; m < end; ++m)
                    if (level[m].isWord("NULLS")) hasNulls = true;
                if (hasNulls) return size_t(0);
                const bool desc = level[end - 1].isWord("DESC");
                std::vector<Node> add{Node::rawText(QStringLiteral("NULLS")),
                                      Node::rawText(desc ? QStringLiteral("FIRST") : QStringLiteral("LAST"))};
                level.insert(level.begin() + qsizetype(end), add.begin(), add.end());
                return size_t(2);
            };
            for (;; ++k) {
                const bool atEnd = k >= level.size() || level[k].isWord("FOR") || level[k].isWord("UNION") || level[k].isWord("MINUS") ||
                    level[k].isWord("INTERSECT");
                if (atEnd || level[k].isPunct(",")) {
                    k += finishTerm(k);
                    if (atEnd) break;
                    termStart = k + 1;
                }
            }
            i = k;
        }
    }

    const RoutineLookup& routines_;
    const std::function<void(std::vector<Node>&)>* finish_;
};

QString firstWord(const std::vector<Node>& level)
{
    if (level.empty() || level[0].kind != Node::Tok || level[0].tok.kind != SqlToken::Identifier) return QString();
    return level[0].tok.text.toUpper();
}

Translation translateStatement(std::vector<Node> level, const DialectHooks& hooks)
{
    const RoutineLookup& routines = hooks.routines;
    const ColumnLookup& columns = hooks.columns;
    Translation t;
    const QString word = firstWord(level);
    if (word == QLatin1String("SELECT") || word == QLatin1String("WITH"))
        t.kind = Translation::Select;
    else if (word == QLatin1String("INSERT") || word == QLatin1String("UPDATE") || word == QLatin1String("DELETE"))
        t.kind = Translation::Dml;
    else
        fail(QStringLiteral("ORA-00900: invalid SQL statement"), 900);
    if (word == QLatin1String("INSERT") && level.size() > 1 && level[1].isWord("OR"))
        fail(QStringLiteral("ORA-00925: missing INTO keyword"), 925);
    if (word == QLatin1String("DELETE") && (level.size() < 2 || !level[1].isWord("FROM")))
        level.insert(level.begin() + 1, Node::rawText(QStringLiteral("FROM")));
    Rewriter rw(routines);
    rw.rewrite(level);
    Typing typing = typeStatement(level, columns);
    t.dateColumns = std::move(typing.dateColumns);
    t.arithmeticParams = std::move(typing.arithmeticParams);
    if (hooks.finish) hooks.finish(level);
    emit(level, t.sql);
    t.paramNames = rw.params;
    return t;
}

Translation translateBlock(std::vector<Node> level, const DialectHooks& hooks)
{
    // BEGIN stmt; stmt; ... END [;]
    size_t end = level.size();
    if (end > 0 && level[end - 1].isPunct(";")) --end;
    if (end < 2 || !level[end - 1].isWord("END"))
        fail(QStringLiteral("ORA-06550: PLS-00103: Encountered the symbol \"end-of-file\""), 6550);
    Translation block;
    block.kind = Translation::Block;
    std::vector<Node> current;
    auto flush = [&]() {
        if (current.empty()) return;
        const QString w = firstWord(current);
        if (w == QLatin1String("NULL") && current.size() == 1) {
            current.clear();
            return;
        }
        if (w == QLatin1String("INSERT") || w == QLatin1String("UPDATE") || w == QLatin1String("DELETE")) {
            block.statements.push_back(translateStatement(std::move(current), hooks));
        } else if (w == QLatin1String("BEGIN") || w == QLatin1String("DECLARE") || w == QLatin1String("SELECT") ||
                   w == QLatin1String("IF") || w == QLatin1String("FOR") || w == QLatin1String("LOOP") || w == QLatin1String("COMMIT") ||
                   w == QLatin1String("ROLLBACK")) {
            fail(QStringLiteral("ORA-06550: PLS-00103: %1 is not supported in a block").arg(w), 6550);
        } else {
            Rewriter rw(hooks.routines, &hooks.finish);
            Translation call;
            call.kind = Translation::Select;
            call.sql = rw.routineCall(current);
            call.paramNames = rw.params;
            block.statements.push_back(std::move(call));
        }
        current.clear();
    };
    for (size_t i = 1; i + 1 < end; ++i) {
        if (level[i].isPunct(";")) {
            flush();
            continue;
        }
        current.push_back(std::move(level[i]));
    }
    if (!current.empty()) fail(QStringLiteral("ORA-06550: PLS-00103: Encountered the symbol \"END\" when expecting \";\""), 6550);
    for (const Translation& s : block.statements)
        for (const QString& p : s.paramNames) {
            bool seen = false;
            for (const QString& q : block.paramNames) seen = seen || q.compare(p, Qt::CaseInsensitive) == 0;
            if (!seen) block.paramNames << p;
        }
    return block;
}

} // namespace

Translation translateOracle(const QString& sql, const RoutineLookup& routines, const ColumnLookup& columns)
{
    return translateOracle(sql, DialectHooks{routines, columns, {}});
}

Translation translateOracle(const QString& sql, const DialectHooks& hooks)
{
    std::vector<Node> level = buildTree(tokenizeSql(sql));
    if (level.empty()) fail(QStringLiteral("ORA-00900: invalid SQL statement"), 900);
    const QString word = firstWord(level);
    if (word == QLatin1String("BEGIN")) return translateBlock(std::move(level), hooks);
    if (word == QLatin1String("DECLARE")) fail(QStringLiteral("ORA-06550: PLS-00103: DECLARE blocks are not supported"), 6550);
    if (word == QLatin1String("COMMIT") || word == QLatin1String("ROLLBACK")) {
        if (level.size() > 2 || (level.size() == 2 && !level[1].isWord("WORK")))
            fail(QStringLiteral("ORA-00933: SQL command not properly ended"), 933);
        Translation t;
        t.kind = word == QLatin1String("COMMIT") ? Translation::Commit : Translation::Rollback;
        return t;
    }
    if (word == QLatin1String("SET")) {
        // SET ROLE role IDENTIFIED BY password
        if (level.size() == 6 && level[1].isWord("ROLE") && level[2].isName() && level[3].isWord("IDENTIFIED") && level[4].isWord("BY") &&
            level[5].isName()) {
            Translation t;
            t.kind = Translation::SetRole;
            t.role = partText(level[2].tok);
            // Passwords are compared as written, quoted or not.
            t.password = level[5].tok.text;
            return t;
        }
        fail(QStringLiteral("ORA-00922: missing or invalid option"), 922);
    }
    for (const Node& n : level)
        if (n.isPunct(";")) fail(QStringLiteral("ORA-00911: invalid character ';'"), 911);
    return translateStatement(std::move(level), hooks);
}

} // namespace nubra::data::sqlite
