// What the command line says when the embedded engine or libpq fails: real
// faults (a damaged file, a file that is no database, a closed port, a host
// that does not exist, a database or role the cluster lacks, an address libpq
// refuses), each told in Portuguese with its code and the exit status, never
// in the library's English.

#include "support/NubraImportCli.h"
#include "support/PgOwnCluster.h"
#include "support/PgTestDatabase.h"
#include "support/TestLedger.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using Outcome = nubra::test::CliRun;

// A run whose only password is the one given (none from the environment or
// libpq's password file).
Outcome nubra(const QStringList& args, const char* password = nullptr)
{
    return nubra::test::runNubra(args, [password](QProcessEnvironment& env) {
        env.insert(QStringLiteral("NUBRA_ROLE_PASSWORD"), QStringLiteral("Senha_Teste1"));
        env.remove(QStringLiteral("PGPASSWORD"));
        env.insert(QStringLiteral("PGPASSFILE"), QStringLiteral("/nonexistent/nubra-pgpass"));
        if (password)
            env.insert(QStringLiteral("NUBRA_PASSWORD"), QString::fromUtf8(password));
        else
            env.remove(QStringLiteral("NUBRA_PASSWORD"));
    });
}

QString example() { return QStringLiteral(NUBRA_EXAMPLES "/rubi-folha-novembro-2026.txt"); }

// The library's own words that must never reach the user.
const char* const kEnglish[] = {
    "malformed", "disk image", "not a database", "could not", "does not exist", "Connection refused", "connection to server",
    "FATAL",     "invalid",    "failed",         "TNS:"};

struct Case {
    const char* name;
    QStringList args;
    int status;
    QString err;                    // the whole of standard error
    const char* password = nullptr; // NUBRA_PASSWORD; never shown
};

void check(const Case& c)
{
    SCOPED_TRACE(c.name);
    const Outcome r = nubra(c.args, c.password);
    EXPECT_EQ(r.status, c.status) << r.err.toStdString();
    EXPECT_EQ(r.err, c.err);
    for (const char* english : kEnglish) EXPECT_FALSE(r.err.contains(QLatin1String(english))) << english;
    if (c.password) {
        EXPECT_FALSE((r.err + r.out).contains(QString::fromUtf8(c.password)));
    }
}

const QString kDanificado = QStringLiteral("O arquivo do banco de dados está danificado e não pode ser lido. Restaure a última cópia de "
                                           "segurança e não grave mais nada neste arquivo. (ORA-01578)");
const QString kRecusada = QStringLiteral("Não foi possível conectar ao servidor do banco de dados: nenhum servidor atende no endereço "
                                         "informado (conexão recusada). Verifique se o servidor está no ar. (ORA-12541)");
const QString kMaquina =
    QStringLiteral("O servidor do banco de dados não foi encontrado: o nome da máquina informado não existe na rede. (ORA-12545)");
const QString kEndereco = QStringLiteral("O endereço do banco de dados é inválido. Informe o caminho do arquivo do razão ou um endereço "
                                         "postgresql://servidor/banco. (ORA-12162)");
const QString kSemBanco = QStringLiteral("O banco de dados informado não existe no servidor. (ORA-12514)");
const QString kAcesso = QStringLiteral("O servidor do banco de dados recusou o acesso: o usuário não existe ou a senha está errada. "
                                       "Confira o usuário do endereço do banco e a senha configurada. (ORA-01017)");

