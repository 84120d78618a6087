#include "TestLedger.h"

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/server/LedgerServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUuid>
#include <algorithm>
#include <stdexcept>

namespace nubra::test {

namespace {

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
    static QTemporaryDir templates;
    const QString path = templates.filePath(demo ? QStringLiteral("demo.db") : QStringLiteral("empty.db"));
    if (!QFile::exists(path)) server::createLedger(path, options(demo, server::kSchemaVersion));
    return path;
}

// Every table of the ledger, as the server's SQL names them.
const char* const kTables[] = {
    "nubra.constraint", "nubra.empresas_permitidas", "nubra.mensagem_erro", "nubra.nubra_session", "nubra.papel",
    "nubra.parametro_servidor", "nubra.sequencia", "nubra_fis.conta_contabil", "nubra_fis.empresa",
    "nubra_fis.fechamento_contabil", "nubra_fis.filial", "nubra_fis.historico", "nubra_fis.inconsistencia_contabilizacao",
    "nubra_fis.inconsistencia_ctb_contmatic", "nubra_fis.item_lancamento_contabil", "nubra_fis.lancamento_contabil",
};

// Runs sql on a connection of its own and hands each row to onRow.
template <typename OnRow>
void eachRow(const TestLedger& ledger, const QString& sql, OnRow onRow)
{
    const QString name = QStringLiteral("Leitura_") + QUuid::createUuid().toString(QUuid::Id128);
    data::Session session(name);
    const std::unique_ptr<data::Database> db = ledger.database(name, session);
    db->open();
    {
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
    if (schemaVersion != server::kSchemaVersion)
        server::createLedger(path_, options(demo, schemaVersion));
    else if (!QFile::copy(templateFile(demo), path_))
        throw std::runtime_error("cannot copy the template ledger");
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
}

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

qint64 TestLedger::count(const QString& table) const
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInteger();
}

QByteArray TestLedger::checksum() const
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const char* table : kTables) {
        QList<QByteArray> rows;
        eachRow(*this, QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table), [&](const data::Query& q) {
            QByteArray row;
            for (int c = 0; c < q.fieldCount(); ++c) row += q.field(c).asString().toUtf8() + '\x1f';
            rows << row;
        });
        // Each backend may hand rows out in its own order.
        std::sort(rows.begin(), rows.end());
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
