// The run of "&Processar": the input checks and their messages, the private
// copy, the empty file, the structure check, and the closing messages.

#include "support/ImportFixture.h"
#include "support/LockProbe.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/toolkit/FormatSettings.h"
#include "platform/toolkit/SilentAbort.h"
#include "platform/toolkit/SystemError.h"
#include "platform/toolkit/TempFolder.h"
#include "rubi_import/core/ImportacaoLancamentoContabilRubi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace nubra;
using rubi::ImportControl;
using rubi::MessageIcon;

namespace {

class Run : public test::ImportFixture {
protected:
    // The run's private folder goes under a temporary folder of the test's own.
    QTemporaryDir tmp;
    test::ScopedEnv tmpdir{"TMPDIR", QFile::encodeName(tmp.path())};

    QString write(const QString& name, const QByteArray& bytes) { return test::writeFile(ledger.dir(), name, bytes); }
    rubi::ImportRequest request(const QString& arquivo)
    {
        rubi::ImportRequest r;
        r.codigoEmpresa = data::Value::integer(1);
        r.codigoFilialEscolhida = 1;
        r.arquivo = arquivo;
        return r;
    }
};

QByteArray lines(int n, const test::RubiLine& line = {})
{
    QByteArray out;
    for (int i = 0; i < n; ++i) out += line.text().toLatin1() + "\r\n";
    return out;
}

TEST_F(Run, InputChecksShowTheirMessageAndEndSilently)
{
    const QString empty = write(QStringLiteral("vazio.txt"), QByteArray());
    const QString shortLine = write(QStringLiteral("curta.txt"), lines(1) + QByteArray(95, '0') + "\r\n" + lines(1));
    struct Case {
        const char* name;
        rubi::ImportRequest request;
        QString message;
        MessageIcon icon;
        std::optional<ImportControl> focus;
        bool selectsFile;
    };
    const QString fifo = ledger.dir() + QStringLiteral("/canal.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString notRegular = QStringLiteral("O arquivo informado não é um arquivo comum (é uma pasta, um dispositivo ou um canal); "
                                              "informe o arquivo exportado pelo RUBI.");
    rubi::ImportRequest noCompany = request(empty);
    noCompany.codigoEmpresa = data::Value();
    const Case cases[] = {
        {"no company", noCompany, QStringLiteral("Empresa não Informada!"), MessageIcon::Error, ImportControl::Empresa, false},
        {"blank file name", request(QStringLiteral("   ")), QStringLiteral("Informe o arquivo a ser importado!"), MessageIcon::Error,
         ImportControl::Arquivo, false},
        {"missing file", request(ledger.dir() + QStringLiteral("/nao-existe.txt")), QStringLiteral("Arquivo Inexistente !"),
         MessageIcon::Error, ImportControl::Arquivo, false},
        {"name typed with blanks is taken as typed", request(QStringLiteral(" ") + empty), QStringLiteral("Arquivo Inexistente !"),
         MessageIcon::Error, ImportControl::Arquivo, false},
        // Something that exists but is no regular file is not "missing"; a
        // FIFO is never opened (the run would block on it).
        {"a folder is no file", request(ledger.dir()), notRegular, MessageIcon::Error, ImportControl::Arquivo, false},
        {"a FIFO is no file", request(fifo), notRegular, MessageIcon::Error, ImportControl::Arquivo, false},
        {"a device is no file", request(QStringLiteral("/dev/null")), notRegular, MessageIcon::Error, ImportControl::Arquivo, false},
        {"empty file", request(empty), QStringLiteral("O arquivo importado não possui dados, Verifique!"), MessageIcon::Warning,
         std::nullopt, true},
        {"line of 95 characters", request(shortLine),
         QStringLiteral("Problema encontrado na estrutura do arquivo - tamanho da linha diferente de 96 caracteres, Verifique!"),
         MessageIcon::Warning, std::nullopt, true},
    };
    for (const Case& c : cases) {
        view = {};
        EXPECT_THROW(engine.processar(c.request), toolkit::SilentAbort) << c.name;
        ASSERT_EQ(view.messages.size(), 1u) << c.name;
        EXPECT_EQ(view.messages[0].text, c.message) << c.name;
        EXPECT_EQ(view.messages[0].icon, c.icon) << c.name;
        if (c.focus) {
            ASSERT_EQ(view.focus.size(), 1u) << c.name;
            EXPECT_EQ(view.focus[0], *c.focus) << c.name;
        } else {
            EXPECT_TRUE(view.focus.empty()) << c.name;
        }
        EXPECT_EQ(view.fileSelections > 0, c.selectsFile) << c.name;
        if (c.selectsFile) {
            EXPECT_EQ(view.progress, 0) << c.name;
            EXPECT_EQ(view.statuses.last(), QString()) << c.name;
        }
        EXPECT_TRUE(view.previews.empty()) << c.name;
    }
    // The empty file leaves its empty copy in the private temporary folder.
    EXPECT_TRUE(QFile::exists(toolkit::privateTempFolder() + QStringLiteral("vazio.txt")));
}

// The ledger's own files chosen as the payroll file, by any name: refused
// before anything opens them. A copy would open and close them outside
// SQLite, and closing any descriptor of a file releases every lock the
// process holds on it, the connection's included.
TEST_F(Run, TheLedgersOwnFilesAreRefusedUnopened)
{
    db->open();
    const QString ledgerFile = ledger.path();
    const test::LockProbe file(ledgerFile), shared(ledgerFile + QStringLiteral("-shm"));
    ASSERT_TRUE(file.locked() && shared.locked()) << "the connection holds no lock to lose";
    const QString hardLink = ledger.dir() + QStringLiteral("/razao.txt");
    ASSERT_EQ(::link(QFile::encodeName(ledgerFile).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString symLink = ledger.dir() + QStringLiteral("/atalho-do-log.txt");
    ASSERT_TRUE(QFile::link(ledgerFile + QStringLiteral("-wal"), symLink));
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"the ledger", ledgerFile},
        {"its log", ledgerFile + QStringLiteral("-wal")},
        {"its shared memory", ledgerFile + QStringLiteral("-shm")},
        {"the ledger under another name", hardLink},
        {"a link to its log", symLink},
    };
    for (const auto& c : cases) {
        view = {};
        EXPECT_THROW(engine.processar(request(c.path)), toolkit::SilentAbort) << c.name;
        ASSERT_EQ(view.messages.size(), 1u) << c.name;
        EXPECT_EQ(view.messages[0].text,
                  QStringLiteral("O arquivo escolhido é o banco do razão em uso; escolha o arquivo exportado pelo RUBI."))
            << c.name;
        EXPECT_EQ(view.messages[0].icon, MessageIcon::Error) << c.name;
        EXPECT_EQ(view.focus, std::vector<ImportControl>{ImportControl::Arquivo}) << c.name;
        EXPECT_TRUE(file.locked() && shared.locked()) << c.name << ": the connection's locks were released";
    }
    EXPECT_EQ(QDir(toolkit::privateTempFolder()).entryList(QDir::Files | QDir::Hidden), QStringList()); // nothing copied
    // Another SQLite file, not open here, is only a bad payroll file.
    const QString other = write(QStringLiteral("outro.db"), QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'));
    view = {};
    EXPECT_THROW(engine.processar(request(other)), toolkit::SilentAbort);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_TRUE(view.messages[0].text.startsWith(QStringLiteral("Problema encontrado na estrutura do arquivo")))
        << view.messages[0].text.toStdString();
}

TEST_F(Run, CleanFileEndsWithTheSuccessMessage)
{
    const QString file = write(QStringLiteral("limpo.txt"), lines(3));
    const rubi::ImportResult r = engine.processar(request(file));
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.lancamentos, 1);
    EXPECT_EQ(r.itens, 6);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, QStringLiteral("Processo concluído com êxito!"));
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(view.maximum, 3);
    EXPECT_EQ(view.progress, 0);
    EXPECT_GE(view.fileSelections, 1);
    EXPECT_TRUE(view.statuses.contains(QStringLiteral("Verificando integridade da estrutura do arquivo...")));
    EXPECT_TRUE(view.statuses.contains(QStringLiteral("Verificando integridade do conteúdo do arquivo...")));
    EXPECT_EQ(view.statuses.last(), QString());
    // The copy stays in the private folder under the file's name, alone.
    const QDir folder(toolkit::privateTempFolder());
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("limpo.txt")});
    QFile copy(folder.filePath(QStringLiteral("limpo.txt")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), lines(3));
}

