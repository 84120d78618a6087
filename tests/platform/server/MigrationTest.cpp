// A ledger of schema version 1 (built by the first schema's code path, with
// journal entries written through its triggers) is migrated in place when
// the administration verbs check it or when the server opens it: its rows
// stay, the journal tables get native constraints and lose their insert
// triggers, and the named errors read as before. A migration that cannot
// finish leaves the file as it was.

#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/server/LedgerSchema.h"
#include "platform/server/LedgerServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace nubra;

namespace {

// A raw connection to the file, beside the server.
class Raw {
public:
    explicit Raw(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        // The version-1 triggers call these when they refuse a row.
        auto raise = [](sqlite3_context* c, int, sqlite3_value** v) {
            sqlite3_result_error(c, reinterpret_cast<const char*>(sqlite3_value_text(v[0])), -1);
        };
        sqlite3_create_function_v2(db_, "NUBRA_RAISE", 1, SQLITE_UTF8, nullptr, raise, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db_, "NUBRA_CTB_PERIODO_FECHADO", 5, SQLITE_UTF8, nullptr, raise, nullptr, nullptr, nullptr);
    }
    ~Raw() { sqlite3_close_v2(db_); }
    sqlite3* get() const { return db_; }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    QString exec(const char* sql)
    {
        char* err = nullptr;
        sqlite3_exec(db_, sql, nullptr, nullptr, &err);
        const QString msg = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        return msg;
    }
    qint64 integer(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        const qint64 v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return v;
    }

private:
    sqlite3* db_ = nullptr;
};

const char* const kCountTriggersOfJournalInserts =
    R"(SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND sql LIKE '%BEFORE INSERT ON "NUBRA_FIS.%LANCAMENTO_CONTABIL"%' AND name NOT LIKE 'CTB_ONLINE%')";

// A version-1 demo ledger holding one entry with two items.
QString versionOneLedger(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("v1.db"));
    server::CreateOptions o;
    o.demo = true;
    o.schemaVersion = 1;
    server::createLedger(path, o);
    Raw raw(path);
    EXPECT_EQ(raw.exec(R"(INSERT INTO "NUBRA_FIS.LANCAMENTO_CONTABIL" (ID_LANCAMENTO_CONTABIL, ID_HISTORICO, CODIGO_EMPRESA, DATA, VALOR)
                          VALUES (7, 1, 2, '2026-11-30 00:00:00', 5))"),
              QString());
    EXPECT_EQ(raw.exec(R"(INSERT INTO "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL" (ID_ITEM_LANCAMENTO, CODIGO_CONTA_CONTABIL, ID_LANCAMENTO_CONTABIL, TIPO, VALOR)
                          VALUES (1, 203101, 7, 'D', 5), (2, 202101, 7, 'C', 5))"),
              QString());
    // The first schema's triggers are what refuses rows there.
    EXPECT_TRUE(raw.exec(R"(INSERT INTO "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL" (ID_ITEM_LANCAMENTO, CODIGO_CONTA_CONTABIL, ID_LANCAMENTO_CONTABIL, TIPO, VALOR)
                            VALUES (3, 999, 7, 'D', 5))")
                    .contains(QLatin1String("FK_ITEM_CONT")));
    EXPECT_GT(raw.integer(kCountTriggersOfJournalInserts), 0);
    EXPECT_EQ(raw.integer("PRAGMA user_version"), 1);
    return path;
}

void expectMigrated(const QString& path, int items = 2)
{
    Raw raw(path);
    EXPECT_EQ(raw.integer("PRAGMA user_version"), server::kSchemaVersion);
    EXPECT_EQ(raw.integer(R"(SELECT COUNT(*) FROM "NUBRA_FIS.LANCAMENTO_CONTABIL" WHERE ID_LANCAMENTO_CONTABIL = 7)"), 1);
    EXPECT_EQ(raw.integer(R"(SELECT COUNT(*) FROM "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL" WHERE ID_LANCAMENTO_CONTABIL = 7)"), items);
    EXPECT_EQ(raw.integer(kCountTriggersOfJournalInserts), 0);
    EXPECT_EQ(raw.integer(R"(SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%.V1')"), 0);
    // The same triggers as a ledger created in this version, and the same indexes.
    EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"),
              server::constraintTriggers().size() + server::otherTriggers().size());
    EXPECT_EQ(raw.integer(R"(SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'NUBRA_FIS.%LANCAMENTO_CONTABIL.%')"), 5);
}

