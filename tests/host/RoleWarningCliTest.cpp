// The role password's warning of `nubra banco criar`: only where the role
// matters (a PostgreSQL ledger) and only without the password; saying what
// to do. The embedded ledger is created without a word on standard error.

#include "support/PgTestDatabase.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    bool postgres;
    bool password;
    bool warned;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RoleWarning : public ::testing::TestWithParam<Case> { };

TEST_P(RoleWarning, OnlyWhereTheRoleMatters)
{
    const Case& c = GetParam();
    std::unique_ptr<nubra::test::PgTestDatabase> pg;
    if (c.postgres) {
        pg = nubra::test::PgTestDatabase::create();
        if (!pg) return;
    }
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("NUBRA_ROLE_PASSWORD"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config"))); // no nubra.ini of the machine's user
    if (c.password) env.insert(QStringLiteral("NUBRA_ROLE_PASSWORD"), QStringLiteral("Senha_Teste1"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NUBRA_BINARY),
            {QStringLiteral("banco"), QStringLiteral("criar"), QStringLiteral("--banco"),
             c.postgres ? pg->uri() : dir.filePath(QStringLiteral("razao.db"))});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    if (c.warned) {
        EXPECT_TRUE(err.startsWith(QStringLiteral("aviso: NUBRA_ROLE_PASSWORD"))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("--substituir"))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("ALTER ROLE"))) << err.toStdString();
    } else {
        EXPECT_EQ(err, QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, RoleWarning,
                         ::testing::Values(Case{"EmbutidoSemSenha", false, false, false}, Case{"EmbutidoComSenha", false, true, false},
                                           Case{"PostgresSemSenha", true, false, true}, Case{"PostgresComSenha", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
