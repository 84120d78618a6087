// Building and checking a ledger on PostgreSQL: the role and its password
// (the check itself in PgRolePasswordTest.cpp), the grants, the schema version check, re-creation, and the same
// rows as the embedded ledger's demo.

#include "PgLedgerFixture.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace nubra;
using test::PgClient;
using test::PgOutcome;

namespace {

class PgLedgerBuildTest : public test::PgLedgerTest { };

TEST_F(PgLedgerBuildTest, ThePasswordIsKeptOnlyAsTheClustersScramVerifier)
{
    EXPECT_TRUE(db->value(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = 'NUBRA_USER'"))
                    .startsWith(QLatin1String("SCRAM-SHA-256$")));
    EXPECT_EQ(db->value(QStringLiteral("SELECT string_agg(column_name, ',') FROM information_schema.columns "
                                       "WHERE table_schema = 'nubra' AND table_name = 'papel'")),
              QStringLiteral("nome"));
}

TEST_F(PgLedgerBuildTest, TheRoleGetsWhatTheSystemUsesAndNoMore)
{
    ASSERT_EQ(test::roleCheck(*db, QStringLiteral("NUBRA_USER"), QString::fromLatin1(test::kTestRolePassword)), QStringLiteral("t"));
    ASSERT_TRUE(db->run(QStringLiteral("SET ROLE \"NUBRA_USER\"")).ok);
    EXPECT_TRUE(db->run(QStringLiteral("SELECT nubra.pkg_nubra__set_empresa(2), nubra.sysdate(), nubra.pkg_erro__mensagem_erro('x')")).ok);
    const PgOutcome entry = db->run(
        QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
                       "VALUES (nextval('nubra_fis.sq_lancamento_contabil'), 1, nubra.pkg_nubra__get_empresa(), nubra.sysdate(), 10) "
                       "RETURNING id_lancamento_contabil"));
    EXPECT_TRUE(entry.ok) << entry.message.toStdString();
    EXPECT_EQ(entry.value(), QStringLiteral("1")); // the sequence's first value
    EXPECT_TRUE(db->run(QStringLiteral("DELETE FROM nubra.nubra_session")).ok);
    EXPECT_EQ(db->value(QStringLiteral("SELECT count(*) FROM nubra.\"constraint\"")), QString::number(server::constraints().size()));
    EXPECT_EQ(db->run(QStringLiteral("UPDATE nubra.\"constraint\" SET causa = 'x'")).sqlState, QStringLiteral("42501"));
    EXPECT_EQ(db->run(QStringLiteral("UPDATE nubra.parametro_servidor SET valor = '5'")).sqlState, QStringLiteral("42501"));
    EXPECT_EQ(db->run(QStringLiteral("SELECT rolpassword FROM pg_authid")).sqlState, QStringLiteral("42501"));
    // Nor the role check's verifiers or nonces: a nonce it could write would
    // let it replay a proof read from a log.
    EXPECT_EQ(db->run(QStringLiteral("SELECT nubra.verificador_papel('NUBRA_USER')")).sqlState, QStringLiteral("42501"));
    EXPECT_EQ(db->run(QStringLiteral("SELECT * FROM nubra.desafio_papel")).sqlState, QStringLiteral("42501"));
    EXPECT_EQ(db->run(QStringLiteral("INSERT INTO nubra.desafio_papel (pid, papel, sal, nonce, criado) "
                                     "VALUES (pg_backend_pid(), 'NUBRA_USER', 'c2Fs', '\\x00', now())"))
                  .sqlState,
              QStringLiteral("42501"));
}

TEST_F(PgLedgerBuildTest, AnotherLedgerInTheClusterReusesTheRole)
{
    const QString verifier = QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = 'NUBRA_USER'");
    test::PgTestDatabase second;
    server::CreateOptions o; // no password: the role keeps its own
    server::createLedger(second.uri(), o);
    PgClient other(second.uri());
    EXPECT_EQ(test::roleCheck(other, QStringLiteral("NUBRA_USER"), QString::fromLatin1(test::kTestRolePassword)), QStringLiteral("t"));
    // Given again, it is set again (a new salt), and still checks.
    const QString before = db->value(verifier);
    test::PgTestDatabase third;
    o.rolePassword = QString::fromLatin1(test::kTestRolePassword);
    server::createLedger(third.uri(), o);
    EXPECT_NE(db->value(verifier), before);
    EXPECT_EQ(test::roleCheck(*db, QStringLiteral("NUBRA_USER"), QString::fromLatin1(test::kTestRolePassword)), QStringLiteral("t"));
    EXPECT_EQ(
        db->value(QStringLiteral("SELECT count(*) FROM pg_auth_members m JOIN pg_roles r ON r.oid = m.roleid "
                                 "WHERE r.rolname = 'NUBRA_USER' AND m.member = (SELECT oid FROM pg_roles WHERE rolname = current_user)")),
        QStringLiteral("1"));
}

// ---------------------------------------------------------------------------
// What a database is, and building over an existing ledger.

TEST_F(PgLedgerBuildTest, AnotherSchemaVersionIsRefusedWithTheFilesMessage)
{
    EXPECT_NO_THROW(server::requireLedger(database->uri()));
    EXPECT_EQ(server::inspectLedger(database->uri()).state, server::LedgerState::Ok);
    ASSERT_TRUE(db->run(QStringLiteral(
                            "CREATE OR REPLACE FUNCTION nubra.versao_esquema() RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT 1 $$"))
                    .ok);
    try {
        server::requireLedger(database->uri());
        FAIL() << "a version-1 ledger was accepted";
    } catch (const server::LedgerError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("o banco %1 tem a versão de esquema 1; esta versão do programa usa a %2")
                      .arg(database->uri(), QString::number(server::kPgSchemaVersion)));
    }
}

