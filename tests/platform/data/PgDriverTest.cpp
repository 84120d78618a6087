// The PostgreSQL driver: values across the edge, errors in the server's
// words, statement reuse, rows fetched on demand, transactions and blocks,
// the pending state of a failure and SET ROLE (against stand-in functions of
// the ledger's server, created here).

#include "PgParentChild.h"
#include "support/PgTestDatabase.h"

#include "platform/data/DateTime.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace nubra;

namespace {

class PgDriverTest : public test::PgDriverFixture {
protected:
    QString moreSchema() const override
    {
        return QStringLiteral("CREATE TABLE nubra_fis.valor (id numeric, n numeric, s text, d timestamp(0));");
    }
};

// ---------------------------------------------------------------- values

struct RoundTrip {
    const char* name;
    data::Value in;
    data::Value out; // as read back
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

double at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return data::toDays(QDateTime(QDate(y, m, d), QTime(h, mi, s), Qt::UTC));
}

const RoundTrip kRoundTrips[] = {
    {"Integer", data::Value::integer(42), data::Value::integer(42)},
    {"IntegerBeyondDoublePrecision", data::Value::integer(9007199254740993LL), data::Value::integer(9007199254740993LL)},
    {"NegativeInteger", data::Value::integer(-7), data::Value::integer(-7)},
    {"Float", data::Value::real(2.5), data::Value::real(2.5)},
    {"FloatShortestForm", data::Value::real(0.1), data::Value::real(0.1)},
    {"WholeFloatReadsAsInteger", data::Value::real(3.0), data::Value::integer(3)},
    {"Text", data::Value::text(QStringLiteral("ação 'aspas' \"duplas\"")), data::Value::text(QStringLiteral("ação 'aspas' \"duplas\""))},
    {"EmptyTextIsNull", data::Value::text(QString()), data::Value()},
    {"Null", data::Value(), data::Value()},
    {"DateTime", data::Value::dateTime(at(2026, 2, 5, 13, 45, 10)), data::Value::dateTime(at(2026, 2, 5, 13, 45, 10))},
    {"DayZero", data::Value::dateTime(0), data::Value::dateTime(0)},
    {"BeforeDayZero", data::Value::dateTime(at(1850, 1, 1, 6)), data::Value::dateTime(at(1850, 1, 1, 6))},
};

class PgRoundTripTest : public PgDriverTest, public ::testing::WithParamInterface<RoundTrip> { };

TEST_P(PgRoundTripTest, ValueComesBackAsItWent)
{
    if (!pg) return;
    const RoundTrip& c = GetParam();
    const data::DataType t = c.in.type();
    const char* column = t == data::DataType::Text ? "S" : t == data::DataType::DateTime ? "D" : "N";
    data::Query ins(QStringLiteral("PG"));
    ins.setSql(QStringLiteral("INSERT INTO nubra_fis.valor (id, %1) VALUES (1, :v)").arg(QLatin1String(column)));
    ins.paramByName(QStringLiteral("v")).setValue(c.in);
    ins.execSQL();
    EXPECT_EQ(ins.rowsAffected(), 1);
    data::Query q(QStringLiteral("PG"));
    q.setSql(QStringLiteral("SELECT %1 FROM nubra_fis.valor WHERE id = 1").arg(QLatin1String(column)));
    q.open();
    ASSERT_FALSE(q.eof());
    const data::Value v = q.field(0).value();
    EXPECT_EQ(v.type(), c.out.type()) << v.toText().toStdString();
    EXPECT_TRUE(v == c.out) << v.toText().toStdString() << " / " << c.out.toText().toStdString();
    // The empty text is null on the server too, not only when read.
    if (c.out.isNull()) {
        EXPECT_EQ(pg->scalar(QStringLiteral("SELECT count(*) FROM nubra_fis.valor WHERE %1 IS NULL").arg(QLatin1String(column))),
                  QStringLiteral("1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Values, PgRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& i) { return std::string(i.param.name); });

// Keys are bound as floats (the import's ids): a whole one must reach a
// bigint column without an exponent ("1e+05" is no bigint).
TEST_F(PgDriverTest, WholeFloatsFitABigintColumn)
{
    if (!pg) return;
    pg->exec(QStringLiteral("CREATE TABLE nubra_fis.chave (id bigint PRIMARY KEY)"));
    data::Query ins(QStringLiteral("PG"));
    ins.setSql(QStringLiteral("INSERT INTO nubra_fis.chave (id) VALUES (:id)"));
    for (const double id : {100000.0, 1e6, -3e9, 9.0e15}) {
        ins.paramByName(QStringLiteral("id")).setAsFloat(id);
        EXPECT_NO_THROW(ins.execSQL()) << id;
    }
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT string_agg(id::text, ' ' ORDER BY id) FROM nubra_fis.chave")),
              QStringLiteral("-3000000000 100000 1000000 9000000000000000"));
}

TEST_F(PgDriverTest, ResultNamesAreUpperCaseUnlessQuotedWithLowerCase)
{
    if (!pg) return;
    data::Query q(QStringLiteral("PG"));
    q.setSql(QStringLiteral("select 1 abc, 2 \"Abc2\", 3 \"XY\", id from nubra_fis.pai"));
    q.open();
    EXPECT_EQ(q.fieldName(0), QStringLiteral("ABC"));
    EXPECT_EQ(q.fieldName(1), QStringLiteral("Abc2"));
    EXPECT_EQ(q.fieldName(2), QStringLiteral("XY"));
    EXPECT_EQ(q.fieldName(3), QStringLiteral("ID"));
}

// ---------------------------------------------------------------- errors

struct ErrorCase {
    const char* name;
    const char* sql;
    const char* message; // the whole message or, ending in '*', its start
    int code;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

const ErrorCase kErrors[] = {
    {"UniqueKey", "INSERT INTO nubra_fis.pai (id) VALUES (1)", "ORA-00001: unique constraint (NUBRA_FIS.PK_PAI_TESTE) violated", 1},
    {"ParentMissing", "INSERT INTO nubra_fis.filho (id, pai) VALUES (1, 9)",
     "ORA-02291: integrity constraint (NUBRA_FIS.FK_FILHO_PAI) violated - parent key not found", 2291},
    {"ChildFound", "DELETE nubra_fis.pai WHERE id = 2",
     "ORA-02292: integrity constraint (NUBRA_FIS.FK_FILHO_PAI) violated - child record found", 2292},
    {"Check", "INSERT INTO nubra_fis.filho (id, pai, qtd) VALUES (5, 1, 0)",
     "ORA-02290: check constraint (NUBRA_FIS.CK_FILHO_QTD) violated", 2290},
    {"NotNull", "INSERT INTO nubra_fis.filho (id) VALUES (6)", "ORA-01400: cannot insert NULL into (\"NUBRA_FIS\".\"FILHO\".\"PAI\")",
     1400},
    {"NoTable", "SELECT 1 X FROM nubra_fis.nao_existe", "ORA-00942: table or view does not exist*", 942},
    {"NoColumn", "SELECT nao_existe X FROM nubra_fis.pai", "ORA-00904: *", 904},
    {"DivisionByZero", "SELECT 1 / 0 X FROM dual", "ORA-01476: *", 1476},
    {"InvalidNumber", "SELECT TO_NUMBER('x1') X FROM dual", "ORA-01722: *", 1722},
    {"ServerTextPassesUnchanged", "BEGIN nubra.pkg_teste.falha; END;", "ORA-20100: CTB_ONLINE - lançamento em período fechado", 20100},
};

class PgErrorTest : public PgDriverTest, public ::testing::WithParamInterface<ErrorCase> { };

TEST_P(PgErrorTest, InTheServersWords)
{
    if (!pg) return;
    pg->exec(QStringLiteral("INSERT INTO nubra_fis.pai VALUES (2); INSERT INTO nubra_fis.filho (id, pai) VALUES (2, 2);"
                            "CREATE FUNCTION nubra.pkg_teste__falha() RETURNS void LANGUAGE plpgsql AS "
                            "$$ BEGIN RAISE EXCEPTION 'ORA-20100: CTB_ONLINE - lançamento em período fechado'; END $$;"));
    const ErrorCase& c = GetParam();
    data::Query q(QStringLiteral("PG"));
    q.setSql(QString::fromUtf8(c.sql));
    try {
        if (QByteArray(c.sql).startsWith("SELECT"))
            q.open();
        else
            q.execSQL();
        FAIL() << "no error";
    } catch (const data::DatabaseError& e) {
        const QString want = QString::fromUtf8(c.message);
        if (want.endsWith(u'*'))
            EXPECT_TRUE(e.message().startsWith(want.chopped(1))) << e.message().toStdString();
        else
            EXPECT_EQ(e.message(), want);
        EXPECT_EQ(e.code(), c.code);
        EXPECT_FALSE(e.message().contains(QLatin1String("INSERT")) || e.message().contains(QLatin1String("SELECT")))
            << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Errors, PgErrorTest, ::testing::ValuesIn(kErrors), [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- statements

TEST_F(PgDriverTest, StatementIsPreparedOncePerConnection)
{
    if (!pg) return;
    for (int i = 0; i < 5; ++i) {
        data::Query q(QStringLiteral("PG"));
        q.setSql(QStringLiteral("SELECT id FROM nubra_fis.pai WHERE id = :i"));
        q.paramByName(QStringLiteral("i")).setValue(data::Value::integer(1));
        q.open();
        EXPECT_EQ(q.field(0).value().toInteger(), 1);
    }
    // The statement above and this one.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) X FROM pg_prepared_statements")), QStringLiteral("2"));
}

TEST_F(PgDriverTest, HugeSelectOpensWithoutReadingItAll)
{
    if (!pg) return;
    pg->exec(QStringLiteral("CREATE TABLE nubra_fis.grande AS SELECT g AS n FROM generate_series(1, 1000000) g"));
    auto driverState = [&] {
        return pg->scalar(
            QStringLiteral("SELECT state FROM pg_stat_activity WHERE application_name = 'nubra' AND datname = '%1'").arg(pg->name()));
    };
    {
        data::Query q(QStringLiteral("PG"));
        q.setSql(QStringLiteral("SELECT n FROM nubra_fis.grande ORDER BY n"));
        QElapsedTimer t;
        t.start();
        q.open();
        RecordProperty("open_ms", int(t.elapsed()));
        EXPECT_EQ(q.field(0).value().toInteger(), 1);
        q.next();
        EXPECT_EQ(q.field(0).value().toInteger(), 2);
        // The server is still sending: the rest waits in its socket, not here.
        EXPECT_EQ(driverState(), QStringLiteral("active"));
        // Another statement meanwhile gets the connection.
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) X FROM nubra_fis.pai")), QStringLiteral("1"));
        q.next();
        EXPECT_EQ(q.field(0).value().toInteger(), 3);
    }
    EXPECT_EQ(driverState(), QStringLiteral("idle"));
}

// ---------------------------------------------------------------- transactions

TEST_F(PgDriverTest, FailedWriteInsideTransactionTakesBackOnlyItself)
{
    if (!pg) return;
    db->startTransaction();
    EXPECT_TRUE(db->inTransaction());
    run(QStringLiteral("INSERT INTO nubra_fis.pai (id) VALUES (10)"));
    EXPECT_THROW(run(QStringLiteral("INSERT INTO nubra_fis.pai (id) VALUES (10)")), data::DatabaseError);
    EXPECT_TRUE(db->inTransaction());
    run(QStringLiteral("INSERT INTO nubra_fis.pai (id) VALUES (11)"));
    db->commit();
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT count(*) FROM nubra_fis.pai")), QStringLiteral("3"));
}

TEST_F(PgDriverTest, RollbackTakesBackTheTransaction)
{
    if (!pg) return;
    db->startTransaction();
    run(QStringLiteral("INSERT INTO nubra_fis.pai (id) VALUES (10)"));
    db->rollback();
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT count(*) FROM nubra_fis.pai")), QStringLiteral("1"));
}

TEST_F(PgDriverTest, FailedBlockLeavesNothingOutsideATransaction)
{
    if (!pg) return;
    EXPECT_THROW(run(QStringLiteral("BEGIN INSERT INTO nubra_fis.pai (id) VALUES (20); INSERT INTO nubra_fis.pai (id) VALUES (1); END;")),
                 data::DatabaseError);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT count(*) FROM nubra_fis.pai")), QStringLiteral("1"));
    run(QStringLiteral("BEGIN INSERT INTO nubra_fis.pai (id) VALUES (20); INSERT INTO nubra_fis.pai (id) VALUES (21); END;"));
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT count(*) FROM nubra_fis.pai")), QStringLiteral("3"));
}

TEST_F(PgDriverTest, FailedBlockInsideATransactionKeepsEarlierWrites)
{
    if (!pg) return;
    db->startTransaction();
    run(QStringLiteral("INSERT INTO nubra_fis.pai (id) VALUES (30)"));
    EXPECT_THROW(run(QStringLiteral("BEGIN INSERT INTO nubra_fis.pai (id) VALUES (31); INSERT INTO nubra_fis.pai (id) VALUES (1); END;")),
                 data::DatabaseError);
    EXPECT_TRUE(db->inTransaction());
    db->commit();
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM nubra_fis.pai")), QStringLiteral("1,30"));
}

TEST_F(PgDriverTest, ReadTransactionIsOneSnapshot)
{
    if (!pg) return;
    ASSERT_TRUE(db->beginRead());
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) X FROM nubra_fis.pai")), QStringLiteral("1"));
    pg->exec(QStringLiteral("INSERT INTO nubra_fis.pai VALUES (40)"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) X FROM nubra_fis.pai")), QStringLiteral("1"));
    db->endRead();
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) X FROM nubra_fis.pai")), QStringLiteral("2"));
}

TEST_F(PgDriverTest, CommitOfAnAbortedTransactionIsAnError)
{
    if (!pg) return;
    db->startTransaction();
    run(QStringLiteral("INSERT INTO nubra_fis.pai (id) VALUES (50)"));
    // A failed SELECT inside a transaction aborts it on PostgreSQL.
    EXPECT_THROW(one(QStringLiteral("SELECT 1 / 0 X FROM dual")), data::DatabaseError);
    EXPECT_THROW(db->commit(), data::DatabaseError);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT count(*) FROM nubra_fis.pai")), QStringLiteral("1"));
}

// ---------------------------------------------------------------- server state

TEST_F(PgDriverTest, PendingStateSurvivesTheRollback)
{
    if (!pg) return;
    pg->exec(QStringLiteral(
        "CREATE FUNCTION nubra.pkg_teste__recusa() RETURNS void LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION USING ERRCODE = 'P0001', MESSAGE = 'ORA-20100: CTB_ONLINE - recusado', DETAIL = 'nubra.pendente=lanc 7'; END $$;"
        "CREATE FUNCTION nubra.pkg_teste__pendente() RETURNS text LANGUAGE sql AS $$ SELECT current_setting('nubra.pendente', true) $$;"));
    db->startTransaction();
    try {
        run(QStringLiteral("BEGIN nubra.pkg_teste.recusa; END;"));
        FAIL() << "no error";
    } catch (const data::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("ORA-20100: CTB_ONLINE - recusado"));
    }
    db->rollback();
    EXPECT_EQ(one(QStringLiteral("SELECT nubra.pkg_teste.pendente X FROM dual")), QStringLiteral("lanc 7"));
    // Outside a transaction the failed statement ends its own.
    run(QStringLiteral("BEGIN NULL; END;"));
    pg->exec(QStringLiteral("CREATE OR REPLACE FUNCTION nubra.pkg_teste__recusa() RETURNS void LANGUAGE plpgsql AS $$ BEGIN "
                            "RAISE EXCEPTION USING MESSAGE = 'ORA-20100: x', DETAIL = 'nubra.pendente=outro'; END $$;"));
    EXPECT_THROW(run(QStringLiteral("BEGIN nubra.pkg_teste.recusa; END;")), data::DatabaseError);
    EXPECT_EQ(one(QStringLiteral("SELECT nubra.pkg_teste.pendente X FROM dual")), QStringLiteral("outro"));
}

// ---------------------------------------------------------------- connecting

TEST(PgConnect, PasswordInTheUriIsRefusedWithoutShowingIt)
{
    for (const char* uri : {"postgresql://nubra:Segredo9@localhost/x", "postgresql:///x?host=/tmp&password=Segredo9"}) {
        data::Database db(QStringLiteral("PGURI"));
        db.setParams({QStringLiteral("SERVER NAME=") + QLatin1String(uri)});
        try {
            db.open();
            FAIL() << "accepted " << uri;
        } catch (const data::DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("NUBRA_PASSWORD"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String("pgpass"))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QLatin1String("Segredo9"))) << e.message().toStdString();
        }
    }
}

TEST(PgConnect, UnreachableServerIsNotResolved)
{
    data::Database db(QStringLiteral("PGDOWN"));
    db.setParams({QStringLiteral("SERVER NAME=postgresql:///x?host=/nonexistent-nubra-socket&connect_timeout=2")});
    try {
        db.open();
        FAIL() << "connected";
    } catch (const data::DatabaseError& e) {
        // No server listens there: its own code, not "not found".
        EXPECT_EQ(e.code(), 12541) << e.message().toStdString();
        EXPECT_TRUE(e.isServerFailure());
    }
}

} // namespace
