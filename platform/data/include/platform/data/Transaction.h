#pragma once
// A write transaction for the length of a scope: begun on construction,
// rolled back by the destructor unless committed, so every way out of the
// scope (an exception included) leaves nothing half-written.
//
// It begins a transaction of its own and never joins one: constructing it
// while the database already has a transaction open throws DataAccessError
// ("A transaction is already active"), as startTransaction does. A caller
// that may meet a transaction left open decides first what to do with it.
//
// When the server ends the transaction itself (some I/O errors do), commit
// and the destructor find nothing open and do nothing; ask isActive() before
// committing work that must have been written inside it.

namespace nubra::data {

class Database;

class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Commits; a second commit (or one after rollback) throws DataAccessError.
    void commit();
    // Rolls back now instead of at the scope's end; ends the guard like commit.
    void rollback();
    // The guard has not ended and the database's transaction still stands.
    bool isActive() const;

private:
    Database& db_;
    bool done_ = false;
};

} // namespace nubra::data
