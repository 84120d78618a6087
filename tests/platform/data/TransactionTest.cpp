// The write transaction guard: what a scope leaves behind on each way out.

#include "support/TestLedger.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace nubra;
using data::Query;

namespace {

static_assert(!std::is_copy_constructible_v<data::Transaction> && !std::is_copy_assignable_v<data::Transaction>);

class TransactionGuard : public ::testing::Test {
protected:
    void SetUp() override { db = ledger.database(QStringLiteral("TXG")); }

    qint64 sessions()
    {
        Query q(QStringLiteral("TXG"));
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM nubra.nubra_session"));
        q.open();
        return q.field(0).asInteger();
    }
    void insert(const QString& name)
    {
        Query q(QStringLiteral("TXG"));
        q.setSql(QStringLiteral("INSERT INTO nubra.nubra_session (name) VALUES (:n)"));
        q.paramByName(QStringLiteral("n")).setAsString(name);
        q.execSQL();
    }

    test::TestLedger ledger;
    std::unique_ptr<data::Database> db;
};

TEST_F(TransactionGuard, CommitKeepsTheRows)
{
    const qint64 before = sessions();
    {
        data::Transaction tx(*db);
        EXPECT_TRUE(tx.isActive());
        insert(QStringLiteral("A"));
        insert(QStringLiteral("B"));
        tx.commit();
        EXPECT_FALSE(tx.isActive());
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(sessions(), before + 2);
}

TEST_F(TransactionGuard, ScopeLeftByAnExceptionRollsBack)
{
    const qint64 before = sessions();
    EXPECT_THROW(
        {
            data::Transaction tx(*db);
            insert(QStringLiteral("A"));
            insert(QString()); // no name: refused
            tx.commit();
        },
        data::DatabaseError);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(sessions(), before);
}

TEST_F(TransactionGuard, ScopeLeftWithoutCommitRollsBack)
{
    const qint64 before = sessions();
    {
        data::Transaction tx(*db);
        insert(QStringLiteral("A"));
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(sessions(), before);
}

TEST_F(TransactionGuard, SecondCommitOrCommitAfterRollbackThrows)
{
    {
        data::Transaction tx(*db);
        tx.commit();
        EXPECT_THROW(tx.commit(), data::DataAccessError);
        EXPECT_THROW(tx.rollback(), data::DataAccessError);
    }
    data::Transaction tx(*db);
    insert(QStringLiteral("A"));
    tx.rollback();
    EXPECT_THROW(tx.commit(), data::DataAccessError);
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(TransactionGuard, RefusesToJoinAnOpenTransaction)
{
    db->startTransaction();
    insert(QStringLiteral("A"));
    EXPECT_THROW(data::Transaction tx(*db), data::DataAccessError);
    // The refusal leaves the open transaction and its work alone.
    EXPECT_TRUE(db->inTransaction());
    db->commit();
    Query q(QStringLiteral("TXG"));
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM nubra.nubra_session WHERE name = 'A'"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 1);
}

TEST_F(TransactionGuard, TransactionEndedBehindItsBackIsNotCommittedNorRolledBackAgain)
{
    const qint64 before = sessions();
    {
        data::Transaction tx(*db);
        insert(QStringLiteral("A"));
        Query end(QStringLiteral("TXG"));
        end.setSql(QStringLiteral("ROLLBACK"));
        end.execSQL();
        EXPECT_FALSE(tx.isActive());
        insert(QStringLiteral("B")); // autocommit now: written at once
    }
    EXPECT_EQ(sessions(), before + 1);
}

} // namespace
