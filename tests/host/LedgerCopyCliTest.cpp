// nubra banco copiar end to end: the nubra binary on real files. A copy
// holds what was committed, also what still sits in the ledger's log; one
// taken while an import writes holds all of that import or none of it; bad
// input is refused with nothing written.

#include "support/RubiLines.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/data/testing/StorageFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QDeadlineTimer>
#include <gtest/gtest.h>
#include <csignal>

namespace {

using nubra::test::TestLedger;

// Lines of the import the copy runs beside, one entry each: the transaction
// outgrows the connection's page cache and spills into the ledger's log for
// about the last third of the run, before it commits.
constexpr qint64 kLinhas = 100000;

struct CliRun {
    int status;
    QString out;
    QString err;
};

QProcessEnvironment environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"), QStringLiteral(","));
    static const QTemporaryDir tmp; // the runs' private folders
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    return env;
}

CliRun nubra(const QStringList& args)
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(QStringLiteral(NUBRA_BINARY), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

CliRun copiar(const QString& from, const QString& to, bool replace = false)
{
    QStringList args{QStringLiteral("banco"), QStringLiteral("copiar"), QStringLiteral("--banco"), from, to};
    if (replace) args << QStringLiteral("--substituir");
    return nubra(args);
}

QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

// A copy is taken of what was committed, also of the rows still only in the
// ledger's log while a program holds it open (a copy of the file alone would
// miss them); --substituir puts it in place of an existing file, which is
// refused without it, and never leaves the old file's log beside it.
TEST(LedgerCopy, CopiesWhatWasCommittedAndReplacesOnlyWhenAsked)
{
    TestLedger ledger;
    TestLedger other(false); // the copy goes in place of this one's file
    const QString target = other.serverName();
    const QByteArray before = other.checksum();

    nubra::data::Session session(QStringLiteral("Aberta"));
    const std::unique_ptr<nubra::data::Database> open = ledger.database(QStringLiteral("Aberta"), session);
    open->open();
    {
        nubra::data::Query q(QStringLiteral("Aberta"), &session);
        q.setSql(QStringLiteral("INSERT INTO nubra.nubra_session (name, c_value, n_value) VALUES ('só no log', 'x', 1)"));
        q.execSQL();
    }
    ASSERT_GT(QFileInfo(ledger.path() + QStringLiteral("-wal")).size(), 0) << "the row is not in the log";
    const QByteArray source = ledger.checksum();
    ASSERT_NE(source, before);

    CliRun r = copiar(ledger.serverName(), target);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("já existe"))) << r.err.toStdString();
    EXPECT_EQ(other.checksum(), before) << "the existing file was touched";

    // A log left beside the destination by the file it replaces would be
    // taken for the copy's own.
    {
        nubra::data::Session staleSession(QStringLiteral("Antiga"));
        const std::unique_ptr<nubra::data::Database> stale = other.database(QStringLiteral("Antiga"), staleSession);
        stale->open();
        nubra::data::Query q(QStringLiteral("Antiga"), &staleSession);
        q.setSql(QStringLiteral("INSERT INTO nubra.nubra_session (name, c_value, n_value) VALUES ('log antigo', 'x', 1)"));
        q.execSQL();
        ASSERT_TRUE(QFile::copy(target + QStringLiteral("-wal"), target + QStringLiteral(".log-antigo")));
    }
    // The closed file's own log stays (SQLite keeps it: persistent WAL); the
    // stale one takes its place.
    ASSERT_TRUE(QFile::remove(target + QStringLiteral("-wal")));
    ASSERT_TRUE(QFile::rename(target + QStringLiteral(".log-antigo"), target + QStringLiteral("-wal")));

    r = copiar(ledger.serverName(), target, true);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Banco %1 copiado para %2.\n").arg(ledger.serverName(), target));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_EQ(filesIn(other.dir()), QStringList{QFileInfo(target).fileName()}) << "something was left beside the copy";
    EXPECT_EQ(nubra::data::testing::integrityCheck(other.params()), QStringLiteral("ok"));
    EXPECT_EQ(other.checksum(), source);
    EXPECT_EQ(other.count(QStringLiteral("nubra.nubra_session WHERE name = 'só no log'")), 1);
    open->close();
}

