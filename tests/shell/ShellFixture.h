#pragma once
// A started library over a fresh demo ledger, with the host's connection
// open beside it and message boxes recorded; ShellFixture on SQLite,
// BackendShellFixture on each backend (TEST_P over kBackends).

#include "shell/Library.h"
#include "common/U_NUBRA.h"
#include "support/TestLedger.h"
#include "support/WidgetTestSupport.h"

#include "platform/data/Query.h"

#include <type_traits>

namespace nubra::test {

template <class TestBase> class ShellFixtureOn : public TestBase {
protected:
    void SetUp() override
    {
        if (this->IsSkipped()) return;
        shell::startUp();
        host = ledger.database(QStringLiteral("Host"));
        host->open();
    }
    void TearDown() override
    {
        if (!ledger.available()) return;
        shell::LibExit();
        shell::shutDown();
        EXPECT_TRUE(visibleWindows().empty()) << "a window was left open";
    }

    // Runs a statement on the host's connection.
    void hostSql(const QString& sql)
    {
        data::Query q(QStringLiteral("Host"));
        q.setSql(sql);
        q.execSQL();
    }
    // The number of rows of a table (or "table WHERE ..."), read on the host's connection.
    qint64 hostCount(const QString& table)
    {
        data::Query q(QStringLiteral("Host"));
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        q.open();
        return q.field(0).asInteger();
    }
    // A row the host leaves in the session table (a null value when value is null).
    void leave(const QString& name, const QString& value, double order)
    {
        data::Query q(QStringLiteral("Host"));
        q.setSql(QStringLiteral("insert into nubra.nubra_session (name, c_value, n_value) values (:n, :v, :o)"));
        q.paramByName(QStringLiteral("n")).setAsString(name);
        if (value.isNull())
            q.paramByName(QStringLiteral("v")).setNull(data::DataType::Text);
        else
            q.paramByName(QStringLiteral("v")).setAsString(value);
        q.paramByName(QStringLiteral("o")).setAsFloat(order);
        q.execSQL();
    }
    QStringList sessionRows()
    {
        data::Query q(QStringLiteral("Host"));
        q.setSql(QStringLiteral("select name from nubra.nubra_session order by name"));
        q.open();
        QStringList names;
        for (; !q.eof(); q.next()) names << q.fieldByName(QStringLiteral("name")).asString();
        return names;
    }
    void shiftServerClock(qint64 seconds)
    {
        hostSql(QStringLiteral("UPDATE nubra.parametro_servidor SET valor = '%1' WHERE nome = 'DESLOCAMENTO_RELOGIO'").arg(seconds));
    }
    data::Database& database1() { return *shell::DataModule_Library->Database1; }

    static Backend backend()
    {
        if constexpr (std::is_base_of_v<::testing::WithParamInterface<Backend>, TestBase>)
            return TestBase::GetParam();
        else
            return Backend::Sqlite;
    }

    RecordedMessages messages;
    TestLedger ledger{backend()};
    std::unique_ptr<data::Database> host;
};

using ShellFixture = ShellFixtureOn<::testing::Test>;
using BackendShellFixture = ShellFixtureOn<::testing::TestWithParam<Backend>>;

} // namespace nubra::test