TEST_F(Run, InconsistentFileShowsTheReportThenTheFailureMessage)
{
    test::RubiLine bad;
    bad.historico = 999;
    const QString file = write(QStringLiteral("ruim.txt"), lines(1) + lines(1, bad));
    const rubi::ImportResult r = engine.processar(request(file));
    EXPECT_FALSE(r.success);
    ASSERT_EQ(view.previews.size(), 1u);
    EXPECT_EQ(view.previews[0].size(), 1u);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, QStringLiteral("Falha na importação, verifique e tente novamente!"));
    EXPECT_EQ(r.lancamentos, 0);
}

TEST_F(Run, TwoRunsOfOneFileAreIndependent)
{
    test::RubiLine bad;
    bad.data = QStringLiteral("00000000");
    const QString file = write(QStringLiteral("duas.txt"), lines(2, bad));
    engine.processar(request(file));
    view = {};
    const rubi::ImportResult second = engine.processar(request(file));
    EXPECT_EQ(second.inconsistencias.size(), 2u); // not four
    // A clean run after them writes its own file alone.
    view = {};
    const rubi::ImportResult clean = engine.processar(request(write(QStringLiteral("limpa.txt"), lines(2))));
    EXPECT_TRUE(clean.inconsistencias.empty());
    EXPECT_EQ(clean.lancamentos, 1);
    EXPECT_EQ(clean.itens, 4);
    EXPECT_EQ(clean.totais.porLancamento.size(), 1);
}

