// A read transaction holds one snapshot for a run of lookups; sequence values
// drawn inside it are reserved for good through the server's second
// connection, so they never repeat, whoever draws or writes meanwhile. On
// every backend.

#include "support/TestLedger.h"

#include "platform/data/Query.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace nubra;
using data::Query;

namespace {

class ReadTransactionTest : public ::testing::TestWithParam<test::Backend> {
protected:
    qint64 scalar(const QString& sql, const QString& alias = QStringLiteral("Data_Base"))
    {
        Query q(alias);
        q.setSql(sql);
        q.open();
        return q.field(0).asInteger();
    }
    void exec(const QString& sql, const QString& alias)
    {
        Query q(alias);
        q.setSql(sql);
        q.execSQL();
    }

    test::TestLedger ledger{GetParam()};
    std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("Data_Base"));
    std::unique_ptr<data::Database> other = ledger.database(QStringLiteral("OTHER"));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM nubra_fis.lancamento_contabil");
    const QString entry =
        QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
                       "VALUES (%1, 1, 2, '2026-11-30', 5)");
};

TEST_P(ReadTransactionTest, LookupsReadOneSnapshotUntilTheScopeEnds)
{
    {
        data::ReadTransaction read(*db);
        EXPECT_TRUE(db->inTransaction());
        EXPECT_EQ(scalar(count), 0);
        exec(entry.arg(1), QStringLiteral("OTHER")); // another connection writes meanwhile
        EXPECT_EQ(scalar(count), 0);
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(scalar(count), 1);
}

TEST_P(ReadTransactionTest, AnOpenTransactionServesAndStaysOpen)
{
    db->startTransaction();
    exec(entry.arg(2), QStringLiteral("Data_Base"));
    {
        data::ReadTransaction read(*db);
        EXPECT_EQ(scalar(count), 1);
    }
    EXPECT_TRUE(db->inTransaction());
    db->rollback();
    EXPECT_EQ(scalar(count), 0);
}

TEST_P(ReadTransactionTest, SequenceValuesDrawnInsideNeverRepeatAndStayUsedUp)
{
    const QString next = QStringLiteral("SELECT nubra_fis.sq_lancamento_contabil.NEXTVAL FROM DUAL");
    QSet<qint64> seen;
    auto draw = [&](const QString& alias) {
        const qint64 v = scalar(next, alias);
        EXPECT_FALSE(seen.contains(v)) << v;
        seen << v;
    };
    {
        data::ReadTransaction read(*db);
        draw(QStringLiteral("Data_Base"));
        // Another connection draws inside its own write transaction, and commits.
        other->startTransaction();
        for (int i = 0; i < 3; ++i) draw(QStringLiteral("OTHER"));
        other->commit();
        for (int i = 0; i < 1200; ++i) draw(QStringLiteral("Data_Base")); // past one block
        draw(QStringLiteral("OTHER"));
    }
    EXPECT_FALSE(db->inTransaction());
    // A newcomer starts above everything drawn, the scope having ended
    // without a write of its own.
    auto third = ledger.database(QStringLiteral("THIRD"));
    draw(QStringLiteral("THIRD"));
    EXPECT_GT(scalar(next, QStringLiteral("THIRD")), 1200);
}

// A lookup left open after the scope (as the window's branch query is) must
// not hold the scope's snapshot: the values reserved meanwhile through the
// second connection made it old, and a write transaction could not start.
TEST_P(ReadTransactionTest, ALookupLeftOpenDoesNotKeepTheSnapshotFromWriting)
{
    Query branch(QStringLiteral("Data_Base"));
    branch.setSql(QStringLiteral("SELECT id_filial FROM nubra_fis.filial WHERE id_filial = :id"));
    branch.paramByName(QStringLiteral("id")).setAsInteger(11);
    {
        data::ReadTransaction read(*db);
        branch.open();
        scalar(QStringLiteral("SELECT nubra_fis.sq_lancamento_contabil.NEXTVAL FROM DUAL"));
    }
    EXPECT_EQ(branch.fieldByName(QStringLiteral("ID_FILIAL")).asInteger(), 11);
    db->startTransaction();
    exec(entry.arg(3), QStringLiteral("Data_Base"));
    db->commit();
    EXPECT_EQ(scalar(count), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReadTransactionTest, ::testing::ValuesIn(test::kBackends), test::backendParamName);

} // namespace