// The copy is taken while an import writes its transaction (its log has
// grown): it is sound, opens as a ledger, and holds that import whole (its
// batch with every entry and item the batch counts) or not at all. The
// import runs to its end; a copy taken after it holds all of it.
TEST(LedgerCopy, ACopyTakenDuringAnImportHoldsAllOfItOrNone)
{
    TestLedger ledger;
    TestLedger copy(false);
    QTemporaryDir work;
    const QString arquivo = nubra::test::writeFile(work.path(), QStringLiteral("folha.txt"), nubra::test::cleanPayroll(int(kLinhas)));

    QProcess import;
    import.setProcessEnvironment(environment());
    import.start(QStringLiteral(NUBRA_BINARY),
                 {QStringLiteral("importar-rubi"), arquivo, QStringLiteral("--banco"), ledger.serverName(), QStringLiteral("--empresa"),
                  QStringLiteral("1"), QStringLiteral("--separar-por-conta")});
    ASSERT_TRUE(import.waitForStarted());
    // Uncommitted pages of the import's transaction are in the log (the
    // sequences' small commits before stay far below this): it is writing.
    const QFileInfo wal(ledger.path() + QStringLiteral("-wal"));
    const auto logSize = [&] {
        QFileInfo now(wal);
        now.refresh();
        return now.size();
    };
    while (logSize() < 2 * 1024 * 1024 && import.state() != QProcess::NotRunning) import.waitForFinished(2);
    ASSERT_NE(import.state(), QProcess::NotRunning) << "the import ended before its log grew";

    const CliRun r = copiar(ledger.serverName(), copy.serverName(), true);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    ASSERT_TRUE(import.waitForFinished(120000));
    EXPECT_EQ(import.exitCode(), 0) << import.readAllStandardError().toStdString();

    const auto holdsAllOrNone = [](const TestLedger& l, bool mustHoldAll) {
        EXPECT_EQ(nubra::data::testing::integrityCheck(l.params()), QStringLiteral("ok"));
        const qint64 lotes = l.count(QStringLiteral("nubra_fis.lote_importacao"));
        const qint64 lancamentos = l.count(QStringLiteral("nubra_fis.lancamento_contabil"));
        const qint64 itens = l.count(QStringLiteral("nubra_fis.item_lancamento_contabil"));
        if (lotes == 0) {
            EXPECT_FALSE(mustHoldAll);
            EXPECT_EQ(lancamentos, 0);
            EXPECT_EQ(itens, 0);
            return;
        }
        ASSERT_EQ(lotes, 1);
        const qint64 lote = l.scalar(QStringLiteral("SELECT id_lote FROM nubra_fis.lote_importacao")).toInteger();
        EXPECT_EQ(l.scalar(QStringLiteral("SELECT lancamentos FROM nubra_fis.lote_importacao")).toInteger(), kLinhas);
        EXPECT_EQ(l.scalar(QStringLiteral("SELECT itens FROM nubra_fis.lote_importacao")).toInteger(), 2 * kLinhas);
        EXPECT_EQ(lancamentos, kLinhas);
        EXPECT_EQ(l.count(QStringLiteral("nubra_fis.lancamento_contabil WHERE id_lote = %1").arg(lote)), kLinhas);
        EXPECT_EQ(itens, 2 * kLinhas);
    };
    {
        SCOPED_TRACE("taken during the import");
        holdsAllOrNone(copy, false);
    }
    ASSERT_EQ(copiar(ledger.serverName(), copy.serverName(), true).status, 0);
    {
        SCOPED_TRACE("taken after the import");
        holdsAllOrNone(copy, true);
    }
}

// Bad input: one clear line (the PostgreSQL advice excepted) with exit
// status 2, and nothing written: the folder as it was, an existing
// destination untouched. A password in a PostgreSQL URI is never shown.
TEST(LedgerCopy, RefusesBadInputAndWritesNothing)
{
    TestLedger ledger;
    QTemporaryDir dir;
    const QString texto = nubra::test::writeFile(dir.path(), QStringLiteral("texto.db"), "não sou um banco\n");
    const QString vazio = nubra::test::writeFile(dir.path(), QStringLiteral("vazio.db"), QByteArray());
    const QString existente = nubra::test::writeFile(dir.path(), QStringLiteral("existente.db"), "guardado");
    const QString novo = dir.filePath(QStringLiteral("copia.db"));
    const QString senha = QStringLiteral("Segredo123");
    struct Case {
        QStringList args;
        QStringList says; // each in standard error
        bool oneLine = true;
    } cases[] = {
        {{"--banco", dir.filePath("nada.db"), novo}, {"não existe"}},
        {{"--banco", texto, novo}, {"não é um banco do razão"}},
        {{"--banco", vazio, novo}, {"não é um banco do razão"}},
        {{"--banco", ledger.serverName(), existente}, {"já existe", "--substituir"}},
        {{"--banco", ledger.serverName(), dir.filePath("falta/copia.db")}, {"a pasta de", "não existe"}},
        {{"--banco", ledger.serverName(), dir.path(), "--substituir"}, {"é uma pasta"}},
        {{"--banco", ledger.serverName(), ledger.serverName(), "--substituir"}, {"próprio banco"}},
        {{"--banco", ledger.serverName(), ledger.serverName() + "-wal", "--substituir"}, {"próprio banco"}},
        {{"--banco", ledger.serverName()}, {"uso:"}},
        {{novo}, {"--banco"}},
        {{"--banco", ledger.serverName(), novo, "--demo"}, {"--demo"}},
        {{"--banco", "postgresql://contador:" + senha + "@servidor/razao", novo},
         {"PostgreSQL", "pg_dump --format=custom --file=razao-", "\"postgresql://contador@servidor/razao\"", "pg_restore"},
         false},
        {{"--banco", "postgresql://contador@servidor/razao?password=" + senha + "&sslmode=require", novo},
         {"pg_dump", "\"postgresql://contador@servidor/razao?sslmode=require\""},
         false},
    };
    const QStringList folder = filesIn(dir.path());
    // The ledger's log and shared memory exist from its first connection on
    // (SQLite keeps them): only files beyond those would be written by a refusal.
    ledger.count(QStringLiteral("nubra_fis.empresa"));
    const QStringList ledgerFolder = filesIn(ledger.dir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun r = nubra(QStringList{QStringLiteral("banco"), QStringLiteral("copiar")} + c.args);
        EXPECT_EQ(r.status, 2) << r.err.toStdString();
        for (const QString& s : c.says) EXPECT_TRUE(r.err.contains(s)) << r.err.toStdString();
        if (c.oneLine) {
            EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
        }
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_FALSE(r.err.contains(senha));
        EXPECT_EQ(filesIn(dir.path()), folder);
        EXPECT_EQ(filesIn(ledger.dir()), ledgerFolder);
    }
    QFile kept(existente);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("guardado"));
}

} // namespace

