// Who may touch which company on a shared PostgreSQL ledger, decided by the
// server: two login roles made as an administrator makes them, each granted
// one company with `nubra usuarios conceder`. Through nubra (with the role
// activated as the deployment names it) and through a plain libpq session,
// each reads, imports and undoes only its own company; without the role a
// member can do nothing, even with a membership that inherits; and nobody
// but an administrator changes the grants or a batch's record.

#include "support/PgOwnCluster.h"
#include "support/PgTestDatabase.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using nubra::test::PgClient;
using nubra::test::PgOutcome;

const QString kRolePassword = QStringLiteral("Papel #1 ?'x");

struct Ran {
    int code = -1;
    QString out, err;
};

class CompanyAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        NUBRA_NEED_PG();
        cluster_ = std::make_unique<nubra::test::PgOwnCluster>();
        ASSERT_FALSE(cluster_->uri().isEmpty()) << cluster_->why().toStdString();
        ASSERT_EQ(nubra({"banco", "criar", "--banco", cluster_->uri(), "--demo"}).code, 0);
        PgClient admin(cluster_->uri());
        // As an administrator makes them: the plain grant inherits.
        admin.exec(QStringLiteral("CREATE ROLE contador1 LOGIN; CREATE ROLE contador2 LOGIN; CREATE ROLE herdeiro LOGIN; "
                                  "GRANT \"NUBRA_USER\" TO herdeiro"));
        for (const auto& grant : {std::pair{"contador1", "1"}, std::pair{"contador2", "2"}, std::pair{"herdeiro", "1"}}) {
            const Ran r = nubra({"usuarios", "conceder", grant.first, grant.second, "--banco", cluster_->uri()});
            ASSERT_EQ(r.code, 0) << r.err.toStdString();
        }
        // The grant made the membership a non-inheriting one; this login is
        // made to inherit again, behind nubra's back.
        admin.exec(QStringLiteral("ALTER ROLE herdeiro INHERIT"));
    }

    // The cluster's URI as login `user`.
    QString as(const QString& user) const
    {
        QUrl url(cluster_->uri());
        QUrlQuery q(url);
        q.removeAllQueryItems(QStringLiteral("user"));
        q.addQueryItem(QStringLiteral("user"), user);
        url.setQuery(q);
        return url.toString();
    }

    Ran nubra(const QStringList& args, bool withRole = false)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp_.path());
        env.insert(QStringLiteral("NUBRA_SETTINGS_FILE"), tmp_.filePath(QStringLiteral("nenhum.ini")));
        env.insert(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"), QStringLiteral(","));
        env.insert(QStringLiteral("NUBRA_ROLE_PASSWORD"), kRolePassword);
        if (withRole) env.insert(QStringLiteral("NUBRA_ROLE_NAME"), QStringLiteral("NUBRA_USER"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NUBRA_BINARY), args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    Ran importa(const QString& user, const QString& company)
    {
        return nubra(
            {"importar-rubi", QStringLiteral(NUBRA_EXAMPLES "/rubi-folha-novembro-2026.txt"), "--banco", as(user), "--empresa", company},
            true);
    }

    QString admin(const QString& sql) { return PgClient(cluster_->uri()).value(sql); }

    QTemporaryDir tmp_;
    std::unique_ptr<nubra::test::PgOwnCluster> cluster_;
};

TEST_F(CompanyAccess, EachLoginImportsListsAndUndoesOnlyItsOwnCompany)
{
    if (!cluster_) return;
    // The company list is the server's: the other company is not offered.
    const Ran refused = importa(QStringLiteral("contador1"), QStringLiteral("2"));
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(refused.err, QStringLiteral("nubra: a empresa 2 não está entre as empresas oferecidas (1)\n"));
    const Ran um = importa(QStringLiteral("contador1"), QStringLiteral("1"));
    ASSERT_EQ(um.code, 0) << um.err.toStdString();
    const Ran dois = importa(QStringLiteral("contador2"), QStringLiteral("2"));
    ASSERT_EQ(dois.code, 0) << dois.err.toStdString();
    // The batch records the login, whatever the client's account.
    EXPECT_EQ(admin(QStringLiteral("SELECT string_agg(codigo_empresa || ':' || usuario_banco, ',' ORDER BY id_lote) "
                                   "FROM nubra_fis.lote_importacao")),
              QStringLiteral("1:contador1,2:contador2"));
    const QString loteDois = admin(QStringLiteral("SELECT id_lote FROM nubra_fis.lote_importacao WHERE codigo_empresa = 2"));
    const QString loteUm = admin(QStringLiteral("SELECT id_lote FROM nubra_fis.lote_importacao WHERE codigo_empresa = 1"));

    const Ran lista = nubra({"importacoes", "listar", "--banco", as(QStringLiteral("contador1")), "--json"}, true);
    ASSERT_EQ(lista.code, 0) << lista.err.toStdString();
    EXPECT_TRUE(lista.out.contains(QStringLiteral("\"empresa\": 1"))) << lista.out.toStdString();
    EXPECT_FALSE(lista.out.contains(QStringLiteral("\"empresa\": 2"))) << lista.out.toStdString();

    // Another login's batch cannot be undone: for contador1 it is not there.
    const Ran alheio = nubra({"importacoes", "desfazer", loteDois, "--banco", as(QStringLiteral("contador1"))}, true);
    EXPECT_NE(alheio.code, 0);
    EXPECT_EQ(admin(QStringLiteral("SELECT situacao FROM nubra_fis.lote_importacao WHERE id_lote = ") + loteDois), QStringLiteral("A"));
    const Ran proprio = nubra({"importacoes", "desfazer", loteUm, "--banco", as(QStringLiteral("contador1"))}, true);
    EXPECT_EQ(proprio.code, 0) << proprio.err.toStdString();
    EXPECT_EQ(
        admin(QStringLiteral("SELECT situacao || ':' || usuario_banco_desfeito FROM nubra_fis.lote_importacao WHERE id_lote = ") + loteUm),
        QStringLiteral("D:contador1"));
}

TEST_F(CompanyAccess, APlainSessionIsHeldToItsCompaniesAndWithoutTheRoleToNothing)
{
    if (!cluster_) return;
    ASSERT_EQ(importa(QStringLiteral("contador2"), QStringLiteral("2")).code, 0);
    ASSERT_EQ(importa(QStringLiteral("contador1"), QStringLiteral("1")).code, 0);
    struct Case {
        const char* name;
        const char* login;
        bool activate;      // SET ROLE "NUBRA_USER" first
        const char* sql;    // what the session tries
        bool ok;            // whether the server lets it
        const char* answer; // the first value when it does
    };
    const Case cases[] = {
        {"own entries", "contador1", true, "SELECT count(*) FROM nubra_fis.lancamento_contabil", true, "1"},
        {"own items only", "contador1", true,
         "SELECT count(*) FROM nubra_fis.item_lancamento_contabil i JOIN nubra_fis.lancamento_contabil l USING (id_lancamento_contabil) "
         "WHERE l.codigo_empresa <> 1",
         true, "0"},
        {"permitted companies", "contador1", true, "SELECT string_agg(codigo_empresa::text, ',') FROM nubra.empresas_permitidas", true,
         "1"},
        {"companies listed", "contador2", true, "SELECT string_agg(codigo_empresa::text, ',') FROM nubra_fis.empresa", true, "2"},
        {"another company's entry", "contador1", true,
         "INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
         "VALUES (990001, 1, 2, now(), 1)",
         false, ""},
        {"another company's batch", "contador1", true,
         "UPDATE nubra_fis.lote_importacao SET situacao = 'D' WHERE codigo_empresa = 2 "
         "RETURNING id_lote",
         true, nullptr},
        {"own batch's totals", "contador1", true, "UPDATE nubra_fis.lote_importacao SET total_debito = 0", false, ""},
        {"own batch deleted", "contador1", true, "DELETE FROM nubra_fis.lote_importacao", false, ""},
        {"a grant of one's own", "contador1", true, "INSERT INTO nubra.acesso_empresa VALUES ('contador1', 2)", false, ""},
        {"without the role", "contador1", false, "SELECT count(*) FROM nubra_fis.lancamento_contabil", false, ""},
        {"inheriting, without the role", "herdeiro", false, "SELECT count(*) FROM nubra_fis.lancamento_contabil", true, "0"},
        {"inheriting, writing without the role", "herdeiro", false,
         "INSERT INTO nubra_fis.empresa (codigo_empresa, razao_social) VALUES (990, 'x')", false, ""},
    };
    for (const Case& c : cases) {
        PgClient session(as(QString::fromLatin1(c.login)));
        if (c.activate) session.exec(QStringLiteral("SET ROLE \"NUBRA_USER\""));
        const PgOutcome o = session.run(QString::fromLatin1(c.sql));
        EXPECT_EQ(o.ok, c.ok) << c.name << ": " << o.message.toStdString();
        if (c.ok && c.answer) {
            EXPECT_EQ(o.value(), QString::fromLatin1(c.answer)) << c.name;
        }
        if (c.ok && !c.answer) {
            EXPECT_TRUE(o.rows.empty()) << c.name << ": changed rows it may not see";
        }
    }
    // Both batches as they were written.
    EXPECT_EQ(admin(QStringLiteral("SELECT count(*) FROM nubra_fis.lote_importacao WHERE situacao = 'A' AND total_debito > 0")),
              QStringLiteral("2"));
}

TEST_F(CompanyAccess, OnlyAnAdministratorChangesTheGrants)
{
    if (!cluster_) return;
    const Ran byMember = nubra({"usuarios", "conceder", "contador1", "2", "--banco", as(QStringLiteral("contador1"))});
    EXPECT_EQ(byMember.code, 2);
    EXPECT_TRUE(byMember.err.startsWith(QStringLiteral("nubra: somente um administrador do banco do razão"))) << byMember.err.toStdString();

    const Ran lista = nubra({"usuarios", "listar", "--banco", cluster_->uri()});
    ASSERT_EQ(lista.code, 0) << lista.err.toStdString();
    EXPECT_TRUE(lista.out.contains(QRegularExpression(QStringLiteral("contador1 +\\| 1 +\\| membro, só com SET ROLE"))))
        << lista.out.toStdString();
    EXPECT_TRUE(lista.out.contains(QRegularExpression(QStringLiteral("herdeiro +\\| 1 +\\| membro, herda sem SET ROLE"))))
        << lista.out.toStdString();

    const Ran inexistente = nubra({"usuarios", "conceder", "ninguem", "1", "--banco", cluster_->uri()});
    EXPECT_EQ(inexistente.code, 2);
    EXPECT_TRUE(inexistente.err.contains(QStringLiteral("o usuário ninguem não existe"))) << inexistente.err.toStdString();
    const Ran semEmpresa = nubra({"usuarios", "conceder", "contador1", "98765", "--banco", cluster_->uri()});
    EXPECT_EQ(semEmpresa.code, 2);
    EXPECT_EQ(semEmpresa.err, QStringLiteral("nubra: empresa inexistente no banco: 98765\n"));

    // Revoked: the company is no longer offered, and the login no member.
    ASSERT_EQ(nubra({"usuarios", "revogar", "contador1", "--banco", cluster_->uri()}).code, 0);
    const Ran depois = importa(QStringLiteral("contador1"), QStringLiteral("1"));
    EXPECT_NE(depois.code, 0);
    EXPECT_EQ(admin(QStringLiteral("SELECT count(*) FROM nubra_fis.lote_importacao")), QStringLiteral("0"));
    EXPECT_EQ(admin(QStringLiteral("SELECT pg_has_role('contador1', 'NUBRA_USER', 'MEMBER')")), QStringLiteral("f"));

    QTemporaryDir dir;
    const Ran embutido = nubra({"usuarios", "listar", "--banco", dir.filePath(QStringLiteral("razao.db"))});
    EXPECT_EQ(embutido.code, 2);
    EXPECT_TRUE(embutido.err.contains(QStringLiteral("o banco embutido tem um único usuário"))) << embutido.err.toStdString();
}

} // namespace