TEST_F(Run, ReadsTheChosenFileNeverAStaleCopy)
{
    const QString file = write(QStringLiteral("copia.txt"), lines(2));
    engine.processar(request(file));
    // A folder where the copy must go: the copy fails and the run stops.
    const QString target = toolkit::privateTempFolder() + QStringLiteral("copia.txt");
    QFile::remove(target);
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/dentro")));
    view = {};
    try {
        engine.processar(request(file));
        ADD_FAILURE() << "the run went on";
    } catch (const toolkit::SystemError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("o caminho é uma pasta"))) << e.message().toStdString();
    }
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(QDir(toolkit::privateTempFolder()).entryList(QDir::Files | QDir::Hidden), QStringList()); // nothing half-done left
    QDir(target).removeRecursively();
    // The changed file is what the next run reads.
    test::RubiLine bad;
    bad.historico = 999;
    write(QStringLiteral("copia.txt"), lines(1, bad));
    const rubi::ImportResult r = engine.processar(request(file));
    EXPECT_EQ(r.inconsistencias.size(), 1u);
}

// What a place the private folder cannot be made of does to a run started
// from the folder that holds the user's file: nothing is touched.
struct HostileCase {
    const char* name;
    // Puts something at the private folder's path; `elsewhere` is a folder of
    // the test's own.
    void (*make)(const QByteArray& path, const QByteArray& elsewhere);
    const char* why;
    bool needsRoot;
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileFolder : public Run, public ::testing::WithParamInterface<HostileCase> { };

// Runs the rest of the scope from `dir`, then goes back.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const QString& dir) : old_(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~ScopedCurrentDir() { QDir::setCurrent(old_); }
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    QString old_;
};

TEST_P(HostileFolder, StopsTheRunBeforeTouchingAnything)
{
    const HostileCase& c = GetParam();
    if (c.needsRoot && geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another account";
    QTemporaryDir user, elsewhere;
    const QString folder = QDir(tmp.path()).filePath(QStringLiteral("nubra-%1").arg(getuid()));
    c.make(QFile::encodeName(folder), QFile::encodeName(elsewhere.path()));
    const QByteArray content = lines(2);
    const QString file = test::writeFile(user.path(), QStringLiteral("folha.txt"), content);
    const ScopedCurrentDir cwd(user.path());
    try {
        engine.processar(request(QStringLiteral("folha.txt")));
        ADD_FAILURE() << "the run went on";
    } catch (const toolkit::SystemError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("A pasta temporária %1 não pode ser usada").arg(folder)))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.why))) << e.message().toStdString();
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the user's file is gone";
    EXPECT_EQ(f.readAll(), content);
    EXPECT_EQ(QDir(user.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("folha.txt")});
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_TRUE(view.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Run, HostileFolder,
                         ::testing::Values(HostileCase{"FileInItsPlace",
                                                       [](const QByteArray& path, const QByteArray&) {
                                                           test::writeFile(QFile::decodeName(path), QString(), "x");
                                                       },
                                                       "não é uma pasta", false},
                                           HostileCase{"SymlinkToAnotherFolder",
                                                       [](const QByteArray& path, const QByteArray& elsewhere) {
                                                           ASSERT_EQ(symlink(elsewhere, path), 0);
                                                       },
                                                       "é um link simbólico", false},
                                           HostileCase{"FolderOfAnotherAccount",
                                                       [](const QByteArray& path, const QByteArray&) {
                                                           ASSERT_EQ(mkdir(path, 0755), 0);
                                                           ASSERT_EQ(chown(path, 65534, 65534), 0);
                                                       },
                                                       "pertence a outro usuário", true}),
                         [](const ::testing::TestParamInfo<HostileCase>& i) { return std::string(i.param.name); });

// The user's file already is the copy's place: it is read, never replaced.
TEST_F(Run, FileInsideThePrivateFolderIsImportedAndKept)
{
    const QByteArray content = lines(2);
    const QString file = test::writeFile(toolkit::privateTempFolder(), QStringLiteral("folha.txt"), content);
    const rubi::ImportResult r = engine.processar(request(file));
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.itens, 4);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the user's file is gone";
    EXPECT_EQ(f.readAll(), content);
    EXPECT_EQ(QDir(toolkit::privateTempFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("folha.txt")});
}

// A copy that cannot be written (here: beyond the largest file the process
// may write, as a full disk would refuse it) ends the run in Portuguese and
// leaves nothing half-written.
TEST_F(Run, FailedCopyEndsTheRunWithAPortugueseMessage)
{
    const QString file = write(QStringLiteral("grande.txt"), lines(2000));
    {
        // The ledger's connection is opened (and its files grown) before the limit.
        data::Query probe(QStringLiteral("Data_Base"));
        probe.setSql(QStringLiteral("select 1 from dual"));
        probe.open();
    }
    struct rlimit old { };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 65536;
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    try {
        engine.processar(request(file));
    } catch (const toolkit::SystemError& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = QStringLiteral("outra exceção: ") + QString::fromUtf8(e.what());
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(
        message,
        QStringLiteral("Não foi possível copiar o arquivo %1 para a pasta temporária %2: o arquivo excede o tamanho máximo permitido.")
            .arg(file, toolkit::privateTempFolder()));
    EXPECT_EQ(QDir(toolkit::privateTempFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(view.messages.empty());
}

} // namespace
