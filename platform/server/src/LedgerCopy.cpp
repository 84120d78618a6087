#include "platform/server/LedgerCopy.h"

#include "RemoveOnSignal.h"
#include "SqliteBackup.h"
#include "platform/server/LedgerSchema.h"
#include "postgres/PgLedger.h"
#include "sqlite/ReadOnlyLedger.h"
#include "sqlite/SqliteHandle.h"
#include "sqlite/SqliteStatement.h"

#include "platform/base/FileProblem.h"
#include "platform/data/Errors.h"
#include "platform/data/LedgerName.h"
#include "platform/data/postgres/PgDriver.h"

#include <QDate>
#include <QUrl>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace nubra::server {

namespace {

using data::sqlite::SqliteHandle;
using data::sqlite::SqliteStatement;

// About a megabyte of the ledger's pages per step. Each step reads the
// source in a transaction of its own, so a writer waits at most one step.
constexpr int kPagesPerStep = 256;
// A source locked by a writer (a ledger in rollback mode) is tried again
// after a pause, for this long at most.
constexpr auto kBusyPause = std::chrono::milliseconds(20);
constexpr qint64 kBusyLimitMs = 60000;
// Every commit another connection makes during the copy has SQLite begin it
// again; after this many, the rest goes in one step, so a ledger written
// without pause is still copied (in WAL mode that step holds up no writer).
constexpr int kRestartsInSteps = 3;

// The files SQLite keeps beside a database while it is in use.
const QString kLogSuffixes[] = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

// Whether two paths name one file (another spelling, a link).
bool sameFile(const QString& a, const QString& b)
{
    std::error_code ec;
    return std::filesystem::equivalent(fsPath(a), fsPath(b), ec) && !ec;
}

// A path with its folder resolved (links, "..") also when the file itself
// does not exist.
QString resolved(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
}

// Whether `to` names the ledger `from` or one of the files SQLite keeps
// beside it (by name, too: a log that does not exist now may at any moment).
bool ownFile(const QString& from, const QString& to)
{
    if (sameFile(from, to)) return true;
    const QString target = resolved(to);
    for (const QString& source : {QFileInfo(from).canonicalFilePath(), resolved(from)}) {
        if (target == source) return true;
        for (const QString& suffix : kLogSuffixes)
            if (target == source + suffix || sameFile(source + suffix, to)) return true;
    }
    return false;
}

// Flushes a file, or a folder's list of names, to the disk.
bool flushToDisk(const QString& path, int flags)
{
    struct Descriptor {
        int fd;
        ~Descriptor()
        {
            if (fd >= 0) ::close(fd);
        }
    } d{::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC)};
    return d.fd >= 0 && ::fsync(d.fd) == 0;
}

// The source, opened and checked through SQLite alone: reading the file in
// any other way would, when its descriptor closes, drop the locks this
// process's own connections hold on it (POSIX locks belong to the process).
SqliteHandle openSource(const QString& from)
{
    const QFileInfo info(from);
    if (!info.exists()) throw CopyRefused(QStringLiteral("o banco %1 não existe").arg(data::displayLedgerName(from)));
    if (!info.isFile() || !info.isReadable())
        throw CopyRefused(QStringLiteral("o banco %1 não pode ser lido").arg(data::displayLedgerName(from)));
    const QString notLedger = QStringLiteral("o arquivo %1 não é um banco do razão Nubra").arg(data::displayLedgerName(from));
    SqliteHandle db;
    try {
        // Read-write where allowed (SQLite falls back to reading only): a
        // reader of a WAL ledger shares its index with the writers. A ledger
        // in a folder this process may not write is opened as the driver
        // opens it (ReadOnlyLedger.h).
        const data::sqlite::LedgerOpening opening = data::sqlite::ledgerOpening(from, SQLITE_OPEN_READWRITE);
        db = SqliteHandle(opening.name, opening.flags);
    } catch (const data::DatabaseError&) {
        throw CopyRefused(QStringLiteral("o banco %1 não pode ser lido").arg(data::displayLedgerName(from)));
    }
    sqlite3_busy_timeout(db.get(), 5000);
    qint64 appId = 0;
    try {
        SqliteStatement read(db.get(), "PRAGMA application_id", false);
        if (read.step()) appId = read.columnInt64(0);
    } catch (const data::DatabaseError&) {
        const int rc = sqlite3_errcode(db.get());
        if (rc == SQLITE_NOTADB) throw CopyRefused(notLedger);
        throw LedgerError(QStringLiteral("não foi possível ler o banco %1: %2").arg(data::displayLedgerName(from), copyFailureReason(rc)));
    }
    if (appId != kApplicationId) throw CopyRefused(notLedger);
    return db;
}

