// One ledger, several processes, as the program is used: the desktop host
// with its connection open, `nubra sql` and imports from a terminal beside it.
//
// - A process whose connection stands opens and closes the ledger file
//   outside SQLite (what a file dialog sniffing types did); other processes
//   then read and import; every import stays committed.
// - The same file imported by two processes at the same moment is booked
//   once: the second is refused as a later run is.
// - A ledger whose write lock another program holds past the busy timeout
//   says so, and nothing is written.

#include "support/ImportFixture.h"
#include "support/LastLineView.h"
#include "support/NubraImportCli.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/data/testing/Capabilities.h"
#include "platform/data/testing/StorageFaults.h"
#include "platform/toolkit/SilentAbort.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>
#include <utility>

using namespace nubra;

namespace {

// A file of n lines whose content is its own (the complement names it), one
// entry per line with --separar-por-conta.
QByteArray arquivo(const QString& nome, int n)
{
    std::vector<test::RubiLine> lines{size_t(n), test::RubiLine{}};
    for (int k = 0; k < n; ++k) {
        lines[size_t(k)].complemento = nome;
        lines[size_t(k)].valor = QStringLiteral("%1").arg(1000 + k, 18, 10, QLatin1Char('0'));
    }
    return test::rubiFile(lines);
}

std::unique_ptr<QProcess> nubra(const QStringList& args, const QString& tmpdir)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmpdir);
    env.insert(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"), QStringLiteral(","));
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(NUBRA_BINARY), args);
    return p;
}

struct Finished {
    int status;
    QString out, err;
};

Finished finish(QProcess& p)
{
    EXPECT_TRUE(p.waitForFinished(180000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class SharedLedger : public ::testing::Test, protected test::ImportParts {
protected:
    SharedLedger() : ImportParts(test::Backend::Sqlite) { }
    QTemporaryDir tmp;
};

// The host's process keeps its connection; the ledger file is opened and
// closed beside it; a reader and an import run in other processes; then the
// host's process imports too. Before, the reader's process took itself for
// the last user and deleted the log under the host: the host's import then
// went to a log nobody else saw and overwrote the other import's pages.
TEST_F(SharedLedger, AFileOpenedOutsideTheDatabaseBesideAConnectionLosesNoImport)
{
    if (!data::testing::supports(ledger.params(), data::testing::Capability::IntegrityCheck)) GTEST_SKIP();
    db->open();
    const qint64 antes = ledger.count(QStringLiteral("nubra_fis.lancamento_contabil"));
    {
        data::Query q(QStringLiteral("Data_Base"));
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.lancamento_contabil"));
        q.open();
        ASSERT_EQ(q.field(0).asInteger(), antes);
    }
    {
        QFile raw(ledger.path());
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        ASSERT_EQ(raw.read(16), QByteArray("SQLite format 3\0", 16));
    }

    const QStringList banco{QStringLiteral("--banco"), ledger.path()};
    for (int leitura = 0; leitura < 2; ++leitura) {
        auto sql =
            nubra(QStringList{QStringLiteral("sql")} + banco + QStringList{QStringLiteral("SELECT COUNT(*) N FROM nubra_fis.historico")},
                  tmp.path());
        const Finished r = finish(*sql);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
    }
    const QString a = test::writeFile(tmp.path(), QStringLiteral("a.txt"), arquivo(QStringLiteral("TERMINAL"), 40));
    auto terminal = nubra(QStringList{QStringLiteral("importar-rubi"), a, QStringLiteral("--empresa"), QStringLiteral("1"),
                                      QStringLiteral("--separar-por-conta")} +
                              banco,
                          tmp.path());
    const Finished t = finish(*terminal);
    ASSERT_EQ(t.status, 0) << t.err.toStdString();

    rubi::ImportRequest r;
    r.codigoEmpresa = data::Value::integer(1);
    r.codigoFilialEscolhida = 1;
    r.lancamentoPorLinha = true;
    r.arquivo = test::writeFile(tmp.path(), QStringLiteral("b.txt"), arquivo(QStringLiteral("HOST"), 30));
    const rubi::ImportResult host = engine.processar(r);
    ASSERT_TRUE(host.success) << host.mensagem.toStdString();
    db->close();

    EXPECT_EQ(data::testing::integrityCheck(ledger.params()), QStringLiteral("ok"));
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lote_importacao")), 2);
    EXPECT_EQ(
        ledger.scalar(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.lancamento_contabil WHERE complemento = 'TERMINAL'")).toInteger(), 40);
    EXPECT_EQ(ledger.scalar(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.lancamento_contabil WHERE complemento = 'HOST'")).toInteger(),
              30);
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lancamento_contabil")), antes + 70);
    EXPECT_EQ(ledger.scalar(QStringLiteral("SELECT COUNT(DISTINCT id_lancamento_contabil) FROM nubra_fis.lancamento_contabil")).toInteger(),
              antes + 70);
    EXPECT_EQ(
        ledger
            .scalar(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.item_lancamento_contabil i JOIN nubra_fis.lancamento_contabil l "
                                   "ON l.id_lancamento_contabil = i.id_lancamento_contabil WHERE l.complemento IN ('TERMINAL', 'HOST')"))
            .toInteger(),
        140);
}

// `banco criar --substituir` on a ledger another process has open: refused,
// and the ledger, its log and that process's connection stay as they were.
TEST_F(SharedLedger, ALedgerInUseIsNotReplaced)
{
    db->open();
    data::Query q(QStringLiteral("Data_Base"));
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.empresa"));
    q.open();
    const qint64 empresas = q.field(0).asInteger();
    q.close();
    ASSERT_GT(empresas, 0);

    auto criar =
        nubra({QStringLiteral("banco"), QStringLiteral("criar"), QStringLiteral("--banco"), ledger.path(), QStringLiteral("--substituir")},
              tmp.path());
    const Finished r = finish(*criar);
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("está em uso por outro programa"))) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(ledger.path() + QStringLiteral("-wal")));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), empresas);
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.empresa")), empresas);
}

