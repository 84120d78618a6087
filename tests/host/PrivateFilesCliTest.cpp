// What nubra creates is its user's alone, whatever the session's umask: the
// ledger with its log and shared memory, a backup copy and the PDF report
// are 0600. And a settings file that holds a password is refused when other
// users of the machine may read or change it (the password is not used and
// not shown), as libpq refuses such a password file.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct CliRun {
    int status;
    QString out, err;
};

CliRun nubra(const QStringList& args, const QString& tmp, const QString& settings = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"), QStringLiteral(","));
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.remove(QStringLiteral("NUBRA_PASSWORD"));
    env.remove(QStringLiteral("NUBRA_ROLE_PASSWORD"));
    env.insert(QStringLiteral("NUBRA_SETTINGS_FILE"), settings.isEmpty() ? tmp + QStringLiteral("/nenhum.ini") : settings);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NUBRA_BINARY), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

int modeOf(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

// The umask of the session that starts nubra, for the length of a scope.
class Umask {
public:
    explicit Umask(mode_t m) : old_(::umask(m)) { }
    ~Umask() { ::umask(old_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t old_;
};

class PrivateFiles : public ::testing::TestWithParam<mode_t> { };

TEST_P(PrivateFiles, EverythingNubraCreatesIsTheUsersAlone)
{
    QTemporaryDir dir;
    const Umask umask(GetParam());
    const QString razao = dir.filePath(QStringLiteral("razao.db"));
    ASSERT_EQ(nubra({"banco", "criar", "--banco", razao, "--demo"}, dir.path()).status, 0);
    const QString pdf = dir.filePath(QStringLiteral("relatorio.pdf"));
    const CliRun run = nubra({"importar-rubi", QStringLiteral(NUBRA_EXAMPLES "/rubi-com-inconsistencias.txt"), "--banco", razao,
                              "--empresa", "1", "--relatorio", pdf},
                             dir.path());
    ASSERT_EQ(run.status, 1) << run.err.toStdString();
    const QString copia = dir.filePath(QStringLiteral("copia.db"));
    ASSERT_EQ(nubra({"banco", "copiar", "--banco", razao, copia}, dir.path()).status, 0);
    // The ledger's log and shared memory stay beside it once made.
    for (const QString& file : {razao, razao + QStringLiteral("-wal"), razao + QStringLiteral("-shm"), pdf, copia}) {
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        EXPECT_EQ(modeOf(file), 0600) << file.toStdString() << " is " << std::oct << modeOf(file);
    }
}

INSTANTIATE_TEST_SUITE_P(Umasks, PrivateFiles, ::testing::Values(mode_t(022), mode_t(002)),
                         [](const ::testing::TestParamInfo<mode_t>& i) { return i.param == 022 ? "Umask022" : "Umask002"; });

TEST(PrivateSettings, APasswordOthersCanReadIsRefusedAndNeverShown)
{
    QTemporaryDir dir;
    const QString razao = dir.filePath(QStringLiteral("razao.db"));
    ASSERT_EQ(nubra({"banco", "criar", "--banco", razao}, dir.path()).status, 0);
    const QString ini = dir.filePath(QStringLiteral("nubra.ini"));
    const QByteArray senha = "Segredo?Do Banco'1";
    const QStringList listar{"importacoes", "listar", "--banco", razao};
    // Creating a ledger reads the role's password.
    const QStringList criar{"banco", "criar", "--banco", dir.filePath(QStringLiteral("novo.db")), "--substituir"};
    const struct {
        const char* body;
        int mode;
        bool refused;
        QStringList args;
    } cases[] = {
        {"[banco]\nsenha=", 0644, true, listar},       {"[banco]\nsenha=", 0640, true, listar},
        {"[banco]\nsenha=", 0602, true, listar},       {"[banco]\nsenha_papel=", 0604, true, criar},
        {"[banco]\nsenha=", 0600, false, listar},      {"[banco]\nsenha=", 0400, false, listar},
        {"[banco]\nsenha_papel=", 0600, false, criar}, {"[formato]\nseparador_decimal=,\n#", 0644, false, listar},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.body) + " " + std::to_string(c.mode));
        QFile f(ini);
        f.setPermissions(QFileDevice::WriteOwner | QFileDevice::ReadOwner);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(c.body) + '"' + senha + "\"\n");
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), mode_t(c.mode)), 0);
        const CliRun r = nubra(c.args, dir.path(), ini);
        EXPECT_FALSE(r.err.contains(QString::fromUtf8(senha)) || r.out.contains(QString::fromUtf8(senha)));
        if (c.refused) {
            EXPECT_EQ(r.status, 3);
            EXPECT_TRUE(r.err.startsWith(QStringLiteral("nubra: o arquivo de configuração ") + ini + QStringLiteral(" guarda uma senha")))
                << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("chmod 600"))) << r.err.toStdString();
        } else {
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
        }
    }
}

} // namespace