TEST(FailureTexts, EmbeddedLedgerFaultsAreToldInPortuguese)
{
    nubra::test::TestLedger ledger;
    // A copy with garbage written over its middle half: the header still
    // says it is a ledger, its pages do not.
    const QString danificado = ledger.dir() + QStringLiteral("/danificado.db");
    ASSERT_TRUE(QFile::copy(ledger.path(), danificado));
    {
        QFile f(danificado);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        QByteArray garbage(int(size / 2), '\0');
        QRandomGenerator random(19);
        for (char& b : garbage) b = char(random.bounded(256));
        ASSERT_TRUE(f.seek(size / 4));
        ASSERT_EQ(f.write(garbage), garbage.size());
    }
    const QString texto = ledger.dir() + QStringLiteral("/texto.db");
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    const QString readAll = QStringLiteral("SELECT COUNT(*) N FROM nubra_fis.conta_contabil c, nubra_fis.historico h, nubra_fis.filial f");
    const Case cases[] = {
        {"damaged ledger, read", {"sql", "--banco", danificado, readAll}, 1, "nubra: " + kDanificado + "\n"},
        {"damaged ledger, import", {"importar-rubi", example(), "--banco", danificado, "--empresa", "1"}, 3, kDanificado + "\n"},
        {"not a database",
         {"sql", "--banco", texto, "SELECT 1 FROM dual"},
         2,
         QStringLiteral("nubra: o arquivo %1 não é um banco do razão Nubra\n").arg(texto)},
        // A folder where no file can be made (a kernel's pseudo-file system).
        {"ledger that cannot be created",
         {"banco", "criar", "--banco", "/proc/nubra-razao.db"},
         2,
         QStringLiteral("nubra: não foi possível abrir /proc/nubra-razao.db.criando: O banco de dados não foi encontrado ou não pode ser "
                        "aberto. (ORA-12154)\n")},
    };
    for (const Case& c : cases) check(c);
}

TEST(FailureTexts, ServersThatCannotBeReachedAreToldInPortuguese)
{
    const Case cases[] = {
        {"connection refused",
         {"sql", "--banco", "postgresql://nubra@127.0.0.1:1/razao", "SELECT 1 FROM dual"},
         2,
         "nubra: " + kRecusada + "\n"},
        {"connection refused, import",
         {"importar-rubi", example(), "--banco", "postgresql://nubra@127.0.0.1:1/razao", "--empresa", "1"},
         2,
         "nubra: " + kRecusada + "\n"},
        {"connection refused, create",
         {"banco", "criar", "--banco", "postgresql://nubra@127.0.0.1:1/razao"},
         2,
         "nubra: " + kRecusada + "\n"},
        {"unknown host",
         {"sql", "--banco", "postgresql://nubra@nao-existe.invalid/razao", "SELECT 1 FROM dual"},
         2,
         "nubra: " + kMaquina + "\n"},
        {"bad address",
         {"sql", "--banco", "postgresql://nubra@127.0.0.1:porta/razao", "SELECT 1 FROM dual"},
         2,
         "nubra: " + kEndereco + "\n"},
        {"bad address, import",
         {"importar-rubi", example(), "--banco", "postgresql://[::1/razao", "--empresa", "1"},
         2,
         "nubra: " + kEndereco + "\n"},
    };
    for (const Case& c : cases) check(c);
}

// The cluster's own refusals: a database and a role it does not have.
TEST(FailureTexts, WhatTheClusterRefusesIsToldInPortuguese)
{
    const QString uri = qEnvironmentVariable("NUBRA_TEST_PG_URI");
    if (uri.isEmpty()) {
        if (qEnvironmentVariable("NUBRA_REQUIRE_PG") == QLatin1String("1")) FAIL() << "NUBRA_TEST_PG_URI is not set";
        GTEST_SKIP() << "no PostgreSQL test cluster (NUBRA_TEST_PG_URI)";
    }
    QUrl semBanco(uri);
    semBanco.setPath(QStringLiteral("/nubra_banco_que_nao_existe"));
    QUrl semPapel(uri);
    QUrlQuery q(semPapel);
    q.removeAllQueryItems(QStringLiteral("user"));
    q.addQueryItem(QStringLiteral("user"), QStringLiteral("nubra_papel_que_nao_existe"));
    semPapel.setQuery(q);
    const Case cases[] = {
        {"unknown database", {"sql", "--banco", semBanco.toString(), "SELECT 1 FROM dual"}, 2, "nubra: " + kSemBanco + "\n"},
        {"unknown role", {"sql", "--banco", semPapel.toString(), "SELECT 1 FROM dual"}, 2, "nubra: " + kAcesso + "\n"},
        {"unknown role, import",
         {"importar-rubi", example(), "--banco", semPapel.toString(), "--empresa", "1"},
         2,
         "nubra: " + kAcesso + "\n"},
    };
    for (const Case& c : cases) check(c);
}

