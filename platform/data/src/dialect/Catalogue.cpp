#include "dialect/Catalogue.h"

#include "dialect/Fail.h"

#include <QHash>
#include <QStringList>

namespace nubra::data::dialect {

QString CallArgs::literal(size_t i) const
{
    if (i >= call.args.size() || !call.args[i] || call.args[i]->kind != Expr::String) return QString();
    return call.args[i]->text;
}

namespace {

QString list(const CallArgs& a, size_t from = 0)
{
    QStringList parts;
    for (size_t i = from; i < a.size(); ++i) parts << a.sql[i];
    return parts.join(QStringLiteral(", "));
}
QString nullIfEmpty(const QString& x) { return QStringLiteral("NULLIF(%1, '')").arg(x); }
[[noreturn]] void badCount() { fail(QStringLiteral("ORA-00909: invalid number of arguments"), 909); }

// PostgreSQL's forms. Arguments arrive taken as the row says: T as text,
// N as numeric, D as timestamp.
QString pgDecode(const CallArgs& a)
{
    if (a.size() < 3) badCount();
    // Null matches null, as the server's DECODE does.
    QString out = QStringLiteral("CASE");
    size_t k = 1;
    for (; k + 1 < a.size(); k += 2)
        out += QStringLiteral(" WHEN %1 IS NOT DISTINCT FROM %2 THEN %3").arg(a.sql[0], a.sql[k], a.sql[k + 1]);
    if (k < a.size()) out += QStringLiteral(" ELSE ") + a.sql[k];
    return out + QStringLiteral(" END");
}
QString pgNvl(const CallArgs& a) { return QStringLiteral("COALESCE(%1, %2)").arg(a.sql[0], a.sql[1]); }
QString pgNvl2(const CallArgs& a)
{
    return QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END").arg(a.sql[0], a.sql[1], a.sql[2]);
}
QString pgCoalesce(const CallArgs& a) { return QStringLiteral("COALESCE(%1)").arg(list(a)); }
QString pgNullif(const CallArgs& a) { return QStringLiteral("NULLIF(%1, %2)").arg(a.sql[0], a.sql[1]); }
QString pgToCharNumber(const CallArgs& a)
{
    if (a.size() == 1) return QStringLiteral("pg_temp.nubra_num_text(%1)").arg(a.sql[0]);
    const QString format = a.literal(1);
    if (!format.isNull()) {
        // The number format elements the server knows; PostgreSQL would
        // print others as text.
        const QString f = format.toUpper().startsWith(QLatin1String("FM")) ? format.mid(2) : format;
        for (QChar ch : f)
            if (!QStringLiteral("90DG.,").contains(ch.toUpper())) fail(QStringLiteral("ORA-01481: invalid number format model"), 1481);
    }
    return QStringLiteral("pg_temp.nubra_to_char(%1, %2)").arg(a.sql[0], a.sql[1]);
}
QString pgToCharDate(const CallArgs& a)
{
    return nullIfEmpty(QStringLiteral("to_char(%1, %2)").arg(a.sql[0], a.size() > 1 ? a.sql[1] : QStringLiteral("'DD/MM/YYYY'")));
}
QString pgToNumber(const CallArgs& a) { return a.sql[0]; }
// Whether every argument is a literal or a parameter: a routine of those is
// then run once per statement (as a subquery), not once per row.
bool constantArgs(const CallArgs& a)
{
    for (const auto& arg : a.call.args)
        if (!arg || (arg->kind != Expr::String && arg->kind != Expr::Param)) return false;
    return true;
}
QString pgToDate(const CallArgs& a)
{
    const QString call = QStringLiteral("pg_temp.nubra_to_date(%1, pg_temp.nubra_date_format(%2))")
                             .arg(a.sql[0], a.size() > 1 ? a.sql[1] : QStringLiteral("'DD/MM/YYYY'"));
    return constantArgs(a) ? QStringLiteral("(SELECT %1)").arg(call) : call;
}
QString truncUnit(const CallArgs& a)
{
    if (a.size() < 2) return QStringLiteral("day");
    const QString unit = a.literal(1).toUpper();
    if (unit == QLatin1String("DD") || unit == QLatin1String("DDD") || unit == QLatin1String("J")) return QStringLiteral("day");
    if (unit == QLatin1String("MM") || unit == QLatin1String("MON") || unit == QLatin1String("MONTH")) return QStringLiteral("month");
    if (unit == QLatin1String("YYYY") || unit == QLatin1String("YY") || unit == QLatin1String("YEAR") || unit == QLatin1String("RRRR"))
        return QStringLiteral("year");
    fail(QStringLiteral("ORA-01821: date format not recognized"), 1821);
}
QString pgTruncDate(const CallArgs& a) { return QStringLiteral("CAST(date_trunc('%1', %2) AS timestamp(0))").arg(truncUnit(a), a.sql[0]); }
QString pgRoundTrunc(const char* fn, const CallArgs& a)
{
    return QStringLiteral("%1(%2%3)")
        .arg(QLatin1String(fn), a.sql[0], a.size() > 1 ? QStringLiteral(", CAST(%1 AS integer)").arg(a.sql[1]) : QString());
}
QString pgRound(const CallArgs& a) { return pgRoundTrunc("round", a); }
QString pgTrunc(const CallArgs& a) { return pgRoundTrunc("trunc", a); }
QString pgMod(const CallArgs& a) { return QStringLiteral("CASE WHEN %2 = 0 THEN %1 ELSE mod(%1, %2) END").arg(a.sql[0], a.sql[1]); }
QString pgSubstr(const CallArgs& a) { return QStringLiteral("pg_temp.nubra_substr(%1)").arg(list(a)); }
QString pgInstr(const CallArgs& a)
{
    return QStringLiteral("pg_temp.nubra_instr(%1, %2, %3, %4)")
        .arg(a.sql[0], a.sql[1], a.size() > 2 ? a.sql[2] : QStringLiteral("1"), a.size() > 3 ? a.sql[3] : QStringLiteral("1"));
}
QString pgPad(const char* fn, const CallArgs& a)
{
    return nullIfEmpty(QStringLiteral("%1(%2, CAST(%3 AS integer)%4)")
                           .arg(QLatin1String(fn), a.sql[0], a.sql[1], a.size() > 2 ? QStringLiteral(", ") + a.sql[2] : QString()));
}
QString pgLpad(const CallArgs& a) { return pgPad("lpad", a); }
QString pgRpad(const CallArgs& a) { return pgPad("rpad", a); }
QString pgTrimSide(const char* fn, const CallArgs& a) { return nullIfEmpty(QStringLiteral("%1(%2)").arg(QLatin1String(fn), list(a))); }
QString pgLtrim(const CallArgs& a) { return pgTrimSide("ltrim", a); }
QString pgRtrim(const CallArgs& a) { return pgTrimSide("rtrim", a); }
QString pgTrim(const CallArgs& a) { return pgTrimSide("btrim", a); }
QString pgTrimFrom(const CallArgs& a)
{
    // args: value, set, mode (0 both, 1 leading, 2 trailing)
    const QString set = a.literal(1);
    if (!set.isNull() && set.size() != 1) fail(QStringLiteral("ORA-30001: trim set should have only one character"), 30001);
    const int mode = a.call.trimMode;
    const char* m = mode == 1 ? "LEADING" : mode == 2 ? "TRAILING" : "BOTH";
    return nullIfEmpty(QStringLiteral("trim(%1 %2 FROM %3)").arg(QLatin1String(m), a.sql[1], a.sql[0]));
}
QString pgReplace(const CallArgs& a)
{
    // A null search leaves the text; a null replacement removes.
    return nullIfEmpty(QStringLiteral("COALESCE(replace(%1, %2, COALESCE(%3, '')), %1)")
                           .arg(a.sql[0], a.sql[1], a.size() > 2 ? a.sql[2] : QStringLiteral("NULL")));
}
QString pgText1(const char* fn, const CallArgs& a) { return QStringLiteral("%1(%2)").arg(QLatin1String(fn), a.sql[0]); }
QString pgUpper(const CallArgs& a) { return pgText1("upper", a); }
QString pgLower(const CallArgs& a) { return pgText1("lower", a); }
QString pgInitcap(const CallArgs& a) { return pgText1("initcap", a); }
QString pgLength(const CallArgs& a) { return pgText1("length", a); }
QString pgAbs(const CallArgs& a) { return pgText1("abs", a); }

const std::vector<Function>& rows()
{
    static const std::vector<Function> r = {
        // aggregates
        {"COUNT", 1, 1, "A", 'N', true, "COUNT", nullptr},
        {"SUM", 1, 1, "N", 'N', true, "NUBRA_SUM", nullptr},
        {"AVG", 1, 1, "N", 'N', true, "NUBRA_AVG", nullptr},
        {"MIN", 1, 1, "A", 'F', true, "MIN", nullptr},
        {"MAX", 1, 1, "A", 'F', true, "MAX", nullptr},
        // choices
        {"DECODE", 3, -1, "A", 'E', false, "DECODE", pgDecode},
        {"NVL", 2, 2, "A", 'K', false, "NVL", pgNvl},
        {"NVL2", 3, 3, "A", '2', false, "NVL2", pgNvl2},
        {"COALESCE", 1, -1, "A", 'K', false, "COALESCE", pgCoalesce},
        {"NULLIF", 2, 2, "A", 'F', false, "NULLIF", pgNullif},
        // texts
        {"UPPER", 1, 1, "T", 'T', false, "UPPER", pgUpper},
        {"LOWER", 1, 1, "T", 'T', false, "LOWER", pgLower},
        {"INITCAP", 1, 1, "T", 'T', false, "INITCAP", pgInitcap},
        {"LENGTH", 1, 1, "T", 'N', false, "LENGTH", pgLength},
        {"SUBSTR", 2, 3, "TN", 'T', false, "SUBSTR", pgSubstr},
        {"INSTR", 2, 4, "TTN", 'N', false, "INSTR", pgInstr},
        {"LPAD", 2, 3, "TNT", 'T', false, "LPAD", pgLpad},
        {"RPAD", 2, 3, "TNT", 'T', false, "RPAD", pgRpad},
        {"LTRIM", 1, 2, "T", 'T', false, "LTRIM", pgLtrim},
        {"RTRIM", 1, 2, "T", 'T', false, "RTRIM", pgRtrim},
        {"TRIM", 1, 1, "T", 'T', false, "TRIM", pgTrim},
        {"TRIM$FROM", 2, 2, "T", 'T', false, "NUBRA_TRIM", pgTrimFrom},
        {"REPLACE", 2, 3, "T", 'T', false, "REPLACE", pgReplace},
        // numbers
        {"ABS", 1, 1, "N", 'N', false, "ABS", pgAbs},
        {"MOD", 2, 2, "N", 'N', false, "MOD", pgMod},
        {"ROUND", 1, 2, "N", 'N', false, "ROUND", pgRound},
        {"TRUNC", 1, 2, "N", 'N', false, "TRUNC", pgTrunc},
        {"TO_NUMBER", 1, 1, "N", 'N', false, "TO_NUMBER", pgToNumber},
        {"TO_CHAR", 1, 2, "NT", 'T', false, "TO_CHAR", pgToCharNumber},
        // dates
        {"TO_DATE", 1, 2, "T", 'D', false, "TO_DATE", pgToDate},
        {"TO_CHAR$DATE", 1, 2, "DT", 'T', false, "NUBRA_TO_CHAR_DATE", pgToCharDate},
        {"TRUNC$DATE", 1, 2, "DT", 'D', false, "NUBRA_TRUNC_DATE", pgTruncDate},
    };
    return r;
}

} // namespace

const Function* findFunction(const QString& name, int n)
{
    for (const Function& f : rows())
        if (name == QLatin1String(f.name) && n >= f.minArgs && (f.maxArgs < 0 || n <= f.maxArgs)) return &f;
    return nullptr;
}

bool isCatalogued(const QString& name)
{
    if (name.contains(u'$')) return false;
    for (const Function& f : rows())
        if (name == QLatin1String(f.name)) return true;
    return name == QLatin1String("CAST");
}

void checkArguments(const QString& name, int n)
{
    if (!findFunction(name, n)) badCount();
}

char takeOf(const Function& f, size_t i)
{
    const size_t len = qstrlen(f.takes);
    return f.takes[i < len ? i : len - 1];
}

} // namespace nubra::data::dialect