void checkDestination(const QString& from, const QString& to, bool replace)
{
    if (to.trimmed().isEmpty()) throw CopyRefused(QStringLiteral("informe o arquivo da cópia"));
    if (ownFile(from, to))
        throw CopyRefused(QStringLiteral("a cópia não pode ser gravada sobre o próprio banco %1").arg(data::displayLedgerName(from)));
    const QFileInfo info(to);
    if (info.isDir()) throw CopyRefused(QStringLiteral("%1 é uma pasta").arg(data::displayLedgerName(to)));
    if (info.exists() && !replace)
        throw CopyRefused(QStringLiteral("o arquivo %1 já existe (use --substituir para substituí-lo)").arg(data::displayLedgerName(to)));
    if (!info.absoluteDir().exists()) throw CopyRefused(QStringLiteral("a pasta de %1 não existe").arg(data::displayLedgerName(to)));
}

// The file the copy is written into: a name of its own beside the
// destination (so the last move stays on one file system), removed with any
// log SQLite left beside it unless it was moved into place.
class PartialCopy {
public:
    explicit PartialCopy(const QString& to)
    {
        QTemporaryFile reserved(to + QStringLiteral(".copiando-XXXXXX"));
        reserved.setAutoRemove(false);
        if (!reserved.open()) {
            const QString why = whyNotWritable(to);
            throw LedgerError(QStringLiteral("não foi possível criar a cópia %1: %2")
                                  .arg(data::displayLedgerName(to), why.isEmpty() ? QStringLiteral("o arquivo não pôde ser criado") : why));
        }
        path_ = reserved.fileName();
        // Ctrl-C, a kill or a closed terminal leave no half copy either.
        onSignal_.emplace(path_);
    }
    ~PartialCopy()
    {
        if (placed_) return;
        QFile::remove(path_);
        for (const QString& suffix : kLogSuffixes) QFile::remove(path_ + suffix);
    }
    PartialCopy(const PartialCopy&) = delete;
    PartialCopy& operator=(const PartialCopy&) = delete;

    const QString& path() const { return path_; }
    void placed() { placed_ = true; }

private:
    QString path_;
    bool placed_ = false;
    std::optional<RemoveOnSignal> onSignal_;
};

void backUp(const SqliteHandle& source, const QString& into, const std::function<void(int, int)>& progress)
{
    SqliteHandle copy(into, SQLITE_OPEN_READWRITE);
    // Nobody sees this file before it is whole: no journal, no flush on
    // commit; it is flushed once, at the end.
    copy.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF");
    SqliteBackup backup(copy.get(), source.get());
    QElapsedTimer busy;
    int restarts = 0;
    int left = -1;
    for (;;) {
        const SqliteBackup::Step step = backup.step(restarts < kRestartsInSteps ? kPagesPerStep : -1);
        if (step == SqliteBackup::Step::Busy) {
            if (!busy.isValid())
                busy.start();
            else if (busy.hasExpired(kBusyLimitMs))
                throw LedgerError(copyFailureReason(SQLITE_BUSY));
            std::this_thread::sleep_for(kBusyPause);
            continue;
        }
        busy.invalidate();
        const int total = backup.pageCount();
        const int now = step == SqliteBackup::Step::Done ? 0 : backup.remaining();
        // A step that went on copies at least one page; one that left as
        // much as before or more began again (the source changed).
        if (left >= 0 && now >= left) ++restarts;
        left = now;
        if (progress) progress(total - now, total);
        if (step == SqliteBackup::Step::Done) return;
    }
}

struct ConninfoFree {
    void operator()(PQconninfoOption* o) const { PQconninfoFree(o); }
};
using Conninfo = std::unique_ptr<PQconninfoOption, ConninfoFree>;

Conninfo parsedUri(const QString& uri)
{
    char* err = nullptr;
    Conninfo opts(PQconninfoParse(uri.trimmed().toUtf8().constData(), &err));
    PQfreemem(err);
    return opts;
}

bool libpqHasPassword(const QString& uri)
{
    const Conninfo opts = parsedUri(uri);
    if (!opts) return false;
    for (const PQconninfoOption* o = opts.get(); o->keyword; ++o)
        if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val) return true;
    return false;
}

