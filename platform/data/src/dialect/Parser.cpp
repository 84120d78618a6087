#include "dialect/Parser.h"

#include "dialect/Catalogue.h"
#include "dialect/Fail.h"
#include "platform/data/SqlTokenizer.h"

#include <QSet>

namespace nubra::data::dialect {

namespace {

// Words that end an expression or a clause, so they are never taken as an
// alias or a column.
const QSet<QString>& reserved()
{
    static const QSet<QString> r = {"SELECT",   "FROM",   "WHERE", "AND",     "OR",    "NOT",   "IN",    "EXISTS",    "VALUES",  "AS",
                                    "ON",       "JOIN",   "INNER", "LEFT",    "RIGHT", "FULL",  "OUTER", "CROSS",     "NATURAL", "BY",
                                    "THEN",     "ELSE",   "WHEN",  "CASE",    "END",   "UNION", "ALL",   "INTERSECT", "MINUS",   "EXCEPT",
                                    "DISTINCT", "UNIQUE", "SET",   "INTO",    "IS",    "NULL",  "LIKE",  "BETWEEN",   "HAVING",  "GROUP",
                                    "ORDER",    "ASC",    "DESC",  "USING",   "ANY",   "SOME",  "WITH",  "ESCAPE",    "PRIOR",   "UPDATE",
                                    "DELETE",   "INSERT", "FOR",   "CONNECT", "START", "NULLS", "BEGIN", "DECLARE"};
    return r;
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
    static const QSet<QString> p = {"?", "$", "@", "[",  "]", "`", "==", "<<", ">>", "&",
                                    "|", "~", "%", ":=", "{", "}", "!",  "#",  ":",  "\\"};
    return p;
}

[[noreturn]] void notEnded() { fail(QStringLiteral("ORA-00933: SQL command not properly ended"), 933); }
[[noreturn]] void missingExpression() { fail(QStringLiteral("ORA-00936: missing expression"), 936); }
[[noreturn]] void missingParenthesis() { fail(QStringLiteral("ORA-00907: missing right parenthesis"), 907); }
[[noreturn]] void outerJoin()
{
    fail(QStringLiteral("ORA-00933: SQL command not properly ended (outer join operator (+) is not supported)"), 933);
}

ExprPtr make(Expr::Kind k) { return std::make_unique<Expr>(k); }

class Parser {
public:
    Parser(std::vector<SqlToken> tokens, const RoutineExists& routines) : routines_(routines)
    {
        for (SqlToken& t : tokens)
            if (t.kind != SqlToken::Comment) toks_.push_back(std::move(t));
        for (const SqlToken& t : toks_) {
            if (t.kind == SqlToken::Punct && foreignPuncts().contains(t.text))
                fail(QStringLiteral("ORA-00911: invalid character '%1'").arg(t.text), 911);
            if (t.kind == SqlToken::Identifier && t.text.startsWith(u'_')) fail(QStringLiteral("ORA-00911: invalid character"), 911);
        }
    }

