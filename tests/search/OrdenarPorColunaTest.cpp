// Ordering a grid's query by a clicked title: the text surgery as a table of
// cases, then the click on a real grid (rows' order, parameters kept, a
// statement that no longer runs).

#include "support/TestLedger.h"
#include "support/WidgetTestSupport.h"

#include "search/OrdenarPorColuna.h"

#include "platform/data/Query.h"
#include "platform/grid/GridTableView.h"
#include "platform/toolkit/SilentAbort.h"

#include <gtest/gtest.h>

using namespace nubra;
using namespace nubra::search;

namespace {

struct TextCase {
    const char* name;
    const char* statement; // lines separated by '\n'
    const char* column;
    const char* expected; // the new statement's one line
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class StatementOrderedByTest : public ::testing::TestWithParam<TextCase> { };

TEST_P(StatementOrderedByTest, RebuildsTheStatement)
{
    const auto& c = GetParam();
    const QString s = joinedStatement(QString::fromUtf8(c.statement).split(u'\n'));
    EXPECT_EQ(statementOrderedBy(s, QString::fromUtf8(c.column)), QString::fromUtf8(c.expected));
}

// The text rules are taken as written: the first "where" and the first
// "order by" anywhere, each keyword with the one character after it, the base
// as it is (its trailing blanks too), the old ordering compared untrimmed.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatementOrderedByTest,
    ::testing::Values(TextCase{"NoConditionNoOrdering", "SELECT A FROM T", "A", "SELECT A FROM T\r\n order by \"A\" ASC /* ORDER ASC */"},
                      TextCase{"ConditionSurvivesInLowerCase", "SELECT A FROM T WHERE A > 1", "A",
                               "SELECT A FROM T  where A > 1 order by \"A\" ASC /* ORDER ASC */"},
                      TextCase{"CallersOrderingByAnotherColumnReplaced", "SELECT A, B FROM T ORDER BY B DESC", "A",
                               "SELECT A, B FROM T  order by \"A\" ASC /* ORDER ASC */"},
                      TextCase{"ConditionAndOrdering", "SELECT A FROM T\nWhere A LIKE :WordSearch\nOrder By A", "A",
                               "SELECT A FROM T\r\n where A LIKE :WordSearch order by \"A\" ASC /* ORDER ASC */"},
                      TextCase{"SecondClickDescending", "SELECT A FROM T where A > 1 order by \"A\" ASC /* ORDER ASC */", "A",
                               "SELECT A FROM T  where A > 1 order by \"A\" DESC /* ORDER DESC */"},
                      TextCase{"ThirdClickAscendingAgain", "SELECT A FROM T where A > 1 order by \"A\" DESC /* ORDER DESC */", "A",
                               "SELECT A FROM T  where A > 1 order by \"A\" ASC /* ORDER ASC */"},
                      TextCase{"OtherTitleStartsAscending", "SELECT A, B FROM T order by \"A\" ASC /* ORDER ASC */", "B",
                               "SELECT A, B FROM T  order by \"B\" ASC /* ORDER ASC */"},
                      TextCase{"CallersPlainOrderingByThisColumnDropped", "SELECT A FROM T WHERE A > 1\nORDER BY \"A\"", "A",
                               "SELECT A FROM T  where A > 1"},
                      TextCase{"PlainOrderingWithoutQuotesIsNotTheColumn", "SELECT A FROM T ORDER BY A", "A",
                               "SELECT A FROM T  order by \"A\" ASC /* ORDER ASC */"},
                      TextCase{"InnerQuotesDoubled", "SELECT 1 \"A\"\"B\" FROM T", "A\"B",
                               "SELECT 1 \"A\"\"B\" FROM T\r\n order by \"A\"\"B\" ASC /* ORDER ASC */"},
                      TextCase{"QuotedNameFlipsToo", "SELECT 1 \"A\"\"B\" FROM T order by \"A\"\"B\" ASC /* ORDER ASC */", "A\"B",
                               "SELECT 1 \"A\"\"B\" FROM T  order by \"A\"\"B\" DESC /* ORDER DESC */"},
                      TextCase{"BlankConditionWritesNoWhere", "SELECT A FROM T WHERE   \nORDER BY B", "A",
                               "SELECT A FROM T  order by \"A\" ASC /* ORDER ASC */"},
                      // One rule each:
                      TextCase{"FirstOrderByAnywhereEvenBeforeTheWhere", "SELECT * FROM (SELECT A FROM T ORDER BY A) WHERE A > 1", "A",
                               "SELECT * FROM (SELECT A FROM T ORDER BY A)  order by \"A\" ASC /* ORDER ASC */"},
                      TextCase{"ConditionFromTheSixthCharacterAfterWhere", "SELECT A FROM T WHERE(A > 1)", "A",
                               "SELECT A FROM T  where A > 1) order by \"A\" ASC /* ORDER ASC */"},
                      TextCase{"OrderingTextNotTrimmed", "SELECT A FROM T\nORDER BY \"A\" ", "A",
                               "SELECT A FROM T\r\n order by \"A\" ASC /* ORDER ASC */"},
                      TextCase{"OrderingTextLessOnlyTheFinalLineBreak", "SELECT A FROM T\nORDER BY \"A\"\n", "A",
                               "SELECT A FROM T\r\n order by \"A\" ASC /* ORDER ASC */"},
                      TextCase{"BaseKeepsItsTrailingBlanks", "SELECT A FROM T   WHERE A > 1", "A",
                               "SELECT A FROM T    where A > 1 order by \"A\" ASC /* ORDER ASC */"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatementOrderedBy, RepeatedClicksAlternateAndTheBaseGainsABlankEachTime)
{
    QString s = QStringLiteral("SELECT A FROM T WHERE A > 1\r\n");
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        seen << statementOrderedBy(s, QStringLiteral("A"));
        s = joinedStatement({seen.back()});
    }
    EXPECT_EQ(seen,
              (QStringList{
                  QStringLiteral("SELECT A FROM T  where A > 1 order by \"A\" ASC /* ORDER ASC */"),
                  QStringLiteral("SELECT A FROM T   where A > 1 order by \"A\" DESC /* ORDER DESC */"),
                  QStringLiteral("SELECT A FROM T    where A > 1 order by \"A\" ASC /* ORDER ASC */"),
              }));
}

class OrdenarPorColunaTest : public ::testing::Test {
protected:
    test::TestLedger ledger;
    std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("Data_Base"));
    data::Query q{QStringLiteral("Data_Base")};
    grid::GridTableView view;
    test::RecordedMessages messages;

