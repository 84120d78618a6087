// Version 1 → 2: the journal tables get native keys, foreign keys and checks
// (SQLite cannot add constraints to a table, so each is rebuilt: renamed,
// created anew, copied, dropped) and lose their insert triggers. Every
// trigger is dropped first and recreated from the catalogue afterwards, so
// none refers to a table that is being rebuilt.

#include "Migration.h"

#include "platform/server/LedgerSchema.h"
#include "platform/server/LedgerServer.h"

#include <sqlite3.h>

namespace nubra::server {

namespace {

QString q(const QString& name) { return u'"' + name + u'"'; }

void exec(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        throw LedgerError(QStringLiteral("a atualização do banco falhou: %1").arg(msg));
    }
}

// The first column of every row, as text.
QStringList column(sqlite3* db, const QString& sql)
{
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    const int rc = sqlite3_errcode(db);
    sqlite3_finalize(st);
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw LedgerError(QStringLiteral("a atualização do banco falhou: %1").arg(QString::fromUtf8(sqlite3_errstr(rc))));
    return out;
}

int pragma(sqlite3* db, const char* name)
{
    const QStringList v = column(db, QStringLiteral("PRAGMA ") + QLatin1String(name));
    return v.isEmpty() ? 0 : v.front().toInt();
}

bool concerns(const QString& statement, const QString& table)
{
    return statement.startsWith(QStringLiteral("CREATE TABLE ") + q(table) + u' ') || statement.contains(QStringLiteral(" ON ") + q(table) + u' ');
}

void toVersion2(sqlite3* db)
{
    for (const QString& name : column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
        exec(db, QStringLiteral("DROP TRIGGER ") + q(name));
    const QString old = QStringLiteral("%1.V1");
    for (const QString& table : nativeTables()) {
        exec(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(q(table), q(old.arg(table))));
        // Its indexes went along under their names, which the new table takes.
        for (const QString& index : column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND tbl_name = '%1'")
                                                   .arg(old.arg(table))))
            exec(db, QStringLiteral("DROP INDEX ") + q(index));
    }
    for (const QString& table : nativeTables()) {
        for (const QString& statement : tableStatements(2))
            if (concerns(statement, table)) exec(db, statement);
        exec(db, QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(q(table), q(old.arg(table))));
    }
    for (const QString& table : nativeTables()) exec(db, QStringLiteral("DROP TABLE ") + q(old.arg(table)));
    for (const QString& t : constraintTriggers(2)) exec(db, t);
    for (const QString& t : otherTriggers()) exec(db, t);
    // The old triggers let no such row in; a ledger changed behind their back
    // is refused rather than carried over with broken keys.
    if (!column(db, QStringLiteral("PRAGMA foreign_key_check")).isEmpty())
        throw LedgerError(QStringLiteral("a atualização do banco falhou: há lançamentos com chaves estrangeiras inválidas"));
}

} // namespace

void migrateLedger(sqlite3* db)
{
    if (pragma(db, "user_version") >= kSchemaVersion) return;
    // Foreign keys are off while tables are rebuilt (the pragma does nothing
    // inside a transaction), and as they were afterwards.
    const int foreignKeys = pragma(db, "foreign_keys");
    exec(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
    try {
        exec(db, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            // Another connection may have migrated it meanwhile.
            const int version = pragma(db, "user_version");
            if (version < kSchemaVersion) {
                if (version < kOldestMigratableVersion)
                    throw LedgerError(QStringLiteral("a versão de esquema %1 não pode ser atualizada").arg(version));
                toVersion2(db);
                exec(db, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
            }
            exec(db, QStringLiteral("COMMIT"));
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (...) {
        if (foreignKeys) sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        throw;
    }
    if (foreignKeys) exec(db, QStringLiteral("PRAGMA foreign_keys = ON"));
}

} // namespace nubra::server
