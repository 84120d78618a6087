#include "PgEmitter.h"

#include "dialect/Fail.h"

namespace nubra::data::postgres {

using namespace dialect;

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

QString schemaTable(const Name& schema, const Name& table)
{
    if (schema.empty()) return quoted(pgName(table.text));
    return pgName(schema.text) + u'.' + quoted(pgName(table.text));
}

QString asText(const QString& a) { return QStringLiteral("CAST(%1 AS text)").arg(a); }
QString asNumber(const QString& a) { return QStringLiteral("CAST(%1 AS numeric)").arg(a); }

} // namespace

QString PgEmitter::name(const Name& n) { return quoted(pgName(n.text)); }

QString PgEmitter::table(const FromItem& f) { return schemaTable(f.schema, f.table); }

QString PgEmitter::column(const Expr& c)
{
    QString out;
    if (c.path.size() == 2)
        out = schemaTable(c.path[0], c.path[1]) + u'.';
    else if (c.path.size() == 1)
        out = quoted(pgName(c.path[0].text)) + u'.';
    return out + quoted(pgName(c.name));
}

QString PgEmitter::sequence(const Expr& s)
{
    const QString seq = s.name.toLower();
    if (catalog_.sequenceExists && !catalog_.sequenceExists(seq)) fail(QStringLiteral("ORA-02289: sequence does not exist"), 2289);
    QString lit = seq;
    lit.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("nextval('%1')").arg(lit);
}

QString PgEmitter::routine(const QString& dotted)
{
    const QString fn = catalog_.routines ? catalog_.routines(dotted) : QString();
    if (fn.isEmpty()) fail(QStringLiteral("ORA-06550: PLS-00201: identifier '%1' must be declared").arg(dotted), 6550);
    return fn;
}

QString PgEmitter::rowid(const Expr& r)
{
    QString tid = QStringLiteral("ctid");
    if (r.path.size() == 2)
        tid = schemaTable(r.path[0], r.path[1]) + QStringLiteral(".ctid");
    else if (r.path.size() == 1)
        tid = quoted(pgName(r.path[0].text)) + QStringLiteral(".ctid");
    // The row's place (block, line) as one whole number, as stable as ctid.
    return QStringLiteral("((%1::text::point)[0]::bigint * 65536 + (%1::text::point)[1]::bigint)").arg(tid);
}

QString PgEmitter::call(const Function& f, const CallArgs& a)
{
    if (f.postgres) return u'(' + f.postgres(a) + u')';
    QStringList args(a.sql.begin(), a.sql.end());
    const QString distinct = a.call.distinct ? QStringLiteral("DISTINCT ") : QString();
    return QString::fromLatin1(f.name).toLower() + u'(' + distinct + args.join(QStringLiteral(", ")) + u')';
}

QString PgEmitter::argument(const Function& f, size_t i, const Expr& arg, QString sql)
{
    const Type t = arg.as != Type::Unknown ? arg.as : arg.type;
    switch (takeOf(f, i)) {
    case 'T': return t == Type::Text && arg.kind != Expr::String && arg.kind != Expr::Param ? sql : asText(sql);
    case 'N': return t == Type::Number ? sql : asNumber(sql);
    case 'D': return t == Type::Date ? sql : QStringLiteral("CAST(%1 AS timestamp(0))").arg(sql);
    default: return sql;
    }
}

QString PgEmitter::concat(const std::vector<QString>& parts)
{
    QStringList p(parts.begin(), parts.end());
    return QStringLiteral("NULLIF(CONCAT(%1), '')").arg(p.join(QStringLiteral(", ")));
}

QString PgEmitter::arithmetic(const Expr& e, const QString& a, const QString& b)
{
    const Type ta = e.args[0]->type, tb = e.args[1]->type;
    const bool sub = e.op == QLatin1String("-");
    auto days = [](const QString& d, const char* op, const QString& n) {
        return QStringLiteral("CAST(CAST(%1 AS timestamp) %2 CAST(%3 AS double precision) * INTERVAL '1 day' AS timestamp(0))")
            .arg(d, QLatin1String(op), n);
    };
    auto between = [](const QString& x, const QString& y) {
        return QStringLiteral("(EXTRACT(EPOCH FROM CAST(%1 AS timestamp) - CAST(%2 AS timestamp)) / 86400)").arg(x, y);
    };
    if (e.op == QLatin1String("+") || sub) {
        if (ta == Type::Date && tb == Type::Date) return between(a, b);
        if (ta == Type::Date) return days(a, sub ? "-" : "+", b);
        if (tb == Type::Date) return sub ? between(a, b) : days(b, "+", a);
        return QStringLiteral("(%1 %2 %3)").arg(a, e.op, b);
    }
    if (e.op == QLatin1String("/")) return QStringLiteral("(%1 / %2)").arg(asNumber(a), asNumber(b));
    return QStringLiteral("(%1 * %2)").arg(a, b);
}

namespace {

// A text (or a parameter) read as a date as the embedded ledger reads it: the
// session's format or the internal form; once per statement for a literal or
// a parameter.
QString asDate(const Expr& e, const QString& sql)
{
    const QString date = QStringLiteral("pg_temp.nubra_as_date(%1)").arg(sql);
    return e.kind == Expr::String || e.kind == Expr::Param ? QStringLiteral("(SELECT %1)").arg(date) : date;
}

} // namespace

QString PgEmitter::convert(const Expr& e, const QString& sql)
{
    switch (e.as) {
    case Type::Number: return asNumber(sql);
    case Type::Date: return asDate(e, sql);
    case Type::Text:
        if (e.type == Type::Date) return QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(sql);
        if (e.type == Type::Number) return QStringLiteral("pg_temp.nubra_num_text(%1)").arg(sql);
        // A parameter's type is known only from what is done with it.
        return e.kind == Expr::Param ? QStringLiteral("CAST(%1 AS text)").arg(sql) : sql;
    default: return sql;
    }
}

QString PgEmitter::comparisonOperand(const Expr& e, const Expr& other, const QString& sql)
{
    // Two parameters compared with nothing else to type them: PostgreSQL
    // would compare their texts. The module binds amounts there, so they
    // are compared as numbers (a text that is none is ORA-01722, never a
    // silently different order).
    if (e.kind == Expr::Param && other.kind == Expr::Param && e.as == Type::Unknown && other.as == Type::Unknown)
        return QStringLiteral("CAST(%1 AS numeric)").arg(sql);
    return sql;
}

QString PgEmitter::cast(const Expr& c, const QString& value)
{
    const QString base = c.text.section(u'(', 0, 0);
    const QString size = c.text.mid(base.size());
    QString type;
    if (base == QLatin1String("NUMBER") || base == QLatin1String("DECIMAL"))
        type = QStringLiteral("numeric") + size;
    else if (base == QLatin1String("VARCHAR2") || base == QLatin1String("VARCHAR"))
        type = QStringLiteral("varchar") + size;
    else if (base == QLatin1String("DATE")) {
        const Expr& arg = *c.args[0];
        if (arg.type == Type::Text || arg.kind == Expr::Param) return asDate(arg, value);
        type = QStringLiteral("timestamp(0)");
    } else if (base == QLatin1String("CHAR"))
        type = QStringLiteral("char") + size;
    else if (base == QLatin1String("FLOAT"))
        type = QStringLiteral("double precision");
    else
        type = QStringLiteral("integer");
    return QStringLiteral("CAST(%1 AS %2)").arg(value, type);
}

} // namespace nubra::data::postgres
