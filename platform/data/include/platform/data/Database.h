#pragma once
// A named connection of a session: alias, driver, parameter list, its own
// connection or an adopted external handle, and transactions.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>
#include <memory>

#include "platform/data/Session.h"

namespace nubra::data {

class Query;

class Connection;
class Session;

// Opaque handle of an open connection, passed between host and plug-in.
using ConnectionHandle = void*;

class Database {
public:
    explicit Database(const QString& alias, Session& session = Session::defaultSession());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& alias() const { return alias_; }
    Session& session() const { return session_; }

    void setDriverName(const QString& name) { driver_ = name; }
    const QString& driverName() const { return driver_; }

    // "KEY=VALUE" lines; replaceable as a whole only while no handle is held.
    const QStringList& params() const { return params_; }
    void setParams(const QStringList& params);
    // Value of KEY (matched without regard to case); empty when missing.
    QString paramValue(const QString& key) const;
    bool hasParam(const QString& key) const;

    // Runs after this database opened a connection of its own (never after
    // adopting a handle). A failure closes the new connection again.
    void setAfterConnect(std::function<void(Database&)> handler) { afterConnect_ = std::move(handler); }

    bool connected() const;
    // Opens a connection of its own from the parameter list, unless connected.
    void open();
    // Closes its open datasets first, then its own connection, or releases an
    // adopted handle.
    void close();

    // The handle of the current connection (nullptr when not connected).
    ConnectionHandle handle() const;
    // Adopts an external handle (closing first); nullptr releases. A handle
    // that belongs to another session is refused.
    void setHandle(ConnectionHandle handle);
    bool ownsConnection() const { return connection_ && owned_; }

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;
    // See Connection::lockUntilTransactionEnds; only inside a transaction.
    void lockUntilTransactionEnds(const QByteArray& key);

    // The live connection, opening one of its own when none is held.
    std::shared_ptr<Connection> connection();

    // See ReadTransaction.
    bool beginRead();
    void endRead();

    // The queries open on this database (kept by Query as it opens and closes).
    void attachDataset(Query* query);
    void detachDataset(Query* query);
    int openDatasets() const { return int(datasets_.size()); }

private:
    Session& session_;
    QString alias_;
    QString driver_ = QStringLiteral("ORACLE");
    QStringList params_;
    std::function<void(Database&)> afterConnect_;
    std::shared_ptr<Connection> connection_;
    bool owned_ = false;
    std::vector<Query*> datasets_;
};

// A read transaction for the length of a scope: a run of lookups reads one
// snapshot instead of taking and dropping the file's locks around each. When
// a transaction is already open it serves and nothing is begun. Ends (never
// throwing) when the scope does; writing inside it is not meant.
class ReadTransaction {
public:
    explicit ReadTransaction(Database& db) : db_(db), own_(db.beginRead()) { }
    ~ReadTransaction()
    {
        if (!own_) return;
        try {
            db_.endRead();
        } catch (...) {
            try {
                db_.rollback();
            } catch (...) {
                // the connection is gone; so is its transaction
            }
        }
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Database& db_;
    bool own_;
};

} // namespace nubra::data
