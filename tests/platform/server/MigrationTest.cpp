// Migrating a ledger in place. On both backends from one source: a
// version-2 ledger (an entry with two items in it) is brought to the current
// version when the verbs require it, and then has what a ledger created at
// that version has (the whole schema), its own rows as they were, and the
// server refuses deleting a closed period's items and takes import batches;
// a migration that cannot finish changes nothing. The embedded ledger's own
// first version (built by the first schema's code path, with journal entries
// written through its triggers) is migrated when the verbs check it or when
// the server opens it: its rows stay, the journal tables get native
// constraints and lose their insert triggers, and the named errors read as
// before; a broken key found on the way leaves the file as it was.
// PostgreSQL's own case (version 4 takes a superuser) is in PgMigrationTest.

#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/server/LedgerSchema.h"
#include "platform/server/LedgerServer.h"
#include "support/PgTestDatabase.h"
#include "support/TestLedger.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace nubra;
using test::Backend;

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
    // Every row, its columns joined by '|' (null as "<null>").
    QStringList rows(const QString& sql)
    {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << " in " << sql.toStdString();
            sqlite3_finalize(st);
            return out;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                cells << (text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
            }
            out << cells.join(u'|');
        }
        sqlite3_finalize(st);
        return out;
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
    EXPECT_EQ(
        raw.exec(
            R"(INSERT INTO "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL" (ID_ITEM_LANCAMENTO, CODIGO_CONTA_CONTABIL, ID_LANCAMENTO_CONTABIL, TIPO, VALOR)
                          VALUES (1, 203101, 7, 'D', 5), (2, 202101, 7, 'C', 5))"),
        QString());
    // The first schema's triggers are what refuses rows there.
    EXPECT_TRUE(
        raw.exec(
               R"(INSERT INTO "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL" (ID_ITEM_LANCAMENTO, CODIGO_CONTA_CONTABIL, ID_LANCAMENTO_CONTABIL, TIPO, VALOR)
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
    EXPECT_EQ(raw.integer(R"(SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'NUBRA_FIS.%LANCAMENTO_CONTABIL.%')"),
              5);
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
    EXPECT_EQ(errorOf("INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, id_lancamento_contabil, "
                      "tipo, valor) "
                      "VALUES (3, 999, 7, 'D', 5)"),
              QStringLiteral("ORA-02291: integrity constraint (NUBRA_FIS.FK_ITEM_CONT) violated - parent key not found"));
    EXPECT_EQ(errorOf("UPDATE nubra_fis.item_lancamento_contabil SET tipo = 'X' WHERE id_item_lancamento = 1"),
              QStringLiteral("ORA-02290: check constraint (NUBRA_FIS.CK_ITEM_TIPO) violated"));
    EXPECT_EQ(errorOf("DELETE nubra_fis.lancamento_contabil WHERE id_lancamento_contabil = 7"),
              QStringLiteral("ORA-02292: integrity constraint (NUBRA_FIS.FK_ITEM_LANC) violated - child record found"));
    EXPECT_EQ(errorOf("INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, id_lancamento_contabil, "
                      "tipo, valor) "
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
    expectMigrated(path, 3); // with the item the server took
}

TEST(Migration, AMigrationThatCannotFinishLeavesTheLedgerAsItWas)
{
    QTemporaryDir dir;
    const QString path = versionOneLedger(dir);
    {
        // An item whose entry is gone, slipped past the triggers.
        Raw raw(path);
        raw.exec(R"(DROP TRIGGER "FK_ITEM_LANC.I")");
        ASSERT_EQ(
            raw.exec(
                R"(INSERT INTO "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL" (ID_ITEM_LANCAMENTO, CODIGO_CONTA_CONTABIL, ID_LANCAMENTO_CONTABIL, TIPO, VALOR)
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

// ---------------------------------------------------------------------------
// On both backends.

// What a PostgreSQL schema is made of, one text per object, sorted.
const std::vector<std::pair<const char*, const char*>> kPgCatalogue = {
    {"columns",
     "SELECT table_schema || '.' || table_name || '.' || column_name || ' ' || data_type || ' ' || is_nullable || ' ' || "
     "coalesce(column_default, '') FROM information_schema.columns WHERE table_schema IN ('nubra', 'nubra_fis') ORDER BY 1"},
    {"constraints",
     "SELECT conrelid::regclass::text || ' ' || conname || ' ' || pg_get_constraintdef(oid) FROM pg_constraint "
     "WHERE connamespace::regnamespace::text IN ('nubra', 'nubra_fis') ORDER BY 1"},
    {"indexes", "SELECT indexdef FROM pg_indexes WHERE schemaname IN ('nubra', 'nubra_fis') ORDER BY 1"},
    {"sequences",
     "SELECT schemaname || '.' || sequencename || ' ' || start_value || ' ' || cache_size FROM pg_sequences "
     "WHERE schemaname IN ('nubra', 'nubra_fis') ORDER BY 1"},
    {"triggers", "SELECT tgrelid::regclass::text || ' ' || pg_get_triggerdef(oid) FROM pg_trigger WHERE NOT tgisinternal ORDER BY 1"},
    {"routines",
     "SELECT p.oid::regprocedure::text || ' ' || md5(p.prosrc) FROM pg_proc p "
     "WHERE p.pronamespace::regnamespace::text IN ('nubra', 'nubra_fis') AND p.prokind = 'f' "
     "AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = p.oid AND d.deptype = 'e') ORDER BY 1"},
    {"grants",
     "SELECT table_schema || '.' || table_name || ' ' || privilege_type FROM information_schema.role_table_grants "
     "WHERE grantee = 'NUBRA_USER' ORDER BY 1"},
    {"sequence grants",
     "SELECT c.relname || ' ' || has_sequence_privilege('NUBRA_USER', c.oid, 'USAGE') FROM pg_class c "
     "WHERE c.relkind = 'S' AND c.relnamespace::regnamespace::text = 'nubra_fis' ORDER BY 1"},
    {"routine grants",
     "SELECT p.oid::regprocedure::text || ' ' || has_function_privilege('NUBRA_USER', p.oid, 'EXECUTE') FROM pg_proc p "
     "WHERE p.pronamespace::regnamespace::text IN ('nubra', 'nubra_fis') ORDER BY 1"},
    {"causes", "SELECT nome || ' ' || causa FROM nubra.\"constraint\" ORDER BY 1"},
    {"error texts", "SELECT codigo || ' ' || mensagem FROM nubra.mensagem_erro ORDER BY 1"},
    {"version", "SELECT nubra.versao_esquema()"},
};

// What the embedded ledger's schema is made of.
const char* const kSqliteCatalogue = "SELECT type || ' ' || name || ': ' || IFNULL(sql, '') FROM sqlite_master ORDER BY type, name";

// A connection to a ledger of either backend beneath the server, which would
// migrate an older ledger on opening it (the file) or refuse it (PostgreSQL).
class Beneath {
public:
    Beneath(Backend backend, const QString& serverName)
    {
        if (backend == Backend::Sqlite)
            file_.emplace(serverName);
        else
            pg_ = std::make_unique<test::PgClient>(serverName);
    }

    // A table as a statement names it here: "NUBRA_FIS.X" in the file,
    // nubra_fis.x on PostgreSQL.
    QString table(const char* name) const { return file_ ? u'"' + QString::fromLatin1(name) + u'"' : QString::fromLatin1(name).toLower(); }
    // Runs SQL; the error's text, empty when it went through.
    QString exec(const QString& sql)
    {
        if (file_) return file_->exec(sql.toUtf8().constData());
        const test::PgOutcome o = pg_->run(sql);
        return o.ok ? QString() : o.message;
    }
    // Every row of a query, columns joined by '|'.
    QStringList rows(const QString& sql)
    {
        if (file_) return file_->rows(sql);
        const test::PgOutcome o = pg_->run(sql);
        EXPECT_TRUE(o.ok) << o.message.toStdString() << " in " << sql.toStdString();
        QStringList out;
        for (const QStringList& r : o.rows) out << r.join(u'|');
        return out;
    }
    // The schema, part by part.
    std::vector<std::pair<QString, QStringList>> schema()
    {
        if (file_) return {{QStringLiteral("schema"), rows(QString::fromLatin1(kSqliteCatalogue))}};
        std::vector<std::pair<QString, QStringList>> parts;
        for (const auto& [what, sql] : kPgCatalogue) parts.emplace_back(QString::fromLatin1(what), rows(QString::fromUtf8(sql)));
        return parts;
    }

private:
    std::optional<Raw> file_;
    std::unique_ptr<test::PgClient> pg_;
};

// Counts of what version 3 adds, as each backend keeps it (null where a
// version-2 ledger has it already: a file of an older version is made with every
// sequence's row, its migration adds only those missing).
struct AddedObject {
    const char* what;
    const char* sqlite;
    const char* postgres;
};
const AddedObject kAddedInVersion3[] = {
    {"the deletion check", "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name = 'CTB_ONLINE.D'",
     "SELECT count(*) FROM pg_trigger WHERE tgname = 'CTB_ONLINE.D'"},
    {"the batch sequence", nullptr, "SELECT count(*) FROM pg_class WHERE relname = 'sq_lote_importacao'"},
};

class LedgerMigrationTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Postgres) NUBRA_NEED_PG();
    }

    // A new demo ledger of the given version, in a file or database of its own.
    QString ledgerOf(int version)
    {
        QString serverName;
        if (GetParam() == Backend::Sqlite) {
            serverName = dir_.filePath(QStringLiteral("v%1_%2.db").arg(version).arg(++files_));
        } else {
            databases_.push_back(std::make_unique<test::PgTestDatabase>());
            serverName = databases_.back()->uri();
        }
        server::CreateOptions o;
        o.demo = true;
        // Every PostgreSQL test ledger shares the cluster's role: each sets the same password.
        o.rolePassword = QString::fromLatin1(test::kTestRolePassword);
        o.schemaVersion = version;
        server::createLedger(serverName, o);
        return serverName;
    }
    int currentVersion() const { return GetParam() == Backend::Sqlite ? server::kSchemaVersion : server::kPgSchemaVersion; }
    // How this backend counts an added object (null: it cannot tell).
    const char* countOf(const AddedObject& o) const { return GetParam() == Backend::Sqlite ? o.sqlite : o.postgres; }

private:
    QTemporaryDir dir_;
    int files_ = 0;
    std::vector<std::unique_ptr<test::PgTestDatabase>> databases_;
};

TEST_P(LedgerMigrationTest, AVersionTwoLedgerBecomesWhatANewOneIsAndChecksDeletes)
{
    const QString ledger = ledgerOf(2);
    const QString fresh = ledgerOf(currentVersion());
    ASSERT_EQ(server::inspectLedger(ledger).version, 2);
    std::optional<Beneath> raw(std::in_place, GetParam(), ledger);
    const QString entries = raw->table("NUBRA_FIS.LANCAMENTO_CONTABIL");
    const QString items = raw->table("NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL");
    ASSERT_NE(raw->exec(QStringLiteral("SELECT 1 FROM ") + raw->table("NUBRA_FIS.LOTE_IMPORTACAO")), QString());
    ASSERT_EQ(raw->exec(QStringLiteral("INSERT INTO %1 (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
                                       "VALUES (7, 1, 2, '2026-11-30 00:00:00', 5)")
                            .arg(entries)),
              QString());
    ASSERT_EQ(raw->exec(QStringLiteral("INSERT INTO %1 (id_item_lancamento, codigo_conta_contabil, id_lancamento_contabil, tipo, valor) "
                                       "VALUES (1, 203101, 7, 'D', 5), (2, 202101, 7, 'C', 5)")
                            .arg(items)),
              QString());
    const QString allEntries = QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(entries);
    const QString allItems = QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(items);
    const QStringList entriesBefore = raw->rows(allEntries);
    const QStringList itemsBefore = raw->rows(allItems);
    ASSERT_EQ(entriesBefore.size(), 1);
    ASSERT_EQ(itemsBefore.size(), 2);
    raw.reset(); // the file's migration takes its lock

    server::requireLedger(ledger);
    EXPECT_EQ(server::inspectLedger(ledger).state, server::LedgerState::Ok);
    EXPECT_EQ(server::inspectLedger(ledger).version, currentVersion());
    // Required again, a current ledger is left alone.
    EXPECT_NO_THROW(server::requireLedger(ledger));
    if (GetParam() == Backend::Sqlite) expectMigrated(ledger);

    raw.emplace(GetParam(), ledger);
    Beneath created(GetParam(), fresh);
    const auto migratedSchema = raw->schema();
    const auto freshSchema = created.schema();
    ASSERT_EQ(migratedSchema.size(), freshSchema.size());
    for (size_t i = 0; i < migratedSchema.size(); ++i)
        EXPECT_EQ(migratedSchema[i], freshSchema[i]) << migratedSchema[i].first.toStdString();
    EXPECT_EQ(raw->rows(allEntries), entriesBefore);
    EXPECT_EQ(raw->rows(allItems), itemsBefore);
    raw.reset();

    // The server on the migrated ledger, through the data layer.
    server::install();
    data::Database db(QStringLiteral("MIGRADO_V2"));
    db.setParams({QStringLiteral("SERVER NAME=") + ledger});
    const auto run = [](const char* sql) {
        try {
            data::Query q(QStringLiteral("MIGRADO_V2"));
            q.setSql(QString::fromUtf8(sql));
            q.execSQL();
        } catch (const data::DatabaseError& e) {
            return e.message();
        }
        return QString();
    };
    ASSERT_EQ(run("INSERT INTO nubra_fis.fechamento_contabil (codigo_empresa, data_fechamento) VALUES (2, '2026-12-31 00:00:00')"),
              QString());
    EXPECT_TRUE(run("DELETE FROM nubra_fis.item_lancamento_contabil WHERE id_item_lancamento = 1")
                    .startsWith(QLatin1String("ORA-20100: CTB_ONLINE - ")));
    // A batch goes in, its number drawn from the sequence the migration added.
    EXPECT_EQ(
        run("INSERT INTO nubra_fis.lote_importacao (id_lote, codigo_empresa, filial_do_arquivo, lancamento_por_linha, arquivo, sha256, "
            "linhas, lancamentos, itens, total_debito, total_credito, usuario, data_hora) "
            "VALUES (nubra_fis.sq_lote_importacao.nextval, 2, 1, 0, 'a.txt', 'ab', 1, 1, 2, 5, 5, 'ana', SYSDATE)"),
        QString());
    db.close();
    raw.emplace(GetParam(), ledger);
    EXPECT_EQ(raw->rows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id_lancamento_contabil = 7").arg(items)), QStringList{"2"});
    EXPECT_EQ(raw->rows(QStringLiteral("SELECT id_lote FROM ") + raw->table("NUBRA_FIS.LOTE_IMPORTACAO")), QStringList{"1"});
}

// A migration that cannot finish (a table in the way of the new one) leaves
// the ledger at version 2, whole.
TEST_P(LedgerMigrationTest, AMigrationThatFailsChangesNothing)
{
    const QString ledger = ledgerOf(2);
    std::optional<Beneath> raw(std::in_place, GetParam(), ledger);
    ASSERT_EQ(raw->exec(QStringLiteral("CREATE TABLE %1 (x integer)").arg(raw->table("NUBRA_FIS.LOTE_IMPORTACAO"))), QString());
    const auto before = raw->schema();
    raw.reset();

    EXPECT_THROW(server::requireLedger(ledger), server::LedgerError);
    EXPECT_EQ(server::inspectLedger(ledger).version, 2);
    raw.emplace(GetParam(), ledger);
    for (const AddedObject& o : kAddedInVersion3) {
        if (const char* sql = countOf(o)) {
            EXPECT_EQ(raw->rows(QString::fromUtf8(sql)), QStringList{"0"}) << o.what;
        }
    }
    const auto after = raw->schema();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]) << after[i].first.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, LedgerMigrationTest, ::testing::ValuesIn(test::kBackends), test::backendParamName);
} // namespace
