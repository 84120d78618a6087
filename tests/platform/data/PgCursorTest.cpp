// A query browsed through a server-side cursor on PostgreSQL: its rows come
// right and complete however the connection's other statements (reads
// streaming, writes, transactions) interleave with its fetches; a rollback
// that takes the cursor is an error, never other rows; nothing is left on
// the server; a huge result is not read beyond what is asked.

#include "PgParentChild.h"
#include "support/PgTestDatabase.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/testing/RowsRead.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace nubra;

namespace {

class PgCursorTest : public test::PgDriverFixture {
protected:
    QString moreSchema() const override
    {
        return QStringLiteral("CREATE TABLE nubra_fis.numero AS SELECT g AS n FROM generate_series(1, 1000) g;"
                              "CREATE TABLE nubra_fis.outro AS SELECT g AS n FROM generate_series(1, 300) g;");
    }
    // The cursors the driver holds on the server for its session (not the
    // asking query's own unnamed one).
    QString cursorsOnServer() { return one(QStringLiteral("SELECT COUNT(*) X FROM pg_cursors WHERE name LIKE 'nubra%'")); }

    // The numbers from the current row to the end.
    static QList<qint64> rest(data::Query& q)
    {
        QList<qint64> out;
        for (; !q.eof(); q.next()) out << q.field(0).asInteger();
        return out;
    }
    static QList<qint64> range(qint64 from, qint64 to)
    {
        QList<qint64> out;
        for (qint64 n = from; n <= to; ++n) out << n;
        return out;
    }

