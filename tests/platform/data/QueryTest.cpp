// Queries: parameters, the empty text, navigation and fetching on demand,
// local edits, the statement cache and RAII release.

#include "support/TestLedger.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"

#include <gtest/gtest.h>

using namespace nubra;
using data::Query;
using data::Value;

namespace {

class QueryTest : public ::testing::Test {
protected:
    test::TestLedger ledger;
    std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("Q"));

    Value scalar(const QString& sql)
    {
        Query q(QStringLiteral("Q"));
        q.setSql(sql);
        q.open();
        return q.eof() ? Value() : q.field(0).value();
    }
};

TEST_F(QueryTest, RepeatedNamedParameterTakesOneValue)
{
    Query q(QStringLiteral("Q"));
    q.setSql(QStringLiteral("SELECT COUNT(*) N FROM nubra_fis.filial WHERE codigo_empresa = :E OR codigo_empresa_filial = :e OR :E = 0"));
    ASSERT_EQ(q.params().count(), 1); // one entry however often the name occurs
    q.paramByName(QStringLiteral("e")).setAsFloat(3);
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("n")).asInteger(), 1);
    q.paramByName(QStringLiteral("E")).setAsFloat(0);
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 13);
}

TEST_F(QueryTest, BoundEmptyTextIsNull)
{
    Query q(QStringLiteral("Q"));
    q.setSql(QStringLiteral("SELECT DECODE(:t, NULL, 'nulo', 'texto') R, NVL(:t, 'x') S FROM dual"));
    q.paramByName(QStringLiteral("t")).setAsString(QString());
    q.open();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("nulo"));
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("x"));

    Query ins(QStringLiteral("Q"));
    ins.setSql(QStringLiteral("INSERT INTO nubra.nubra_session (name, c_value) VALUES ('A', :v)"));
    ins.paramByName(QStringLiteral("v")).setAsString(QString());
    ins.execSQL();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM nubra.nubra_session WHERE c_value IS NULL")).toInteger(), 1);
}

TEST_F(QueryTest, UnboundParameterIsAnError)
{
    Query q(QStringLiteral("Q"));
    q.setSql(QStringLiteral("SELECT :a X FROM dual"));
    EXPECT_THROW(q.open(), data::DataAccessError);
    EXPECT_THROW(q.paramByName(QStringLiteral("b")), data::DataAccessError);
}

TEST_F(QueryTest, ChangingLinesKeepsValuesOfRemainingParameters)
{
    Query q(QStringLiteral("Q"));
    q.setSql(QStringList{QStringLiteral("SELECT codigo_empresa FROM nubra_fis.empresa"), QStringLiteral("WHERE codigo_empresa = :c")});
    q.paramByName(QStringLiteral("c")).setAsInteger(2);
    q.addSql(QStringLiteral("AND razao_social LIKE :r"));
    q.paramByName(QStringLiteral("r")).setAsString(QStringLiteral("Razidora%"));
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    q.removeSql(2);
    EXPECT_EQ(q.params().count(), 1);
    EXPECT_EQ(q.paramByName(QStringLiteral("c")).value().toInteger(), 2);
    EXPECT_FALSE(q.active()); // every change closes the query
}

TEST_F(QueryTest, NavigatesForwardAndBackward)
{
    Query q(QStringLiteral("Q"));
    q.setSql(QStringLiteral("SELECT codigo_historico FROM nubra_fis.historico ORDER BY codigo_historico"));
    q.open();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.field(0).asInteger(), 101);
    q.next();
    q.next();
    EXPECT_EQ(q.field(0).asInteger(), 103);
    q.prior();
    EXPECT_EQ(q.field(0).asInteger(), 102);
    q.last();
    EXPECT_EQ(q.field(0).asInteger(), 130);
    EXPECT_EQ(q.recNo(), 29);
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.field(0).asInteger(), 130); // stays on the last row
    q.first();
    EXPECT_EQ(q.field(0).asInteger(), 101);
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recordCount(), 30);
}

TEST_F(QueryTest, EmptyResultIsBofAndEof)
{
    Query q(QStringLiteral("Q"));
    q.setSql(QStringLiteral("SELECT 1 X FROM dual WHERE 1 = 0"));
    q.open();
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.bof());
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.field(0).isNull());
    EXPECT_EQ(q.recordCount(), 0);
}