namespace {

// A password written with characters a URI gives other meanings to (a "?"
// starts the query, a quote or a blank ends a word): the advice names the
// ledger without any of it.
TEST(LedgerCopy, ThePostgresAdviceNeverEchoesAPasswordHoweverWritten)
{
    QTemporaryDir dir;
    const struct {
        const char* senha;
        const char* uri;
    } cases[] = {
        {"Sigilo?Forte", "postgresql://contador:Sigilo?Forte@servidor/razao"},
        {"Dona'Maria", "postgresql://contador:Dona'Maria@servidor/razao"},
        {"Duas Palavras", "postgresql://contador:Duas Palavras@servidor/razao"},
        {"Xis?Ypsilon'Zeta Wau", "postgresql://contador:Xis?Ypsilon'Zeta Wau@servidor:5433/razao?sslmode=require"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        const CliRun r = nubra({QStringLiteral("banco"), QStringLiteral("copiar"), QStringLiteral("--banco"), QString::fromUtf8(c.uri),
                                dir.filePath(QStringLiteral("copia.db"))});
        EXPECT_EQ(r.status, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("pg_dump --format=custom"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("postgresql://contador@servidor"))) << r.err.toStdString();
        // Nor any piece of it a partial clean-up would leave.
        for (const QString& piece : QString::fromUtf8(c.senha).split(QRegularExpression(QStringLiteral("[?' ]")), Qt::SkipEmptyParts))
            EXPECT_FALSE(r.err.contains(piece)) << piece.toStdString() << " in " << r.err.toStdString();
    }
}

} // namespace

namespace {

// A copy interrupted by Ctrl-C, a kill or a closed terminal ends as the
// signal ends the process, and leaves no partial file behind.
TEST(LedgerCopy, AnInterruptedCopyLeavesNothing)
{
    TestLedger ledger;
    {
        // Large enough that the copy is caught in the middle.
        const std::unique_ptr<nubra::data::Database> db = ledger.database(QStringLiteral("Grande"));
        db->open();
        db->startTransaction();
        nubra::data::Query q(QStringLiteral("Grande"));
        q.setSql(QStringLiteral("INSERT INTO nubra.nubra_session (name, c_value, n_value) VALUES (:n, :v, 1)"));
        const QString bloco(1 << 20, u'x');
        for (int i = 0; i < 120; ++i) {
            q.paramByName(QStringLiteral("n")).setAsString(QString::number(i));
            q.paramByName(QStringLiteral("v")).setAsString(bloco);
            q.execSQL();
        }
        db->commit();
        db->close();
    }
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        QTemporaryDir dir;
        const QString destino = dir.filePath(QStringLiteral("copia.db"));
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral(NUBRA_BINARY),
                {QStringLiteral("banco"), QStringLiteral("copiar"), QStringLiteral("--banco"), ledger.serverName(), destino});
        ASSERT_TRUE(p.waitForStarted(60000));
        // The partial copy appears, and grows: the signal comes in the middle.
        bool caught = false;
        QDeadlineTimer deadline(60000);
        while (!caught && p.state() == QProcess::Running && !deadline.hasExpired()) {
            for (const QString& f : filesIn(dir.path()))
                if (f.startsWith(QStringLiteral("copia.db.copiando-")) && QFileInfo(dir.filePath(f)).size() > 0) caught = true;
            if (!caught) p.waitForFinished(1);
        }
        ASSERT_TRUE(caught) << "the copy ended before it could be interrupted";
        ::kill(pid_t(p.processId()), sig);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(filesIn(dir.path()), QStringList()) << filesIn(dir.path()).join(u' ').toStdString();
    }
}

} // namespace
