/*
 * Makes each test ledger by copying a template that is built on first use, then reads and writes
 * it through short-lived connections. For SQLite the template is a file in a temporary folder of
 * the process; for PostgreSQL it is a database on the cluster, shared between processes under an
 * advisory lock. The constructors leave the location in path_, which params() turns into the
 * connection parameters and database() puts on a new connection object. scalar(), column() and
 * checksum() all read through eachRow(), while execute() opens its own connection in the same
 * manner.
 */
#include "TestLedger.h"
#include "PgTestDatabase.h"

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/server/LedgerServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <stdexcept>

namespace nubra::test {

namespace {

// Shared by the templates and the directly built ledgers, so they all get the same role password.
server::CreateOptions options(bool demo, int schemaVersion)
{
    server::CreateOptions o;
    o.demo = demo;
    o.rolePassword = QString::fromLatin1(kTestRolePassword);
    o.schemaVersion = schemaVersion;
    return o;
}

QString templateFile(bool demo)
{
    // Static, so the folder lasts until the process ends, and the file check below makes each of
    // the two templates once per process.
    static QTemporaryDir templates;
    const QString path = templates.filePath(demo ? QStringLiteral("demo.db") : QStringLiteral("empty.db"));
    if (!QFile::exists(path)) server::createLedger(path, options(demo, server::kSchemaVersion));
    return path;
}

// The template database of the demo (or empty) ledger on the test cluster,
// built by the first test process that needs it. Its name carries this test
// program's build, so a cluster kept between builds never hands out a ledger
// of an older server; processes running side by side (ctest -j) take turns
// through an advisory lock, and a template is renamed into place only once
// complete.
QString pgTemplate(bool demo)
{
    // Index 1 holds the demo name and 0 the empty one; a name already set spares later calls the
    // cluster work.
    static QString made[2];
    QString& name = made[demo ? 1 : 0];
    if (!name.isEmpty()) return name;
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QByteArray build = exe.canonicalFilePath().toUtf8() + QByteArray::number(exe.size()) +
        QByteArray::number(exe.lastModified().toMSecsSinceEpoch()) + QByteArray::number(server::kPgSchemaVersion);
    // Sixteen hex digits keep the name short: nubra_tpl_vazio_ plus the key is 32 characters,
    // which leaves room for the _p and process id suffix within PostgreSQL's 63-byte limit. All
    // letters are lower case, so the unquoted name in CREATE DATABASE matches the datname lookup.
    const QString key = QString::fromLatin1(QCryptographicHash::hash(build, QCryptographicHash::Sha1).toHex().left(16));
    const QString wanted = QStringLiteral("nubra_tpl_%1_%2").arg(demo ? QStringLiteral("demo") : QStringLiteral("vazio"), key);

    PgClient admin(PgTestDatabase::clusterUri());
    // Must come before the lookup: otherwise two processes could both find no template and both
    // build it. The lock belongs to this admin session.
    admin.exec(QStringLiteral("SELECT pg_advisory_lock(hashtext('%1'))").arg(wanted));
    try {
        if (admin.value(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = $1"), {wanted}) == QStringLiteral("0")) {
            // The process id keeps an unfinished build apart from the wanted name; a leftover
            // under the same id is dropped first.
            const QString building = wanted + QStringLiteral("_p") + QString::number(::getpid());
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
            // PostgreSQL accepts an encoding other than the template's only when copying
            // template0.
            admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(building));
            server::createLedger(PgTestDatabase::uriOf(building), options(demo, server::kPgSchemaVersion));
            // PostgreSQL refuses to rename a database that has sessions connected, so the build's
            // connections must be closed by now.
            admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, wanted));
        }
    } catch (...) {
        admin.run(QStringLiteral("SELECT pg_advisory_unlock_all()"));
        throw;
    }
    admin.exec(QStringLiteral("SELECT pg_advisory_unlock_all()"));
    // Set only after success, so a call that threw is tried again by the next one.
    name = wanted;
    return name;
}

// Every table of the ledger, as the server's SQL names them.
const char* const kTables[] = {
    "nubra.constraint",
    "nubra.empresas_permitidas",
    "nubra.mensagem_erro",
    "nubra.nubra_session",
    "nubra.papel",
    "nubra.parametro_servidor",
    "nubra.sequencia",
    "nubra_fis.conta_contabil",
    "nubra_fis.empresa",
    "nubra_fis.fechamento_contabil",
    "nubra_fis.filial",
    "nubra_fis.historico",
    "nubra_fis.inconsistencia_contabilizacao",
    "nubra_fis.inconsistencia_ctb_contmatic",
    "nubra_fis.item_lancamento_contabil",
    "nubra_fis.lancamento_contabil",
    "nubra_fis.lote_importacao",
};

