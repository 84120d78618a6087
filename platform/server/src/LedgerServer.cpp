#include "platform/server/LedgerServer.h"

#include "DemoData.h"
#include "platform/server/LedgerSchema.h"
#include "Migration.h"
#include "ServerSession.h"
#include "postgres/PgLedger.h"
#include "postgres/PgServer.h"
#include "postgres/PgHandle.h"

#include "platform/data/ErrorTexts.h"
#include "platform/data/Errors.h"
#include "sqlite/ReadOnlyLedger.h"
#include "platform/data/LedgerName.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

namespace nubra::server {

namespace {

constexpr int kRoleIterations = 100000;

// The server's own error for a failure of SQLite while it builds or checks a
// file (the administration verbs report LedgerError).
template <class F> auto asLedgerError(F&& f, const QString& context = QString())
{
    try {
        return f();
    } catch (const data::DatabaseError& e) {
        // SQLite's failure in the user's words, with its code.
        const QString why = data::localErrorText(e.message());
        throw LedgerError(context.isEmpty() ? why : context.arg(why));
    }
}

// Runs native statements on a raw connection used to build a ledger file.
class RawDb {
public:
    explicit RawDb(const QString& path, int flags)
        : handle_(asLedgerError([&] { return SqliteHandle(path, flags); },
                                QStringLiteral("não foi possível abrir %1: %2").arg(data::displayLedgerName(path))))
    {
        sqlite3_busy_timeout(handle_.get(), 5000);
    }

    sqlite3* get() const { return handle_.get(); }

    void exec(const QString& sql)
    {
        asLedgerError([&] { handle_.exec(sql.toUtf8()); });
    }

    // One statement with parameters bound in order (null for an empty QVariant).
    void run(const char* sql, const QVariantList& args)
    {
        asLedgerError([&] {
            SqliteStatement st(handle_.get(), sql, false);
            for (int i = 0; i < args.size(); ++i) {
                const QVariant& v = args[i];
                if (!v.isValid() || v.isNull())
                    st.bindNull(i + 1);
                else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                    st.bind(i + 1, qint64(v.toLongLong()));
                else if (v.typeId() == QMetaType::Double)
                    st.bind(i + 1, v.toDouble());
                else
                    st.bindText(i + 1, v.toString());
            }
            st.run();
        });
    }

    int pragmaInt(const char* pragma)
    {
        return asLedgerError([&] {
            SqliteStatement st(handle_.get(), pragma, false);
            return st.step() ? int(st.columnInt64(0)) : -1;
        });
    }

private:
    SqliteHandle handle_;
};

// Whether another process has the file open through SQLite: each holds a
// shared lock on it while connected, so an exclusive one cannot be had.
bool openElsewhere(const QString& path)
{
    try {
        SqliteHandle probe(path, SQLITE_OPEN_READWRITE);
        probe.exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;");
        return false;
    } catch (const data::DatabaseError& e) {
        return e.code() == 4021; // busy; anything else (not a database at all) is no user
    }
}

class LedgerExtension final : public data::sqlite::ServerExtension {
public:
    void attach(data::sqlite::ConnectionContext& ctx) override
    {
        int appId = 0, version = 0;
        auto readInt = [&](const char* sql) {
            SqliteStatement st(ctx.db, sql, false);
            return st.step() ? int(st.columnInt64(0)) : 0;
        };
        appId = readInt("PRAGMA application_id");
        version = readInt("PRAGMA user_version");
        if (appId != kApplicationId)
            throw data::DatabaseError(QStringLiteral("ORA-01122: database file failed verification check (not a ledger)"), 1122);
        if (version >= kOldestMigratableVersion && version < kSchemaVersion) {
            try {
                migrateLedger(ctx.db);
            } catch (const LedgerError& e) {
                throw data::DatabaseError(QStringLiteral("ORA-00201: %1").arg(e.message()), 201);
            }
            version = readInt("PRAGMA user_version");
        }
        if (version != kSchemaVersion)
            throw data::DatabaseError(
                QStringLiteral("ORA-00201: ledger schema version %1 is not the expected version %2").arg(version).arg(kSchemaVersion), 201);
        auto session = std::make_shared<ServerSession>();
        session->ctx = &ctx;
        registerServerFunctions(*session);
        ctx.serverState = session;
        installDiagnosis(*session);
    }

    QString diagnose(data::sqlite::ConnectionContext& ctx, sqlite3_stmt* failed, int) override
    {
        auto* s = static_cast<ServerSession*>(ctx.serverState.get());
        return s ? diagnoseRefusal(*s, failed) : QString();
    }

    void detach(data::sqlite::ConnectionContext& ctx) override
    {
        if (auto* s = static_cast<ServerSession*>(ctx.serverState.get())) releaseServerStatements(*s);
    }

    QString routine(const QString& dottedName) const override { return routineFunction(dottedName); }

