#pragma once
// A session groups databases by alias. The process has one default session,
// "Default", shared by the host and the plug-in through this library.

#include <QString>
#include <vector>

namespace nubra::data {

class Database;

class Session {
public:
    explicit Session(const QString& name);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    static Session& defaultSession();

    const QString& name() const { return name_; }
    // The database registered under alias, matched without regard to case;
    // nullptr when there is none.
    Database* findDatabase(const QString& alias) const;
    // As findDatabase, failing with a clear error when there is none.
    Database& database(const QString& alias) const;

private:
    friend class Database;
    void add(Database* db);
    void remove(Database* db);

    QString name_;
    std::vector<Database*> databases_;
};

} // namespace nubra::data