// postgresql://user@host:port/dbname?other=…, from what libpq read.
QString withoutPassword(const QString& uri)
{
    const Conninfo opts = parsedUri(uri);
    QString user, host, port, dbname;
    QStringList query;
    const auto enc = [](const char* v) { return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(v))); };
    for (const PQconninfoOption* o = opts.get(); o->keyword; ++o) {
        if (!o->val || !*o->val) continue;
        const QByteArray k(o->keyword);
        if (k == "password") continue;
        if (k == "user")
            user = enc(o->val);
        else if (k == "host")
            host = QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(o->val), ","));
        else if (k == "port")
            port = enc(o->val);
        else if (k == "dbname")
            dbname = enc(o->val);
        else
            query << QString::fromLatin1(k) + u'=' + enc(o->val);
    }
    // Two "@" before the path: where the password ends is a matter of
    // reading (libpq's first, a person's last), so the host is not shown.
    const QString raw = uri.trimmed();
    const qsizetype start = raw.indexOf(QLatin1String("://"));
    const QString authority = start < 0 ? QString() : raw.mid(start + 3).section(u'/', 0, 0);
    if (authority.count(u'@') > 1) host = QStringLiteral("…");
    QString out = QStringLiteral("postgresql://") + (user.isEmpty() ? QString() : user + u'@') + host +
        (port.isEmpty() ? QString() : u':' + port) + u'/' + dbname;
    if (!query.isEmpty()) out += u'?' + query.join(u'&');
    return out;
}

} // namespace

void copyLedger(const QString& from, const QString& to, const std::function<void(int done, int total)>& progress, bool replace)
{
    if (isPostgresLedger(from)) throw CopyRefused(postgresBackupAdvice(from));
    if (from.trimmed().isEmpty()) throw CopyRefused(QStringLiteral("informe o banco a copiar"));
    SqliteHandle source = openSource(from);
    checkDestination(from, to, replace);

    const auto failed = [&](const QString& why) {
        return LedgerError(QStringLiteral("não foi possível copiar o banco %1 para %2: %3")
                               .arg(data::displayLedgerName(from), data::displayLedgerName(to), why));
    };
    PartialCopy partial(to);
    try {
        backUp(source, partial.path(), progress);
    } catch (const data::DatabaseError& e) { // opening or setting up the new file
        const QString why = whyNotWritable(partial.path());
        throw failed(why.isEmpty() ? e.message() : why);
    } catch (const LedgerError& e) {
        throw failed(e.message());
    }
    source.close();
    if (!flushToDisk(partial.path(), O_RDONLY)) throw failed(copyFailureReason(SQLITE_IOERR));
    // A log left beside the destination by an older file of that name would
    // be taken for the copy's own the next time it opens.
    for (const QString& suffix : kLogSuffixes) QFile::remove(to + suffix);
    std::error_code ec;
    std::filesystem::rename(fsPath(partial.path()), fsPath(to), ec);
    if (ec) {
        const QString why = whyNotWritable(to);
        throw failed(why.isEmpty() ? QStringLiteral("a cópia não pôde ser posta no lugar") : why);
    }
    partial.placed();
    // The new name itself; a file system that cannot flush a folder has the
    // copy in place all the same.
    flushToDisk(QFileInfo(to).absolutePath(), O_RDONLY | O_DIRECTORY);
}

QString postgresBackupAdvice(const QString& uri)
{
    // The URI as a message may show it: any password it carries left out.
    // One libpq reads a password in is rebuilt from libpq's reading without
    // it, since no editing of the text can know every way of writing one
    // (a "?", a quote or a blank in it).
    const QString shown = libpqHasPassword(uri) ? withoutPassword(uri) : data::postgres::displayUri(uri);
    const QString file = QStringLiteral("razao-%1.dump").arg(QDate::currentDate().toString(Qt::ISODate));
    return QStringLiteral("o banco do razão está no PostgreSQL (%1) e não é copiado por aqui: "
                          "a cópia de segurança é feita pelas ferramentas do PostgreSQL, com o banco em uso.\n"
                          "  Para copiar:    pg_dump --format=custom --file=%2 \"%1\"\n"
                          "  Para restaurar: pg_restore --clean --if-exists --dbname=\"%1\" %2\n"
                          "A senha vem do arquivo de senhas do PostgreSQL (~/.pgpass ou PGPASSFILE), nunca da URI. "
                          "O papel NUBRA_USER é do cluster e não vai na cópia (pg_dumpall --roles-only o copia).")
        .arg(shown, file);
}

} // namespace nubra::server
