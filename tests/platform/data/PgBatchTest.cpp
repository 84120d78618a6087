// Batches on PostgreSQL (pipelined in chunks): every run's outcome is its
// own, as single statements would have it, across chunk borders too.

#include "PgParentChild.h"
#include "support/PgTestDatabase.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace nubra;

namespace {

constexpr int kRuns = 700; // three chunks

struct Write {
    const char* name;
    const char* sql;
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const Write& c, std::ostream* os) { *os << c.name; }

class PgBatchWrite : public ::testing::TestWithParam<Write> {
protected:
    void SetUp() override
    {
        pg = test::PgTestDatabase::create();
        if (!pg) return;
        pg->exec(QString::fromUtf8(test::kPgParentChild));
        db = pg->database(QStringLiteral("PGB"));
    }
    void TearDown() override
    {
        db.reset();
        pg.reset();
    }

    std::unique_ptr<test::PgTestDatabase> pg;
    std::unique_ptr<data::Database> db;
};

// Runs that fail: a missing parent, a refused amount, a repeated key (of a
// run that stood, so the earlier run's row must still be there).
const std::map<int, QString> kFailures{
    {0, QStringLiteral("ORA-02291: integrity constraint (NUBRA_FIS.FK_FILHO_PAI) violated - parent key not found")},
    {255, QStringLiteral("ORA-02290: check constraint (NUBRA_FIS.CK_FILHO_QTD) violated")},
    {256, QStringLiteral("ORA-02291: integrity constraint (NUBRA_FIS.FK_FILHO_PAI) violated - parent key not found")},
    {400, QStringLiteral("ORA-00001: unique constraint (NUBRA_FIS.PK_FILHO_TST) violated")},
    {kRuns - 1, QStringLiteral("ORA-02290: check constraint (NUBRA_FIS.CK_FILHO_QTD) violated")},
};

TEST_P(PgBatchWrite, EachFailureIsItsOwnRunsAndTakesBackOnlyItself)
{
    if (!pg) return;
    data::Transaction t(*db);
    data::Query q(QStringLiteral("PGB"));
    q.setSql(QString::fromLatin1(GetParam().sql));
    std::vector<int> told;
    std::map<int, QString> errors;
    q.execSQLBatch(
        kRuns,
        [&](int k) {
            const bool semPai = k == 0 || k == 256;
            const bool semQtd = k == 255 || k == kRuns - 1;
            q.paramByName(QStringLiteral("id")).setAsFloat(k == 400 ? 399 : k);
            q.paramByName(QStringLiteral("pai")).setAsFloat(semPai ? 2 : 1);
            q.paramByName(QStringLiteral("qtd")).setAsFloat(semQtd ? 0 : k + 1);
        },
        [&](int k, const data::DataAccessError* e) {
            told.push_back(k);
            if (e) errors[k] = e->message();
            return true;
        });
    ASSERT_EQ(told.size(), size_t(kRuns));
    for (int k = 0; k < kRuns; ++k) EXPECT_EQ(told[size_t(k)], k);
    EXPECT_EQ(errors, kFailures);
    ASSERT_TRUE(db->inTransaction());
    t.commit();
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT count(*) FROM nubra_fis.filho")), QString::number(kRuns - int(kFailures.size())));
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT qtd FROM nubra_fis.filho WHERE id = 399")), QStringLiteral("400"));
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT count(*) FROM nubra_fis.filho WHERE id IN (0, 255, 256, %1)").arg(kRuns - 1)),
              QStringLiteral("0"));
}

