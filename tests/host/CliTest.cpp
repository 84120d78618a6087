// The administration verbs end to end: the nubra binary on real files.

#include "support/TestLedger.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

struct CliRun {
    int status;
    QString out;
    QString err;
};

CliRun nubra(const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NUBRA_ROLE_PASSWORD"), QStringLiteral("Senha_Teste1"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NUBRA_BINARY), args);
    p.waitForStarted();
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(Cli, CreatesADemoLedgerAndRefusesToOverwriteIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("razao.db"));
    CliRun r = nubra({QStringLiteral("banco"), QStringLiteral("criar"), QStringLiteral("--banco"), path, QStringLiteral("--demo")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(path));

    r = nubra({QStringLiteral("banco"), QStringLiteral("criar"), QStringLiteral("--banco"), path});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("já existe"))) << r.err.toStdString();
    EXPECT_EQ(r.err.count(u'\n'), 1);  // one clear line

    r = nubra({QStringLiteral("sql"), QStringLiteral("--banco"), path, QStringLiteral("SELECT codigo_empresa, razao_social FROM nubra_fis.empresa WHERE codigo_empresa < 3 ORDER BY 1")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("CODIGO_EMPRESA | RAZAO_SOCIAL"));
    EXPECT_EQ(lines[2], QStringLiteral("             1 | Nubra Comércio de Alimentos Ltda"));
    EXPECT_EQ(lines[4], QStringLiteral("(2 linhas)"));

    r = nubra({QStringLiteral("banco"), QStringLiteral("criar"), QStringLiteral("--banco"), path, QStringLiteral("--substituir")});
    EXPECT_EQ(r.status, 0);
    r = nubra({QStringLiteral("sql"), QStringLiteral("--banco"), path, QStringLiteral("SELECT COUNT(*) N FROM nubra_fis.empresa")});
    EXPECT_TRUE(r.out.contains(QLatin1String("\n0\n"))) << r.out.toStdString();
}

TEST(Cli, ReadsAScriptFromStandardInput)
{
    nubra::test::TestLedger ledger;
    const QByteArray script =
        "INSERT INTO nubra.nubra_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '2', 1);\n"
        "BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(2); END;\n"
        "SELECT name, c_value FROM nubra.nubra_session;\n"
        "SELECT NUBRA.PKG_NUBRA.Get_Empresa EMPRESA FROM dual\n";
    const CliRun r = nubra({QStringLiteral("sql"), QStringLiteral("--banco"), ledger.path()}, script);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QLatin1String("1 linha afetada.\nComando executado.\nNAME"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("*BDE*LANGUAGE | 2"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("EMPRESA\n-------\n      2\n"))) << r.out.toStdString();
}

TEST(Cli, BadInputGetsOneClearLineAndAStatus)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("texto.db"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("texto\n");
    }
    nubra::test::TestLedger old;
    {
        sqlite3* raw = nullptr;
        sqlite3_open(old.path().toUtf8().constData(), &raw);
        sqlite3_exec(raw, "PRAGMA user_version = 7", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    nubra::test::TestLedger ledger;
    struct Case {
        QStringList args;
        int status;
        const char* message;
    } cases[] = {
        {{"sql", "--banco", dir.filePath("nada.db"), "SELECT 1 FROM dual"}, 2, "não existe"},
        {{"sql", "--banco", text, "SELECT 1 FROM dual"}, 2, "não é um banco do razão"},
        {{"sql", "--banco", old.path(), "SELECT 1 FROM dual"}, 2, "versão de esquema 7"},
        {{"sql", "SELECT 1 FROM dual"}, 2, "--banco"},
        {{"sql", "--banco", ledger.path(), "SELECT * FROM nubra_fis.nao_existe"}, 1, "ORA-00942: table or view does not exist"},
        {{"sql", "--banco", ledger.path(), "SELECT :x FROM dual"}, 2, "parâmetros"},
        {{"sql", "--banco", ledger.path(), "SELECT 'abc FROM dual"}, 1, "ORA-01756"},
        {{"banco", "criar"}, 2, "--banco"},
        {{"banco", "apagar", "--banco", "x.db"}, 2, "uso:"},
        {{"verbo-que-nao-existe"}, 2, "verbo desconhecido"},
    };
    for (const Case& c : cases) {
        const CliRun r = nubra(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(u' ').toStdString();
        const QString firstLine = r.err.section(u'\n', 0, 0);
        EXPECT_TRUE(firstLine.contains(QString::fromUtf8(c.message))) << firstLine.toStdString();
        EXPECT_FALSE(r.err.contains(QLatin1String("terminate called")));
    }
}

} // namespace