// Runs sql on a connection of its own and hands each row to onRow.
template <typename OnRow> void eachRow(const TestLedger& ledger, const QString& sql, OnRow onRow)
{
    // The random name serves as both session name and database alias, so nested or repeated reads
    // don't collide.
    const QString name = QStringLiteral("Leitura_") + QUuid::createUuid().toString(QUuid::Id128);
    data::Session session(name);
    const std::unique_ptr<data::Database> db = ledger.database(name, session);
    db->open();
    {
        // The inner block destroys the query before its database is closed.
        data::Query q(name, &session);
        q.setSql(sql);
        q.open();
        for (; !q.eof(); q.next()) onRow(q);
    }
    db->close();
}

} // namespace

TestLedger::TestLedger(bool demo, int schemaVersion)
{
    server::install();
    path_ = dir_.filePath(QStringLiteral("ledger.db"));
    // The templates exist only in the current schema version, so any other version is built from
    // scratch.
    if (schemaVersion != server::kSchemaVersion)
        server::createLedger(path_, options(demo, schemaVersion));
    else if (!QFile::copy(templateFile(demo), path_))
        throw std::runtime_error("cannot copy the template ledger");
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
}

TestLedger::TestLedger(Backend backend, bool demo) : backend_(backend)
{
    if (backend == Backend::Sqlite) {
        server::install();
        path_ = dir_.filePath(QStringLiteral("ledger.db"));
        if (!QFile::copy(templateFile(demo), path_)) throw std::runtime_error("cannot copy the template ledger");
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
        return;
    }
    if (PgTestDatabase::clusterUri().isEmpty()) {
        if (PgTestDatabase::required()) throw std::runtime_error("NUBRA_REQUIRE_PG=1 but NUBRA_TEST_PG_URI is not set");
        // GTEST_SKIP contains a return with a value, which a constructor can't have, hence the
        // lambda. It leaves only the lambda, so the return below is needed to stop with path_
        // empty.
        [] { GTEST_SKIP() << "NUBRA_TEST_PG_URI is not set: PostgreSQL tests skipped"; }();
        return;
    }
    server::install();
    pg_ = std::make_unique<PgTestDatabase>(pgTemplate(demo));
    path_ = pg_->uri();
}

// Defined here because the unique_ptr member needs the complete PgTestDatabase, which the header
// only declares.
TestLedger::~TestLedger() = default;

QStringList TestLedger::params() const { return {QStringLiteral("SERVER NAME=") + serverName()}; }

std::unique_ptr<data::Database> TestLedger::database(const QString& alias, data::Session& session) const
{
    auto db = std::make_unique<data::Database>(alias, session);
    db->setParams(params());
    return db;
}

data::Value TestLedger::scalar(const QString& sql) const
{
    data::Value v;
    // A flag rather than a null check, so a null in the first row isn't replaced by a later row's
    // value.
    bool first = true;
    eachRow(*this, sql, [&](const data::Query& q) {
        if (first) v = q.field(0).value();
        first = false;
    });
    return v;
}

std::vector<data::Value> TestLedger::column(const QString& sql) const
{
    std::vector<data::Value> values;
    eachRow(*this, sql, [&](const data::Query& q) { values.push_back(q.field(0).value()); });
    return values;
}

qint64 TestLedger::count(const QString& table) const { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInteger(); }

QByteArray TestLedger::checksum(Sequences sequences) const
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const char* table : kTables) {
        // PostgreSQL keeps its sequences natively, without the embedded
        // ledger's table of them.
        const bool sequenceTable = qstrcmp(table, "nubra.sequencia") == 0;
        // Skips the table's name as well as its rows, so compare only checksums taken with the
        // same Sequences value.
        if (sequenceTable && (backend_ == Backend::Postgres || sequences == Sequences::Excluded)) continue;
        QList<QByteArray> rows;
        eachRow(*this, QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table), [&](const data::Query& q) {
            QByteArray row;
            // The separator after each field keeps column borders in the hash: "ab", "c" and "a",
            // "bc" give different rows.
            for (int c = 0; c < q.fieldCount(); ++c) row += q.field(c).asString().toUtf8() + '\x1f';
            rows << row;
        });
        // Each backend may hand rows out in its own order.
        std::sort(rows.begin(), rows.end());
        // Hashing the name ties rows to their table, so the same row moved to another table
        // changes the result.
        h.addData(QByteArrayView(table));
        for (const QByteArray& row : rows) h.addData(row + '\x1e');
    }
    return h.result();
}

void TestLedger::execute(const QString& sql) const
{
    const QString name = QStringLiteral("Escrita_") + QUuid::createUuid().toString(QUuid::Id128);
    data::Session session(name);
    const std::unique_ptr<data::Database> db = database(name, session);
    db->open();
    {
        data::Query q(name, &session);
        q.setSql(sql);
        q.execSQL();
    }
    db->close();
}

} // namespace nubra::test