    void SetUp() override { view.setQuery(&q); }

    QStringList rows(int column = 0)
    {
        QStringList out;
        for (q.first(); !q.eof(); q.next()) out << q.field(column).asString();
        return out;
    }
};

const QString kNomes =
    QStringLiteral("SELECT 'Bia' NOME, 2 N FROM dual UNION ALL SELECT 'Ana', 3 FROM dual UNION ALL SELECT 'Caio', 1 FROM dual");

TEST_F(OrdenarPorColunaTest, SameTitleAscendingDescendingAscending)
{
    q.setSql(QStringLiteral("SELECT * FROM (") + kNomes + u')');
    q.open();
    const QStringList asc{QStringLiteral("Ana"), QStringLiteral("Bia"), QStringLiteral("Caio")};
    const QStringList desc{QStringLiteral("Caio"), QStringLiteral("Bia"), QStringLiteral("Ana")};
    OrdenarPorColuna(view, QStringLiteral("NOME"));
    EXPECT_EQ(rows(), asc);
    OrdenarPorColuna(view, QStringLiteral("NOME"));
    EXPECT_EQ(rows(), desc);
    OrdenarPorColuna(view, QStringLiteral("NOME"));
    EXPECT_EQ(rows(), asc);
    // Another title starts ascending.
    OrdenarPorColuna(view, QStringLiteral("N"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Caio"), QStringLiteral("Bia"), QStringLiteral("Ana")}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OrdenarPorColunaTest, ParametersKeepTheirValuesAndTheConditionSurvives)
{
    q.setSql(QStringList{QStringLiteral("SELECT * FROM (") + kNomes + u')', QStringLiteral("WHERE NOME LIKE :WordSearch AND N < :limite")});
    q.paramByName(QStringLiteral("WordSearch")).setAsString(QStringLiteral("%a%"));
    q.paramByName(QStringLiteral("limite")).setAsInteger(3);
    q.open();
    OrdenarPorColuna(view, QStringLiteral("NOME"));
    ASSERT_EQ(q.sql().size(), 1);
    EXPECT_EQ(q.paramByName(QStringLiteral("WordSearch")).value().toText(), QStringLiteral("%a%"));
    EXPECT_EQ(q.paramByName(QStringLiteral("limite")).value().toInteger(), 3);
    // Ana is cut by the limit, the others ordered by name, then by N.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Bia"), QStringLiteral("Caio")}));
    OrdenarPorColuna(view, QStringLiteral("N"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Caio"), QStringLiteral("Bia")}));
}

TEST_F(OrdenarPorColunaTest, StatementThatNoLongerRunsRunsTheOldOneAgain)
{
    // An "order by" inside a text cuts the statement in the middle of the
    // text: the rebuilt statement is refused by the server.
    const QStringList old{QStringLiteral("SELECT NOME FROM (") + kNomes + u')',
                          QStringLiteral("WHERE N < :limite AND 'sem order by' IS NOT NULL")};
    q.setSql(old);
    q.paramByName(QStringLiteral("limite")).setAsInteger(3);
    q.open();
    EXPECT_THROW(OrdenarPorColuna(view, QStringLiteral("NOME")), toolkit::SilentAbort);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Erro no filtro!"));
    EXPECT_EQ(messages.shown[0].icon, toolkit::MessageIcon::Error);
    EXPECT_EQ(q.sql(), old);
    EXPECT_TRUE(q.active());
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Bia"), QStringLiteral("Caio")}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(OrdenarPorColunaTest, GridWithoutQueryIsLeftAlone)
{
    grid::GridTableView bare;
    EXPECT_NO_THROW(OrdenarPorColuna(bare, QStringLiteral("NOME")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
