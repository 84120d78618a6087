// A connection string given to --banco is never echoed with its password,
// in any form libpq takes: keyword/value strings (any spacing, quoted,
// escaped) and URIs (the user-info, a query parameter, an encoded name).

#include "support/NubraImportCli.h"
#include "support/TestLedger.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Outcome = nubra::test::CliRun;

// Whatever a verb creates under a name that is no server's (a copy's
// destination) lands in workingDir, a folder of the test's own.
Outcome nubra(const QStringList& args, const QString& workingDir)
{
    return nubra::test::runNubra(
        args,
        [](QProcessEnvironment& env) {
            env.insert(QStringLiteral("NUBRA_ROLE_PASSWORD"), QStringLiteral("Senha_Teste1"));
            env.remove(QStringLiteral("PGPASSWORD"));
        },
        workingDir);
}

TEST(PasswordNeverShown, InAnyFormLibpqTakesThroughEveryVerb)
{
    nubra::test::TestLedger ledger;
    const struct {
        QString banco;
        QStringList secret; // none of these may appear
    } inputs[] = {
        {"host=localhost password=PWD_KW_1", {"PWD_KW_1"}},
        {"host=localhost  password =  'PWD KW 2' dbname=razao", {"PWD KW", "KW 2"}},
        {"password='PWD\\'KW_3' host=localhost", {"PWD", "KW_3"}},
        {"host=localhost password=PWD\\ KW_4", {"PWD", "KW_4"}},
        {"host=localhost sslpassword=PWD_SSL_5", {"PWD_SSL_5"}},
        {"host=localhost password='PWD_OPEN_6", {"PWD_OPEN_6"}},
        {"dbname='postgresql://nubra:PWD_NEST_7@localhost/razao' host=localhost", {"PWD_NEST_7"}},
        {"postgresql://nubra:PWD_URI_8@127.0.0.1:1/razao", {"PWD_URI_8"}},
        {"postgresql://nubra:PWD@AT_9@127.0.0.1:1/razao", {"PWD", "AT_9"}},
        {"postgresql://127.0.0.1:1/razao?password=PWD_QUERY_10", {"PWD_QUERY_10"}},
        {"postgres://127.0.0.1:1/razao?sslmode=disable&pass%77ord=PWD_ENC_11", {"PWD_ENC_11"}},
    };
    const QString copy = ledger.dir() + QStringLiteral("/copia.db");
    for (const auto& in : inputs) {
        const QStringList verbs[] = {
            {"sql", "--banco", in.banco, "SELECT 1 FROM dual"},
            {"importar-rubi", QStringLiteral(NUBRA_EXAMPLES "/rubi-folha-novembro-2026.txt"), "--banco", in.banco, "--empresa", "1"},
            {"importacoes", "listar", "--banco", in.banco},
            {"banco", "criar", "--banco", in.banco},
            {"banco", "copiar", "--banco", in.banco, copy},
            {"banco", "copiar", "--banco", ledger.serverName(), in.banco},
        };
        for (const QStringList& args : verbs) {
            SCOPED_TRACE(args.join(u' ').toStdString());
            QTemporaryDir work;
            const Outcome r = nubra(args, work.path());
            for (const QString& s : in.secret) {
                EXPECT_FALSE(r.out.contains(s)) << r.out.toStdString();
                EXPECT_FALSE(r.err.contains(s)) << r.err.toStdString();
            }
            // Still a message that says what happened: it names the rest of
            // the string, says a password has no place there, or (a keyword
            // string being a server's address too) that no server answers
            // there or the address is not one.
            const QString said = r.status == 0 ? r.out : r.err;
            EXPECT_TRUE(said.startsWith(QStringLiteral("nubra: ")) || said.startsWith(QStringLiteral("Banco "))) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("localhost")) || said.contains(QStringLiteral("127.0.0.1")) ||
                        said.contains(QStringLiteral("senha")) || said.contains(QStringLiteral("(ORA-12541)")) ||
                        said.contains(QStringLiteral("(ORA-12162)")))
                << said.toStdString();
        }
    }
}

} // namespace
