#include "platform/data/Transaction.h"

#include "platform/data/Database.h"
#include "platform/data/Errors.h"

namespace nubra::data {

Transaction::Transaction(Database& db) : db_(db) { db_.startTransaction(); }

Transaction::~Transaction()
{
    if (done_) return;
    try {
        db_.rollback();
    } catch (...) {
        // the connection is gone; so is its transaction
    }
}

void Transaction::commit()
{
    if (done_) throw DataAccessError(QStringLiteral("The transaction has already ended"));
    // Ended only once the commit went through: a commit that fails leaves
    // its transaction to the destructor's rollback.
    db_.commit();
    done_ = true;
}

void Transaction::rollback()
{
    if (done_) throw DataAccessError(QStringLiteral("The transaction has already ended"));
    done_ = true;
    db_.rollback();
}

bool Transaction::isActive() const { return !done_ && db_.inTransaction(); }

} // namespace nubra::data
