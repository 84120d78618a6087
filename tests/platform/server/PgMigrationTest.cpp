// What only a PostgreSQL ledger's migration asks: version 4 takes a
// superuser. What migrating means on both backends (the schema of a new
// ledger, the rows kept, a failure changing nothing) is in MigrationTest.

#include "PgLedgerFixture.h"

#include "platform/data/Errors.h"
#include "platform/server/LedgerServer.h"

#include <QScopeGuard>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace nubra;
using test::PgClient;

namespace {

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
        EXPECT_EQ(e.message(),
                  QStringLiteral("a atualização do banco para a versão de esquema %1 precisa de um superusuário do PostgreSQL "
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
