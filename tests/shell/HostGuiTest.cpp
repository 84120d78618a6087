// nubra gui: opens the ledger, hands its parameters over, loads the plug-in
// and opens the import window (--verificar quits at once).

#include "support/TestLedger.h"

#include "platform/data/Database.h"
#include "platform/data/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace nubra::test {
namespace {

struct GuiRun {
    int status;
    QString err;
    QString out;
};

GuiRun gui(const QStringList& args, const QString& binary = QStringLiteral(NUBRA_BINARY),
           QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(binary, QStringList{QStringLiteral("gui")} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError()),
            QString::fromUtf8(p.readAllStandardOutput())};
}

TEST(HostGui, LoadsThePluginOverTheLedgerAndLeavesNoHandOffRows)
{
    TestLedger ledger;
    const GuiRun r = gui({QStringLiteral("--banco"), ledger.serverName(), QStringLiteral("--verificar")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("ok\n"));
    auto db = ledger.database(QStringLiteral("Verificacao"));
    data::Query q(QStringLiteral("Verificacao"));
    q.setSql(QStringLiteral("select count(*) N from nubra.nubra_session"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 0); // the plug-in took them over
}

TEST(HostGui, ALedgerThatCannotBeOpenedIsReportedClearly)
{
    QTemporaryDir dir;
    const GuiRun r = gui({QStringLiteral("--banco"), dir.filePath(QStringLiteral("nao-existe.db")), QStringLiteral("--verificar")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Não foi possível abrir o banco do razão"))) << r.err.toStdString();
}

// A user's environment of the test's own: data and configuration folders
// in dir, no deployment ledger.
QProcessEnvironment userIn(const QString& dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("NUBRA_SERVER_NAME"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir + QStringLiteral("/dados"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
    env.insert(QStringLiteral("NUBRA_ROLE_PASSWORD"), QString::fromLatin1(kTestRolePassword));
    return env;
}

// Without --banco the host uses razao.db in the user's data folder: created
// on first start without demonstration data (no one there to choose it), and
// the same ledger on every later start.
TEST(HostGui, FirstStartCreatesAnEmptyLedgerInTheUsersDataFolder)
{
    QTemporaryDir dir;
    const QString ledger = dir.filePath(QStringLiteral("dados/nubra/razao.db"));
    GuiRun r = gui({QStringLiteral("--verificar")}, QStringLiteral(NUBRA_BINARY), userIn(dir.path()));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("ok\n"));
    ASSERT_TRUE(QFileInfo::exists(ledger));
    {
        data::Database db(QStringLiteral("PrimeiroInicio"));
        db.setParams({QStringLiteral("SERVER NAME=") + ledger});
        db.open();
        data::Query q(QStringLiteral("PrimeiroInicio"));
        q.setSql(QStringLiteral("select count(*) N from nubra_fis.empresa"));
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 0) << "no demonstration companies";
        q.setSql(QStringLiteral("insert into nubra.nubra_session (name, c_value, n_value) values ('MARCA', 'x', 1)"));
        q.execSQL();
    }
    r = gui({QStringLiteral("--verificar")}, QStringLiteral(NUBRA_BINARY), userIn(dir.path()));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    data::Database db(QStringLiteral("SegundoInicio"));
    db.setParams({QStringLiteral("SERVER NAME=") + ledger});
    db.open();
    data::Query q(QStringLiteral("SegundoInicio"));
    q.setSql(QStringLiteral("select count(*) N from nubra.nubra_session where name = 'MARCA'"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 1) << "the ledger was created again";
}

// Installed, the program is in bin/ and the plug-in in lib/nubra/ beside it
// (/usr/bin, /usr/lib/nubra): the host finds it there.
TEST(HostGui, FindsThePluginInTheInstalledLayout)
{
    QTemporaryDir install;
    const QDir bin = QFileInfo(QStringLiteral(NUBRA_BINARY)).dir();
    ASSERT_TRUE(QDir(install.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(install.path()).mkpath(QStringLiteral("lib/nubra")));
    ASSERT_TRUE(QFile::copy(bin.filePath(QStringLiteral("nubra")), install.filePath(QStringLiteral("bin/nubra"))));
    for (const QString& name : bin.entryList({QStringLiteral("lib*.so*")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(bin.filePath(name), install.filePath(QStringLiteral("lib/nubra/") + name))) << name.toStdString();
    // The build's program finds its libraries beside itself; the package's
    // through its run path. What is under test here is the plug-in's place.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), install.filePath(QStringLiteral("lib/nubra")));
    TestLedger ledger;
    const GuiRun r = gui({QStringLiteral("--banco"), ledger.serverName(), QStringLiteral("--verificar")},
                         install.filePath(QStringLiteral("bin/nubra")), env);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("ok\n"));
}

// An installation whose plug-in is missing or is no library: the user reads
// why in Portuguese (the loader's English goes to the log only).
struct BrokenPlugin {
    const char* label;
    QByteArray content; // empty: no plug-in file at all
    const char* why;
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const BrokenPlugin& c, std::ostream* os) { *os << c.label; }

class HostGuiBrokenPlugin : public ::testing::TestWithParam<BrokenPlugin> { };

TEST_P(HostGuiBrokenPlugin, IsReportedClearly)
{
    // The program and its libraries, the plug-in as the case says.
    QTemporaryDir install;
    const QDir bin = QFileInfo(QStringLiteral(NUBRA_BINARY)).dir();
    for (const QString& name : bin.entryList({QStringLiteral("nubra"), QStringLiteral("lib*.so*")}, QDir::Files)) {
        if (name.startsWith(QLatin1String("libnubra_contabil"))) continue;
        ASSERT_TRUE(QFile::copy(bin.filePath(name), install.filePath(name))) << name.toStdString();
    }
    if (!GetParam().content.isEmpty()) {
        QFile plugin(install.filePath(QStringLiteral("libnubra_contabil.so")));
        ASSERT_TRUE(plugin.open(QIODevice::WriteOnly));
        plugin.write(GetParam().content);
    }
    TestLedger ledger;
    const GuiRun r =
        gui({QStringLiteral("--banco"), ledger.serverName(), QStringLiteral("--verificar")}, install.filePath(QStringLiteral("nubra")));
    EXPECT_EQ(r.status, 1);
    QString shown; // the message's line
    for (const QString& line : r.err.split(u'\n'))
        if (line.contains(QStringLiteral("Não foi possível carregar o plug-in contábil"))) shown = line;
    ASSERT_FALSE(shown.isEmpty()) << r.err.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("libnubra_contabil.so"))) << r.err.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8(GetParam().why))) << r.err.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("cannot open"))) << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casos, HostGuiBrokenPlugin,
                         ::testing::Values(BrokenPlugin{"Ausente", {}, "o arquivo não existe"},
                                           BrokenPlugin{"NaoEBiblioteca", "isto não é uma biblioteca", "não é um plug-in válido"}),
                         [](const ::testing::TestParamInfo<BrokenPlugin>& i) { return std::string(i.param.label); });

} // namespace
} // namespace nubra::test
