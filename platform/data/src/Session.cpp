#include "platform/data/Session.h"

#include "platform/data/Database.h"
#include "platform/data/Errors.h"

#include <algorithm>

namespace nubra::data {

Session::Session(const QString& name) : name_(name) { }

Session::~Session() = default;

Session& Session::defaultSession()
{
    static Session session(QStringLiteral("Default"));
    return session;
}

Database* Session::findDatabase(const QString& alias) const
{
    for (Database* db : databases_)
        if (db->alias() == alias) return db;
    for (Database* db : databases_)
        if (db->alias().compare(alias, Qt::CaseInsensitive) == 0) return db;
    return nullptr;
}

Database& Session::database(const QString& alias) const
{
    if (Database* db = findDatabase(alias)) return *db;
    throw DataAccessError(QStringLiteral("Unknown database: %1").arg(alias));
}

void Session::add(Database* db)
{
    if (findDatabase(db->alias())) throw DataAccessError(QStringLiteral("Duplicate database name '%1'").arg(db->alias()));
    databases_.push_back(db);
}

void Session::remove(Database* db) { databases_.erase(std::remove(databases_.begin(), databases_.end(), db), databases_.end()); }

} // namespace nubra::data
