// The administration verbs end to end: the nubra binary on real files.

#include "support/TestLedger.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CliRun {
    int status;
    QString out;
    QString err;
};

// The environment of a user without a display: no X11 or Wayland display, no
// platform chosen, an English locale.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    return env;
}

CliRun nubra(const QStringList& args, const QByteArray& input = {}, QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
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
    EXPECT_EQ(r.err.count(u'\n'), 1); // one clear line

    r = nubra({QStringLiteral("sql"), QStringLiteral("--banco"), path,
               QStringLiteral("SELECT codigo_empresa, razao_social FROM nubra_fis.empresa WHERE codigo_empresa < 3 ORDER BY 1")});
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
    const QByteArray script = "INSERT INTO nubra.nubra_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '2', 1);\n"
                              "BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(2); END;\n"
                              "SELECT name, c_value FROM nubra.nubra_session;\n"
                              "SELECT NUBRA.PKG_NUBRA.Get_Empresa EMPRESA FROM dual\n";
    const CliRun r = nubra({QStringLiteral("sql"), QStringLiteral("--banco"), ledger.serverName()}, script);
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
    const nubra::test::TestLedger old(true, 7); // a schema this program does not know
    nubra::test::TestLedger ledger;
    struct Case {
        QStringList args;
        int status;
        const char* message;
    } cases[] = {
        {{"sql", "--banco", dir.filePath("nada.db"), "SELECT 1 FROM dual"}, 2, "não existe"},
        {{"sql", "--banco", text, "SELECT 1 FROM dual"}, 2, "não é um banco do razão"},
        {{"sql", "--banco", old.serverName(), "SELECT 1 FROM dual"}, 2, "versão de esquema 7"},
        {{"sql", "SELECT 1 FROM dual"}, 2, "--banco"},
        {{"sql", "--banco", ledger.serverName(), "SELECT * FROM nubra_fis.nao_existe"}, 1, "ORA-00942: table or view does not exist"},
        {{"sql", "--banco", ledger.serverName(), "SELECT :x FROM dual"}, 2, "parâmetros"},
        {{"sql", "--banco", ledger.serverName(), "SELECT 'abc FROM dual"}, 1, "ORA-01756"},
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

struct HelpCase {
    const char* name;
    QStringList args;
    const char* usage; // the verb's own usage line
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

class Help : public ::testing::TestWithParam<HelpCase> { };

// Every verb's --help works without a display, in Portuguese whatever the
// locale, Qt's own lines included, and names the verb in its usage.
TEST_P(Help, WorksWithoutADisplayInPortuguese)
{
    const HelpCase& c = GetParam();
    const CliRun r = nubra(c.args, {}, withoutDisplay());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.usage))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Opções:"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Mostra a ajuda"))) << r.out.toStdString();
    for (const char* english : {"Usage:", "Options:", "Displays", "Arguments:"})
        EXPECT_FALSE(r.out.contains(QLatin1String(english))) << english;
    EXPECT_FALSE(r.out.contains(QStringLiteral(NUBRA_BINARY))) << "Qt's usage line names the program without its verb";
}

INSTANTIATE_TEST_SUITE_P(
    Verbs, Help,
    ::testing::Values(HelpCase{"gui", {"gui", "--help"}, "Uso: nubra gui"}, HelpCase{"gui_short", {"gui", "-h"}, "Uso: nubra gui"},
                      HelpCase{"banco", {"banco", "--help"}, "Uso: nubra banco criar"},
                      HelpCase{"banco_copiar", {"banco", "copiar", "--help"}, "nubra banco copiar --banco CAMINHO DESTINO"},
                      HelpCase{"sql", {"sql", "--help"}, "Uso: nubra sql"},
                      HelpCase{"importar_rubi", {"importar-rubi", "--help"}, "Uso: nubra importar-rubi"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, ProgramHelpWorksWithoutADisplay)
{
    const CliRun r = nubra({QStringLiteral("--help")}, {}, withoutDisplay());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Uso: nubra <verbo> [opções]"))) << r.out.toStdString();
}

TEST(Cli, TheParsersErrorsAreInPortuguese)
{
    for (const QStringList& args : {QStringList{"sql", "--nada"}, QStringList{"importar-rubi", "--nada"}, QStringList{"gui", "--nada"}}) {
        const CliRun r = nubra(args, {}, withoutDisplay());
        EXPECT_EQ(r.status, 2) << args.join(u' ').toStdString();
        EXPECT_EQ(r.err, QStringLiteral("nubra: Opção desconhecida 'nada'.\n")) << args.join(u' ').toStdString();
    }
}

// The desktop host without a display says so in one line instead of aborting.
TEST(Cli, DesktopHostWithoutADisplaySaysSo)
{
    QProcessEnvironment unreachable = withoutDisplay();
    unreachable.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4321")); // no X server there
    QTemporaryDir dir;
    const QString ledger = dir.filePath(QStringLiteral("razao.db"));
    for (const QProcessEnvironment& env : {withoutDisplay(), unreachable}) {
        for (const QStringList& args : {QStringList{"gui", "--banco", ledger}, QStringList{}}) {
            const CliRun r = nubra(args, {}, env);
            EXPECT_NE(r.status, 0);
            EXPECT_NE(r.status, -1) << "crashed";
            EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
            EXPECT_TRUE(r.err.startsWith(QStringLiteral("nubra: não há tela disponível para a interface gráfica"))) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty());
        }
    }
    EXPECT_FALSE(QFile::exists(ledger)) << "nothing is touched without a display";
}

} // namespace

namespace {

// nubra --version and -V: the project's version, status 0, without a display.
TEST(Cli, TellsItsVersion)
{
    for (const char* option : {"--version", "-V"}) {
        const CliRun r = nubra({QString::fromLatin1(option)}, {}, withoutDisplay());
        EXPECT_EQ(r.status, 0) << option << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("nubra " NUBRA_VERSION "\n")) << option;
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
    // The help names the option.
    EXPECT_TRUE(nubra({QStringLiteral("--help")}).out.contains(QStringLiteral("--version, -V")));
}

} // namespace