    Statement statement()
    {
        if (toks_.empty()) fail(QStringLiteral("ORA-00900: invalid SQL statement"), 900);
        Statement s;
        if (word("BEGIN")) {
            s = block();
        } else if (word("DECLARE")) {
            fail(QStringLiteral("ORA-06550: PLS-00103: DECLARE blocks are not supported"), 6550);
        } else if (word("COMMIT") || word("ROLLBACK")) {
            s.kind = word("COMMIT") ? Statement::Commit : Statement::Rollback;
            ++pos_;
            acceptWord("WORK");
            if (!atEnd()) notEnded();
        } else if (word("SET")) {
            s = setRole();
        } else {
            s = dml();
            if (punct(";")) fail(QStringLiteral("ORA-00911: invalid character ';'"), 911);
            if (!atEnd()) notEnded();
        }
        s.params = params_;
        return s;
    }

private:
    // ---- tokens ----
    bool atEnd() const { return pos_ >= toks_.size(); }
    const SqlToken* peek(size_t ahead = 0) const { return pos_ + ahead < toks_.size() ? &toks_[pos_ + ahead] : nullptr; }
    bool word(const char* w, size_t ahead = 0) const
    {
        const SqlToken* t = peek(ahead);
        return t && t->kind == SqlToken::Identifier && t->text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool punct(const char* p, size_t ahead = 0) const
    {
        const SqlToken* t = peek(ahead);
        return t && t->kind == SqlToken::Punct && t->text == QLatin1String(p);
    }
    bool acceptWord(const char* w)
    {
        if (!word(w)) return false;
        ++pos_;
        return true;
    }
    bool acceptPunct(const char* p)
    {
        if (!punct(p)) return false;
        ++pos_;
        return true;
    }
    void expectWord(const char* w, const QString& error, int code)
    {
        if (!acceptWord(w)) fail(error, code);
    }
    void expectClose()
    {
        if (!acceptPunct(")")) missingParenthesis();
    }
    void expectOpen()
    {
        if (!acceptPunct("(")) fail(QStringLiteral("ORA-00906: missing left parenthesis"), 906);
    }
    bool isReserved(const SqlToken& t) const { return t.kind == SqlToken::Identifier && reserved().contains(t.text.toUpper()); }
    bool atName(size_t ahead = 0) const
    {
        const SqlToken* t = peek(ahead);
        return t && (t->kind == SqlToken::QuotedIdentifier || (t->kind == SqlToken::Identifier && !isReserved(*t)));
    }
    Name name()
    {
        if (!atName()) {
            if (atEnd()) missingExpression();
            fail(QStringLiteral("ORA-00904: invalid identifier"), 904);
        }
        const SqlToken& t = toks_[pos_++];
        if (t.kind == SqlToken::QuotedIdentifier) {
            if (t.text.isEmpty()) fail(QStringLiteral("ORA-01741: illegal zero-length identifier"), 1741);
            return {t.text, true};
        }
        const QString u = t.text.toUpper();
        if (foreignWords().contains(u)) fail(QStringLiteral("ORA-00933: SQL command not properly ended (%1 is not supported)").arg(u), 933);
        return {u, false};
    }
    // An alias after an item or a table: [AS] name.
    Name alias(bool allowAs)
    {
        if (allowAs && acceptWord("AS")) return name();
        if (atName()) {
            const QString u = toks_[pos_].text.toUpper();
            if (toks_[pos_].kind == SqlToken::Identifier && foreignWords().contains(u))
                fail(QStringLiteral("ORA-00933: SQL command not properly ended (%1 is not supported)").arg(u), 933);
            return name();
        }
        return {};
    }

    int paramIndex(const QString& n)
    {
        for (qsizetype k = 0; k < params_.size(); ++k)
            if (params_[k].compare(n, Qt::CaseInsensitive) == 0) return int(k) + 1;
        params_ << n;
        return int(params_.size());
    }

    // ---- statements ----
    Statement setRole()
    {
        // SET ROLE role IDENTIFIED BY password
        Statement s;
        s.kind = Statement::SetRole;
        if (toks_.size() == 6 && word("ROLE", 1) && atName(2) && word("IDENTIFIED", 3) && word("BY", 4) &&
            (toks_[5].kind == SqlToken::Identifier || toks_[5].kind == SqlToken::QuotedIdentifier)) {
            s.role = toks_[2].kind == SqlToken::QuotedIdentifier ? toks_[2].text : toks_[2].text.toUpper();
            // Passwords are compared as written, quoted or not.
            s.password = toks_[5].text;
            pos_ = toks_.size();
            return s;
        }
        fail(QStringLiteral("ORA-00922: missing or invalid option"), 922);
    }

    Statement block()
    {
        ++pos_; // BEGIN
        Statement b;
        b.kind = Statement::Block;
        for (;;) {
            if (atEnd()) fail(QStringLiteral("ORA-06550: PLS-00103: Encountered the symbol \"end-of-file\""), 6550);
            if (word("END")) {
                ++pos_;
                acceptPunct(";");
                if (!atEnd()) fail(QStringLiteral("ORA-06550: PLS-00103: Encountered the symbol after \"END\""), 6550);
                break;
            }
            if (acceptPunct(";")) continue;
            if (word("NULL") && punct(";", 1)) {
                pos_ += 2;
                continue;
            }
            for (const char* w : {"BEGIN", "DECLARE", "SELECT", "IF", "FOR", "LOOP", "COMMIT", "ROLLBACK", "WHILE"})
                if (word(w)) fail(QStringLiteral("ORA-06550: PLS-00103: %1 is not supported in a block").arg(QLatin1String(w)), 6550);
            if (word("INSERT") || word("UPDATE") || word("DELETE")) {
                b.body.push_back(dml());
            } else {
                b.body.push_back(procedureCall());
            }
            if (!acceptPunct(";")) {
                if (word("END")) fail(QStringLiteral("ORA-06550: PLS-00103: Encountered the symbol \"END\" when expecting \";\""), 6550);
                fail(QStringLiteral("ORA-06550: PLS-00103: unsupported statement in block"), 6550);
            }
        }
        return b;
    }

    Statement procedureCall()
    {
        Statement c;
        c.kind = Statement::Call;
        QStringList parts;
        while (atName()) {
            const SqlToken& t = toks_[pos_++];
            parts << (t.kind == SqlToken::QuotedIdentifier ? t.text : t.text.toUpper());
            if (!acceptPunct(".")) break;
        }
        if (parts.isEmpty()) fail(QStringLiteral("ORA-06550: PLS-00103: unsupported statement in block"), 6550);
        c.routine = parts.join(u'.');
        if (acceptPunct("(")) {
            if (!punct(")")) c.args = expressionList();
            expectClose();
        }
        if (!punct(";")) fail(QStringLiteral("ORA-06550: PLS-00103: unsupported statement in block"), 6550);
        if (!routines_ || !routines_(c.routine))
            fail(QStringLiteral("ORA-06550: PLS-00201: identifier '%1' must be declared").arg(c.routine), 6550);
        return c;
    }

    Statement dml()
    {
        Statement s;
        if (word("SELECT") || punct("(")) {
            s.kind = Statement::Select;
            s.query = query();
            return s;
        }
        if (acceptWord("INSERT")) {
            if (word("OR")) fail(QStringLiteral("ORA-00925: missing INTO keyword"), 925);
            expectWord("INTO", QStringLiteral("ORA-00925: missing INTO keyword"), 925);
            s.kind = Statement::Insert;
            s.target = tableRef(false);
            if (punct("(") && !word("SELECT", 1)) {
                ++pos_;
                for (;;) {
                    s.columns.push_back(name());
                    if (!acceptPunct(",")) break;
                }
                expectClose();
            }
            if (acceptWord("VALUES")) {
                expectOpen();
                s.values = expressionList();
                expectClose();
            } else if (word("SELECT") || punct("(")) {
                s.query = query();
            } else {
                fail(QStringLiteral("ORA-00926: missing VALUES keyword"), 926);
            }
            return s;
        }
        if (acceptWord("UPDATE")) {
            s.kind = Statement::Update;
            s.target = tableRef(false);
            expectWord("SET", QStringLiteral("ORA-00971: missing SET keyword"), 971);
            for (;;) {
                Name column = name();
                if (acceptPunct(".")) column = name(); // t.column: the target's own
                if (!acceptPunct("=")) fail(QStringLiteral("ORA-00927: missing equal sign"), 927);
                s.sets.emplace_back(column, expression());
                if (!acceptPunct(",")) break;
            }
            if (acceptWord("WHERE")) s.where = condition();
            return s;
        }
        if (acceptWord("DELETE")) {
            s.kind = Statement::Delete;
            acceptWord("FROM");
            s.target = tableRef(false);
            if (acceptWord("WHERE")) s.where = condition();
            return s;
        }
        fail(QStringLiteral("ORA-00900: invalid SQL statement"), 900);
    }

    // ---- queries ----
    QueryPtr query()
    {
        QueryPtr left = queryTerm();
        for (;;) {
            Query::Op op;
            if (word("UNION")) {
                ++pos_;
                op = acceptWord("ALL") ? Query::UnionAll : Query::Union;
            } else if (acceptWord("INTERSECT")) {
                op = Query::Intersect;
            } else if (acceptWord("MINUS")) {
                op = Query::Minus;
            } else if (word("EXCEPT")) {
                notEnded();
            } else {
                break;
            }
            auto q = std::make_unique<Query>();
            q->op = op;
            q->left = std::move(left);
            q->right = queryTerm();
            left = std::move(q);
        }
        if (word("ORDER") && word("BY", 1)) {
            pos_ += 2;
            for (;;) {
                OrderItem o;
                o.expr = expression();
                if (acceptWord("DESC"))
                    o.desc = true;
                else
                    acceptWord("ASC");
                if (acceptWord("NULLS")) {
                    if (acceptWord("FIRST"))
                        o.nulls = 1;
                    else if (acceptWord("LAST"))
                        o.nulls = 2;
                    else
                        notEnded();
                }
                left->orderBy.push_back(std::move(o));
                if (!acceptPunct(",")) break;
            }
        }
        if (word("FOR") && word("UPDATE", 1)) {
            pos_ += 2;
            left->forUpdate = true;
        }
        return left;
    }

    QueryPtr queryTerm()
    {
        if (acceptPunct("(")) {
            QueryPtr q = query();
            expectClose();
            // A parenthesised query with its own ORDER BY keeps it inside.
            if (!q->orderBy.empty() || q->op != Query::Single) {
                auto outer = std::make_unique<Query>();
                outer->select = std::make_unique<Select>();
                SelectItem all;
                all.star = true;
                outer->select->items.push_back(std::move(all));
                FromItem f;
                f.kind = FromItem::View;
                f.view = std::move(q);
                outer->select->from.push_back(std::move(f));
                return outer;
            }
            return q;
        }
        if (!word("SELECT")) {
            if (word("WITH")) fail(QStringLiteral("ORA-00900: invalid SQL statement (WITH is not supported)"), 900);
            missingExpression();
        }
        ++pos_;
        auto q = std::make_unique<Query>();
        q->select = std::make_unique<Select>();
        Select& s = *q->select;
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
            s.distinct = true;
        else
            acceptWord("ALL");
        if (word("FROM")) fail(QStringLiteral("ORA-00936: missing expression"), 936);
        for (;;) {
            s.items.push_back(selectItem());
            if (!acceptPunct(",")) break;
        }
        if (!acceptWord("FROM")) {
            if (punct(";")) fail(QStringLiteral("ORA-00911: invalid character ';'"), 911);
            fail(QStringLiteral("ORA-00923: FROM keyword not found where expected"), 923);
        }
        fromList(s.from);
        if (acceptWord("WHERE")) s.where = condition();
        for (int round = 0; round < 2; ++round) {
            if (word("GROUP") && word("BY", 1)) {
                pos_ += 2;
                s.groupBy = expressionList();
            }
            if (acceptWord("HAVING")) s.having = condition();
        }
        if (word("CONNECT") || word("START"))
            fail(QStringLiteral("ORA-00933: SQL command not properly ended (CONNECT BY is not supported)"), 933);
        return q;
    }

    SelectItem selectItem()
    {
        SelectItem it;
        if (acceptPunct("*")) {
            it.star = true;
            return it;
        }
        // q.* and s.t.*
        {
            size_t k = 0;
            while (atName(k) && punct(".", k + 1)) k += 2;
            if (k > 0 && punct("*", k)) {
                while (!punct("*")) {
                    it.starOf.push_back(name());
                    ++pos_; // .
                }
                ++pos_;
                it.star = true;
                return it;
            }
        }
        const size_t begin = pos_;
        it.expr = expression();
        it.heading = heading(begin, pos_, *it.expr);
        it.alias = alias(true);
        return it;
    }

    // The name the server gives an unaliased select item: a column by its
    // name, anything else by its text in upper case without blanks.
    QString heading(size_t b, size_t e, const Expr& ex) const
    {
        if (ex.kind == Expr::Column && !ex.parenthesized) return ex.name;
        if (ex.kind == Expr::Rowid && !ex.parenthesized) return QStringLiteral("ROWID");
        QString out;
        for (size_t k = b; k < e; ++k) {
            const SqlToken& t = toks_[k];
            switch (t.kind) {
            case SqlToken::String: {
                QString v = t.text;
                v.replace(u'\'', QStringLiteral("''"));
                out += u'\'' + v.toUpper() + u'\'';
                break;
            }
            case SqlToken::QuotedIdentifier: out += u'"' + t.text + u'"'; break;
            case SqlToken::Parameter: out += u':' + t.text.toUpper(); break;
            default: out += t.text.toUpper(); break;
            }
        }
        // The server cuts a name at the longest identifier it has.
        return out.left(128);
    }

    void fromList(std::vector<FromItem>& from)
    {
        from.push_back(fromItem(FromItem::First));
        for (;;) {
            if (acceptPunct(",")) {
                from.push_back(fromItem(FromItem::Comma));
                continue;
            }
            FromItem::Join j;
            if (word("JOIN") || (word("INNER") && word("JOIN", 1))) {
                acceptWord("INNER");
                j = FromItem::Inner;
            } else if (word("LEFT") || word("RIGHT") || word("FULL")) {
                j = word("LEFT") ? FromItem::Left : word("RIGHT") ? FromItem::Right : FromItem::Full;
                ++pos_;
                acceptWord("OUTER");
                if (!word("JOIN")) notEnded();
            } else if (word("CROSS") && word("JOIN", 1)) {
                ++pos_;
                j = FromItem::Cross;
            } else if (word("NATURAL")) {
                fail(QStringLiteral("ORA-00933: SQL command not properly ended (NATURAL JOIN is not supported)"), 933);
            } else {
                break;
            }
            expectWord("JOIN", QStringLiteral("ORA-00905: missing keyword"), 905);
            FromItem f = fromItem(j);
            if (j != FromItem::Cross) {
                if (acceptWord("ON")) {
                    f.on = condition();
                } else if (acceptWord("USING")) {
                    expectOpen();
                    for (;;) {
                        f.usingColumns.push_back(name());
                        if (!acceptPunct(",")) break;
                    }
                    expectClose();
                } else {
                    fail(QStringLiteral("ORA-00905: missing keyword"), 905);
                }
            }
            from.push_back(std::move(f));
        }
    }

    FromItem fromItem(FromItem::Join join)
    {
        if (punct("(")) {
            FromItem f;
            f.join = join;
            ++pos_;
            if (!word("SELECT") && !punct("(")) fail(QStringLiteral("ORA-00903: invalid table name"), 903);
            f.kind = FromItem::View;
            f.view = query();
            expectClose();
            f.alias = alias(false);
            return f;
        }
        FromItem f = tableRef(true);
        f.join = join;
        return f;
    }

    // [schema.]table [alias]
    FromItem tableRef(bool allowAs)
    {
        FromItem f;
        if (!atName()) fail(QStringLiteral("ORA-00903: invalid table name"), 903);
        Name first = name();
        if (acceptPunct(".")) {
            f.schema = first;
            f.table = name();
            if (punct(".")) fail(QStringLiteral("ORA-00933: SQL command not properly ended"), 933);
        } else {
            f.table = first;
        }
        if (f.schema.empty() && f.table.is("DUAL")) f.kind = FromItem::Dual;
        f.alias = alias(allowAs);
        return f;
    }

    // ---- expressions ----
    std::vector<ExprPtr> expressionList()
    {
        std::vector<ExprPtr> out;
        for (;;) {
            out.push_back(expression());
            if (!acceptPunct(",")) break;
        }
        return out;
    }

    ExprPtr binary(const QString& op, ExprPtr a, ExprPtr b)
    {
        ExprPtr e = make(Expr::Binary);
        e->op = op;
        e->args.push_back(std::move(a));
        e->args.push_back(std::move(b));
        return e;
    }

    ExprPtr condition()
    {
        ExprPtr left = conjunction();
        while (acceptWord("OR")) left = binary(QStringLiteral("OR"), std::move(left), conjunction());
        return left;
    }

    ExprPtr conjunction()
    {
        ExprPtr left = negation();
        while (acceptWord("AND")) left = binary(QStringLiteral("AND"), std::move(left), negation());
        return left;
    }

    ExprPtr negation()
    {
        if (acceptWord("NOT")) {
            ExprPtr e = make(Expr::Unary);
            e->op = QStringLiteral("NOT");
            e->args.push_back(negation());
            return e;
        }
        return predicate();
    }

    ExprPtr predicate()
    {
        if (word("EXISTS")) {
            ++pos_;
            expectOpen();
            ExprPtr e = make(Expr::Exists);
            e->query = query();
            expectClose();
            return e;
        }
        ExprPtr left = expression();
        const SqlToken* t = peek();
        if (!t) return left;
        if (t->kind == SqlToken::Punct) {
            static const QSet<QString> ops = {"=", "<>", "!=", "^=", "<", ">", "<=", ">="};
            if (ops.contains(t->text)) {
                QString op = t->text;
                if (op == QLatin1String("!=") || op == QLatin1String("^=")) op = QStringLiteral("<>");
                ++pos_;
                if (word("ANY") || word("SOME") || word("ALL"))
                    fail(QStringLiteral("ORA-00936: missing expression (ANY/ALL comparisons are not supported)"), 936);
                return binary(op, std::move(left), expression());
            }
            return left;
        }
        bool negated = false;
        if (word("NOT") && (word("LIKE", 1) || word("BETWEEN", 1) || word("IN", 1))) {
            negated = true;
            ++pos_;
        }
        if (acceptWord("LIKE")) {
            ExprPtr e = make(Expr::Like);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(expression());
            if (acceptWord("ESCAPE")) e->args.push_back(expression());
            return e;
        }
        if (acceptWord("BETWEEN")) {
            ExprPtr e = make(Expr::Between);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(expression());
            expectWord("AND", QStringLiteral("ORA-00905: missing keyword"), 905);
            e->args.push_back(expression());
            return e;
        }
        if (acceptWord("IN")) {
            expectOpen();
            if (word("SELECT") || (punct("(") && word("SELECT", 1))) {
                ExprPtr e = make(Expr::InQuery);
                e->negated = negated;
                if (left->kind == Expr::Row)
                    e->args = std::move(left->args);
                else
                    e->args.push_back(std::move(left));
                e->query = query();
                expectClose();
                return e;
            }
            ExprPtr e = make(Expr::InList);
            e->negated = negated;
            if (left->kind == Expr::Row) fail(QStringLiteral("ORA-00920: invalid relational operator"), 920);
            e->args.push_back(std::move(left));
            for (ExprPtr& x : expressionList()) e->args.push_back(std::move(x));
            expectClose();
            return e;
        }
        if (acceptWord("IS")) {
            ExprPtr e = make(Expr::IsNull);
            e->negated = acceptWord("NOT");
            expectWord("NULL", QStringLiteral("ORA-00908: missing NULL keyword"), 908);
            e->args.push_back(std::move(left));
            return e;
        }
        return left;
    }

    // + - || (one level, as the server has it), then * /.
    ExprPtr expression()
    {
        ExprPtr left = term();
        for (;;) {
            if (punct("+") || punct("-") || punct("||")) {
                const QString op = toks_[pos_++].text;
                left = binary(op, std::move(left), term());
                continue;
            }
            return left;
        }
    }

    ExprPtr term()
    {
        ExprPtr left = unary();
        while (punct("*") || punct("/")) {
            const QString op = toks_[pos_++].text;
            left = binary(op, std::move(left), unary());
        }
        return left;
    }

    ExprPtr unary()
    {
        if (punct("-") || punct("+")) {
            const QString op = toks_[pos_++].text;
            ExprPtr inner = unary();
            if (op == QLatin1String("-") && inner->kind == Expr::Number && !inner->parenthesized && !inner->text.startsWith(u'-')) {
                inner->text.prepend(u'-');
                return inner;
            }
            ExprPtr e = make(Expr::Unary);
            e->op = op;
            e->args.push_back(std::move(inner));
            return e;
        }
        if (word("PRIOR")) fail(QStringLiteral("ORA-00933: SQL command not properly ended (CONNECT BY is not supported)"), 933);
        return primary();
    }

    ExprPtr primary()
    {
        const SqlToken* t = peek();
        if (!t) missingExpression();
        switch (t->kind) {
        case SqlToken::Number: {
            ExprPtr e = make(Expr::Number);
            e->text = t->text;
            ++pos_;
            return e;
        }
        case SqlToken::String: {
            ++pos_;
            if (t->text.isEmpty()) return make(Expr::Null);
            ExprPtr e = make(Expr::String);
            e->text = t->text;
            return e;
        }
        case SqlToken::Parameter: {
            ++pos_;
            ExprPtr e = make(Expr::Param);
            e->name = t->text;
            e->index = paramIndex(t->text);
            return e;
        }
        case SqlToken::Punct:
            if (t->text == QLatin1String("(")) return parenthesised();
            missingExpression();
        default: break;
        }
        if (t->kind == SqlToken::Identifier) {
            const QString u = t->text.toUpper();
            if (u == QLatin1String("NULL")) {
                ++pos_;
                return make(Expr::Null);
            }
            if (u == QLatin1String("CASE")) return caseExpression();
            if (u == QLatin1String("EXISTS")) return predicate();
            if (reserved().contains(u)) missingExpression();
        }
        return nameExpression();
    }

    ExprPtr parenthesised()
    {
        ++pos_; // (
        if (word("SELECT") || (punct("(") && word("SELECT", 1))) {
            ExprPtr e = make(Expr::Subquery);
            e->query = query();
            expectClose();
            return e;
        }
        ExprPtr inner = condition();
        if (acceptPunct(",")) {
            ExprPtr row = make(Expr::Row);
            row->args.push_back(std::move(inner));
            for (ExprPtr& x : expressionList()) row->args.push_back(std::move(x));
            expectClose();
            return row;
        }
        if (punct("+") && punct(")", 1)) outerJoin();
        expectClose();
        inner->parenthesized = true;
        return inner;
    }

    ExprPtr caseExpression()
    {
        ++pos_; // CASE
        ExprPtr e = make(Expr::Case);
        if (!word("WHEN")) {
            e->hasOperand = true;
            e->args.push_back(expression());
        }
        if (!word("WHEN")) fail(QStringLiteral("ORA-00905: missing keyword"), 905);
        while (acceptWord("WHEN")) {
            e->args.push_back(e->hasOperand ? expression() : condition());
            expectWord("THEN", QStringLiteral("ORA-00905: missing keyword"), 905);
            e->args.push_back(expression());
        }
        if (acceptWord("ELSE")) {
            e->hasElse = true;
            e->args.push_back(expression());
        }
        expectWord("END", QStringLiteral("ORA-00905: missing keyword"), 905);
        return e;
    }

    // Names, dotted paths and calls: columns, functions, package routines,
    // sequences, SYSDATE, ROWNUM, ROWID.
    ExprPtr nameExpression()
    {
        std::vector<Name> parts;
        parts.push_back(name());
        while (punct(".") && atName(1)) {
            ++pos_;
            parts.push_back(name());
        }
        if (punct(".") && punct("*", 1)) missingExpression();
        const bool call = punct("(");
        if (call && punct("+", 1) && punct(")", 2)) outerJoin();
        QStringList dotted;
        for (const Name& p : parts) dotted << p.text;
        const QString full = dotted.join(u'.');
        const bool schemaFirst =
            parts.size() >= 2 && (parts[0].text == QLatin1String("NUBRA") || parts[0].text == QLatin1String("NUBRA_FIS"));
        if (schemaFirst && routines_ && routines_(full)) {
            ExprPtr e = make(Expr::Routine);
            e->name = full;
            if (acceptPunct("(")) {
                if (!punct(")")) e->args = expressionList();
                expectClose();
            }
            return e;
        }
        const Name& last = parts.back();
        if (parts.size() >= 2 && !last.quoted && (last.text == QLatin1String("NEXTVAL") || last.text == QLatin1String("CURRVAL"))) {
            ExprPtr e = make(Expr::Sequence);
            QStringList seq = dotted;
            seq.removeLast();
            e->name = seq.join(u'.');
            e->text = last.text;
            if (e->text == QLatin1String("CURRVAL")) fail(QStringLiteral("ORA-00904: \"CURRVAL\": invalid identifier"), 904);
            return e;
        }
        if (call) {
            if (parts.size() > 1 || parts[0].quoted) fail(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(full), 904);
            return callExpression(parts[0].text);
        }
        if (parts.size() == 1 && !parts[0].quoted) {
            if (parts[0].is("SYSDATE")) return make(Expr::Sysdate);
            if (parts[0].is("ROWNUM")) return make(Expr::Rownum);
        }
        if (!last.quoted && last.text == QLatin1String("ROWID") && toks_[pos_ - 1].kind == SqlToken::Identifier) {
            ExprPtr e = make(Expr::Rowid);
            e->path.assign(parts.begin(), parts.end() - 1);
            return e;
        }
        if (parts.size() > 3) fail(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(full), 904);
        ExprPtr e = make(Expr::Column);
        e->name = last.text;
        e->quoted = last.quoted;
        e->path.assign(parts.begin(), parts.end() - 1);
        return e;
    }

    ExprPtr callExpression(const QString& fn)
    {
        ++pos_; // (
        if (fn == QLatin1String("CAST")) {
            ExprPtr e = make(Expr::Cast);
            e->args.push_back(expression());
            expectWord("AS", QStringLiteral("ORA-00905: missing keyword"), 905);
            if (!peek() || peek()->kind != SqlToken::Identifier) fail(QStringLiteral("ORA-00902: invalid datatype"), 902);
            QString type = toks_[pos_++].text.toUpper();
            if (acceptPunct("(")) {
                QStringList sizes;
                while (peek() && peek()->kind == SqlToken::Number) {
                    sizes << toks_[pos_++].text;
                    if (!acceptPunct(",")) break;
                }
                expectClose();
                type += u'(' + sizes.join(u',') + u')';
            }
            static const QSet<QString> types = {"NUMBER", "VARCHAR2", "VARCHAR", "CHAR", "DATE", "INTEGER", "DECIMAL", "FLOAT", "INT"};
            if (!types.contains(type.section(u'(', 0, 0))) fail(QStringLiteral("ORA-00902: invalid datatype"), 902);
            e->text = type;
            expectClose();
            return e;
        }
        if (fn == QLatin1String("TRIM")) {
            ExprPtr e = make(Expr::Trim);
            int mode = -1;
            if (acceptWord("BOTH"))
                mode = 0;
            else if (acceptWord("LEADING"))
                mode = 1;
            else if (acceptWord("TRAILING"))
                mode = 2;
            if (mode >= 0 && acceptWord("FROM")) {
                e->trimMode = mode;
                e->args.push_back(expression());
                expectClose();
                return e;
            }
            ExprPtr first = expression();
            if (acceptWord("FROM")) {
                e->trimMode = mode < 0 ? 0 : mode;
                e->args.push_back(expression());
                e->args.push_back(std::move(first));
            } else {
                if (mode >= 0) fail(QStringLiteral("ORA-00907: missing right parenthesis"), 907);
                e->args.push_back(std::move(first));
            }
            expectClose();
            return e;
        }
        ExprPtr e = make(Expr::Call);
        e->name = fn;
        if (foreignWords().contains(fn))
            fail(QStringLiteral("ORA-00933: SQL command not properly ended (%1 is not supported)").arg(fn), 933);
        if (!isCatalogued(fn)) fail(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(fn), 904);
        if (acceptPunct("*")) {
            if (fn != QLatin1String("COUNT")) missingExpression();
            e->star = true;
            expectClose();
            return e;
        }
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
            e->distinct = true;
        else
            acceptWord("ALL");
        if (!punct(")")) e->args = expressionList();
        expectClose();
        checkArguments(fn, int(e->args.size()));
        return e;
    }

    std::vector<SqlToken> toks_;
    size_t pos_ = 0;
    QStringList params_;
    const RoutineExists& routines_;
};

} // namespace

Statement parseStatement(const QString& sql, const RoutineExists& routines)
{
    if (sql.contains(QChar(0))) fail(QStringLiteral("ORA-00911: invalid character (the statement holds a NUL character)"), 911);
    return Parser(tokenizeSql(sql), routines).statement();
}

} // namespace nubra::data::dialect