// A connection of the data layer (the data module, the desktop host, the
// import) to a ledger of another schema version is refused when it opens,
// with the text a ledger file of that version gets.

// The message of a connection to `serverName` in a session of its own, or
// empty when it opened.
namespace {

QString openMessage(const QString& serverName)
{
    server::install();
    static int sessions = 0;
    data::Session session(QStringLiteral("versao_%1").arg(++sessions));
    data::Database db(QStringLiteral("Data_Base"), session);
    db.setParams({QStringLiteral("SERVER NAME=") + serverName});
    try {
        db.open();
        data::Query q(QStringLiteral("Data_Base"), &session);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.empresa"));
        q.open();
        return QString();
    } catch (const data::DatabaseError& e) {
        return e.message();
    }
}

void setPgVersion(PgClient& db, int version)
{
    ASSERT_TRUE(
        db.run(QStringLiteral("CREATE OR REPLACE FUNCTION nubra.versao_esquema() RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT %1 $$")
                   .arg(version))
            .ok);
}

} // namespace

class PgConnectVersionTest : public test::PgLedgerTest, public ::testing::WithParamInterface<int> { };

TEST_P(PgConnectVersionTest, AConnectionToAnotherVersionIsRefusedWhenItOpens)
{
    ASSERT_EQ(openMessage(database->uri()), QString());
    setPgVersion(*db, GetParam());
    EXPECT_EQ(
        openMessage(database->uri()),
        QStringLiteral("ORA-00201: ledger schema version %1 is not the expected version %2").arg(GetParam()).arg(server::kPgSchemaVersion));
    // Back at the expected version it opens again: nothing was cached.
    setPgVersion(*db, server::kPgSchemaVersion);
    EXPECT_EQ(openMessage(database->uri()), QString());
}

INSTANTIATE_TEST_SUITE_P(Versions, PgConnectVersionTest, ::testing::Values(1, server::kPgSchemaVersion + 1),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param < server::kPgSchemaVersion ? "Older" : "Newer"; });

TEST_F(PgLedgerBuildTest, ANewerLedgerGetsTheSameMessageAsANewerFile)
{
    test::TestLedger file;
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.path().toUtf8().constData(), &raw), SQLITE_OK);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(raw, sqlite3_close);
    ASSERT_EQ(sqlite3_exec(raw, QStringLiteral("PRAGMA user_version = %1").arg(server::kSchemaVersion + 1).toUtf8().constData(), nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    guard.reset();
    // Each backend has its own current version; the words are the same.
    const auto newer = [](int current) {
        return QStringLiteral("ORA-00201: ledger schema version %1 is not the expected version %2").arg(current + 1).arg(current);
    };
    EXPECT_EQ(openMessage(file.serverName()), newer(server::kSchemaVersion));
    setPgVersion(*db, server::kPgSchemaVersion + 1);
    EXPECT_EQ(openMessage(database->uri()), newer(server::kPgSchemaVersion));
}

class PgEmptyDatabaseTest : public test::PgLedgerTest {
protected:
    PgEmptyDatabaseTest() { buildLedger = false; }
};

TEST_F(PgEmptyDatabaseTest, ADatabaseWithoutALedgerIsNoLedger)
{
    EXPECT_EQ(server::inspectLedger(database->uri()).state, server::LedgerState::NotLedger);
    try {
        server::requireLedger(database->uri());
        FAIL() << "an empty database was accepted";
    } catch (const server::LedgerError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("o banco %1 não é um banco do razão Nubra").arg(database->uri()));
    }
    const QString unreachable = test::PgTestDatabase::uriOf(database->name())
                                    .replace(QRegularExpression(QStringLiteral("host=[^&]*")), QStringLiteral("host=%2Fnao%2Fexiste"));
    EXPECT_EQ(server::inspectLedger(unreachable).state, server::LedgerState::Unreadable);
}

