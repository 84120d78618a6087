// A PostgreSQL ledger of schema version 2 (built as that version built it,
// with an entry in it) is migrated in place when the verbs require it: it
// then has what a ledger created at the current version has (tables,
// columns, constraints, indexes, sequences, triggers, routines, the role's
// grants, the fixed rows), its own rows as they were, and the server refuses
// deleting a closed period's items and takes import batches; the role's
// password is proved, not sent, once a superuser migrated it.

#include "PgLedgerFixture.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/server/LedgerServer.h"

#include <QScopeGuard>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace nubra;
using test::PgClient;

namespace {

// What the schema is made of, one text per object, sorted.
const std::vector<std::pair<const char*, const char*>> kCatalogue = {
    {"columns", "SELECT table_schema || '.' || table_name || '.' || column_name || ' ' || data_type || ' ' || is_nullable || ' ' || "
                "coalesce(column_default, '') FROM information_schema.columns WHERE table_schema IN ('nubra', 'nubra_fis') ORDER BY 1"},
    {"constraints", "SELECT conrelid::regclass::text || ' ' || conname || ' ' || pg_get_constraintdef(oid) FROM pg_constraint "
                    "WHERE connamespace::regnamespace::text IN ('nubra', 'nubra_fis') ORDER BY 1"},
    {"indexes", "SELECT indexdef FROM pg_indexes WHERE schemaname IN ('nubra', 'nubra_fis') ORDER BY 1"},
    {"sequences", "SELECT schemaname || '.' || sequencename || ' ' || start_value || ' ' || cache_size FROM pg_sequences "
                  "WHERE schemaname IN ('nubra', 'nubra_fis') ORDER BY 1"},
    {"triggers", "SELECT tgrelid::regclass::text || ' ' || pg_get_triggerdef(oid) FROM pg_trigger WHERE NOT tgisinternal ORDER BY 1"},
    {"routines", "SELECT p.oid::regprocedure::text || ' ' || md5(p.prosrc) FROM pg_proc p "
                 "WHERE p.pronamespace::regnamespace::text IN ('nubra', 'nubra_fis') AND p.prokind = 'f' "
                 "AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = p.oid AND d.deptype = 'e') ORDER BY 1"},
    {"grants", "SELECT table_schema || '.' || table_name || ' ' || privilege_type FROM information_schema.role_table_grants "
               "WHERE grantee = 'NUBRA_USER' ORDER BY 1"},
    {"sequence grants", "SELECT c.relname || ' ' || has_sequence_privilege('NUBRA_USER', c.oid, 'USAGE') FROM pg_class c "
                        "WHERE c.relkind = 'S' AND c.relnamespace::regnamespace::text = 'nubra_fis' ORDER BY 1"},
    {"routine grants", "SELECT p.oid::regprocedure::text || ' ' || has_function_privilege('NUBRA_USER', p.oid, 'EXECUTE') FROM pg_proc p "
                       "WHERE p.pronamespace::regnamespace::text IN ('nubra', 'nubra_fis') ORDER BY 1"},
    {"causes", "SELECT nome || ' ' || causa FROM nubra.\"constraint\" ORDER BY 1"},
    {"error texts", "SELECT codigo || ' ' || mensagem FROM nubra.mensagem_erro ORDER BY 1"},
    {"version", "SELECT nubra.versao_esquema()"},
};

QStringList rows(PgClient& db, const char* sql)
{
    const test::PgOutcome o = db.run(QString::fromUtf8(sql));
    EXPECT_TRUE(o.ok) << o.message.toStdString();
    QStringList out;
    for (const QStringList& r : o.rows) out << r.value(0);
    return out;
}

class PgMigrationTest : public test::PgLedgerTest {
protected:
    void SetUp() override
    {
        NUBRA_NEED_PG();
        buildLedger = false;
        test::PgLedgerTest::SetUp();
        server::CreateOptions o;
        o.demo = true;
        o.rolePassword = QString::fromLatin1(test::kTestRolePassword);
        o.schemaVersion = 2;
        server::createLedger(database->uri(), o);
    }
};

TEST_F(PgMigrationTest, AVersionTwoLedgerBecomesWhatANewOneIs)
{
    ASSERT_EQ(server::inspectLedger(database->uri()).version, 2);
    ASSERT_FALSE(db->run(QStringLiteral("SELECT 1 FROM nubra_fis.lote_importacao")).ok);
    ASSERT_TRUE(db->run(QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
                                       "VALUES (7, 1, 2, '2026-11-30', 5)")).ok);
    ASSERT_TRUE(db->run(QStringLiteral("INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, "
                                       "id_lancamento_contabil, tipo, valor) VALUES (1, 203101, 7, 'D', 5), (2, 202101, 7, 'C', 5)")).ok);
    const QStringList entriesBefore = rows(*db, "SELECT row_to_json(l)::text FROM nubra_fis.lancamento_contabil l ORDER BY 1");
    const QStringList itemsBefore = rows(*db, "SELECT row_to_json(i)::text FROM nubra_fis.item_lancamento_contabil i ORDER BY 1");

    server::requireLedger(database->uri());
    EXPECT_EQ(server::inspectLedger(database->uri()).state, server::LedgerState::Ok);
    // Required again, a current ledger is left alone.
    EXPECT_NO_THROW(server::requireLedger(database->uri()));

