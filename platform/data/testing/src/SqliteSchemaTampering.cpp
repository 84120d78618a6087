#include "platform/data/testing/SchemaTampering.h"

#include "SqliteLedgerFile.h"

namespace nubra::data::testing {

void renameTable(const QStringList& params, const QString& table, const QString& newName)
{
    SqliteLedgerFile(params).exec(QStringLiteral("ALTER TABLE ") + sqliteTable(table) + QStringLiteral(" RENAME TO ") +
                                  sqliteTable(newName));
}

void refuseInserts(const QStringList& params, const QString& table, const QString& message)
{
    QString text = message;
    text.replace(u'\'', QLatin1String("''"));
    static int serial = 0;
    SqliteLedgerFile(params).exec(QStringLiteral("CREATE TRIGGER \"NUBRA_TESTE_RECUSA_%1\" BEFORE INSERT ON %2 "
                                                 "BEGIN SELECT RAISE(ABORT, '%3'); END")
                                      .arg(++serial)
                                      .arg(sqliteTable(table), text));
}

} // namespace nubra::data::testing