    void setRole(data::sqlite::ConnectionContext& ctx, const QString& role, const QString& password) override
    {
        SqliteStatement st(ctx.db, R"(SELECT SAL, HASH, ITERACOES FROM "NUBRA.PAPEL" WHERE NOME = ?1)", false);
        st.bindText(1, role);
        if (!st.step()) throw data::DatabaseError(QStringLiteral("ORA-01919: role '%1' does not exist").arg(role), 1919);
        const QByteArray salt = QByteArray::fromHex(st.columnBytes(0));
        const QByteArray stored = st.columnBytes(1);
        const int iterations = int(st.columnInt64(2));
        bool ok = !stored.isEmpty() && iterations > 0;
        if (ok) {
            const QByteArray given = hashRolePassword(password, salt, iterations).toLatin1();
            // Compare every byte so the time taken says nothing about the match.
            unsigned diff = unsigned(given.size() ^ stored.size());
            for (qsizetype i = 0; i < qMin(given.size(), stored.size()); ++i) diff |= unsigned(given[i] ^ stored[i]);
            ok = diff == 0;
        }
        if (!ok) throw data::DatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role), 1979);
    }

    void beforeCommit(data::sqlite::ConnectionContext& ctx) override
    {
        if (auto* s = static_cast<ServerSession*>(ctx.serverState.get())) flushSequences(*s);
    }
};

} // namespace

void install()
{
    static const bool done = [] {
        data::sqlite::installServerExtension(std::make_shared<LedgerExtension>());
        // A ledger on PostgreSQL is checked at connect as a file is on open.
        data::postgres::setExpectedLedgerVersion(kPgSchemaVersion);
        return true;
    }();
    (void)done;
}

QString hashRolePassword(const QString& password, const QByteArray& salt, int iterations)
{
    return QString::fromLatin1(
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, 32).toHex());
}

LedgerCheck inspectLedger(const QString& path, const QString& password)
{
    if (isPostgresLedger(path)) return inspectPgLedger(path, password);
    LedgerCheck check;
    const QFileInfo info(path);
    if (!info.exists()) return check;
    if (!info.isFile() || !info.isReadable()) {
        check.state = LedgerState::Unreadable;
        return check;
    }
    // Only SQLite reads the file: a descriptor of our own on a ledger this
    // process has open would, once closed, release the connection's locks.
    std::optional<RawDb> db;
    try {
        // Opened as the driver would: a ledger in a folder this process may
        // not write is still one (SQLite alone could not read it there).
        const data::sqlite::LedgerOpening opening = data::sqlite::ledgerOpening(path, SQLITE_OPEN_READONLY);
        db.emplace(opening.name, opening.flags);
    } catch (const LedgerError&) {
        check.state = LedgerState::Unreadable;
        return check;
    }
    try {
        // A file that is no SQLite database fails here (SQLITE_NOTADB).
        if (db->pragmaInt("PRAGMA application_id") != kApplicationId) {
            check.state = LedgerState::NotLedger;
            return check;
        }
        check.version = db->pragmaInt("PRAGMA user_version");
        check.state = check.version == kSchemaVersion ? LedgerState::Ok : LedgerState::OtherVersion;
    } catch (const LedgerError&) {
        check.state = LedgerState::NotLedger;
    }
    return check;
}

namespace {

// A PostgreSQL server that cannot be reached, in the user's words with the
// code: the installer and the checks would quote libpq's own reason.
void requireReachable(const QString& uri, const QString& password)
{
    try {
        data::postgres::PgHandle::connect(uri.trimmed(), password, data::postgres::PgHandle::Notices::Drop);
    } catch (const data::DatabaseError& e) {
        throw LedgerError(data::localErrorText(e.message()));
    }
}

} // namespace

void requireLedger(const QString& path, const QString& password)
{
    if (isPostgresLedger(path)) {
        requireReachable(path, password);
        return requirePgLedger(path, password);
    }
    const LedgerCheck c = inspectLedger(path);
    switch (c.state) {
    case LedgerState::Ok: return;
    case LedgerState::Missing: throw LedgerError(QStringLiteral("o banco %1 não existe").arg(data::displayLedgerName(path)));
    case LedgerState::Unreadable: throw LedgerError(QStringLiteral("o banco %1 não pode ser lido").arg(data::displayLedgerName(path)));
    case LedgerState::NotLedger:
        throw LedgerError(QStringLiteral("o arquivo %1 não é um banco do razão Nubra").arg(data::displayLedgerName(path)));
    case LedgerState::OtherVersion:
        if (c.version >= kOldestMigratableVersion && c.version < kSchemaVersion) {
            RawDb db(path, SQLITE_OPEN_READWRITE);
            migrateLedger(db.get());
            return;
        }
        throw LedgerError(QStringLiteral("o banco %1 tem a versão de esquema %2; esta versão do programa usa a %3")
                              // One pass: a "%2" in the path is no placeholder.
                              .arg(data::displayLedgerName(path), QString::number(c.version), QString::number(kSchemaVersion)));
    }
}

QString readOnlyReason(const QString& path)
{
    if (isPostgresLedger(path)) return QString();
    const QString shown = data::displayLedgerName(path);
    switch (data::sqlite::readOnlyCause(path)) {
    case data::sqlite::ReadOnlyCause::None: return QString();
    case data::sqlite::ReadOnlyCause::Folder:
        return QStringLiteral("o banco %1 pode ser consultado, mas não alterado: a pasta %2 é somente leitura")
            .arg(shown, data::displayLedgerName(QFileInfo(path).absolutePath()));
    case data::sqlite::ReadOnlyCause::File:
        return QStringLiteral("o banco %1 pode ser consultado, mas não alterado: o arquivo é somente leitura").arg(shown);
    }
    return QString();
}

