#include "PgSchema.h"

#include "platform/server/LedgerSchema.h"

#include <QRegularExpression>

namespace nubra::server::pg {

namespace {

QString quoted(const QString& name) { return u'"' + name.toLower() + u'"'; }

// Column lists as PostgreSQL folds them.
QString columnList(const QStringList& cols)
{
    QStringList out;
    for (const QString& c : cols) out << quoted(c);
    return out.join(QStringLiteral(", "));
}

// The table's key from the catalogue (a PK_ constraint), if it names one.
const ConstraintDef* catalogueKey(const QString& table)
{
    for (const ConstraintDef& c : constraints())
        if (c.table == table && c.kind == ConstraintDef::Unique && c.name.startsWith(QLatin1String("PK_"))) return &c;
    return nullptr;
}

bool columnLeftOut(const QString& table, const QString& column)
{
    return table == QLatin1String("NUBRA.PAPEL") && column != QLatin1String("NOME");
}

// Splits "a, b (c, d), e" at the commas outside parentheses.
QStringList topLevelItems(const QString& text)
{
    QStringList items;
    int depth = 0;
    QString current;
    for (const QChar ch : text) {
        if (ch == u'(') ++depth;
        if (ch == u')') --depth;
        if (ch == u',' && depth == 0) {
            items << current.trimmed();
            current.clear();
        } else {
            current += ch;
        }
    }
    if (!current.trimmed().isEmpty()) items << current.trimmed();
    return items;
}

// The embedded ledger's column types in PostgreSQL's. Keys drawn from
// sequences are NUMBER there only for SQLite's sake; here they are bigint,
// like the whole-number columns that refer to them.
QString columnType(const QString& type, bool key)
{
    if (type == QLatin1String("INTEGER")) return QStringLiteral("bigint");
    if (type == QLatin1String("NUMBER")) return key ? QStringLiteral("bigint") : QStringLiteral("numeric");
    if (type == QLatin1String("DATE")) return QStringLiteral("timestamp(0) without time zone");
    if (type == QLatin1String("TEXT")) return QStringLiteral("text");
    throw std::logic_error("column type without a PostgreSQL form: " + type.toStdString());
}

QString constraintClause(const ConstraintDef& c)
{
    const QString head = QStringLiteral("CONSTRAINT \"%1\" ").arg(c.name);
    switch (c.kind) {
    case ConstraintDef::Unique:
        return head + (c.name.startsWith(QLatin1String("PK_")) ? QStringLiteral("PRIMARY KEY (") : QStringLiteral("UNIQUE (")) +
            columnList(c.columns) + u')';
    case ConstraintDef::ForeignKey:
        return head +
            QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)")
                .arg(columnList(c.columns), tableName(c.refTable), columnList(c.refColumns));
    case ConstraintDef::Check: {
        // Conditions are written over NEW for the triggers; unquoted names fold.
        QString condition = c.check;
        condition.remove(QStringLiteral("NEW."));
        return head + QStringLiteral("CHECK (") + condition + u')';
    }
    }
    return QString();
}

// The catalogue's check on one column, if it has one.
const ConstraintDef* columnCheck(const QString& table, const QString& column)
{
    for (const ConstraintDef& c : constraints())
        if (c.table == table && c.kind == ConstraintDef::Check && c.columns == QStringList{column}) return &c;
    return nullptr;
}

// A check on one column is the check of a domain the column is declared
// with, under the catalogue's name: PostgreSQL reads a table's checks again
// for every statement that writes the table, while a domain's are read once
// per session, and a violation still reports 23514 with the schema and the
// constraint's name. The domain is named after the constraint.
QString checkDomain(const QString& table, const ConstraintDef& c, const QString& baseType, QStringList& domains)
{
    const QString domain = quoted(schemaOf(table)) + u'.' + quoted(c.name);
    QString condition = c.check;
    condition.replace(QStringLiteral("NEW.") + c.columns.front(), QStringLiteral("VALUE"));
    domains << QStringLiteral("CREATE DOMAIN %1 AS %2 CONSTRAINT \"%3\" CHECK (%4)").arg(domain, baseType, c.name, condition);
    return domain;
}

QString createTable(const QString& table, const QString& body, QStringList& domains)
{
    const ConstraintDef* key = catalogueKey(table);
    QStringList parts;
    for (const QString& item : topLevelItems(body)) {
        // The embedded ledger's native constraint clauses: all of them come from the catalogue below.
        if (item.startsWith(QLatin1String("CONSTRAINT "))) continue;
        const QStringList words = item.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        const QString column = words.value(0);
        if (columnLeftOut(table, column)) continue;
        const QString rest = words.mid(2).join(u' ');
        const bool inlineKey = rest.contains(QLatin1String("PRIMARY KEY"));
        const bool isKey = inlineKey || (key && key->columns == QStringList{column});
        QString type = columnType(words.value(1), isKey);
        if (const ConstraintDef* check = columnCheck(table, column)) type = checkDomain(table, *check, type, domains);
        QString def = quoted(column) + u' ' + type;
        if (rest.contains(QLatin1String("NOT NULL"))) def += QStringLiteral(" NOT NULL");
        const QRegularExpressionMatch d = QRegularExpression(QStringLiteral("DEFAULT\\s+(\\S+)")).match(rest);
        if (d.hasMatch()) def += QStringLiteral(" DEFAULT ") + d.captured(1);
        // A key the catalogue names is declared under its name below.
        if (inlineKey && !key) def += QStringLiteral(" PRIMARY KEY");
        parts << def;
    }
    for (const ConstraintDef& c : constraints())
        if (c.table == table && c.kind == ConstraintDef::Unique) parts << constraintClause(c);
    return QStringLiteral("CREATE TABLE %1 (\n  %2)").arg(tableName(table), parts.join(QStringLiteral(",\n  ")));
}

// An index the embedded ledger declares apart; a unique one that a named
// unique constraint already provides is not made twice.
QString createIndex(bool unique, const QString& indexName, const QString& table, const QString& cols, const QString& where)
{
    QStringList columns;
    for (const QString& c : cols.split(u',')) columns << c.trimmed();
    if (unique)
        for (const ConstraintDef& c : constraints())
            if (c.table == table && c.kind == ConstraintDef::Unique && c.columns == columns) return QString();
    const QString name = indexName.section(u'.', 1).toLower().replace(u'.', u'_');
    // A partial index's condition names columns only (unquoted, they fold).
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoted(name), tableName(table), columnList(columns),
             where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
}

} // namespace