    test::PgTestDatabase freshDatabase;
    server::CreateOptions o;
    o.demo = true;
    o.rolePassword = QString::fromLatin1(test::kTestRolePassword);
    server::createLedger(freshDatabase.uri(), o);
    PgClient fresh(freshDatabase.uri());
    for (const auto& [what, sql] : kCatalogue) EXPECT_EQ(rows(*db, sql), rows(fresh, sql)) << what;
    EXPECT_EQ(rows(*db, "SELECT row_to_json(l)::text FROM nubra_fis.lancamento_contabil l ORDER BY 1"), entriesBefore);
    EXPECT_EQ(rows(*db, "SELECT row_to_json(i)::text FROM nubra_fis.item_lancamento_contabil i ORDER BY 1"), itemsBefore);

    // The server on the migrated ledger, through the data layer.
    server::install();
    std::unique_ptr<data::Database> ledger = database->database(QStringLiteral("MIGRADO_PG"));
    const auto run = [](const char* sql) {
        try {
            data::Query q(QStringLiteral("MIGRADO_PG"));
            q.setSql(QString::fromUtf8(sql));
            q.execSQL();
        } catch (const data::DatabaseError& e) {
            return e.message();
        }
        return QString();
    };
    ASSERT_EQ(run("INSERT INTO nubra_fis.fechamento_contabil (codigo_empresa, data_fechamento) VALUES (2, '2026-12-31 00:00:00')"), QString());
    EXPECT_TRUE(run("DELETE FROM nubra_fis.item_lancamento_contabil WHERE id_item_lancamento = 1").startsWith(QLatin1String("ORA-20100: CTB_ONLINE - ")));
    EXPECT_EQ(run("INSERT INTO nubra_fis.lote_importacao (id_lote, codigo_empresa, filial_do_arquivo, lancamento_por_linha, arquivo, sha256, "
                  "linhas, lancamentos, itens, total_debito, total_credito, usuario, data_hora) "
                  "VALUES (nubra_fis.sq_lote_importacao.nextval, 2, 1, 0, 'a.txt', 'ab', 1, 1, 2, 5, 5, 'ana', SYSDATE)"),
              QString());
    ledger->close();
    EXPECT_EQ(rows(*db, "SELECT count(*) FROM nubra_fis.item_lancamento_contabil WHERE id_lancamento_contabil = 7"), QStringList{"2"});
    EXPECT_EQ(rows(*db, "SELECT id_lote FROM nubra_fis.lote_importacao"), QStringList{"1"});
}

// A migration that cannot finish leaves the ledger at version 2, whole.
TEST_F(PgMigrationTest, AMigrationThatFailsChangesNothing)
{
    // Something in the way of the new table.
    ASSERT_TRUE(db->run(QStringLiteral("CREATE TABLE nubra_fis.lote_importacao (x integer)")).ok);
    EXPECT_THROW(server::requireLedger(database->uri()), server::LedgerError);
    EXPECT_EQ(server::inspectLedger(database->uri()).version, 2);
    EXPECT_EQ(rows(*db, "SELECT count(*) FROM pg_trigger WHERE tgname = 'CTB_ONLINE.D'"), QStringList{"0"});
    EXPECT_EQ(rows(*db, "SELECT count(*) FROM pg_class WHERE relname = 'sq_lote_importacao'"), QStringList{"0"});
}

// Version 4 replaces the role check by one that reads the cluster's
// verifiers as its owner: only a superuser may migrate to it. A user
// without that right is told so and the ledger stays as it was; a
// superuser's migration leaves a check that proves the password.
TEST_F(PgMigrationTest, TheRoleCheckOfVersionFourTakesASuperuserToMigrate)
{
    const QString user = QStringLiteral("nubra_t_dono_%1").arg(database->name());
    db->exec(QStringLiteral("CREATE ROLE %1 LOGIN; GRANT USAGE ON SCHEMA nubra, nubra_fis TO %1").arg(user));
    const auto dropUser = qScopeGuard([&] { db->run(QStringLiteral("DROP OWNED BY %1; DROP ROLE %1").arg(user)); });
    QUrl uri(database->uri());
    QUrlQuery query(uri);
    query.removeQueryItem(QStringLiteral("user"));
    query.addQueryItem(QStringLiteral("user"), user);
    uri.setQuery(query);
    try {
        server::requireLedger(uri.toString());
        ADD_FAILURE() << "a user without the right migrated the ledger";
    } catch (const server::LedgerError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("a atualização do banco para a versão de esquema %1 precisa de um superusuário do PostgreSQL "
                                              "(ela refaz a verificação da senha do papel NUBRA_USER)")
                                   .arg(server::kPgSchemaVersion));
    }
    EXPECT_EQ(server::inspectLedger(database->uri()).version, 2);
    EXPECT_EQ(rows(*db, "SELECT to_regprocedure('nubra.verifica_senha_papel(text, text)') IS NOT NULL"), QStringList{"t"});

    server::requireLedger(database->uri());
    EXPECT_EQ(rows(*db, "SELECT to_regprocedure('nubra.verifica_senha_papel(text, text)') IS NULL"), QStringList{"t"});
    EXPECT_EQ(test::roleCheck(*db, QStringLiteral("NUBRA_USER"), QString::fromLatin1(test::kTestRolePassword)), QStringLiteral("t"));
    EXPECT_EQ(test::roleCheck(*db, QStringLiteral("NUBRA_USER"), QStringLiteral("Senha_Errada")), QStringLiteral("f"));
}

} // namespace