// Another program holds the write lock past the busy timeout: the run says
// the ledger is in use (never that a sequence is missing) and writes nothing.
TEST_F(SharedLedger, ALedgerLockedByAnotherProgramSaysSoAndWritesNothing)
{
    const auto before = ledger.checksum();
    // This process is the other program: its write transaction stands while
    // the import runs.
    data::Session other(QStringLiteral("Outro"));
    std::unique_ptr<data::Database> holder = ledger.database(QStringLiteral("Outro_Banco"), other);
    holder->open();
    holder->startTransaction();

    const QString a = test::writeFile(tmp.path(), QStringLiteral("a.txt"), arquivo(QStringLiteral("OCUPADO"), 5));
    // Past its wait (a short one here), the run gives up.
    const test::CliRun r = test::runNubra(
        {QStringLiteral("importar-rubi"), a, QStringLiteral("--banco"), ledger.path(), QStringLiteral("--empresa"), QStringLiteral("1")},
        [](QProcessEnvironment& env) {
            env.insert(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"), QStringLiteral(","));
            env.insert(QStringLiteral("NUBRA_WAIT_SECONDS"), QStringLiteral("2"));
        });
    holder->rollback();
    holder->close();

    EXPECT_EQ(r.status, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("nubra: Aguardando outra gravação terminar…\n"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("O banco do razão está em uso por outro programa"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("não existe"))) << r.err.toStdString();
    EXPECT_EQ(ledger.checksum(), before);
}

// Another writer holds the ledger for longer than the data layer's short
// wait: a command-line import waits its turn, says so once, and then
// imports; under a short limit it gives up with the busy text.
TEST_F(SharedLedger, AnImportBehindAnotherWriterWaitsItsTurnAndSaysSo)
{
    const QString a = test::writeFile(tmp.path(), QStringLiteral("a.txt"), arquivo(QStringLiteral("ESPERA"), 5));
    data::Session other(QStringLiteral("Outro"));
    std::unique_ptr<data::Database> holder = ledger.database(QStringLiteral("Outro_Banco"), other);
    holder->open();
    holder->startTransaction();
    QProcess import;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"), QStringLiteral(","));
    env.remove(QStringLiteral("NUBRA_WAIT_SECONDS"));
    import.setProcessEnvironment(env);
    import.start(
        QStringLiteral(NUBRA_BINARY),
        {QStringLiteral("importar-rubi"), a, QStringLiteral("--banco"), ledger.path(), QStringLiteral("--empresa"), QStringLiteral("1")});
    ASSERT_TRUE(import.waitForStarted(60000));
    // Longer than the short wait the run would once have given up after.
    EXPECT_FALSE(import.waitForFinished(7000)) << import.readAllStandardError().toStdString();
    holder->rollback();
    holder->close();
    ASSERT_TRUE(import.waitForFinished(120000));
    const QString err = QString::fromUtf8(import.readAllStandardError());
    EXPECT_EQ(import.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(err, QStringLiteral("nubra: Aguardando outra gravação terminar…\nProcesso concluído com êxito!\n"));
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lote_importacao")), 1);
}

// The lock is taken once validation has read its first line, so the entry
// ids it draws later (past the first block of ids the connection reserved)
// wait for it. The run ends with the busy error, never with a sequence said
// to be missing, and writes nothing.
TEST_F(SharedLedger, IdsDrawnWhileAnotherProgramWritesEndTheRunAsBusy)
{
    // The ids reserved before the lock stay used up, as on the production server.
    const auto before = ledger.checksum(test::TestLedger::Sequences::Excluded);
    data::Session other(QStringLiteral("Outro"));
    std::unique_ptr<data::Database> holder = ledger.database(QStringLiteral("Outro_Banco"), other);
    holder->open();
    struct LockingView : test::RecordingImportView {
        std::function<void()> atFirstLine;
        bool validating = false;
        void setStatus(const QString& text) override
        {
            RecordingImportView::setStatus(text);
            validating = text.startsWith(QStringLiteral("Verificando integridade do conteúdo"));
        }
        void setProgress(int v) override
        {
            RecordingImportView::setProgress(v);
            if (validating && v == 1 && atFirstLine) std::exchange(atFirstLine, nullptr)();
        }
    } locking;
    locking.atFirstLine = [&] { holder->startTransaction(); };
    rubi::ImportacaoLancamentoContabilRubi run(locking);
    rubi::ImportRequest r;
    r.codigoEmpresa = data::Value::integer(1);
    r.codigoFilialEscolhida = 1;
    r.lancamentoPorLinha = true;
    // More entries than one reservation of ids holds (1000).
    r.arquivo = test::writeFile(tmp.path(), QStringLiteral("a.txt"), arquivo(QStringLiteral("OCUPADO"), 1100));
    try {
        run.processar(r);
        ADD_FAILURE() << "the run ended as if it could draw its ids";
    } catch (const data::DatabaseError& e) {
        EXPECT_TRUE(e.isLedgerBusy()) << e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_FALSE(locking.atFirstLine) << "the lock was never taken";
    holder->rollback();
    holder->close();
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(ledger.checksum(test::TestLedger::Sequences::Excluded), before);
}

// The same file imported by two processes started together, twenty times,
// each time a file of its own: each is booked once, and the other run is
// refused with the question a later run gets.
class RacedGuard : public ::testing::TestWithParam<test::Backend> {
protected:
    test::TestLedger ledger{GetParam()};
    QTemporaryDir tmp;
};

TEST_P(RacedGuard, TheSameFileStartedTwiceAtOnceIsBookedOnce)
{
    if (!ledger.available()) return;
    constexpr int kVezes = 20, kLinhas = 300;
    for (int vez = 0; vez < kVezes; ++vez) {
        const QString nome = QStringLiteral("CORRIDA %1").arg(vez);
        const QString f = test::writeFile(tmp.path(), QStringLiteral("folha%1.txt").arg(vez), arquivo(nome, kLinhas));
        const QStringList args{QStringLiteral("importar-rubi"), f,
                               QStringLiteral("--banco"),       ledger.serverName(),
                               QStringLiteral("--empresa"),     QStringLiteral("1")};
        auto first = nubra(args, tmp.path());
        auto second = nubra(args, tmp.path());
        const Finished a = finish(*first), b = finish(*second);
        const std::vector<int> statuses = {std::min(a.status, b.status), std::max(a.status, b.status)};
        ASSERT_EQ(statuses, (std::vector<int>{0, 2})) << "vez " << vez << "\n" << a.err.toStdString() << "\n" << b.err.toStdString();
        const Finished& refused = a.status == 2 ? a : b;
        EXPECT_TRUE(refused.err.contains(QStringLiteral("Este arquivo já foi importado em"))) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("use --reimportar"))) << refused.err.toStdString();
        EXPECT_EQ(ledger.scalar(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.lancamento_contabil WHERE complemento = '%1'").arg(nome))
                      .toInteger(),
                  1)
            << "vez " << vez;
    }
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lote_importacao")), kVezes);
    EXPECT_EQ(ledger.scalar(QStringLiteral("SELECT COUNT(DISTINCT sha256) FROM nubra_fis.lote_importacao")).toInteger(), kVezes);
}

// --reimportar books the raced file twice, as it books a later run.
TEST_P(RacedGuard, ReimportarBooksBothRuns)
{
    if (!ledger.available()) return;
    const QString f = test::writeFile(tmp.path(), QStringLiteral("folha.txt"), arquivo(QStringLiteral("DE NOVO"), 300));
    const QStringList args{QStringLiteral("importar-rubi"), f,
                           QStringLiteral("--banco"),       ledger.serverName(),
                           QStringLiteral("--empresa"),     QStringLiteral("1"),
                           QStringLiteral("--reimportar")};
    auto first = nubra(args, tmp.path());
    auto second = nubra(args, tmp.path());
    const Finished a = finish(*first), b = finish(*second);
    EXPECT_EQ(a.status, 0) << a.err.toStdString();
    EXPECT_EQ(b.status, 0) << b.err.toStdString();
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lote_importacao")), 2);
}

// The race made certain: another run books the same file between this run's
// first look and its writing. The writing asks the question; Não leaves
// nothing of this run written, Sim books it as a re-import.
class SecondLook : public ::testing::TestWithParam<std::tuple<test::Backend, bool>> {
protected:
    test::BrazilianFormat format;
    test::TestLedger ledger{std::get<0>(GetParam())};
    QTemporaryDir tmp;
};

TEST_P(SecondLook, ARunBookedMeanwhileIsAskedAboutInsideTheWriting)
{
    if (!ledger.available()) return;
    const bool sim = std::get<1>(GetParam());
    auto mine = ledger.database(QStringLiteral("Data_Base"));
    auto theirs = ledger.database(QStringLiteral("Outra_Base"));
    rubi::ImportRequest r;
    r.codigoEmpresa = data::Value::integer(1);
    r.codigoFilialEscolhida = 1;
    r.arquivo = test::writeFile(tmp.path(), QStringLiteral("folha.txt"), arquivo(QStringLiteral("SEGUNDA VISTA"), 20));

    test::LastLineView view;
    view.lines = 20;
    view.answer = sim;
    test::RecordingImportView otherView;
    rubi::ImportacaoLancamentoContabilRubi other(otherView, QStringLiteral("Outra_Base"));
    view.atLastLine = [&] { ASSERT_TRUE(other.processar(r).success); };
    rubi::ImportacaoLancamentoContabilRubi engine(view);
    bool booked = false;
    try {
        booked = engine.processar(r).success;
    } catch (const toolkit::SilentAbort&) { }
    ASSERT_FALSE(view.atLastLine) << "the other run never ran";
    ASSERT_EQ(view.questions.size(), 1);
    EXPECT_TRUE(view.questions[0].startsWith(QStringLiteral("Este arquivo já foi importado em"))) << view.questions[0].toStdString();
    EXPECT_EQ(booked, sim);
    EXPECT_FALSE(mine->inTransaction());
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lote_importacao")), sim ? 2 : 1);
    EXPECT_EQ(
        ledger.scalar(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.lancamento_contabil WHERE complemento = 'SEGUNDA VISTA'")).toInteger(),
        sim ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, SecondLook, ::testing::Combine(::testing::ValuesIn(test::kBackends), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(test::backendName(std::get<0>(info.param))) + (std::get<1>(info.param) ? "_Sim" : "_Nao");
                         });

INSTANTIATE_TEST_SUITE_P(Backends, RacedGuard, ::testing::ValuesIn(test::kBackends), test::backendParamName);

} // namespace
