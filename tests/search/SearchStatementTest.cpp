// The search dialogs' shared statement work: the predicate table, the
// condition and ordering lines between the markers, and the search text
// reaching the server only as a bound value.

#include "support/TestLedger.h"

#include "search/SearchStatement.h"

#include "platform/data/Query.h"

#include <gtest/gtest.h>

using namespace nubra;
using namespace nubra::search;

namespace {

struct PredicateCase {
    const char* name;
    const char* operador;
    const char* valor;
    const char* comparison;
    const char* bound;
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const PredicateCase& c, std::ostream* os) { *os << c.name; }

class PredicadoTest : public ::testing::TestWithParam<PredicateCase> { };

TEST_P(PredicadoTest, BuildsComparisonAndBoundValue)
{
    const auto& c = GetParam();
    const Predicate p = Predicado(QString::fromUtf8(c.operador), QString::fromUtf8(c.valor));
    EXPECT_EQ(p.comparison, QString::fromUtf8(c.comparison));
    EXPECT_EQ(p.value, QString::fromUtf8(c.bound));
}

INSTANTIATE_TEST_SUITE_P(Operators, PredicadoTest,
                         ::testing::Values(PredicateCase{"Contendo", "Contendo", "abc", "LIKE", "%abc%"},
                                           PredicateCase{"Iniciado", "Iniciado", "abc", "LIKE", "abc%"},
                                           PredicateCase{"Finalizado", "Finalizado", "abc", "LIKE", "%abc"},
                                           PredicateCase{"Equal", "=", "abc", "=", "abc"}, PredicateCase{"Less", "<", "5", "<", "5"},
                                           PredicateCase{"Different", "<>", "x", "<>", "x"},
                                           PredicateCase{"TrimsBlanksAndControls", "Iniciado", " \t ab \r\n", "LIKE", "ab%"},
                                           PredicateCase{"KeepsInnerBlanks", "=", " a b ", "=", "a b"},
                                           PredicateCase{"EmptyContains", "Contendo", "", "LIKE", "%%"},
                                           PredicateCase{"WildcardsKeepMeaning", "Contendo", "a_%", "LIKE", "%a_%%"},
                                           PredicateCase{"QuoteIsPlainText", "=", "O'Brien", "=", "O'Brien"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SearchText, CaseModesShapeTextAndColumn)
{
    EXPECT_EQ(preparedText(QStringLiteral("ação"), CaseMode::Maiusculas), QStringLiteral("AÇÃO"));
    EXPECT_EQ(preparedText(QStringLiteral("AÇÃO"), CaseMode::Minusculas), QStringLiteral("ação"));
    EXPECT_EQ(preparedText(QStringLiteral("AçÃo"), CaseMode::Identico), QStringLiteral("AçÃo"));
    EXPECT_EQ(columnExpression(QStringLiteral("NOME"), CaseMode::Maiusculas), QStringLiteral("Upper(\"NOME\")"));
    EXPECT_EQ(columnExpression(QStringLiteral("NOME"), CaseMode::Minusculas), QStringLiteral("Lower(\"NOME\")"));
    // A quote inside a column name is doubled, never closing the identifier.
    EXPECT_EQ(columnExpression(QStringLiteral("A\"B"), CaseMode::Identico), QStringLiteral("\"A\"\"B\""));
}

class SearchStatementTest : public ::testing::Test {
protected:
    test::TestLedger ledger;
    std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("Data_Base"));
    data::Query q{QStringLiteral("Data_Base")};

    void wrap(const QString& sql)
    {
        q.setSql(QStringList{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"), QString::fromUtf16(kWhereMarker),
                             QString::fromUtf16(kOrderMarker)});
    }
    QStringList column(int i)
    {
        QStringList out;
        q.open();
        for (q.first(); !q.eof(); q.next()) out << q.field(i).asString();
        q.close();
        return out;
    }
};

TEST_F(SearchStatementTest, ConditionReplacesThePreviousOneAndKeepsTheOrdering)
{
    wrap(QStringLiteral("SELECT 'Ana' NOME FROM dual UNION ALL SELECT 'Bia' FROM dual UNION ALL SELECT 'Abel' FROM dual"));
    applyOrdering(q, QStringLiteral("NOME"));
    applyCondition(q, QStringLiteral("NOME"), QStringLiteral("Iniciado"), QStringLiteral("a"), CaseMode::Maiusculas);
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("Abel"), QStringLiteral("Ana")}));
    applyCondition(q, QStringLiteral("NOME"), QStringLiteral("Contendo"), QStringLiteral("i"), CaseMode::Identico);
    EXPECT_EQ(column(0), QStringList{QStringLiteral("Bia")});
    // One condition line between the markers, the ordering still last.
    const QStringList& l = q.sql();
    ASSERT_EQ(l.size(), 7);
    EXPECT_EQ(l.at(3), QString::fromUtf16(kWhereMarker));
    EXPECT_TRUE(l.at(4).startsWith(QStringLiteral("WHERE \"NOME\" LIKE :")));
    EXPECT_EQ(l.at(5), QString::fromUtf16(kOrderMarker));
    EXPECT_EQ(l.at(6), QStringLiteral("ORDER BY \"NOME\""));
}

TEST_F(SearchStatementTest, SearchParameterNeverTakesTheCallersName)
{
    // The caller's statement already uses the name the search would pick.
    wrap(QStringLiteral("SELECT 'x' NOME FROM dual WHERE :NUBRA_PESQUISA IS NULL"));
    const QString name = applyCondition(q, QStringLiteral("NOME"), QStringLiteral("="), QStringLiteral("x"), CaseMode::Identico);
    EXPECT_NE(name.compare(QStringLiteral("NUBRA_PESQUISA"), Qt::CaseInsensitive), 0);
    q.paramByName(QStringLiteral("NUBRA_PESQUISA")).setNull();
    EXPECT_EQ(column(0), QStringList{QStringLiteral("x")});
}

TEST_F(SearchStatementTest, TypedTextIsNeverPartOfTheStatement)
{
    wrap(QStringLiteral("SELECT 'a' NOME FROM dual UNION ALL SELECT 'b'' OR ''1''=''1' FROM dual"));
    const QString typed = QStringLiteral("b' OR '1'='1");
    applyCondition(q, QStringLiteral("NOME"), QStringLiteral("="), typed, CaseMode::Identico);
    EXPECT_FALSE(q.sqlText().contains(typed));
    EXPECT_EQ(column(0), QStringList{typed});
}

TEST_F(SearchStatementTest, TitleOrderingDoublesInnerQuotes)
{
    wrap(QStringLiteral("SELECT 2 \"A\"\"B\" FROM dual UNION ALL SELECT 1 FROM dual"));
    q.addSql(QStringLiteral("ORDER BY \"X\""));
    applyOrdering(q, QStringLiteral("A\"B"));
    EXPECT_EQ(q.sql().last(), QStringLiteral("ORDER BY \"A\"\"B\""));
    EXPECT_EQ(q.sql().size(), 6);
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

} // namespace
