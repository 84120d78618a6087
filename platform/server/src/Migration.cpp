// Each step brings the ledger one version up, all in one transaction.
//
// Version 1 → 2: the journal tables get native keys, foreign keys and checks
// (SQLite cannot add constraints to a table, so each is rebuilt: renamed,
// created anew, copied, dropped) and lose their insert triggers. Every
// trigger is dropped first and recreated from the catalogue afterwards, so
// none refers to a table that is being rebuilt.

#include "Migration.h"

#include "platform/server/LedgerSchema.h"
#include "platform/server/LedgerServer.h"

#include "sqlite/SqliteHandle.h"
#include "sqlite/SqliteStatement.h"
#include "sqlite/SqliteTransaction.h"

#include "platform/data/Errors.h"

#include <optional>
#include <sqlite3.h>

namespace nubra::server {

namespace {

using data::sqlite::SqliteHandle;
using data::sqlite::SqliteStatement;
using data::sqlite::SqliteTransaction;

[[noreturn]] void failed(const data::DatabaseError& e)
{
    throw LedgerError(QStringLiteral("a atualização do banco falhou: %1").arg(e.message()));
}

QString q(const QString& name) { return u'"' + name + u'"'; }

void exec(sqlite3* db, const QString& sql)
{
    try {
        SqliteHandle::exec(db, sql.toUtf8());
    } catch (const data::DatabaseError& e) {
        failed(e);
    }
}

// The first column of every row, as text.
QStringList column(sqlite3* db, const QString& sql)
{
    QStringList out;
    try {
        SqliteStatement st(db, sql.toUtf8(), false);
        while (st.step()) out << st.columnText(0);
    } catch (const data::DatabaseError& e) {
        failed(e);
    }
    return out;
}

// Puts PRAGMA foreign_keys back as it was when the scope ends, however it ends.
class ForeignKeysRestored {
public:
    explicit ForeignKeysRestored(sqlite3* db, bool on) : db_(db), on_(on) { }
    ~ForeignKeysRestored()
    {
        if (!on_) return;
        try {
            SqliteHandle::exec(db_, "PRAGMA foreign_keys = ON");
        } catch (...) {
            // the connection is unusable then; its next statement says so
        }
    }
    ForeignKeysRestored(const ForeignKeysRestored&) = delete;
    ForeignKeysRestored& operator=(const ForeignKeysRestored&) = delete;

private:
    sqlite3* db_;
    bool on_;
};

int pragma(sqlite3* db, const char* name)
{
    const QStringList v = column(db, QStringLiteral("PRAGMA ") + QLatin1String(name));
    return v.isEmpty() ? 0 : v.front().toInt();
}

bool concerns(const QString& statement, const QString& table)
{
    return statement.startsWith(QStringLiteral("CREATE TABLE ") + q(table) + u' ') ||
        statement.contains(QStringLiteral(" ON ") + q(table) + u' ');
}

void toVersion2(sqlite3* db)
{
    for (const QString& name : column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
        exec(db, QStringLiteral("DROP TRIGGER ") + q(name));
    const QString old = QStringLiteral("%1.V1");
    for (const QString& table : nativeTables()) {
        exec(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(q(table), q(old.arg(table))));
        // Its indexes went along under their names, which the new table takes.
        for (const QString& index :
             column(db,
                    QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND tbl_name = '%1'")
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
    for (const QString& t : otherTriggers(2)) exec(db, t);
    // The old triggers let no such row in; a ledger changed behind their back
    // is refused rather than carried over with broken keys.
    if (!column(db, QStringLiteral("PRAGMA foreign_key_check")).isEmpty())
        throw LedgerError(QStringLiteral("a atualização do banco falhou: há lançamentos com chaves estrangeiras inválidas"));
}

// Version 2 → 3: the import batches. New tables only, so nothing is rebuilt:
// the table, its indexes, its constraints' triggers, their causes, the
// batch sequence, and the accounting check on deletes (undoing a batch).
void toVersion3(sqlite3* db)
{
    for (const QString& statement : addedStatements(3)) exec(db, statement);
    const QStringList before = constraintTriggers(2) + otherTriggers(2);
    for (const QString& t : constraintTriggers(3) + otherTriggers(3))
        if (!before.contains(t)) exec(db, t);
    try {
        SqliteStatement cause(db, R"(INSERT OR IGNORE INTO "NUBRA.CONSTRAINT" (NOME, CAUSA) VALUES (?1, ?2))", false);
        for (const ConstraintDef& c : constraints()) {
            cause.bindText(1, c.name);
            cause.bindText(2, c.cause);
            cause.run();
        }
        SqliteStatement sequence(
            db, R"(INSERT OR IGNORE INTO "NUBRA.SEQUENCIA" (NOME, ULTIMO_VALOR, INCREMENTO, CACHE) VALUES (?1, ?2, 1, ?3))", false);
        for (const SequenceDef& s : sequences()) {
            sequence.bindText(1, s.name);
            sequence.bind(2, s.start);
            sequence.bind(3, s.cache);
            sequence.run();
        }
    } catch (const data::DatabaseError& e) {
        failed(e);
    }
}

} // namespace

void migrateLedger(sqlite3* db)
{
    if (pragma(db, "user_version") >= kSchemaVersion) return;
    // Foreign keys are off while tables are rebuilt (the pragma does nothing
    // inside a transaction), and as they were afterwards.
    const int foreignKeys = pragma(db, "foreign_keys");
    exec(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
    const ForeignKeysRestored restored(db, foreignKeys != 0);
    std::optional<SqliteTransaction> migrating;
    try {
        migrating.emplace(db, "BEGIN IMMEDIATE");
    } catch (const data::DatabaseError& e) {
        failed(e);
    }
    // Another connection may have migrated it meanwhile.
    const int version = pragma(db, "user_version");
    if (version >= kSchemaVersion) return;
    if (version < kOldestMigratableVersion)
        throw LedgerError(QStringLiteral("a versão de esquema %1 não pode ser atualizada").arg(version));
    if (version < 2) toVersion2(db);
    if (version < 3) toVersion3(db);
    exec(db, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    try {
        migrating->commit();
    } catch (const data::DatabaseError& e) {
        failed(e);
    }
}

} // namespace nubra::server
