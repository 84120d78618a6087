// The data module: its own connection's after-connect step, its default
// parameters, and the translation file.

#include "ShellFixture.h"

#include "platform/server/LedgerServer.h"
#include "shell/DataModule_Library.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <optional>

namespace nubra::test {
namespace {

// Sets deployment settings through the environment for one test.
class EnvSetting {
public:
    EnvSetting(const char* name, const QByteArray& value) : name_(name) { qputenv(name, value); }
    ~EnvSetting() { qunsetenv(name_); }

private:
    const char* name_;
};

template <class Fixture> class AfterConnectOn : public Fixture {
protected:
    // Database1 opens its own connection (no host handle adopted).
    void useOwnConnection(const QString& defaultCompany)
    {
        QStringList params = this->ledger.params();
        if (!defaultCompany.isNull()) params << QStringLiteral("DEFAULT COMPANY=") + defaultCompany;
        this->database1().setParams(params);
    }
    // Connects with these role settings; the refusal's message, or nothing
    // (after a failure of the test) when the connection was made. Either way
    // the module is left without a connection.
    std::optional<QString> refusal(const QByteArray& roleName, const QByteArray& rolePassword)
    {
        EnvSetting role("NUBRA_ROLE_NAME", roleName);
        EnvSetting password("NUBRA_ROLE_PASSWORD", rolePassword);
        this->database1().close();
        useOwnConnection(QStringLiteral("2"));
        std::optional<QString> message;
        try {
            common::GetEmpresaAtual();
            ADD_FAILURE() << "connected with role " << roleName.constData() << " and password " << rolePassword.constData();
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        }
        EXPECT_FALSE(this->database1().connected());
        return message;
    }
    EnvSetting settingsFile{"NUBRA_SETTINGS_FILE", "/nonexistent/nubra.ini"};
};
// The role and the company on each backend; what builds a ledger of its own
// (another role password) only on the embedded one, since a PostgreSQL role
// is the whole cluster's.
using AfterConnect = AfterConnectOn<ShellFixture>;
using AfterConnectBackend = AfterConnectOn<BackendShellFixture>;
INSTANTIATE_TEST_SUITE_P(Backends, AfterConnectBackend, ::testing::ValuesIn(kBackends), backendParamName);

TEST_P(AfterConnectBackend, SetsTheRoleAndTheDefaultCompany)
{
    EnvSetting role("NUBRA_ROLE_NAME", "NUBRA_USER");
    EnvSetting password("NUBRA_ROLE_PASSWORD", kTestRolePassword);
    const BrazilianFormat format; // "3,0" is read with the regional decimal separator
    const struct {
        QString defaultCompany;
        int expected;
    } cases[] = {{QStringLiteral("2"), 2}, {QString(), 1}, {QStringLiteral("abc"), 1}, {QStringLiteral("3,0"), 3}};
    for (const auto& c : cases) {
        database1().close();
        useOwnConnection(c.defaultCompany);
        EXPECT_EQ(common::GetEmpresaAtual(), c.expected) << c.defaultCompany.toStdString();
        EXPECT_TRUE(database1().ownsConnection());
    }
}

TEST_P(AfterConnectBackend, AWrongRolePasswordFailsTheConnection)
{
    EnvSetting role("NUBRA_ROLE_NAME", "NUBRA_USER");
    EnvSetting password("NUBRA_ROLE_PASSWORD", "Outra_Senha");
    useOwnConnection(QStringLiteral("2"));
    EXPECT_ANY_THROW(common::GetEmpresaAtual());
    EXPECT_FALSE(database1().connected());
}

TEST_P(AfterConnectBackend, RoleSettingsThatCannotBeQuotedNamesAreRefused)
{
    const struct {
        QByteArray role;
        QByteArray password;
        const char* mentions;
    } cases[] = {
        {"", kTestRolePassword, "NUBRA_ROLE_NAME"},
        {"NUBRA_USER\" IDENTIFIED BY \"x", kTestRolePassword, "NUBRA_ROLE_NAME"},
        {"NUBRA_USER", "Senha\"; SET ROLE \"X", "NUBRA_ROLE_PASSWORD"},
        {"NUBRA_USER", "Senha\nTeste1", "NUBRA_ROLE_PASSWORD"},
        {"NUBRA_USER", "", "NUBRA_ROLE_PASSWORD"},
    };
    for (const auto& c : cases) {
        const std::optional<QString> message = refusal(c.role, c.password);
        if (!message) continue;
        EXPECT_TRUE(message->contains(QLatin1String(c.mentions))) << message->toStdString();
        // The secret is never part of the message.
        if (!c.password.isEmpty()) {
            EXPECT_FALSE(message->contains(QString::fromUtf8(c.password))) << message->toStdString();
        }
    }
}

// Quoted, a setting is one name whatever it holds: the role and the password
// are only ever compared, never read as more of the statement.
TEST_P(AfterConnectBackend, HostileRoleSettingsAreComparedAsNames)
{
    const struct {
        QByteArray role;
        QByteArray password;
    } cases[] = {
        {"NUBRA_USER IDENTIFIED BY x; --", kTestRolePassword},
        {"NUBRA_USER", "x' OR '1'='1"},
        {"NUBRA_USER", "Senha_Teste1 "}, // a blank more is another password
        {"nubra_user", "senha_teste1"},  // passwords keep their case
    };
    for (const auto& c : cases) {
        const std::optional<QString> message = refusal(c.role, c.password);
        if (message) {
            EXPECT_FALSE(message->contains(QString::fromUtf8(c.password))) << message->toStdString();
        }
    }
}

// A deployment password that is not a plain identifier (and a role name in
// lower case, read as the server reads it unquoted) connects.
TEST_F(AfterConnect, APasswordWithSymbolsConnects)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("senha.db"));
    server::CreateOptions o;
    o.demo = true;
    o.rolePassword = QStringLiteral("Senha@2024 #1");
    server::createLedger(path, o);
    EnvSetting role("NUBRA_ROLE_NAME", "nubra_user");
    EnvSetting password("NUBRA_ROLE_PASSWORD", "Senha@2024 #1");
    database1().close();
    database1().setParams({QStringLiteral("SERVER NAME=") + path, QStringLiteral("DEFAULT COMPANY=2")});
    EXPECT_EQ(common::GetEmpresaAtual(), 2);
    EXPECT_TRUE(database1().ownsConnection());
    database1().close();
}

