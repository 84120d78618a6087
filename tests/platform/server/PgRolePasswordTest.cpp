// The ledger's role check on PostgreSQL: SET ROLE … IDENTIFIED BY proves
// the password to the server's functions and never sends it, so no
// statement log shows it; a proof read from a log cannot be replayed.

#include "PgLedgerFixture.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/server/LedgerServer.h"
#include "postgres/RoleProof.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QUuid>
#include <optional>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace nubra;
using test::PgClient;

namespace {

// SCRAM-SHA-256's exchange of RFC 7677 (user "user", password "pencil"):
// the proof is the one the RFC's client sends.
TEST(RoleProof, TheProofIsScramsClientProof)
{
    const QByteArray salt = QByteArray::fromBase64("W22ZaJ0SNY7soEsUEjb6gQ==");
    const QByteArray authMessage = "n=user,r=rOprNGfwEbeRWgbNEkqO,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,"
                                   "s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096,c=biws,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0";
    EXPECT_EQ(data::postgres::scramClientProof("pencil", salt, 4096, authMessage).toBase64(),
              QByteArray("dHzbZapWIk4jUhN+Ute9ytag9zjfMHgsqmmiz7AndVQ="));
}

// ---------------------------------------------------------------------------
// SET ROLE through the data layer, on a ledger.

class PgRoleCheckTest : public test::PgLedgerTest {
protected:
    void SetUp() override
    {
        test::PgLedgerTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        server::install();
        db->exec(QStringLiteral("CREATE FUNCTION nubra.pkg_teste__papel() RETURNS text LANGUAGE sql AS $$ SELECT current_role::text $$"));
        ledger = database->database(QStringLiteral("Papel_PG"));
        ledger->open();
    }
    void TearDown() override
    {
        if (ledger) ledger->close();
        // Roles are the cluster's: dropped here, with the grant in this database.
        for (const QString& role : ownRoles)
            if (db) db->run(QStringLiteral("DROP OWNED BY \"%1\"; DROP ROLE IF EXISTS \"%1\"").arg(role));
    }

    // The statement's error message, or empty when the role was set.
    QString setRole(const QString& role, const QString& password)
    {
        try {
            data::Query q(QStringLiteral("Papel_PG"));
            q.setSql(QStringLiteral("SET ROLE ") + role + QStringLiteral(" IDENTIFIED BY \"") + password + u'"');
            q.execSQL();
            return QString();
        } catch (const data::DatabaseError& e) {
            return e.message();
        }
    }
    // The connection's current role, as the server sees it.
    QString currentRole()
    {
        data::Query q(QStringLiteral("Papel_PG"));
        q.setSql(QStringLiteral("SELECT nubra.pkg_teste.papel X FROM dual"));
        q.open();
        return q.field(0).asString();
    }

    // A role of the ledger (listed in nubra.papel) of this test only, whose
    // verifier libpq derives from password.
    QString makeRole(const QString& password)
    {
        const QString role = QStringLiteral("NUBRA_T_%1_%2").arg(database->name().toUpper()).arg(ownRoles.size() + 1);
        ownRoles << role;
        const QByteArray secret = password.toUtf8();
        std::unique_ptr<char, void (*)(void*)> verifier(
            PQencryptPasswordConn(db->get(), secret.constData(), role.toUtf8().constData(), "scram-sha-256"), PQfreemem);
        if (!verifier) throw std::runtime_error("no verifier");
        db->exec(QStringLiteral("CREATE ROLE \"%1\" NOLOGIN PASSWORD '%2'; GRANT USAGE ON SCHEMA nubra TO \"%1\"; "
                                "INSERT INTO nubra.papel (nome) VALUES ('%1')")
                     .arg(role, QString::fromLatin1(verifier.get())));
        return role;
    }

