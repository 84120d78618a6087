#include "sqlite/SqliteEmitter.h"

#include "dialect/Fail.h"

namespace nubra::data::sqlite {

using namespace dialect;

namespace {

QString quoted(const QString& n)
{
    QString out = n;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

bool isSchema(const Name& n) { return n.text == QLatin1String("NUBRA") || n.text == QLatin1String("NUBRA_FIS"); }

} // namespace

QString SqliteEmitter::name(const Name& n)
{
    // Unquoted names are upper case already; quoting every name keeps
    // SQLite's keywords (CONSTRAINT, ...) names.
    return quoted(n.text);
}

QString SqliteEmitter::table(const FromItem& f)
{
    if (!f.schema.empty()) {
        if (!isSchema(f.schema)) fail(QStringLiteral("ORA-00942: table or view does not exist"), 942);
        return quoted(f.schema.text + u'.' + f.table.text);
    }
    return quoted(f.table.text);
}

QString SqliteEmitter::column(const Expr& c)
{
    QString out;
    if (c.path.size() == 2) {
        out = quoted(c.path[0].text + u'.' + c.path[1].text) + u'.';
    } else if (c.path.size() == 1) {
        out = quoted(c.path[0].text) + u'.';
    }
    return out + quoted(c.name);
}

QString SqliteEmitter::sequence(const Expr& s)
{
    QString n = s.name;
    n.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("NUBRA_NEXTVAL('%1')").arg(n);
}

QString SqliteEmitter::routine(const QString& dotted)
{
    const QString fn = routines_ ? routines_(dotted) : QString();
    if (fn.isEmpty()) fail(QStringLiteral("ORA-06550: PLS-00201: identifier '%1' must be declared").arg(dotted), 6550);
    return fn;
}

QString SqliteEmitter::rowid(const Expr& r)
{
    if (r.path.empty()) return QStringLiteral("ROWID");
    if (r.path.size() == 2) return quoted(r.path[0].text + u'.' + r.path[1].text) + QStringLiteral(".ROWID");
    return quoted(r.path.back().text) + QStringLiteral(".ROWID");
}

QString SqliteEmitter::call(const Function& f, const CallArgs& a)
{
    QStringList args(a.sql.begin(), a.sql.end());
    if (a.call.kind == Expr::Trim && a.size() == 2) args << QString::number(a.call.trimMode);
    const QString distinct = a.call.distinct ? QStringLiteral("DISTINCT ") : QString();
    return QLatin1String(f.sqlite) + u'(' + distinct + args.join(QStringLiteral(", ")) + u')';
}

QString SqliteEmitter::argument(const Function&, size_t, const Expr&, QString sql) { return sql; }

QString SqliteEmitter::concat(const std::vector<QString>& parts)
{
    QStringList p(parts.begin(), parts.end());
    return QStringLiteral("NUBRA_CONCAT(") + p.join(QStringLiteral(", ")) + u')';
}

QString SqliteEmitter::arithmetic(const Expr& e, const QString& a, const QString& b)
{
    const Type ta = e.args[0]->type, tb = e.args[1]->type;
    const bool sub = e.op == QLatin1String("-");
    if (e.op == QLatin1String("+") || sub) {
        if (ta == Type::Date && tb == Type::Date) return QStringLiteral("NUBRA_DATE_DIFF(%1, %2)").arg(a, b);
        if (ta == Type::Date)
            return QStringLiteral("%1(%2, %3)").arg(sub ? QStringLiteral("NUBRA_DATE_SUB") : QStringLiteral("NUBRA_DATE_ADD"), a, b);
        // What the unknown operand is (a bound date or a number) shows when it runs.
        if (tb == Type::Date)
            return sub ? QStringLiteral("NUBRA_DATE_DIFF(%1, %2)").arg(a, b) : QStringLiteral("NUBRA_DATE_ADD(%1, %2)").arg(b, a);
        return QStringLiteral("%1(%2, %3)").arg(sub ? QStringLiteral("NUBRA_SUB") : QStringLiteral("NUBRA_ADD"), a, b);
    }
    return QStringLiteral("%1(%2, %3)").arg(e.op == QLatin1String("*") ? QStringLiteral("NUBRA_MUL") : QStringLiteral("NUBRA_DIV"), a, b);
}

QString SqliteEmitter::convert(const Expr& e, const QString& sql)
{
    switch (e.as) {
    case Type::Number: return QStringLiteral("NUBRA_NUM(%1)").arg(sql);
    case Type::Date: return QStringLiteral("NUBRA_AS_DATE(%1)").arg(sql);
    case Type::Text:
        // Numbers are written as the server writes them by the functions themselves.
        if (e.type == Type::Date) return QStringLiteral("NUBRA_TO_CHAR_DATE(%1)").arg(sql);
        return sql;
    default: return sql;
    }
}

QString SqliteEmitter::cast(const Expr& c, const QString& value)
{
    if (c.text == QLatin1String("DATE")) return QStringLiteral("NUBRA_AS_DATE(%1)").arg(value);
    return QStringLiteral("CAST(%1 AS %2)").arg(value, c.text);
}

QString SqliteEmitter::forUpdate() { fail(QStringLiteral("ORA-00933: SQL command not properly ended (FOR UPDATE is not supported)"), 933); }

} // namespace nubra::data::sqlite