TEST(DataModule, DefaultParametersTakeTheCredentialsFromTheSettings)
{
    EnvSetting file("NUBRA_SETTINGS_FILE", "/nonexistent/nubra.ini");
    {
        const QStringList params = shell::TDataModule_Library::defaultParams();
        ASSERT_EQ(params.size(), 21);
        EXPECT_EQ(params.first(), QStringLiteral("SERVER NAME="));
        EXPECT_EQ(params[18], QStringLiteral("USER NAME="));
        EXPECT_EQ(params[19], QStringLiteral("PASSWORD="));
        EXPECT_EQ(params.last(), QStringLiteral("DEFAULT COMPANY=1"));
    }
    EnvSetting server("NUBRA_SERVER_NAME", "razao");
    EnvSetting user("NUBRA_USER_NAME", "contador");
    EnvSetting password("NUBRA_PASSWORD", "segredo");
    const QStringList params = shell::TDataModule_Library::defaultParams();
    EXPECT_EQ(params.first(), QStringLiteral("SERVER NAME=razao"));
    EXPECT_EQ(params[18], QStringLiteral("USER NAME=contador"));
    EXPECT_EQ(params[19], QStringLiteral("PASSWORD=segredo"));
}

TEST(DataModule, TranslationFileSelectsItsSecondLanguage)
{
    RecordedMessages messages;
    const struct {
        QByteArray content; // empty: no file
        bool active;
        int index;
        QString text;
    } cases[] = {
        {{}, false, -1, QStringLiteral("builtin")},
        {"[Ingles]\nGridNoData=No data\n[Portugues]\nGridNoData=Sem dados\n", true, 1, QStringLiteral("Sem dados")},
        {"; one language only\n[Portugues]\nGridNoData=Sem dados\n", true, 0, QStringLiteral("Sem dados")},
        {"; no language\n", false, -1, QStringLiteral("builtin")},
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        if (!c.content.isEmpty()) {
            QFile f(folder.filePath(QStringLiteral("traducaodevexpress.ini")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        shell::TDataModule_Library dm(folder.path());
        EXPECT_EQ(dm.cxLocalizer.active(), c.active);
        EXPECT_EQ(dm.cxLocalizer.languageIndex(), c.index);
        EXPECT_EQ(dm.cxLocalizer.text(QStringLiteral("GridNoData"), QStringLiteral("builtin")), c.text);
        EXPECT_FALSE(dm.Database1->connected());
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST(DataModule, AMalformedTranslationFileIsReportedAndCreationGoesOn)
{
    RecordedMessages messages;
    QTemporaryDir folder;
    QFile f(folder.filePath(QStringLiteral("traducaodevexpress.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("sem secao=texto\n");
    f.close();
    shell::TDataModule_Library dm(folder.path());
    EXPECT_FALSE(dm.cxLocalizer.active());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, toolkit::MessageIcon::Error);
    EXPECT_TRUE(messages.shown[0].text.contains(QLatin1String("traducaodevexpress.ini")));
}

} // namespace
} // namespace nubra::test
