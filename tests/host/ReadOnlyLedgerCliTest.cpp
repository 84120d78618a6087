// A ledger this user may read but not change (in a read-only folder, or a
// read-only file) is still a ledger: the verbs that read work, those that
// write say which folder or file is read-only. Permissions stop nothing for
// root, so as root the runs drop to an unprivileged user (setpriv); where
// that is impossible the test is skipped.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Outcome {
    int status;
    QString out;
    QString err;
};

constexpr const char* kNobody = "65534";

// The binary, as root through setpriv under an unprivileged user.
Outcome nubra(const QStringList& args, bool unprivileged)
{
    static const QTemporaryDir tmp; // the import's private folder goes under it
    QFile::setPermissions(tmp.path(), QFileDevice::Permissions(0x7777));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("NUBRA_ROLE_PASSWORD"), QStringLiteral("Senha_Teste1"));
    p.setProcessEnvironment(env);
    if (unprivileged)
        p.start(QStringLiteral("setpriv"), QStringList{"--reuid", kNobody, "--regid", kNobody, "--clear-groups", NUBRA_BINARY} + args);
    else
        p.start(QStringLiteral(NUBRA_BINARY), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString example(const char* name) { return QStringLiteral(NUBRA_EXAMPLES "/") + QString::fromUtf8(name); }

void setMode(const QString& path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString(); }

TEST(ReadOnlyLedger, IsReadAndEveryWriteSaysWhatIsReadOnly)
{
    const bool root = ::geteuid() == 0;
    if (root && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) GTEST_SKIP() << "como root, sem setpriv";
    QTemporaryDir base;
    setMode(base.path(), 0755);
    if (root && nubra({"sql", "--help"}, true).status != 0)
        GTEST_SKIP() << "o programa não pode ser executado por um usuário sem privilégios";
    if (root &&
        QProcess::execute(QStringLiteral("setpriv"),
                          {"--reuid", kNobody, "--regid", kNobody, "--clear-groups", "test", "-x", base.path()}) != 0)
        GTEST_SKIP() << "a pasta temporária não é acessível a um usuário sem privilégios";
    const struct {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
        bool usedBefore; // a run left the log and the shared memory beside it
        QString reason;  // after "o banco <file> pode ser consultado, mas não alterado: "
    } cases[] = {
        {"read-only folder", 0555, 0644, false, QStringLiteral("a pasta %1 é somente leitura")},
        {"read-only folder with a log", 0555, 0644, true, QStringLiteral("a pasta %1 é somente leitura")},
        {"read-only file", 0777, 0444, false, QStringLiteral("o arquivo é somente leitura")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = base.filePath(QString::fromLatin1(c.name).replace(u' ', u'-'));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString ledger = folder + QStringLiteral("/razao.db");
        ASSERT_EQ(nubra({"banco", "criar", "--banco", ledger, "--demo"}, false).status, 0);
        if (c.usedBefore) {
            ASSERT_EQ(nubra({"sql", "--banco", ledger, "SELECT 1 X FROM dual"}, false).status, 0);
        }
        ASSERT_EQ(QFile::exists(ledger + QStringLiteral("-wal")), c.usedBefore);
        setMode(ledger, c.fileMode);
        setMode(folder, c.folderMode);
        if (!root && ::access(QFile::encodeName(c.fileMode == 0444 ? ledger : folder).constData(), W_OK) == 0)
            GTEST_SKIP() << "as permissões não impedem a gravação neste sistema";
        const QString refused = QStringLiteral("nubra: o banco %1 pode ser consultado, mas não alterado: ").arg(ledger) +
            QString(c.reason).replace(QStringLiteral("%1"), folder);

        const Outcome read =
            nubra({"sql", "--banco", ledger, "SELECT codigo_empresa FROM nubra_fis.empresa WHERE codigo_empresa = 1"}, root);
        EXPECT_EQ(read.status, 0) << read.err.toStdString();
        EXPECT_TRUE(read.out.endsWith(QStringLiteral("(1 linha)\n"))) << read.out.toStdString();
        const Outcome listed = nubra({"importacoes", "listar", "--banco", ledger, "--json"}, root);
        EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
        // The master data: exported (into a folder anyone may write), and a
        // spreadsheet checked without writing.
        const QString out = base.filePath(QStringLiteral("saida-%1").arg(int(c.fileMode)));
        ASSERT_TRUE(QDir().mkpath(out));
        setMode(out, 0777);
        const Outcome exported = nubra(
            {"cadastro", "exportar", out + QStringLiteral("/empresas.csv"), "--banco", ledger, "--tipo", "empresas", "--substituir"}, root);
        EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
        const Outcome checked = nubra(
            {"cadastro", "importar", example("cadastro-historicos.csv"), "--banco", ledger, "--tipo", "historicos", "--validar"}, root);
        EXPECT_EQ(checked.status, 0) << checked.err.toStdString();
        EXPECT_TRUE(checked.out.contains(QStringLiteral("Simulação: nada foi gravado"))) << checked.out.toStdString();

        const Outcome written = nubra({"sql", "--banco", ledger, "DELETE FROM nubra_fis.historico"}, root);
        EXPECT_EQ(written.status, 1);
        // The server's refusal in Portuguese with its code, then why.
        EXPECT_EQ(written.err,
                  QStringLiteral("nubra: O banco de dados está aberto somente para leitura: é possível consultar, mas não "
                                 "gravar. (ORA-16000)\n") +
                      refused + u'\n');
        for (const QStringList& args :
             {QStringList{"importar-rubi", example("rubi-folha-novembro-2026.txt"), "--banco", ledger, "--empresa", "1"},
              QStringList{"importacoes", "desfazer", "1", "--banco", ledger},
              QStringList{"cadastro", "importar", example("cadastro-historicos.csv"), "--banco", ledger, "--tipo", "historicos"}}) {
            const Outcome r = nubra(args, root);
            EXPECT_EQ(r.status, 2) << args.join(u' ').toStdString();
            EXPECT_EQ(r.err, refused + u'\n') << args.join(u' ').toStdString();
        }
        setMode(folder, 0755); // the temporary folder can then be removed
    }
}

} // namespace
