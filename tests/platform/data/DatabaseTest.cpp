// Databases and sessions: aliases, own connections and after-connect, handle
// adoption and release, transactions, and two connections on one file.

#include "support/TestLedger.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace nubra;
using data::Query;

namespace {

qint64 count(const QString& alias, const QString& table, data::Session* session = nullptr)
{
    Query q(alias, session);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    q.open();
    return q.field(0).asInteger();
}

void exec(const QString& alias, const QString& sql)
{
    Query q(alias);
    q.setSql(sql);
    q.execSQL();
}

TEST(Session, DefaultIsNamedDefaultAndAliasesIgnoreCase)
{
    EXPECT_EQ(data::Session::defaultSession().name(), QStringLiteral("Default"));
    test::TestLedger ledger;
    auto db = ledger.database(QStringLiteral("Data_Base"));
    EXPECT_EQ(data::Session::defaultSession().findDatabase(QStringLiteral("data_base")), db.get());
    EXPECT_THROW(data::Database(QStringLiteral("DATA_BASE")), data::DataAccessError); // one per alias
    db.reset();
    EXPECT_EQ(data::Session::defaultSession().findDatabase(QStringLiteral("data_base")), nullptr);
}

TEST(DatabaseConnection, AfterConnectRunsOnOwnConnectionOnly)
{
    test::TestLedger ledger;
    auto host = ledger.database(QStringLiteral("HOST"));
    data::Database lib(QStringLiteral("LIB"));
    int calls = 0;
    lib.setAfterConnect([&](data::Database&) { ++calls; });
    lib.setHandle(host->connection().get());
    EXPECT_EQ(calls, 0); // adopting runs nothing
    EXPECT_EQ(count(QStringLiteral("LIB"), QStringLiteral("nubra_fis.empresa")), 15);
    lib.setHandle(nullptr);
    lib.setParams(host->params());
    EXPECT_EQ(count(QStringLiteral("LIB"), QStringLiteral("dual")), 1); // a statement opens its own connection
    EXPECT_EQ(calls, 1);
}

TEST(DatabaseConnection, FailingAfterConnectLeavesNoConnection)
{
    test::TestLedger ledger;
    auto db = ledger.database(QStringLiteral("FAILS"));
    db->setAfterConnect([](data::Database& d) {
        Query q(d.alias());
        q.setSql(QStringLiteral("SET ROLE NUBRA_USER IDENTIFIED BY Errada"));
        q.execSQL();
    });
    EXPECT_THROW(db->open(), data::DatabaseError);
    EXPECT_FALSE(db->connected());
}

TEST(DatabaseConnection, ParametersAreReplacedOnlyWithoutHandle)
{
    test::TestLedger ledger;
    auto db = ledger.database(QStringLiteral("P"));
    db->setParams({QStringLiteral("SERVER NAME=") + ledger.path(), QStringLiteral("DEFAULT COMPANY=7")});
    EXPECT_EQ(db->paramValue(QStringLiteral("default company")), QStringLiteral("7"));
    EXPECT_FALSE(db->hasParam(QStringLiteral("LANGUAGE")));
    db->open();
    EXPECT_THROW(db->setParams({}), data::DataAccessError);
}

TEST(DatabaseHandle, AdoptingAHandleOfAnotherSessionFails)
{
    test::TestLedger ledger;
    data::Session other(QStringLiteral("Other"));
    auto foreign = ledger.database(QStringLiteral("FOREIGN"), other);
    data::Database lib(QStringLiteral("LIB2"));
    try {
        lib.setHandle(foreign->connection().get());
        FAIL() << "a foreign handle was adopted";
    } catch (const data::DataAccessError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Database handle owned by a different session"));
    }
    EXPECT_FALSE(lib.connected());
}

TEST(DatabaseHandle, ReleasingNeverClosesTheOwnersConnection)
{
    test::TestLedger ledger;
    auto host = ledger.database(QStringLiteral("HOST"));
    {
        data::Database lib(QStringLiteral("LIB3"));
        lib.setHandle(host->handle() ? host->handle() : host->connection().get());
        EXPECT_FALSE(lib.ownsConnection());
        lib.close();
        EXPECT_TRUE(host->connected());
        lib.setHandle(host->handle());
    } // destroying the adopter releases too
    EXPECT_TRUE(host->connected());
    EXPECT_EQ(count(QStringLiteral("HOST"), QStringLiteral("dual")), 1);
}

// A database closes its open datasets before it lets its connection go, so
// none goes on reading a connection the database no longer holds; each view
// over a query hears of it.
TEST(DatabaseHandle, ClosingOrChangingTheConnectionClosesItsDatasetsFirst)
{
    test::TestLedger ledger;
    auto host = ledger.database(QStringLiteral("HOST5"));
    auto other = ledger.database(QStringLiteral("OTHER5"));
    data::Database lib(QStringLiteral("LIB5"));
    for (const auto& change : std::vector<std::function<void()>>{[&] { lib.close(); }, [&] { lib.setHandle(other->connection().get()); }}) {
        lib.setHandle(host->connection().get());
        std::vector<Query::StateChange> heard; // outlives the queries that tell it
        Query a(QStringLiteral("LIB5")), b(QStringLiteral("LIB5"));
        a.setSql(QStringLiteral("select codigo_historico from nubra_fis.historico"));
        b.setSql(QStringLiteral("select 1 X from dual"));
        a.open();
        b.open();
        a.addStateListener([&](Query::StateChange c) { heard.push_back(c); });
        EXPECT_EQ(lib.openDatasets(), 2);
        change();
        EXPECT_FALSE(a.active());
        EXPECT_FALSE(b.active());
        EXPECT_EQ(heard, std::vector<Query::StateChange>{Query::StateChange::Closed});
        EXPECT_EQ(lib.openDatasets(), 0);
        if (!lib.connected()) lib.setHandle(host->connection().get());
        a.open(); // and the query runs again on what the database holds now
        EXPECT_TRUE(a.active());
        EXPECT_EQ(lib.openDatasets(), 1);
    }
    {
        Query c(QStringLiteral("LIB5"));
        c.setSql(QStringLiteral("select 1 X from dual"));
        c.open();
        EXPECT_EQ(lib.openDatasets(), 1);
    } // a query that goes is no longer listed
    EXPECT_EQ(lib.openDatasets(), 0);
    EXPECT_TRUE(host->connected()); // adopted handles stay their owners'
}

TEST(DatabaseHandle, AdoptedHandleSharesTheSessionState)
{
    test::TestLedger ledger;
    auto host = ledger.database(QStringLiteral("HOST"));
    exec(QStringLiteral("HOST"), QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(2); END;"));
    data::Database lib(QStringLiteral("LIB4"));
    lib.setHandle(host->handle());
    Query q(QStringLiteral("LIB4"));
    q.setSql(QStringLiteral("select NUBRA.PKG_NUBRA.Get_Empresa EMPRESA from dual"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 2);
    // a stale handle is refused, not followed
    void* stale = host->handle();
    lib.setHandle(nullptr);
    host->close();
    EXPECT_THROW(lib.setHandle(stale), data::DataAccessError);
}

TEST(DatabaseTransaction, RollbackAcrossBothSchemasLeavesNothing)
{
    test::TestLedger ledger;
    auto db = ledger.database(QStringLiteral("TX"));
    db->startTransaction();
    EXPECT_TRUE(db->inTransaction());
    exec(QStringLiteral("TX"), QStringLiteral("INSERT INTO nubra.nubra_session (name, c_value) VALUES ('*BDE*X', '1')"));
    exec(QStringLiteral("TX"),
         QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
                        "VALUES (1, 1, 2, '2026-11-30 00:00:00', 5)"));
    exec(QStringLiteral("TX"),
         QStringLiteral("BEGIN INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, "
                        "id_lancamento_contabil, tipo, valor) VALUES (1, 203101, 1, 'D', 5); END;"));
    EXPECT_EQ(count(QStringLiteral("TX"), QStringLiteral("nubra_fis.item_lancamento_contabil")), 1);
    db->rollback();
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(count(QStringLiteral("TX"), QStringLiteral("nubra.nubra_session")), 0);
    EXPECT_EQ(count(QStringLiteral("TX"), QStringLiteral("nubra_fis.lancamento_contabil")), 0);
    EXPECT_EQ(count(QStringLiteral("TX"), QStringLiteral("nubra_fis.item_lancamento_contabil")), 0);
}

TEST(DatabaseTransaction, FailingBlockLeavesNoPartialEffect)
{
    test::TestLedger ledger;
    auto db = ledger.database(QStringLiteral("BLK"));
    // The second insert violates FK_ITEM_CONT: the first must not stay.
    EXPECT_THROW(exec(QStringLiteral("BLK"),
                      QStringLiteral("BEGIN INSERT INTO nubra.nubra_session (name) VALUES ('A'); "
                                     "INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, "
                                     "id_lancamento_contabil, tipo, valor) "
                                     "VALUES (1, 1, 1, 'D', 1); END;")),
                 data::DatabaseError);
    EXPECT_EQ(count(QStringLiteral("BLK"), QStringLiteral("nubra.nubra_session")), 0);
    // Inside a transaction the block's failure keeps earlier work of the transaction.
    db->startTransaction();
    exec(QStringLiteral("BLK"), QStringLiteral("INSERT INTO nubra.nubra_session (name) VALUES ('B')"));
    EXPECT_THROW(exec(QStringLiteral("BLK"),
                      QStringLiteral("BEGIN INSERT INTO nubra.nubra_session (name) VALUES ('C'); "
                                     "INSERT INTO nubra.nubra_session (name) VALUES (NULL); END;")),
                 data::DatabaseError);
    db->commit();
    EXPECT_EQ(count(QStringLiteral("BLK"), QStringLiteral("nubra.nubra_session")), 1);
}

TEST(DatabaseTransaction, TwoConnectionsOnOneFile)
{
    test::TestLedger ledger;
    auto writer = ledger.database(QStringLiteral("WRITER"));
    auto reader = ledger.database(QStringLiteral("READER"));
    writer->startTransaction();
    exec(QStringLiteral("WRITER"), QStringLiteral("INSERT INTO nubra.nubra_session (name, c_value) VALUES ('A', '1')"));
    EXPECT_EQ(count(QStringLiteral("READER"), QStringLiteral("nubra.nubra_session")), 0); // uncommitted is invisible
    writer->commit();
    EXPECT_EQ(count(QStringLiteral("READER"), QStringLiteral("nubra.nubra_session")), 1);

    writer->startTransaction();
    exec(QStringLiteral("WRITER"), QStringLiteral("DELETE nubra.nubra_session"));
    exec(QStringLiteral("WRITER"), QStringLiteral("DELETE nubra_fis.conta_contabil WHERE codigo_empresa = 2"));
    writer->rollback();
    writer->close();
    reader->close();
    EXPECT_EQ(count(QStringLiteral("READER"), QStringLiteral("nubra.nubra_session")), 1);
    EXPECT_EQ(count(QStringLiteral("READER"), QStringLiteral("nubra_fis.conta_contabil")), 57);
}

TEST(DatabaseTransaction, SecondStartIsAnError)
{
    test::TestLedger ledger;
    auto db = ledger.database(QStringLiteral("TX2"));
    db->startTransaction();
    EXPECT_THROW(db->startTransaction(), data::DataAccessError);
    db->rollback();
    db->rollback(); // nothing open: nothing to do
    EXPECT_FALSE(db->inTransaction());
}

} // namespace
