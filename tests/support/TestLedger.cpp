#include "TestLedger.h"

#include "platform/server/LedgerServer.h"

#include <QFile>
#include <stdexcept>

namespace nubra::test {

namespace {

QString templateFile(bool demo)
{
    static QTemporaryDir templates;
    const QString path = templates.filePath(demo ? QStringLiteral("demo.db") : QStringLiteral("empty.db"));
    if (!QFile::exists(path)) {
        server::CreateOptions o;
        o.demo = demo;
        o.rolePassword = QString::fromLatin1(kTestRolePassword);
        server::createLedger(path, o);
    }
    return path;
}

} // namespace

TestLedger::TestLedger(bool demo)
{
    server::install();
    path_ = dir_.filePath(QStringLiteral("ledger.db"));
    if (!QFile::copy(templateFile(demo), path_)) throw std::runtime_error("cannot copy the template ledger");
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
}

std::unique_ptr<data::Database> TestLedger::database(const QString& alias, data::Session& session) const
{
    auto db = std::make_unique<data::Database>(alias, session);
    db->setParams({QStringLiteral("SERVER NAME=") + path_});
    return db;
}

} // namespace nubra::test