// The next chunk is bound while the server answers the one before: a run
// that cannot be bound, or whose binder would use the busy connection, is
// told as its own failure in order, and the connection stays sound.
TEST_P(PgBatchWrite, BinderFailuresWhileAChunkIsAnsweredAreTheirRunsOwn)
{
    if (!pg) return;
    data::Transaction t(*db);
    data::Query q(QStringLiteral("PGB"));
    q.setSql(QString::fromLatin1(GetParam().sql));
    data::Query other(QStringLiteral("PGB"));
    other.setSql(QStringLiteral("SELECT count(*) FROM nubra_fis.filho"));
    std::vector<int> told;
    std::map<int, QString> errors;
    q.execSQLBatch(
        kRuns,
        [&](int k) {
            if (k == 300) other.open(); // while the first chunk is being answered
            if (k == 600) throw data::DataAccessError(QStringLiteral("sem valor"));
            q.paramByName(QStringLiteral("id")).setAsFloat(k);
            q.paramByName(QStringLiteral("pai")).setAsFloat(1);
            q.paramByName(QStringLiteral("qtd")).setAsFloat(k == 650 ? 0 : 1);
        },
        [&](int k, const data::DataAccessError* e) {
            told.push_back(k);
            if (e) errors[k] = e->message();
            return true;
        });
    ASSERT_EQ(told.size(), size_t(kRuns));
    for (int k = 0; k < kRuns; ++k) EXPECT_EQ(told[size_t(k)], k);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[300], QStringLiteral("The connection is busy with a batch"));
    EXPECT_EQ(errors[600], QStringLiteral("sem valor"));
    EXPECT_EQ(errors[650], QStringLiteral("ORA-02290: check constraint (NUBRA_FIS.CK_FILHO_QTD) violated"));
    // The connection answers other statements again once the batch is done.
    other.close();
    other.open();
    EXPECT_EQ(other.field(0).asInteger(), kRuns - 3);
    t.commit();
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT count(*) FROM nubra_fis.filho WHERE id IN (299, 301, 599, 601, 649, 651)")),
              QStringLiteral("6"));
}

// Without a transaction each run commits on its own, failures included.
TEST_P(PgBatchWrite, OutsideATransactionEachRunCommitsOnItsOwn)
{
    if (!pg) return;
    data::Query q(QStringLiteral("PGB"));
    q.setSql(QString::fromLatin1(GetParam().sql));
    std::set<int> failed;
    q.execSQLBatch(
        10,
        [&](int k) {
            q.paramByName(QStringLiteral("id")).setAsFloat(k);
            q.paramByName(QStringLiteral("pai")).setAsFloat(k == 4 ? 2 : 1);
            q.paramByName(QStringLiteral("qtd")).setAsFloat(1);
        },
        [&](int k, const data::DataAccessError* e) {
            if (e) failed.insert(k);
            return true;
        });
    EXPECT_EQ(failed, std::set<int>{4});
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT count(*) FROM nubra_fis.filho")), QStringLiteral("9"));
}

INSTANTIATE_TEST_SUITE_P(Statements, PgBatchWrite,
                         ::testing::Values(Write{"Insert", "INSERT INTO nubra_fis.filho (id, pai, qtd) VALUES (:id, :pai, :qtd)"},
                                           Write{"Block",
                                                 "BEGIN\n INSERT INTO nubra_fis.filho (id, pai, qtd) VALUES (:id, :pai, :qtd);\nEND;"}),
                         [](const ::testing::TestParamInfo<Write>& i) { return std::string(i.param.name); });

// Queries: each run's rows, and a failing run's error; the runs after it
// answer as they would have alone.
TEST(PgBatchQuery, EveryRunHasItsOwnRowsOrError)
{
    auto pg = test::PgTestDatabase::create();
    if (!pg) return;
    pg->exec(QStringLiteral("CREATE TABLE public.n (v numeric); INSERT INTO public.n SELECT g FROM generate_series(1, 3) g;"));
    auto db = pg->database(QStringLiteral("PGQ"));
    data::Query q(QStringLiteral("PGQ"));
    q.setSql(QStringLiteral("SELECT 12 / :d AS r, v FROM n WHERE v <= :m ORDER BY v"));
    auto fails = [](int k) { return k % 300 == 7; };
    std::vector<QString> seen;
    q.openBatch(
        kRuns,
        [&](int k) {
            q.paramByName(QStringLiteral("d")).setAsFloat(fails(k) ? 0 : 1 + k % 3);
            q.paramByName(QStringLiteral("m")).setAsFloat(fails(k) ? 3 : k % 4);
        },
        [&](int k, const std::vector<std::vector<data::Value>>& rows, const data::DataAccessError* e) {
            QString s = QString::number(k) + u':';
            if (e) s += e->message().left(9);
            for (const auto& row : rows) s += row.at(0).toText() + u'/' + row.at(1).toText() + u' ';
            seen.push_back(s);
            return true;
        });
    ASSERT_EQ(seen.size(), size_t(kRuns));
    for (int k = 0; k < kRuns; ++k) {
        QString want = QString::number(k) + u':';
        if (fails(k))
            want += QStringLiteral("ORA-01476");
        else
            for (int v = 1; v <= k % 4; ++v) want += QString::number(12 / (1 + k % 3)) + u'/' + QString::number(v) + u' ';
        EXPECT_EQ(seen[size_t(k)], want);
    }
}

} // namespace
