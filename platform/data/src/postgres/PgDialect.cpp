// The translator's tree in PostgreSQL's words. The tree arrives typed, in the
// translator's own vocabulary; what PostgreSQL has natively is written
// natively (CASE for DECODE, CONCAT for ||, interval arithmetic for dates),
// the rest calls the connection's pg_temp helpers (PgHelpers.cpp).

#include "PgDialect.h"

#include "sqlite/OracleTree.h"

#include <QSet>

namespace nubra::data::postgres {

using sqlite::fail;
using sqlite::Node;

QString pgName(const QString& name)
{
    for (QChar c : name)
        if (c.isLower()) return name;
    return name.toLower();
}

QString resultColumnName(const QString& name)
{
    for (QChar c : name)
        if (c.isUpper()) return name;
    return name.toUpper();
}

namespace {

QString quoted(const QString& name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

bool isWordNode(const Node& n, const char* w)
{
    return n.kind == Node::Tok && n.tok.kind == SqlToken::Identifier && n.tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}

const QSet<QString>& nonAliasWords()
{
    static const QSet<QString> w = {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "MINUS",   "INTERSECT", "EXCEPT", "JOIN",
                                    "INNER", "LEFT",  "RIGHT", "FULL",   "CROSS", "NATURAL", "ON",        "USING",  "CONNECT",
                                    "START", "FOR",   "LIMIT", "OFFSET", "SET",   "VALUES",  "SELECT",    "FROM"};
    return w;
}

bool isAlias(const std::vector<Node>& level, size_t i)
{
    if (i >= level.size()) return false;
    const Node& n = level[i];
    if (n.kind != Node::Tok) return false;
    if (n.tok.kind == SqlToken::QuotedIdentifier) return true;
    if (n.raw) return n.tok.text.startsWith(u'"');
    return n.tok.kind == SqlToken::Identifier && (isWordNode(n, "AS") || !nonAliasWords().contains(n.tok.text.toUpper()));
}

QString text(const std::vector<Node>& nodes, size_t b, size_t e)
{
    QString out;
    std::vector<Node> part(nodes.begin() + qsizetype(b), nodes.begin() + qsizetype(e));
    if (!part.empty()) part.front().tok.spaceBefore = false;
    sqlite::emit(part, out);
    return out;
}

std::vector<QString> arguments(const std::vector<Node>& kids)
{
    std::vector<QString> out;
    size_t s = 0;
    for (size_t k = 0; k < kids.size(); ++k)
        if (kids[k].isPunct(",")) {
            out.push_back(text(kids, s, k));
            s = k + 1;
        }
    if (s < kids.size() || !out.empty()) out.push_back(text(kids, s, kids.size()));
    return out;
}

// A single string literal among the arguments, or a null QString.
QString literalArgument(const std::vector<Node>& kids, size_t index)
{
    size_t arg = 0, s = 0;
    for (size_t k = 0; k <= kids.size(); ++k) {
        if (k < kids.size() && !kids[k].isPunct(",")) continue;
        if (arg == index) {
            if (k == s + 1 && kids[s].kind == Node::Tok && !kids[s].raw && kids[s].tok.kind == SqlToken::String) return kids[s].tok.text;
            return QString();
        }
        ++arg;
        s = k + 1;
    }
    return QString();
}

QString asText(const QString& a) { return QStringLiteral("CAST(%1 AS text)").arg(a); }
QString nullIfEmpty(const QString& a) { return QStringLiteral("NULLIF(%1, '')").arg(a); }
QString asNumber(const QString& a) { return QStringLiteral("CAST(%1 AS numeric)").arg(a); }

[[noreturn]] void badArgumentCount() { fail(QStringLiteral("ORA-00909: invalid number of arguments"), 909); }

QString truncUnit(const std::vector<Node>& kids, size_t args)
{
    if (args < 2) return QStringLiteral("day");
    const QString unit = literalArgument(kids, 1).toUpper();
    if (unit == QLatin1String("DD") || unit == QLatin1String("DDD") || unit == QLatin1String("J")) return QStringLiteral("day");
    if (unit == QLatin1String("MM") || unit == QLatin1String("MON") || unit == QLatin1String("MONTH")) return QStringLiteral("month");
    if (unit == QLatin1String("YYYY") || unit == QLatin1String("YY") || unit == QLatin1String("YEAR") || unit == QLatin1String("RRRR"))
        return QStringLiteral("year");
    fail(QStringLiteral("ORA-01821: date format not recognized"), 1821);
}

// The call name(args) in PostgreSQL's words, or a null QString to keep it.
QString callText(const QString& name, const std::vector<Node>& kids)
{
    const std::vector<QString> a = arguments(kids);
    const size_t n = a.size();
    auto need = [&](size_t lo, size_t hi) {
        if (n < lo || n > hi) badArgumentCount();
    };
    if (name == QLatin1String("NUBRA_CONCAT")) {
        QStringList parts;
        for (const QString& x : a) parts << x;
        return nullIfEmpty(QStringLiteral("CONCAT(%1)").arg(parts.join(QStringLiteral(", "))));
    }
    if (name == QLatin1String("NUBRA_DATE_ADD") || name == QLatin1String("NUBRA_DATE_SUB")) {
        need(2, 2);
        return QStringLiteral("CAST(CAST(%1 AS timestamp) %2 CAST(%3 AS double precision) * INTERVAL '1 day' AS timestamp(0))")
            .arg(a[0], name.endsWith(QLatin1String("ADD")) ? QStringLiteral("+") : QStringLiteral("-"), a[1]);
    }
    if (name == QLatin1String("NUBRA_DATE_DIFF")) {
        need(2, 2);
        return QStringLiteral("(EXTRACT(EPOCH FROM CAST(%1 AS timestamp) - CAST(%2 AS timestamp)) / 86400)").arg(a[0], a[1]);
    }
    if (name == QLatin1String("NUBRA_DIV")) {
        need(2, 2);
        return QStringLiteral("(%1 / %2)").arg(asNumber(a[0]), asNumber(a[1]));
    }
    if (name == QLatin1String("NUBRA_AS_DATE")) return QStringLiteral("CAST(%1 AS timestamp(0))").arg(a.at(0));
    if (name == QLatin1String("NUBRA_TO_CHAR_DATE")) {
        need(1, 2);
        return nullIfEmpty(QStringLiteral("to_char(CAST(%1 AS timestamp), %2)").arg(a[0], n > 1 ? a[1] : QStringLiteral("'DD/MM/YYYY'")));
    }
    if (name == QLatin1String("NUBRA_TRUNC_DATE")) {
        need(1, 2);
        return QStringLiteral("CAST(date_trunc('%1', CAST(%2 AS timestamp)) AS timestamp(0))").arg(truncUnit(kids, n), a[0]);
    }
    if (name == QLatin1String("NUBRA_TRIM")) {
        need(3, 3);
        const QString set = literalArgument(kids, 1);
        if (!set.isNull() && set.size() != 1) fail(QStringLiteral("ORA-30001: trim set should have only one character"), 30001);
        const char* mode = a[2] == QLatin1String("1") ? "LEADING" : a[2] == QLatin1String("2") ? "TRAILING" : "BOTH";
        return nullIfEmpty(QStringLiteral("trim(%1 %2 FROM %3)").arg(QLatin1String(mode), a[1], asText(a[0])));
    }
    if (name == QLatin1String("DECODE")) {
        if (n < 3) badArgumentCount();
        // Null matches null, as the server's DECODE does.
        QString out = QStringLiteral("CASE");
        size_t k = 1;
        for (; k + 1 < n; k += 2) out += QStringLiteral(" WHEN %1 IS NOT DISTINCT FROM %2 THEN %3").arg(a[0], a[k], a[k + 1]);
        if (k < n) out += QStringLiteral(" ELSE ") + a[k];
        return out + QStringLiteral(" END");
    }
    if (name == QLatin1String("NVL")) {
        need(2, 2);
        return QStringLiteral("COALESCE(%1, %2)").arg(a[0], a[1]);
    }
    if (name == QLatin1String("NVL2")) {
        need(3, 3);
        return QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END").arg(a[0], a[1], a[2]);
    }
    if (name == QLatin1String("TO_CHAR")) {
        need(1, 2);
        if (n == 1) return asText(a[0]);
        const QString format = literalArgument(kids, 1);
        if (!format.isNull()) {
            // The number format elements the server knows; PostgreSQL would
            // print others as text.
            const QString f = format.toUpper().startsWith(QLatin1String("FM")) ? format.mid(2) : format;
            for (QChar ch : f)
                if (!QStringLiteral("90DG.,").contains(ch.toUpper())) fail(QStringLiteral("ORA-01481: invalid number format model"), 1481);
        }
        return nullIfEmpty(QStringLiteral("to_char(%1, %2)").arg(asNumber(a[0]), a[1]));
    }
    if (name == QLatin1String("TO_NUMBER")) {
        need(1, 1);
        return asNumber(a[0]);
    }
    if (name == QLatin1String("TO_DATE")) {
        need(1, 2);
        return QStringLiteral("CAST(to_timestamp(%1, %2) AS timestamp(0))")
            .arg(asText(a[0]), n > 1 ? a[1] : QStringLiteral("'DD/MM/YYYY'"));
    }
    if (name == QLatin1String("TRUNC") || name == QLatin1String("ROUND")) {
        need(1, 2);
        return QStringLiteral("%1(%2%3)")
            .arg(name.toLower(), asNumber(a[0]), n > 1 ? QStringLiteral(", CAST(%1 AS integer)").arg(a[1]) : QString());
    }
    if (name == QLatin1String("MOD")) {
        need(2, 2);
        return QStringLiteral("CASE WHEN %2 = 0 THEN %1 ELSE mod(%3, %4) END").arg(a[0], a[1], asNumber(a[0]), asNumber(a[1]));
    }
    if (name == QLatin1String("UPPER") || name == QLatin1String("LOWER") || name == QLatin1String("INITCAP") ||
        name == QLatin1String("LENGTH")) {
        need(1, 1);
        return QStringLiteral("%1(%2)").arg(name.toLower(), asText(a[0]));
    }
    if (name == QLatin1String("SUBSTR")) {
        need(2, 3);
        return nullIfEmpty(QStringLiteral("pg_temp.nubra_substr(%1, %2%3)")
                               .arg(asText(a[0]), asNumber(a[1]), n > 2 ? QStringLiteral(", ") + asNumber(a[2]) : QString()));
    }
    if (name == QLatin1String("INSTR")) {
        need(2, 4);
        return QStringLiteral("pg_temp.nubra_instr(%1, %2, %3, %4)")
            .arg(asText(a[0]), asText(a[1]), n > 2 ? asNumber(a[2]) : QStringLiteral("1"), n > 3 ? asNumber(a[3]) : QStringLiteral("1"));
    }
    if (name == QLatin1String("LPAD") || name == QLatin1String("RPAD")) {
        need(2, 3);
        return nullIfEmpty(QStringLiteral("%1(%2, CAST(%3 AS integer)%4)")
                               .arg(name.toLower(), asText(a[0]), a[1], n > 2 ? QStringLiteral(", ") + asText(a[2]) : QString()));
    }
    if (name == QLatin1String("LTRIM") || name == QLatin1String("RTRIM") || name == QLatin1String("TRIM")) {
        need(1, name == QLatin1String("TRIM") ? 1 : 2);
        const QString fn = name == QLatin1String("TRIM") ? QStringLiteral("btrim") : name.toLower();
        return nullIfEmpty(QStringLiteral("%1(%2%3)").arg(fn, asText(a[0]), n > 1 ? QStringLiteral(", ") + asText(a[1]) : QString()));
    }
    if (name == QLatin1String("REPLACE")) {
        need(2, 3);
        // A null search leaves the text; a null replacement removes.
        return nullIfEmpty(QStringLiteral("COALESCE(replace(%1, %2, COALESCE(%3, '')), %1)")
                               .arg(asText(a[0]), asText(a[1]), n > 2 ? asText(a[2]) : QStringLiteral("NULL")));
    }
    return QString();
}

// CAST(x AS NUMBER(p)) and the other type names of the server.
void castTypes(std::vector<Node>& kids)
{
    for (size_t k = 0; k + 1 < kids.size(); ++k) {
        if (!isWordNode(kids[k], "AS")) continue;
        Node& t = kids[k + 1];
        const QString u = t.tok.text.toUpper();
        if (u == QLatin1String("NUMBER") || u == QLatin1String("DECIMAL"))
            t = Node::rawText(QStringLiteral("numeric"), true);
        else if (u == QLatin1String("VARCHAR2"))
            t = Node::rawText(QStringLiteral("varchar"), true);
        else if (u == QLatin1String("DATE"))
            t = Node::rawText(QStringLiteral("timestamp(0)"), true);
    }
}

QString rowidOf(const QString& qualifier)
{
    const QString tid = qualifier.isEmpty() ? QStringLiteral("ctid") : qualifier + QStringLiteral(".ctid");
    // The row's place (block, line) as one whole number, as stable as ctid.
    return QStringLiteral("((%1::text::point)[0]::bigint * 65536 + (%1::text::point)[1]::bigint)").arg(tid);
}

class Finisher {
public:
    explicit Finisher(const PgCatalog& catalog) : catalog_(catalog) { }

    void level(std::vector<Node>& lv)
    {
        // PostgreSQL would run a SELECT of no columns.
        for (size_t k = 0; k + 1 < lv.size(); ++k)
            if (isWordNode(lv[k], "SELECT") && isWordNode(lv[k + 1], "FROM")) fail(QStringLiteral("ORA-00900: invalid SQL statement"), 900);
        for (Node& n : lv)
            if (n.kind == Node::Group) level(n.kids);
        names(lv);
        sources(lv);
        calls(lv);
    }

private:
    void names(std::vector<Node>& lv)
    {
        for (size_t i = 0; i < lv.size(); ++i) {
            Node& n = lv[i];
            if (n.kind != Node::Tok) continue;
            if (n.tok.kind == SqlToken::QuotedIdentifier && !n.raw) {
                n.tok.text = pgName(n.tok.text);
                continue;
            }
            if (!n.raw) continue;
            const QString& t = n.tok.text;
            const bool space = n.tok.spaceBefore;
            if (t.startsWith(u'?')) {
                n = Node::rawText(u'$' + t.mid(1), space);
            } else if (t == QLatin1String("NUBRA_SYSDATE()")) {
                n = Node::rawText(catalog_.sysdate, space);
            } else if (t.startsWith(QLatin1String("NUBRA_NEXTVAL('"))) {
                const QString seq = t.mid(15, t.size() - 17).toLower();
                if (catalog_.sequenceExists && !catalog_.sequenceExists(seq))
                    fail(QStringLiteral("ORA-02289: sequence does not exist"), 2289);
                n = Node::rawText(QStringLiteral("nextval('%1')").arg(seq), space);
            } else if (t.startsWith(u'"') && !(i > 0 && lv[i - 1].kind == Node::Group)) {
                // "SCHEMA.TABLE" or "SCHEMA.TABLE"."COLUMN": a real schema here.
                const QStringList parts = t.mid(1, t.size() - 2).split(QStringLiteral("\".\""));
                const QString path = parts.first();
                const qsizetype dot = path.indexOf(u'.');
                if (dot < 0) continue;
                QString out = pgName(path.left(dot)) + u'.' + quoted(pgName(path.mid(dot + 1)));
                for (qsizetype k = 1; k < parts.size(); ++k) out += u'.' + quoted(pgName(parts[k]));
                n = Node::rawText(out, space);
            }
        }
    }

    // ROWID, dual and inline views without alias.
    void sources(std::vector<Node>& lv)
    {
        bool inFrom = false;
        for (size_t i = 0; i < lv.size(); ++i) {
            Node& n = lv[i];
            if (n.kind == Node::Tok && (isWordNode(n, "FROM") || (n.raw && n.tok.text.endsWith(QLatin1String(" FROM"))))) {
                inFrom = true;
                continue;
            }
            if (isWordNode(n, "WHERE") || isWordNode(n, "GROUP") || isWordNode(n, "ORDER") || isWordNode(n, "HAVING") ||
                isWordNode(n, "UNION") || isWordNode(n, "SET") || isWordNode(n, "SELECT"))
                inFrom = false;
            const bool source = inFrom && i > 0 &&
                (isWordNode(lv[i - 1], "FROM") || isWordNode(lv[i - 1], "JOIN") || lv[i - 1].isPunct(",") ||
                 (lv[i - 1].raw && lv[i - 1].tok.text.endsWith(QLatin1String(" FROM"))));
            if (source && n.kind == Node::Group && !n.kids.empty() && (isWordNode(n.kids[0], "SELECT") || isWordNode(n.kids[0], "WITH"))) {
                if (!isAlias(lv, i + 1)) lv.insert(lv.begin() + qsizetype(i) + 1, Node::rawText(QStringLiteral("nubra_v%1").arg(++views_)));
                continue;
            }
            if (source && isWordNode(n, "DUAL") && !(i + 1 < lv.size() && lv[i + 1].isPunct("."))) {
                const bool aliased = isAlias(lv, i + 1);
                n = Node::rawText(QStringLiteral("(SELECT 'X' AS dummy)"), n.tok.spaceBefore);
                if (!aliased) lv.insert(lv.begin() + qsizetype(i) + 1, Node::rawText(QStringLiteral("dual")));
                continue;
            }
            if (n.kind == Node::Tok && !n.raw && n.tok.kind == SqlToken::Identifier && n.tok.text == QLatin1String("ROWID") &&
                !(i + 1 < lv.size() && lv[i + 1].kind == Node::Group)) {
                if (i >= 2 && lv[i - 1].isPunct(".") && lv[i - 2].kind == Node::Tok) {
                    const QString q = text(lv, i - 2, i - 1);
                    const bool space = lv[i - 2].tok.spaceBefore;
                    lv.erase(lv.begin() + qsizetype(i) - 2, lv.begin() + qsizetype(i) + 1);
                    i -= 2;
                    lv.insert(lv.begin() + qsizetype(i), Node::rawText(rowidOf(q), space));
                } else {
                    n = Node::rawText(rowidOf(QString()), n.tok.spaceBefore);
                }
            }
        }
    }

    void calls(std::vector<Node>& lv)
    {
        for (size_t i = 0; i + 1 < lv.size(); ++i) {
            Node& callee = lv[i];
            Node& args = lv[i + 1];
            if (callee.kind != Node::Tok || args.kind != Node::Group) continue;
            if (callee.tok.kind != SqlToken::Identifier) continue;
            const QString name = callee.tok.text.toUpper();
            if (name == QLatin1String("CAST")) {
                castTypes(args.kids);
                continue;
            }
            // Package routines and PostgreSQL's own calls made here are raw too.
            if (callee.raw && !name.startsWith(QLatin1String("NUBRA_"))) continue;
            const QString out = callText(name, args.kids);
            if (out.isNull()) continue;
            const bool space = callee.tok.spaceBefore;
            lv.erase(lv.begin() + qsizetype(i), lv.begin() + qsizetype(i) + 2);
            lv.insert(lv.begin() + qsizetype(i), Node::rawText(u'(' + out + u')', space));
        }
    }

    const PgCatalog& catalog_;
    int views_ = 0;
};

} // namespace

void finishForPostgres(std::vector<Node>& level, const PgCatalog& catalog) { Finisher(catalog).level(level); }

} // namespace nubra::data::postgres