TEST_F(QueryTest, RowsAreFetchedOnDemand)
{
    // Each fetched row draws a sequence value: the next value drawn tells how
    // many rows were fetched.
    Query q(QStringLiteral("Q"));
    q.setSql(QStringLiteral("SELECT nubra_fis.sq_item_lancamento_contabil.nextval V FROM nubra_fis.conta_contabil"));
    q.open();
    q.next();
    EXPECT_EQ(q.field(0).asInteger(), 2);
    q.close();
    EXPECT_EQ(scalar(QStringLiteral("SELECT nubra_fis.sq_item_lancamento_contabil.nextval FROM dual")).toInteger(), 3);
}

TEST_F(QueryTest, UniDirectionalKeepsOnlyTheCurrentRow)
{
    Query q(QStringLiteral("Q"));
    q.setUniDirectional(true);
    q.setSql(QStringLiteral("SELECT conta FROM nubra_fis.conta_contabil ORDER BY codigo_conta_contabil"));
    q.open();
    int n = 0;
    for (; !q.eof(); q.next()) ++n;
    EXPECT_EQ(n, 57);
    EXPECT_THROW(q.first(), data::DataAccessError);
}

TEST_F(QueryTest, CachedUpdatesEditLocallyOnly)
{
    Query q(QStringLiteral("Q"));
    q.setSql(QStringLiteral("SELECT 0 SEL, codigo_empresa FROM nubra_fis.empresa ORDER BY codigo_empresa"));
    q.open();
    EXPECT_THROW(q.setFieldValue(QStringLiteral("SEL"), Value::integer(1)), data::DataAccessError);
    q.setCachedUpdates(true);
    q.next();
    q.setFieldValue(QStringLiteral("sel"), Value::integer(1));
    q.first();
    EXPECT_EQ(q.field(0).asInteger(), 0);
    q.next();
    EXPECT_EQ(q.field(0).asInteger(), 1);
    q.open(); // running again forgets the local edits
    q.next();
    EXPECT_EQ(q.field(0).asInteger(), 0);
}

TEST_F(QueryTest, SameStatementOpenTwiceIteratesIndependently)
{
    const QString sql = QStringLiteral("SELECT codigo_empresa FROM nubra_fis.empresa ORDER BY codigo_empresa");
    Query a(QStringLiteral("Q")), b(QStringLiteral("Q"));
    a.setSql(sql);
    b.setSql(sql);
    a.open();
    a.next();
    b.open();
    EXPECT_EQ(a.field(0).asInteger(), 2);
    EXPECT_EQ(b.field(0).asInteger(), 1);
    a.next();
    b.next();
    EXPECT_EQ(a.field(0).asInteger(), 3);
    EXPECT_EQ(b.field(0).asInteger(), 2);
}

TEST_F(QueryTest, ReusedStatementStartsFromAFreshRun)
{
    Query q(QStringLiteral("Q"));
    q.setSql(QStringLiteral("SELECT codigo_empresa FROM nubra_fis.empresa WHERE codigo_empresa >= :c ORDER BY 1"));
    for (int round = 0; round < 3; ++round) {
        q.paramByName(QStringLiteral("c")).setAsInteger(2);
        q.open(); // the previous run was left half-read
        EXPECT_EQ(q.field(0).asInteger(), 2);
    }
}

TEST_F(QueryTest, FailedStatementLeavesQueryClosedAndReusable)
{
    Query q(QStringLiteral("Q"));
    q.setSql(QStringLiteral("INSERT INTO nubra_fis.empresa (codigo_empresa, razao_social) VALUES (:c, 'X')"));
    q.paramByName(QStringLiteral("c")).setAsInteger(1);
    EXPECT_THROW(q.execSQL(), data::DatabaseError);
    q.paramByName(QStringLiteral("c")).setAsInteger(9);
    q.execSQL();
    EXPECT_EQ(q.rowsAffected(), 1);
}

TEST_F(QueryTest, UnknownAliasAndFieldAreClearErrors)
{
    Query q(QStringLiteral("NAO_EXISTE"));
    q.setSql(QStringLiteral("SELECT 1 X FROM dual"));
    try {
        q.open();
        FAIL();
    } catch (const data::DataAccessError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unknown database: NAO_EXISTE"));
    }
    Query r(QStringLiteral("q"));
    r.setSql(QStringLiteral("SELECT 1 X FROM dual"));
    r.open();
    EXPECT_THROW(r.fieldByName(QStringLiteral("Y")), data::DataAccessError);
}

} // namespace
