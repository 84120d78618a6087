// DBSync's take-over of the host's parameters from the session table.

#include "ShellFixture.h"

namespace nubra::test {
namespace {

struct Row {
    QString name;
    QString value; // null QString: a null c_value
    double order;
};

struct HandOffCase {
    const char* what;
    std::vector<Row> rows;
    QStringList params; // Database1's list afterwards
    int language;
    QStringList remaining; // session rows left, by name
};

void PrintTo(const HandOffCase& c, std::ostream* os) { *os << c.what; }

class HandOff : public ShellFixture, public ::testing::WithParamInterface<HandOffCase> { };

TEST_P(HandOff, BecomesTheParameterListAndTheLanguage)
{
    const HandOffCase& c = GetParam();
    for (const Row& r : c.rows) leave(r.name, r.value, r.order);
    shell::DBSync(host->handle());
    EXPECT_EQ(database1().params(), c.params);
    EXPECT_EQ(shell::DataModule_Library->siLangDispatcher_Main.activeLanguage(), c.language);
    EXPECT_EQ(sessionRows(), c.remaining);
    EXPECT_EQ(database1().handle(), host->handle());
}

const QString kNull;

INSTANTIATE_TEST_SUITE_P(
    Cases, HandOff,
    ::testing::Values(
        HandOffCase{
            "ordered by n_value", {{"*BDE*B", "b", 2}, {"*BDE*A", "a", 1}, {"*BDE*LANGUAGE", "3", 3}}, {"A=a", "B=b", "LANGUAGE=3"}, 3, {}},
        HandOffCase{"marker twice in a name", {{"*BDE*X*BDE*Y", "v", 1}}, {"XY=v"}, 1, {}},
        HandOffCase{"null value", {{"*BDE*SERVER NAME", kNull, 1}, {"*BDE*LANGUAGE", "2", 2}}, {"SERVER NAME=", "LANGUAGE=2"}, 2, {}},
        HandOffCase{"other rows neither read nor deleted",
                    {{"OUTRO", "x", 1}, {"x*BDE*Y", "y", 2}, {"*bde*Z", "z", 3}, {"*BDE*K", "k", 4}},
                    {"K=k"},
                    1,
                    {"*bde*Z", "OUTRO", "x*BDE*Y"}},
        HandOffCase{"LANGUAGE in letters", {{"*BDE*LANGUAGE", "dois", 1}}, {"LANGUAGE=dois"}, 1, {}},
        HandOffCase{"LANGUAGE empty", {{"*BDE*LANGUAGE", "", 1}}, {"LANGUAGE="}, 1, {}},
        HandOffCase{"LANGUAGE beyond the three languages", {{"*BDE*LANGUAGE", "7", 1}}, {"LANGUAGE=7"}, 1, {}},
        HandOffCase{"no rows at all", {}, {}, 1, {}}),
    [](const ::testing::TestParamInfo<HandOffCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(ShellFixture, HandOffTextIsCrLfLinesAndTheRowsAreGone)
{
    leave(QStringLiteral("*BDE*USER NAME"), QStringLiteral("contador"), 2);
    leave(QStringLiteral("*BDE*SERVER NAME"), QStringLiteral("razao"), 1);
    database1().setHandle(host->handle());
    EXPECT_EQ(common::GetParametrosSessao(), QStringLiteral("SERVER NAME=razao\r\nUSER NAME=contador\r\n"));
    EXPECT_TRUE(sessionRows().isEmpty());
    EXPECT_EQ(common::GetParametrosSessao(), QString());
}

TEST_F(ShellFixture, DBSyncAgainTakesOnlyTheRowsLeftSince)
{
    leave(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
    shell::DBSync(host->handle());
    EXPECT_EQ(shell::DataModule_Library->siLangDispatcher_Main.activeLanguage(), 2);
    shell::DBSync(host->handle());
    EXPECT_TRUE(database1().params().isEmpty());
    EXPECT_EQ(shell::DataModule_Library->siLangDispatcher_Main.activeLanguage(), 1);
}

TEST_F(ShellFixture, DBSyncAgainClosesTheDatasetsOfTheOldConnection)
{
    shell::DBSync(host->handle());
    data::Query q(QStringLiteral("Data_Base"));
    q.setSql(QStringLiteral("select codigo_empresa from nubra_fis.empresa"));
    q.open();
    ASSERT_TRUE(q.active());
    shell::DBSync(host->handle());
    EXPECT_FALSE(q.active());
    q.open();
    EXPECT_FALSE(q.isEmpty());
}

TEST_F(ShellFixture, AHandleOfAnotherSessionIsRefusedAndNothingIsTaken)
{
    data::Session other(QStringLiteral("Outra"));
    auto foreign = ledger.database(QStringLiteral("Estrangeiro"), other);
    foreign->open();
    leave(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
    try {
        shell::DBSync(foreign->handle());
        FAIL() << "DBSync adopted a handle of another session";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Database handle owned by a different session");
    }
    EXPECT_EQ(sessionRows(), QStringList{QStringLiteral("*BDE*LANGUAGE")});
    EXPECT_EQ(shell::DataModule_Library->siLangDispatcher_Main.activeLanguage(), 1);
}

} // namespace
} // namespace nubra::test