// The server on the migrated ledger: named errors as before, an update
// still checked by its trigger, a parent still guarded.
void expectNamedErrors(const QString& path)
{
    server::install();
    data::Database db(QStringLiteral("MIGRADO"));
    db.setParams({QStringLiteral("SERVER NAME=") + path});
    auto errorOf = [](const char* sql) {
        try {
            data::Query q(QStringLiteral("MIGRADO"));
            q.setSql(QString::fromUtf8(sql));
            q.execSQL();
        } catch (const data::DatabaseError& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(errorOf("INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, id_lancamento_contabil, tipo, valor) "
                      "VALUES (3, 999, 7, 'D', 5)"),
              QStringLiteral("ORA-02291: integrity constraint (NUBRA_FIS.FK_ITEM_CONT) violated - parent key not found"));
    EXPECT_EQ(errorOf("UPDATE nubra_fis.item_lancamento_contabil SET tipo = 'X' WHERE id_item_lancamento = 1"),
              QStringLiteral("ORA-02290: check constraint (NUBRA_FIS.CK_ITEM_TIPO) violated"));
    EXPECT_EQ(errorOf("DELETE nubra_fis.lancamento_contabil WHERE id_lancamento_contabil = 7"),
              QStringLiteral("ORA-02292: integrity constraint (NUBRA_FIS.FK_ITEM_LANC) violated - child record found"));
    EXPECT_EQ(errorOf("INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, id_lancamento_contabil, tipo, valor) "
                      "VALUES (3, 203101, 7, 'C', 5)"),
              QString());
}

TEST(Migration, TheVerbsCheckMigratesAVersionOneLedgerInPlace)
{
    QTemporaryDir dir;
    const QString path = versionOneLedger(dir);
    EXPECT_EQ(server::inspectLedger(path).version, 1);
    server::requireLedger(path);
    expectMigrated(path);
    expectNamedErrors(path);
}

TEST(Migration, TheServerMigratesAVersionOneLedgerWhenItOpensIt)
{
    QTemporaryDir dir;
    const QString path = versionOneLedger(dir);
    expectNamedErrors(path);
    expectMigrated(path, 3);  // with the item the server took
}

TEST(Migration, AMigrationThatCannotFinishLeavesTheLedgerAsItWas)
{
    QTemporaryDir dir;
    const QString path = versionOneLedger(dir);
    {
        // An item whose entry is gone, slipped past the triggers.
        Raw raw(path);
        raw.exec(R"(DROP TRIGGER "FK_ITEM_LANC.I")");
        ASSERT_EQ(raw.exec(R"(INSERT INTO "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL" (ID_ITEM_LANCAMENTO, CODIGO_CONTA_CONTABIL, ID_LANCAMENTO_CONTABIL, TIPO, VALOR)
                              VALUES (9, 203101, 404, 'D', 5))"),
                  QString());
    }
    EXPECT_THROW(server::requireLedger(path), server::LedgerError);
    Raw raw(path);
    EXPECT_EQ(raw.integer("PRAGMA user_version"), 1);
    EXPECT_EQ(raw.integer(R"(SELECT COUNT(*) FROM "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL")"), 3);
    EXPECT_GT(raw.integer(kCountTriggersOfJournalInserts), 0);
    EXPECT_EQ(raw.integer(R"(SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%.V1')"), 0);
}

// A version-2 ledger (entry 7 of company 2 with two items) takes version 3
// without loss: the same schema as a ledger created at 3, the rows as they
// were, and deleting what a closed period holds refused by the server.
TEST(Migration, AVersionTwoLedgerBecomesTheSameAsANewOneAndChecksDeletes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v2.db"));
    server::CreateOptions o;
    o.demo = true;
    o.schemaVersion = 2;
    server::createLedger(path, o);
    const QString fresh = dir.filePath(QStringLiteral("v3.db"));
    o.schemaVersion = server::kSchemaVersion;
    server::createLedger(fresh, o);
    {
        Raw raw(path);
        ASSERT_EQ(raw.integer("PRAGMA user_version"), 2);
        ASSERT_EQ(raw.exec(R"(INSERT INTO "NUBRA_FIS.LANCAMENTO_CONTABIL" (ID_LANCAMENTO_CONTABIL, ID_HISTORICO, CODIGO_EMPRESA, DATA, VALOR)
                              VALUES (7, 1, 2, '2026-11-30 00:00:00', 5))"),
                  QString());
        ASSERT_EQ(raw.exec(R"(INSERT INTO "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL" (ID_ITEM_LANCAMENTO, CODIGO_CONTA_CONTABIL, ID_LANCAMENTO_CONTABIL, TIPO, VALOR)
                              VALUES (1, 203101, 7, 'D', 5), (2, 202101, 7, 'C', 5))"),
                  QString());
    }
    server::requireLedger(path);
    expectMigrated(path);
    const auto schema = [](const QString& file) {
        Raw raw(file);
        QStringList out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw.get(), "SELECT type || ' ' || name || ': ' || IFNULL(sql, '') FROM sqlite_master ORDER BY type, name", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    };
    EXPECT_EQ(schema(path), schema(fresh));

    server::install();
    data::Database db(QStringLiteral("MIGRADO2"));
    db.setParams({QStringLiteral("SERVER NAME=") + path});
    const auto run = [](const char* sql) {
        try {
            data::Query q(QStringLiteral("MIGRADO2"));
            q.setSql(QString::fromUtf8(sql));
            q.execSQL();
        } catch (const data::DatabaseError& e) {
            return e.message();
        }
        return QString();
    };
    ASSERT_EQ(run("INSERT INTO nubra_fis.fechamento_contabil (codigo_empresa, data_fechamento) VALUES (2, '2026-12-31 00:00:00')"), QString());
    EXPECT_TRUE(run("DELETE FROM nubra_fis.item_lancamento_contabil WHERE id_item_lancamento = 1").startsWith(QLatin1String("ORA-20100: CTB_ONLINE - ")));
    // A batch goes in, its number drawn from the sequence the migration added.
    EXPECT_EQ(run("INSERT INTO nubra_fis.lote_importacao (id_lote, codigo_empresa, filial_do_arquivo, lancamento_por_linha, arquivo, sha256, "
                  "linhas, lancamentos, itens, total_debito, total_credito, usuario, data_hora) "
                  "VALUES (nubra_fis.sq_lote_importacao.nextval, 2, 1, 0, 'a.txt', 'ab', 1, 1, 2, 5, 5, 'ana', SYSDATE)"),
              QString());
    db.close();
    Raw raw(path);
    EXPECT_EQ(raw.integer(R"(SELECT COUNT(*) FROM "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL" WHERE ID_LANCAMENTO_CONTABIL = 7)"), 2);
    EXPECT_EQ(raw.integer(R"(SELECT ID_LOTE FROM "NUBRA_FIS.LOTE_IMPORTACAO")"), 1);
}

} // namespace