// A cluster that asks for passwords: a wrong one and none at all are the
// same refusal of access, told without the password.
TEST(FailureTexts, PasswordsTheServerRefusesAreToldInPortuguese)
{
    NUBRA_NEED_PG();
    nubra::test::PgOwnCluster cluster;
    ASSERT_FALSE(cluster.uri().isEmpty()) << cluster.why().toStdString();
    nubra::test::PgClient(cluster.uri()).exec(QStringLiteral("CREATE ROLE nubra_senha LOGIN PASSWORD 'Certa_123'"));
    ASSERT_TRUE(cluster.requirePasswords());
    QUrl url(cluster.uri());
    QUrlQuery q(url);
    q.removeAllQueryItems(QStringLiteral("user"));
    q.addQueryItem(QStringLiteral("user"), QStringLiteral("nubra_senha"));
    url.setQuery(q);
    const Case cases[] = {
        {"wrong password", {"sql", "--banco", url.toString(), "SELECT 1 FROM dual"}, 2, "nubra: " + kAcesso + "\n", "Errada_456"},
        {"no password", {"sql", "--banco", url.toString(), "SELECT 1 FROM dual"}, 2, "nubra: " + kAcesso + "\n"},
        {"wrong password, import",
         {"importar-rubi", example(), "--banco", url.toString(), "--empresa", "1"},
         2,
         "nubra: " + kAcesso + "\n",
         "Errada_456"},
    };
    for (const Case& c : cases) check(c);
}

// A PostgreSQL ledger whose database only reads, built before the
// read-only text existed (its row taken out of nubra.mensagem_erro): the
// server passes the code through untranslated, the client's catalogue
// answers.
// libpq's keyword form names a server as a URI does: it is no file name.
TEST(FailureTexts, AKeywordConnectionStringReachesTheServer)
{
    nubra::test::TestLedger ledger(nubra::test::Backend::Postgres);
    if (!ledger.available()) return;
    const QUrl url(ledger.serverName());
    const QUrlQuery q(url);
    const QString keywords =
        QStringLiteral("host='%1' user=%2 dbname=%3")
            .arg(q.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded), q.queryItemValue(QStringLiteral("user")), url.path().mid(1));
    const Outcome r = nubra({"sql", "--banco", keywords, "SELECT count(*) AS n FROM nubra_fis.empresa"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QString::number(ledger.count(QStringLiteral("nubra_fis.empresa"))))) << r.out.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("não existe"))) << r.err.toStdString();
}

TEST(FailureTexts, AReadOnlyPostgresLedgerWithoutTheTextStillSpeaksPortuguese)
{
    nubra::test::TestLedger ledger(nubra::test::Backend::Postgres);
    if (!ledger.available()) return;
    nubra::test::PgClient admin(ledger.serverName());
    admin.exec(QStringLiteral("DELETE FROM nubra.mensagem_erro WHERE codigo = 'ORA-16000'"));
    const QString name = admin.value(QStringLiteral("SELECT current_database()"));
    admin.exec(QStringLiteral("ALTER DATABASE \"%1\" SET default_transaction_read_only = on").arg(name));
    check(
        {"write on a read-only database",
         {"sql", "--banco", ledger.serverName(), "DELETE FROM nubra_fis.historico"},
         1,
         QStringLiteral("nubra: O banco de dados está aberto somente para leitura: é possível consultar, mas não gravar. (ORA-16000)\n")});
    // Asked for a server that accepts writes, as a primary with its standby
    // is named, and finding only one that does not (a refused address
    // beside it): no server accepts writes, not "connection refused".
    QUrl url(ledger.serverName());
    QUrlQuery q(url);
    const QString host = q.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    q.removeAllQueryItems(QStringLiteral("host"));
    q.addQueryItem(QStringLiteral("host"), QStringLiteral("/nao/existe,") + host);
    q.addQueryItem(QStringLiteral("target_session_attrs"), QStringLiteral("read-write"));
    url.setQuery(q);
    check({"only a read-only server answers",
           {"sql", "--banco", url.toString(), "SELECT 1 FROM dual"},
           2,
           QStringLiteral("nubra: Nenhum servidor do endereço informado aceita gravações: os que responderam estão somente para leitura "
                          "(um servidor em espera, por exemplo). Verifique qual servidor é o principal ou aguarde que um deles assuma. "
                          "(ORA-12528)\n")});
    // The dropped database must accept the test ledger's own clean-up.
    admin.exec(QStringLiteral("ALTER DATABASE \"%1\" RESET default_transaction_read_only").arg(name));
}

} // namespace