TEST_F(PgEmptyDatabaseTest, ADatabaseWithoutALedgerStillOpensThroughTheDriver)
{
    // The version is a ledger's: a plain database (the dialect's tests run
    // on one) has none to check.
    server::install();
    data::Session session(QStringLiteral("sem_razao"));
    data::Database base(QStringLiteral("Data_Base"), session);
    base.setParams({QStringLiteral("SERVER NAME=") + database->uri()});
    ASSERT_NO_THROW(base.open());
    data::Query q(QStringLiteral("Data_Base"), &session);
    q.setSql(QStringLiteral("SELECT 7 AS N FROM dual"));
    q.open();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("7"));
}

TEST_F(PgEmptyDatabaseTest, AUriWithAPasswordIsRefusedWithoutShowingIt)
{
    server::CreateOptions o;
    for (const QString& uri : {QStringLiteral("postgresql://nubra_admin:segredo123@localhost/x"),
                               QStringLiteral("postgres:///x?host=/tmp&password=segredo123")}) {
        try {
            server::createLedger(uri, o);
            FAIL() << "accepted a password in the URI";
        } catch (const server::LedgerError& e) {
            EXPECT_FALSE(e.message().contains(QLatin1String("segredo123")));
            EXPECT_TRUE(e.message().contains(QLatin1String("NUBRA_PASSWORD")));
            EXPECT_TRUE(e.message().contains(QLatin1String("PGPASSFILE")));
        }
    }
    EXPECT_TRUE(db->value(QStringLiteral("SELECT to_regnamespace('nubra')::text")).isNull());
}

TEST_F(PgLedgerBuildTest, AnExistingLedgerIsKeptUnlessReplaced)
{
    ASSERT_TRUE(db->run(QStringLiteral("INSERT INTO nubra_fis.historico VALUES (900, 900, 'marca')")).ok);
    server::CreateOptions o;
    o.rolePassword = QString::fromLatin1(test::kTestRolePassword);
    EXPECT_THROW(server::createLedger(database->uri(), o), server::LedgerError);
    const QString marker = QStringLiteral("SELECT count(*) FROM nubra_fis.historico WHERE id_historico = 900");
    EXPECT_EQ(db->value(marker), QStringLiteral("1"));
    o.replace = true;
    server::createLedger(database->uri(), o);
    EXPECT_EQ(db->value(marker), QStringLiteral("0"));
    EXPECT_EQ(db->value(QStringLiteral("SELECT count(*) FROM nubra_fis.historico")), QStringLiteral("0")); // no demo asked for
    EXPECT_NO_THROW(server::requireLedger(database->uri()));
}

// Replacing a ledger fails halfway (its old schemas dropped, the new ones
// made, then the routines refused): the old ledger stands whole, nothing of
// the new one stays, and the failure is told in PostgreSQL's words.
TEST_F(PgLedgerBuildTest, AReplacementThatFailsHalfwayKeepsTheOldLedgerWhole)
{
    ASSERT_TRUE(db->run(QStringLiteral("INSERT INTO nubra_fis.historico VALUES (900, 900, 'marca')")).ok);
    const QString objects =
        QStringLiteral("SELECT count(*) || ' ' || md5(string_agg(c.oid::text || c.relname, ',' ORDER BY c.oid)) FROM pg_class c "
                       "WHERE c.relnamespace::regnamespace::text IN ('nubra', 'nubra_fis')");
    const QString before = db->value(objects);
    ASSERT_TRUE(db->run(QStringLiteral("CREATE FUNCTION public.nubra_t_recusa() RETURNS event_trigger LANGUAGE plpgsql AS "
                                       "$$BEGIN RAISE EXCEPTION 'funções recusadas neste banco'; END$$; "
                                       "CREATE EVENT TRIGGER nubra_t_recusa ON ddl_command_start WHEN TAG IN ('CREATE FUNCTION') "
                                       "EXECUTE FUNCTION public.nubra_t_recusa()"))
                    .ok);
    server::CreateOptions o;
    o.rolePassword = QString::fromLatin1(test::kTestRolePassword);
    o.replace = true;
    try {
        server::createLedger(database->uri(), o);
        ADD_FAILURE() << "the ledger was built past a refused step";
    } catch (const server::LedgerError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("funções recusadas neste banco"));
    }
    ASSERT_TRUE(db->run(QStringLiteral("DROP EVENT TRIGGER nubra_t_recusa")).ok);
    EXPECT_EQ(db->value(objects), before);
    EXPECT_EQ(db->value(QStringLiteral("SELECT count(*) FROM nubra_fis.historico WHERE id_historico = 900")), QStringLiteral("1"));
    EXPECT_NO_THROW(server::requireLedger(database->uri()));
}

