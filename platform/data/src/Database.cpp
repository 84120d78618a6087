/*
 * Keeps one connection for the datasets attached to it, either opened here through a driver or
 * adopted by handle, with owned_ telling which. Transaction calls reach it through connection(),
 * which opens on demand, so even commit or rollback may connect. inTransaction, endRead and
 * lockUntilTransactionEnds leave a closed database closed. The parameters are fixed while a
 * connection is held.
 */
#include "platform/data/Database.h"

#include "platform/data/Driver.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"

#include <algorithm>

namespace nubra::data {

Database::Database(const QString& alias, Session& session) : session_(session), alias_(alias) { session_.add(this); }

Database::~Database()
{
    try {
        close();
    } catch (...) {
        // a destructor never throws; the connection is gone either way
    }
    session_.remove(this);
}

void Database::setParams(const QStringList& params)
{
    if (connection_) throw DataAccessError(QStringLiteral("Cannot change the parameters of an open database"));
    params_ = params;
}

// The first matching line wins and is split at its first "=", so "KEY=a=b" gives "a=b". A bare
// "KEY" gives the same null string as a missing key; hasParam tells the two apart.
QString Database::paramValue(const QString& key) const
{
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(u'=');
        const QString k = eq < 0 ? line : line.left(eq);
        if (k.compare(key, Qt::CaseInsensitive) == 0) return eq < 0 ? QString() : line.mid(eq + 1);
    }
    return QString();
}

bool Database::hasParam(const QString& key) const
{
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(u'=');
        if ((eq < 0 ? line : line.left(eq)).compare(key, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

bool Database::connected() const { return connection_ && connection_->isOpen(); }

void Database::open()
{
    if (connection_) return;
    std::shared_ptr<Connection> c = createDriver(driver_)->connect(params_, &session_);
    connection_ = c;
    owned_ = true;
    // Runs with connection_ already set, so the hook can use this database without connection()
    // entering open() again.
    if (afterConnect_) {
        try {
            afterConnect_(*this);
        } catch (...) {
            connection_.reset();
            owned_ = false;
            c->close();
            throw;
        }
    }
}

void Database::close()
{
    // Its datasets first: a query left open would go on reading a connection
    // this database no longer holds. Closing one detaches it.
    while (!datasets_.empty()) datasets_.back()->close();
    if (!connection_) return;
    // Emptied before the driver's close, so if that throws the database no longer holds the
    // connection.
    std::shared_ptr<Connection> c = std::move(connection_);
    connection_.reset();
    // An adopted handle stays open: it belongs to its owner.
    if (owned_) c->close();
    owned_ = false;
}

void Database::attachDataset(Query* query) { datasets_.push_back(query); }

void Database::detachDataset(Query* query)
{
    // The search runs from the back, where close() takes its datasets. A reverse iterator's base()
    // is one element further on, hence the next: for b in [a, b, c], it.base() is c and
    // std::next(it).base() is b.
    const auto it = std::find(datasets_.rbegin(), datasets_.rend(), query);
    if (it != datasets_.rend()) datasets_.erase(std::next(it).base());
}

ConnectionHandle Database::handle() const { return connection_ ? connection_.get() : nullptr; }

// The handle is checked before close(), so a bad one throws and leaves the current connection in
// place. Null just closes. The handle already held returns early, as close() could otherwise shut
// the very connection being adopted.
void Database::setHandle(ConnectionHandle handle)
{
    if (handle == this->handle()) return;
    std::shared_ptr<Connection> c;
    if (handle) {
        c = Connection::fromHandle(handle);
        if (!c || !c->isOpen()) throw DataAccessError(QStringLiteral("Invalid database handle"));
        if (c->ownerSession() != &session_) throw DataAccessError(QStringLiteral("Database handle owned by a different session"));
    }
    close();
    connection_ = std::move(c);
    owned_ = false;
}

std::shared_ptr<Connection> Database::connection()
{
    if (!connection_) open();
    // A dropped connection is reported, not replaced: open() does nothing while connection_ is
    // set, so close() has to come first.
    if (!connection_->isOpen()) throw DatabaseError(QStringLiteral("ORA-03114: not connected to ORACLE"), 3114);
    return connection_;
}

void Database::startTransaction() { connection()->startTransaction(); }
void Database::commit() { connection()->commit(); }
void Database::rollback() { connection()->rollback(); }
bool Database::inTransaction() const { return connected() && connection_->inTransaction(); }
bool Database::beginRead() { return connection()->beginRead(); }
void Database::lockUntilTransactionEnds(const QByteArray& key)
{
    if (!inTransaction()) throw DataAccessError(QStringLiteral("No transaction is active"));
    connection_->lockUntilTransactionEnds(key);
}
void Database::endRead()
{
    if (connected()) connection_->endRead();
}

} // namespace nubra::data