    static void browse(data::Query& q, const QString& sql)
    {
        q.setSql(sql);
        q.setBrowseWithServerCursor(true);
        q.open();
    }
};

// Where the cursor is declared and read, and what ends that transaction.
enum class Where { Autocommit, CommittedTransaction, ReadTransaction };
struct Interleaving {
    const char* name;
    Where where;
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const Interleaving& c, std::ostream* os) { *os << c.name; }

const Interleaving kInterleavings[] = {
    {"Autocommit", Where::Autocommit},
    {"TransactionCommittedHalfway", Where::CommittedTransaction},
    {"ReadTransactionEndedHalfway", Where::ReadTransaction},
};

class PgCursorInterleaving : public PgCursorTest, public ::testing::WithParamInterface<Interleaving> { };

// Between the cursor's fetches: another query left streaming halfway, a
// lookup, a write into the very table browsed; and the transaction the
// cursor was declared in ends in the middle.
TEST_P(PgCursorInterleaving, OtherStatementsBetweenFetchesKeepItsRowsRightAndComplete)
{
    if (!pg) return;
    const Where where = GetParam().where;
    if (where == Where::CommittedTransaction) db->startTransaction();
    if (where == Where::ReadTransaction) {
        ASSERT_TRUE(db->beginRead());
    }
    data::Query q(QStringLiteral("PG"));
    q.setSql(QStringLiteral("SELECT n FROM nubra_fis.numero WHERE n > :desde ORDER BY n"));
    q.paramByName(QStringLiteral("desde")).setAsInteger(0);
    q.setBrowseWithServerCursor(true);
    q.open();
    data::Query streaming(QStringLiteral("PG"));
    streaming.setSql(QStringLiteral("SELECT n FROM nubra_fis.outro ORDER BY n"));
    streaming.open();
    QList<qint64> seen, other;
    for (int row = 0; !q.eof(); ++row, q.next()) {
        seen << q.field(0).asInteger();
        if (row % 3 == 0 && !streaming.eof()) {
            other << streaming.field(0).asInteger();
            streaming.next();
        }
        if (row % 97 == 0) {
            EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) X FROM nubra_fis.pai")), QStringLiteral("1"));
        }
        if (row % 50 == 0) run(QStringLiteral("INSERT INTO nubra_fis.numero VALUES (%1)").arg(100000 + row));
        if (row == 500 && where == Where::CommittedTransaction) {
            db->commit();
        } else if (row == 500 && where == Where::ReadTransaction) {
            db->endRead();
        }
    }
    EXPECT_EQ(seen, range(1, 1000)) << "the rows of the moment it opened, each once, in order";
    EXPECT_EQ(other, range(1, other.size()));
    EXPECT_EQ(rest(streaming), range(other.size() + 1, 300));
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT count(*) FROM nubra_fis.numero WHERE n >= 100000")), QStringLiteral("20"));
    // Read to its end: the server let it go at once.
    EXPECT_EQ(cursorsOnServer(), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Where, PgCursorInterleaving, ::testing::ValuesIn(kInterleavings),
                         [](const auto& i) { return std::string(i.param.name); });

// Declared inside a transaction that is rolled back, the cursor is gone with
// it: reading past the rows already fetched is ORA-01002, and it does not
// harm the next transaction of the connection.
TEST_F(PgCursorTest, ACursorOfARolledBackTransactionIsAnErrorNeverOtherRows)
{
    if (!pg) return;
    db->startTransaction();
    data::Query q(QStringLiteral("PG"));
    browse(q, QStringLiteral("SELECT n FROM nubra_fis.numero ORDER BY n"));
    EXPECT_EQ(q.field(0).asInteger(), 1);
    db->rollback();
    db->startTransaction();
    run(QStringLiteral("INSERT INTO nubra_fis.pai VALUES (2)"));
    qint64 last = 0;
    int code = 0;
    try {
        for (; !q.eof(); q.next()) last = q.field(0).asInteger();
    } catch (const data::DatabaseError& e) {
        code = e.code();
    }
    EXPECT_EQ(code, 1002);
    EXPECT_LT(last, 1000) << "the rows fetched before the rollback, no more";
    EXPECT_EQ(q.field(0).asInteger(), last);
    // The transaction of the moment stands.
    EXPECT_TRUE(db->inTransaction());
    run(QStringLiteral("INSERT INTO nubra_fis.pai VALUES (3)"));
    db->commit();
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM nubra_fis.pai")), QStringLiteral("1,2,3"));
    // Opened again, outside the transaction, it reads whole.
    q.open();
    EXPECT_EQ(rest(q), range(1, 1000));
}

// A cursor held from before is read inside a transaction that fails and is
// rolled back: it reads on; closed while the transaction had failed, it is
// closed once the rollback is done.
TEST_F(PgCursorTest, AHeldCursorOutlivesAFailedTransactionAndIsClosedAfterIt)
{
    if (!pg) return;
    data::Query q(QStringLiteral("PG"));
    browse(q, QStringLiteral("SELECT n FROM nubra_fis.numero ORDER BY n"));
    db->startTransaction();
    QList<qint64> seen;
    for (int i = 0; i < 400; ++i, q.next()) seen << q.field(0).asInteger();
    EXPECT_THROW(one(QStringLiteral("SELECT n FROM nubra_fis.nada")), data::DatabaseError); // the transaction fails
    db->rollback();
    seen << rest(q);
    EXPECT_EQ(seen, range(1, 1000));

    browse(q, QStringLiteral("SELECT n FROM nubra_fis.numero ORDER BY n"));
    db->startTransaction();
    EXPECT_THROW(one(QStringLiteral("SELECT n FROM nubra_fis.nada")), data::DatabaseError);
    q.close();
    db->rollback();
    EXPECT_EQ(cursorsOnServer(), QStringLiteral("0"));
}

// Closing and opening again starts over, with the values bound then; a
// query that goes closes its cursor; closing the connection closes the
// query, and the reopened connection browses anew.
TEST_F(PgCursorTest, CloseAndReopenStartOverAndLeaveNothingOnTheServer)
{
    if (!pg) return;
    {
        data::Query q(QStringLiteral("PG"));
        q.setSql(QStringLiteral("SELECT n FROM nubra_fis.numero WHERE n > :desde ORDER BY n"));
        q.setBrowseWithServerCursor(true);
        q.paramByName(QStringLiteral("desde")).setAsInteger(10);
        q.open();
        EXPECT_EQ(q.field(0).asInteger(), 11);
        EXPECT_EQ(cursorsOnServer(), QStringLiteral("1"));
        q.close();
        EXPECT_EQ(cursorsOnServer(), QStringLiteral("0"));
        q.paramByName(QStringLiteral("desde")).setAsInteger(900);
        q.open();
        EXPECT_EQ(rest(q), range(901, 1000));
        q.paramByName(QStringLiteral("desde")).setAsInteger(0);
        q.open();
        q.next();
        EXPECT_EQ(q.field(0).asInteger(), 2);
    }
    EXPECT_EQ(cursorsOnServer(), QStringLiteral("0")) << "the query went with its cursor";

    data::Query q(QStringLiteral("PG"));
    browse(q, QStringLiteral("SELECT n FROM nubra_fis.numero ORDER BY n"));
    db->close();
    EXPECT_FALSE(q.active()) << "closed with its connection";
    db->open();
    q.open();
    EXPECT_EQ(rest(q), range(1, 1000));
    EXPECT_EQ(cursorsOnServer(), QStringLiteral("0"));
}

// Outside a transaction the server computes the whole result when the
// cursor is declared: a failure on any row shows at open, in the server's
// words, and the connection goes on.
TEST_F(PgCursorTest, AFailureAnywhereInTheResultShowsAtOpen)
{
    if (!pg) return;
    data::Query q(QStringLiteral("PG"));
    q.setSql(QStringLiteral("SELECT 1 / (n - 900) X FROM nubra_fis.numero ORDER BY n"));
    q.setBrowseWithServerCursor(true);
    int code = 0;
    try {
        q.open();
    } catch (const data::DatabaseError& e) {
        code = e.code();
    }
    EXPECT_EQ(code, 1476);
    EXPECT_FALSE(q.active());
    EXPECT_EQ(cursorsOnServer(), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) X FROM nubra_fis.numero")), QStringLiteral("1000"));
}

// A million rows: one read, the rest stays on the server while other
// statements use the connection.
TEST_F(PgCursorTest, AMillionRowCursorOpensAndReadsOneRowWithoutTheRest)
{
    if (!pg) return;
    pg->exec(QStringLiteral("CREATE TABLE nubra_fis.grande AS SELECT g AS n FROM generate_series(1, 1000000) g"));
    data::Query q(QStringLiteral("PG"));
    q.setUniDirectional(true);
    const qint64 before = data::testing::rowsReadFromBackend();
    QElapsedTimer t;
    t.start();
    browse(q, QStringLiteral("SELECT n FROM nubra_fis.grande ORDER BY n"));
    RecordProperty("open_ms", int(t.elapsed()));
    EXPECT_EQ(q.field(0).asInteger(), 1);
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) X FROM nubra_fis.pai")), QStringLiteral("1"));
    run(QStringLiteral("INSERT INTO nubra_fis.pai VALUES (2)"));
    q.next();
    EXPECT_EQ(q.field(0).asInteger(), 2);
    const qint64 read = data::testing::rowsReadFromBackend() - before;
    // The query's first fetch and the lookup's row; not the million.
    EXPECT_GE(read, 2);
    EXPECT_LE(read, 200);
    EXPECT_FALSE(q.eof());
}

} // namespace