// ---------------------------------------------------------------------------
// The same rows as the embedded demo ledger, table by table.

std::vector<QString> sqliteRows(sqlite3* file, const QString& table, const QStringList& columns)
{
    std::vector<QString> rows;
    QStringList cast;
    for (const QString& c : columns) cast << QStringLiteral("COALESCE(CAST(%1 AS TEXT), '<null>')").arg(c);
    const QByteArray sql = QStringLiteral("SELECT %1 FROM \"%2\"").arg(cast.join(QStringLiteral(" || '|' || ")), table).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(file, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(file) << " in " << sql.constData();
        sqlite3_finalize(st);
        return rows;
    }
    while (sqlite3_step(st) == SQLITE_ROW) rows.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
    std::sort(rows.begin(), rows.end());
    return rows;
}

TEST_F(PgLedgerBuildTest, EveryTableHoldsTheEmbeddedDemosRows)
{
    test::TestLedger embedded;
    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open_v2(embedded.path().toUtf8().constData(), &file, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(file, sqlite3_close_v2);

    // The role check's nonces and the logins' grants to companies are
    // PostgreSQL's own (the embedded ledger has no cluster roles), and so
    // are the batches' database users.
    const PgOutcome tables =
        db->run(QStringLiteral("SELECT table_schema || '.' || table_name FROM information_schema.tables "
                               "WHERE table_schema IN ('nubra', 'nubra_fis') AND table_name NOT IN ('desafio_papel', 'acesso_empresa') "
                               "ORDER BY 1"));
    ASSERT_EQ(tables.rows.size(), 16u); // the embedded ledger's seventeen, less the sequences' table
    int compared = 0;
    for (const QStringList& t : tables.rows) {
        const QString table = t[0];
        // Here the server's answer for the login: every company for the
        // ledger's owner, not the embedded demo's rows.
        if (table == QLatin1String("nubra.empresas_permitidas")) {
            EXPECT_EQ(
                db->value(
                    QStringLiteral("SELECT string_agg(codigo_empresa::text, ',' ORDER BY codigo_empresa) FROM nubra.empresas_permitidas")),
                db->value(QStringLiteral("SELECT string_agg(codigo_empresa::text, ',' ORDER BY codigo_empresa) FROM nubra_fis.empresa")));
            continue;
        }
        const PgOutcome cols =
            db->run(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema || '.' || table_name = $1 "
                                   "AND column_name NOT IN ('usuario_banco', 'usuario_banco_desfeito') ORDER BY ordinal_position"),
                    {table});
        QStringList columns, cast;
        for (const QStringList& c : cols.rows) {
            columns << c[0].toUpper();
            cast << QStringLiteral("coalesce(%1::text, '<null>')").arg(c[0]);
        }
        const PgOutcome rows = db->run(QStringLiteral("SELECT %1 FROM %2")
                                           .arg(cast.join(QStringLiteral(" || '|' || ")),
                                                table.section(u'.', 0, 0) + QStringLiteral(".\"") + table.section(u'.', 1) + u'"'));
        std::vector<QString> pgRows;
        for (const QStringList& r : rows.rows) pgRows.push_back(r[0]);
        std::sort(pgRows.begin(), pgRows.end());
        EXPECT_EQ(pgRows, sqliteRows(file, table.toUpper(), columns)) << table.toStdString();
        compared += pgRows.empty() ? 0 : 1;
    }
    EXPECT_GE(compared, 9); // the demo fills most tables; an empty comparison proves little
    EXPECT_EQ(db->value(QStringLiteral("SELECT dummy FROM dual")), QStringLiteral("X"));
    EXPECT_EQ(db->value(QStringLiteral("SELECT nextval('nubra_fis.sq_item_lancamento_contabil')")), QStringLiteral("1"));
}

} // namespace