void requireWritableLedger(const QString& path, const QString& password)
{
    requireLedger(path, password);
    if (const QString why = readOnlyReason(path); !why.isEmpty()) throw LedgerError(why);
}

void createLedger(const QString& path, const CreateOptions& options)
{
    if (isPostgresLedger(path)) {
        requireReachable(path, options.password);
        return createPgLedger(path, options);
    }
    if (path.trimmed().isEmpty()) throw LedgerError(QStringLiteral("informe o caminho do banco"));
    const QFileInfo info(path);
    if (info.exists()) {
        if (!options.replace)
            throw LedgerError(
                QStringLiteral("o arquivo %1 já existe (use --substituir para recriá-lo)").arg(data::displayLedgerName(path)));
        if (info.isDir()) throw LedgerError(QStringLiteral("%1 é uma pasta").arg(data::displayLedgerName(path)));
    }
    if (!info.absoluteDir().exists()) throw LedgerError(QStringLiteral("a pasta de %1 não existe").arg(data::displayLedgerName(path)));
    // Deleting a ledger (and its log) under a program that has it open would
    // leave that program writing into files nobody else sees.
    if (info.exists() && openElsewhere(path))
        throw LedgerError(
            QStringLiteral("o banco %1 está em uso por outro programa; feche-o antes de recriá-lo").arg(data::displayLedgerName(path)));

    // Build in a temporary file beside the target and move it into place, so
    // a failure never leaves a half-built ledger (or destroys the old one).
    const QString building = path + QStringLiteral(".criando");
    const int version = options.schemaVersion == 0 ? kSchemaVersion : options.schemaVersion;
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(building + suffix);
    try {
        {
            RawDb db(building, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            db.exec(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
            // A file being built needs no journal: it is flushed once, whole, below.
            db.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
            db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
            std::optional<SqliteTransaction> building;
            asLedgerError([&] { building.emplace(db.get(), "BEGIN"); });
            for (const QString& s : tableStatements(version)) db.exec(s);
            for (const ConstraintDef& c : constraints())
                db.run(R"(INSERT INTO "NUBRA.CONSTRAINT" (NOME, CAUSA) VALUES (?1, ?2))", {c.name, c.cause});
            for (const ErrorText& e : errorTexts())
                db.run(R"(INSERT INTO "NUBRA.MENSAGEM_ERRO" (CODIGO, MENSAGEM) VALUES (?1, ?2))",
                       {QString::fromUtf8(e.code), QString::fromUtf8(e.text)});
            for (const SequenceDef& s : sequences())
                db.run(R"(INSERT INTO "NUBRA.SEQUENCIA" (NOME, ULTIMO_VALOR, INCREMENTO, CACHE) VALUES (?1, ?2, 1, ?3))",
                       {s.name, s.start, s.cache});
            db.run(R"(INSERT INTO "NUBRA.PARAMETRO_SERVIDOR" (NOME, VALOR) VALUES ('DESLOCAMENTO_RELOGIO', '0'))", {});
            if (options.rolePassword.isEmpty()) {
                db.run(R"(INSERT INTO "NUBRA.PAPEL" (NOME) VALUES ('NUBRA_USER'))", {});
            } else {
                QByteArray salt(16, Qt::Uninitialized);
                QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), int(salt.size() / 4));
                db.run(R"(INSERT INTO "NUBRA.PAPEL" (NOME, SAL, HASH, ITERACOES) VALUES ('NUBRA_USER', ?1, ?2, ?3))",
                       {QString::fromLatin1(salt.toHex()), hashRolePassword(options.rolePassword, salt, kRoleIterations), kRoleIterations});
            }
            // Functions the triggers call must exist while data goes in.
            data::sqlite::ConnectionContext ctx;
            ctx.db = db.get();
            ServerSession session;
            session.ctx = &ctx;
            asLedgerError([&] { registerServerFunctions(session); });
            if (options.demo) insertDemoData(db.get());
            for (const QString& t : constraintTriggers(version)) db.exec(t);
            for (const QString& t : otherTriggers(version)) db.exec(t);
            db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
            asLedgerError([&] { building->commit(); });
            releaseServerStatements(session);
            db.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        }
        {
            QFile built(building);
            if (!built.open(QIODevice::ReadWrite) || fsync(built.handle()) != 0)
                throw LedgerError(QStringLiteral("não foi possível gravar %1").arg(data::displayLedgerName(path)));
        }
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(path + suffix);
        if (!QFile::rename(building, path))
            throw LedgerError(QStringLiteral("não foi possível gravar %1").arg(data::displayLedgerName(path)));
        // The build's own log and shared memory, kept when it closed.
        for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(building + suffix);
    } catch (...) {
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(building + suffix);
        throw;
    }
}

} // namespace nubra::server