QString tableName(const QString& catalogueTable)
{
    if (!catalogueTable.contains(u'.')) return QStringLiteral("public.") + quoted(catalogueTable);
    return quoted(schemaOf(catalogueTable)) + u'.' + quoted(catalogueTable.section(u'.', 1));
}

bool tableLeftOut(const QString& catalogueTable) { return catalogueTable == QLatin1String("NUBRA.SEQUENCIA"); }

QStringList schemaStatements(int version, int fromVersion)
{
    static const QRegularExpression tableRe(QStringLiteral("^CREATE TABLE \"?([A-Z_.]+)\"? \\((.*)\\)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression indexRe(
        QStringLiteral("^CREATE (UNIQUE )?INDEX \"([A-Z0-9_.]+)\" ON \"([A-Z_.]+)\" \\(([^)]*)\\)(?: WHERE (.*))?$"));
    QStringList domains, tables, indexes, foreignKeys;
    const QStringList before = fromVersion > 0 ? tableStatements(fromVersion) : QStringList();
    for (const QString& statement : tableStatements(version)) {
        if (before.contains(statement)) continue;
        const QString s = statement.trimmed();
        if (const QRegularExpressionMatch m = tableRe.match(s); m.hasMatch()) {
            if (m.captured(1) == QLatin1String("DUAL")) {
                // Other databases of the cluster may have their own; the ledger's is made only when missing.
                tables << QStringLiteral("CREATE TABLE IF NOT EXISTS public.dual (\"dummy\" text)")
                       << QStringLiteral("INSERT INTO public.dual SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM public.dual)");
                continue;
            }
            if (tableLeftOut(m.captured(1))) continue;
            tables << createTable(m.captured(1), m.captured(2), domains);
        } else if (const QRegularExpressionMatch i = indexRe.match(s); i.hasMatch()) {
            const QString index = createIndex(!i.captured(1).isEmpty(), i.captured(2), i.captured(3), i.captured(4), i.captured(5));
            if (!index.isEmpty()) indexes << index;
        } else if (!s.startsWith(QLatin1String("INSERT INTO DUAL"))) {
            throw std::logic_error("statement of the catalogue without a PostgreSQL form: " + s.left(40).toStdString());
        }
    }
    for (const ConstraintDef& c : constraints())
        if (c.kind == ConstraintDef::ForeignKey && versionOf(c.table) > fromVersion && versionOf(c.table) <= version)
            foreignKeys << QStringLiteral("ALTER TABLE %1 ADD %2").arg(tableName(c.table), constraintClause(c));
    return domains + tables + foreignKeys + indexes;
}

QStringList sequenceStatements(int version, int fromVersion)
{
    QStringList out;
    for (const SequenceDef& s : sequences()) {
        if (s.version <= fromVersion || s.version > version) continue;
        // The catalogue keeps the last value handed out; the first nextval is the one after it.
        out << QStringLiteral("CREATE SEQUENCE %1 AS bigint START WITH %2 MINVALUE 1 CACHE %3")
                   .arg(tableName(s.name))
                   .arg(s.start + 1)
                   .arg(qMax<qint64>(1, s.cache));
    }
    return out;
}

QString insertStatement(const QString& embeddedSql)
{
    static const QRegularExpression tableRe(QStringLiteral("\"((?:NUBRA|NUBRA_FIS)\\.[A-Z_]+)\""));
    static const QRegularExpression paramRe(QStringLiteral("\\?(\\d+)"));
    QString out;
    qsizetype last = 0;
    for (auto it = tableRe.globalMatch(embeddedSql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += embeddedSql.mid(last, m.capturedStart() - last) + tableName(m.captured(1));
        last = m.capturedEnd();
    }
    out += embeddedSql.mid(last);
    out.replace(paramRe, QStringLiteral("$\\1"));
    return out;
}

} // namespace nubra::server::pg
