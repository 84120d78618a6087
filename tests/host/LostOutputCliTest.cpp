// A verb whose output cannot be written (standard output on a full disk)
// fails and says why, instead of ending as if the result had been read.

#include "support/TestLedger.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int status;
    QString err;
};

// The binary with its standard output sent to the given file.
Outcome nubraWritingTo(const QString& output, const QStringList& args)
{
    static const QTemporaryDir tmp; // the import's private folder goes under it
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("NUBRA_ROLE_PASSWORD"), QStringLiteral("Senha_Teste1"));
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(output);
    p.start(QStringLiteral(NUBRA_BINARY), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

QString example(const char* name) { return QStringLiteral(NUBRA_EXAMPLES "/") + QString::fromUtf8(name); }

TEST(LostOutput, AVerbWhoseOutputCannotBeWrittenEndsWithStatusThreeAndTheReason)
{
    if (!QFileInfo(QStringLiteral("/dev/full")).exists()) GTEST_SKIP() << "sem /dev/full nesta máquina";
    nubra::test::TestLedger ledger;
    const QString db = ledger.serverName();
    const QString created = ledger.dir() + QStringLiteral("/novo.db");
    // A batch to list.
    ASSERT_EQ(nubraWritingTo(QStringLiteral("/dev/null"),
                             {"importar-rubi", example("rubi-folha-novembro-2026.txt"), "--banco", db, "--empresa", "1"})
                  .status,
              0);
    const QString lost = QStringLiteral("nubra: não foi possível escrever a saída: não há espaço livre no disco");
    const struct {
        QStringList args;
        int statusWhenWritten; // the same run with its output read
    } cases[] = {
        {{"sql", "--banco", db, "SELECT codigo_empresa FROM nubra_fis.empresa"}, 0},
        {{"importar-rubi", example("rubi-folha-novembro-2026.txt"), "--banco", db, "--empresa", "1", "--validar", "--reimportar", "--json"},
         0},
        {{"importar-rubi", example("rubi-com-inconsistencias.txt"), "--banco", db, "--empresa", "1", "--json"}, 1},
        {{"importar-rubi", example("rubi-com-inconsistencias.txt"), "--banco", db, "--empresa", "1"}, 1},
        {{"importacoes", "listar", "--banco", db}, 0},
        {{"importacoes", "listar", "--banco", db, "--json"}, 0},
        {{"banco", "criar", "--banco", created, "--substituir"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Outcome written = nubraWritingTo(QStringLiteral("/dev/null"), c.args);
        EXPECT_EQ(written.status, c.statusWhenWritten) << written.err.toStdString();
        EXPECT_FALSE(written.err.contains(lost));
        const Outcome full = nubraWritingTo(QStringLiteral("/dev/full"), c.args);
        EXPECT_EQ(full.status, 3) << full.err.toStdString();
        EXPECT_TRUE(full.err.endsWith(lost + u'\n')) << full.err.toStdString();
    }
}

} // namespace