    std::unique_ptr<data::Database> ledger;
    QStringList ownRoles;
};

struct RoleCase {
    const char* label;
    const char* role;     // as written in the statement
    const char* password; // written as a quoted identifier
    const char* error;    // empty: the role is set
};

std::ostream& operator<<(std::ostream& os, const RoleCase& c) { return os << c.label; }

const RoleCase kRoleCases[] = {
    {"senha_certa", "NUBRA_USER", test::kTestRolePassword, ""},
    // An unquoted name is read in upper case, as the server reads it.
    {"nome_em_minusculas_sem_aspas", "nubra_user", test::kTestRolePassword, ""},
    {"senha_errada", "NUBRA_USER", "Senha_Teste2", "ORA-01979: missing or invalid password for role 'NUBRA_USER'"},
    {"senha_em_outra_caixa", "NUBRA_USER", "senha_teste1", "ORA-01979: missing or invalid password for role 'NUBRA_USER'"},
    {"papel_inexistente", "NAO_EXISTE", test::kTestRolePassword, "ORA-01919: role 'NAO_EXISTE' does not exist"},
    {"nome_em_minusculas_entre_aspas", "\"nubra_user\"", test::kTestRolePassword, "ORA-01919: role 'nubra_user' does not exist"},
    // Roles of the cluster that are not the ledger's are never checked.
    {"papel_do_cluster", "\"pg_read_all_data\"", test::kTestRolePassword, "ORA-01919: role 'pg_read_all_data' does not exist"},
};

class PgRoleCaseTest : public PgRoleCheckTest, public ::testing::WithParamInterface<RoleCase> { };

TEST_P(PgRoleCaseTest, SetRoleChecksThePasswordAgainstTheClustersVerifier)
{
    const RoleCase& c = GetParam();
    const QString before = currentRole();
    EXPECT_EQ(setRole(QString::fromLatin1(c.role), QString::fromLatin1(c.password)), QString::fromLatin1(c.error));
    EXPECT_EQ(currentRole(), *c.error ? before : QStringLiteral("NUBRA_USER"));
}

INSTANTIATE_TEST_SUITE_P(Papel, PgRoleCaseTest, ::testing::ValuesIn(kRoleCases),
                         [](const ::testing::TestParamInfo<RoleCase>& i) { return std::string(i.param.label); });

// libpq prepares a non-ASCII password (SASLprep) before deriving its
// verifier; the proof is made from the same form, and from the text as typed
// for what preparation refuses.
TEST_F(PgRoleCheckTest, NonAsciiPasswordsMatchTheVerifierLibpqDerives)
{
    struct Case {
        const char* verifierFrom;
        const char* typed;
        bool accepted;
    } cases[] = {
        {"Sénha ção", "Sénha ção", true},          {"Sénha ção", "Senha cao", false},
        {"ﬁ\u00A0conta", "ﬁ\u00A0conta", true}, // ligature and no-break space, prepared to "fi conta"
        {"ﬁ\u00A0conta", "fi conta", true},     // the same prepared password
        {"ﬁ\u00A0conta", "fi\u00A0contas", false},
    };
    for (const Case& c : cases) {
        const QString role = makeRole(QString::fromUtf8(c.verifierFrom));
        EXPECT_EQ(setRole(u'"' + role + u'"', QString::fromUtf8(c.typed)).isEmpty(), c.accepted) << c.verifierFrom << " / " << c.typed;
        if (c.accepted) {
            EXPECT_EQ(currentRole(), role);
        }
        ledger->close();
        ledger->open();
    }
}

// A proof is good for the nonce it answers, once.
TEST_F(PgRoleCheckTest, AProofReadFromALogCannotBeReplayed)
{
    // A role of its own: the shared one's salt changes as ledgers are built in parallel.
    const QString role = makeRole(QString::fromLatin1(test::kTestRolePassword));
    const test::PgOutcome challenge = db->run(QStringLiteral("SELECT sal, iteracoes, desafio FROM nubra.desafia_papel($1)"), {role});
    ASSERT_TRUE(challenge.ok) << challenge.message.toStdString();
    const QByteArray proof = data::postgres::scramClientProof(
        test::kTestRolePassword, QByteArray::fromBase64(challenge.value(0, 0).toLatin1()), challenge.value(0, 1).toInt(),
        data::postgres::roleAuthMessage(role, QByteArray::fromBase64(challenge.value(0, 2).toLatin1())));
    const QString answer = QStringLiteral("SELECT nubra.confere_papel($1, $2)");
    const QString proofs = QStringLiteral("{%1}").arg(QString::fromLatin1(proof.toBase64()));
    EXPECT_EQ(db->value(answer, {role, proofs}), QStringLiteral("t"));
    EXPECT_EQ(db->value(answer, {role, proofs}), QStringLiteral("f")); // the nonce is spent
    // Under a new nonce the old proof is worth nothing either.
    ASSERT_TRUE(db->run(QStringLiteral("SELECT * FROM nubra.desafia_papel($1)"), {role}).ok);
    EXPECT_EQ(db->value(answer, {role, proofs}), QStringLiteral("f"));
    // Nor is a nonce handed out for one role good for another.
    ASSERT_TRUE(db->run(QStringLiteral("SELECT * FROM nubra.desafia_papel($1)"), {role}).ok);
    EXPECT_EQ(db->run(answer, {QStringLiteral("NAO_EXISTE"), proofs}).message,
              QStringLiteral("ORA-01919: role 'NAO_EXISTE' does not exist"));
}

// The role's password set again between the challenge and the proof (a
// ledger being created elsewhere in the cluster gives the shared role a new
// salt): the answer is neither yes nor no, and a new challenge succeeds.
TEST_F(PgRoleCheckTest, APasswordSetAgainMeanwhileIsAskedAgain)
{
    const QString password = QStringLiteral("Outra_Senha_1");
    const QString role = makeRole(password);
    const test::PgOutcome challenge = db->run(QStringLiteral("SELECT sal, iteracoes, desafio FROM nubra.desafia_papel($1)"), {role});
    ASSERT_TRUE(challenge.ok) << challenge.message.toStdString();
    const QByteArray proof = data::postgres::scramClientProof(
        password.toUtf8(), QByteArray::fromBase64(challenge.value(0, 0).toLatin1()), challenge.value(0, 1).toInt(),
        data::postgres::roleAuthMessage(role, QByteArray::fromBase64(challenge.value(0, 2).toLatin1())));
    std::unique_ptr<char, void (*)(void*)> verifier(
        PQencryptPasswordConn(db->get(), password.toUtf8().constData(), role.toUtf8().constData(), "scram-sha-256"), PQfreemem);
    ASSERT_TRUE(verifier);
    db->exec(QStringLiteral("ALTER ROLE \"%1\" PASSWORD '%2'").arg(role, QString::fromLatin1(verifier.get())));
    const test::PgOutcome answer = db->run(QStringLiteral("SELECT nubra.confere_papel($1, $2)"),
                                           {role, QStringLiteral("{%1}").arg(QString::fromLatin1(proof.toBase64()))});
    ASSERT_TRUE(answer.ok) << answer.message.toStdString();
    EXPECT_TRUE(answer.value().isNull());
    EXPECT_EQ(setRole(u'"' + role + u'"', password), QString());
    EXPECT_EQ(currentRole(), role);
}

// ---------------------------------------------------------------------------
// With every statement logged, the password is nowhere in the server's log.

// The server's log, read as the cluster's superuser: pg-test-cluster.sh
// writes it beside the socket.
std::optional<QString> serverLog(PgClient& admin)
{
    const test::PgOutcome o =
        admin.run(QStringLiteral("SELECT pg_read_file(split_part(current_setting('unix_socket_directories'), ',', 1) || '/server.log')"));
    if (!o.ok) return std::nullopt;
    return o.value();
}

TEST_F(PgRoleCheckTest, ThePasswordNeverReachesTheServersLog)
{
    PgClient admin(test::PgTestDatabase::clusterUri());
    if (!serverLog(admin)) {
        if (test::PgTestDatabase::required()) FAIL() << "the test cluster's log cannot be read";
        GTEST_SKIP() << "the test cluster's log cannot be read";
    }
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString rightPart = QUuid::createUuid().toString(QUuid::Id128).left(10);
    const QString wrongPart = QUuid::createUuid().toString(QUuid::Id128).left(10);
    const QString right = QStringLiteral("S3nh@Secreta!") + rightPart;
    const QString wrong = QStringLiteral("Errada!") + wrongPart;
    const QString role = makeRole(right);
    db->exec(QStringLiteral("ALTER DATABASE %1 SET log_statement = 'all'; ALTER DATABASE %1 SET log_min_duration_statement = 0")
                 .arg(database->name()));
    ledger->close();
    ledger->open(); // a new connection, under the database's settings
    const QString marker = QStringLiteral("marca-") + tag;
    {
        data::Query q(QStringLiteral("Papel_PG"));
        q.setSql(QStringLiteral("SELECT '%1' X FROM dual").arg(marker));
        q.open();
    }
    EXPECT_EQ(setRole(u'"' + role + u'"', wrong), QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role));
    EXPECT_EQ(setRole(u'"' + role + u'"', right), QString());
    EXPECT_EQ(currentRole(), role);
    {
        data::Query q(QStringLiteral("Papel_PG"));
        q.setSql(QStringLiteral("SELECT '%1-fim' X FROM dual").arg(marker));
        q.open();
    }
    ledger->close();

    QString log;
    const QDeadlineTimer deadline(10000);
    do {
        log = serverLog(admin).value_or(QString());
        if (log.contains(marker + QStringLiteral("-fim"))) break;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    // The statements were logged, the checks' ones too …
    ASSERT_TRUE(log.contains(marker + QStringLiteral("-fim")));
    EXPECT_TRUE(log.contains(QStringLiteral("nubra.desafia_papel")));
    EXPECT_TRUE(log.contains(QStringLiteral("nubra.confere_papel")));
    // … and neither password is in any of them.
    EXPECT_FALSE(log.contains(right));
    EXPECT_FALSE(log.contains(wrong));
    EXPECT_FALSE(log.contains(rightPart));
    EXPECT_FALSE(log.contains(wrongPart));
}

} // namespace
