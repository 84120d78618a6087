// The server's SQL dialect on the embedded server: one table of cases, each a
// statement and the single value it yields or the server error it raises.

#include "support/TestLedger.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"

#include <gtest/gtest.h>

using namespace nubra;

namespace {

struct DialectCase {
    const char* name;
    const char* sql;
    // "NULL", "=text" (the first column of the first row as text) or
    // "!ORA-nnnnn" (the error the statement raises).
    const char* expect;
};

const DialectCase kCases[] = {
    {"EmptyTextLiteralIsNull", "SELECT '' X FROM dual", "NULL"},
    {"ConcatTreatsNullAsEmpty", "SELECT 'a' || NULL || 'b' X FROM dual", "=ab"},
    {"ConcatOfNullsIsNull", "SELECT NULL || '' X FROM dual", "NULL"},
    {"ConcatWritesWholeNumbersPlain", "SELECT 1.0 || '-' || CODIGO_EMPRESA X FROM nubra_fis.empresa WHERE codigo_empresa = 2", "=1-2"},
    {"ConcatWithFunctionOperands", "SELECT '(' || TO_CHAR(7,'09') || ') ' || LOWER('X') X FROM dual", "=( 07) x"},
    {"ConcatInsideAndAroundSubquery", "SELECT (SELECT 'a' || 'b' FROM dual) || 'c' X FROM dual", "=abc"},
    {"ConcatQualifiedColumns", "SELECT E.CODIGO_EMPRESA || E.CNPJ X FROM nubra_fis.empresa E WHERE E.CODIGO_EMPRESA = 2", "=223.456.789/0001-01"},
    {"ToCharKeepsSignPosition", "SELECT TO_CHAR(5,'09') X FROM dual", "= 05"},
    {"ToCharNegative", "SELECT TO_CHAR(-5,'09') X FROM dual", "=-05"},
    {"ToCharOverflowGivesHashes", "SELECT TO_CHAR(123,'09') X FROM dual", "=###"},
    {"ToCharGroupsAndDecimals", "SELECT TO_CHAR(1234.5,'FM9G990D00') X FROM dual", "=1,234.50"},
    {"ToCharBlankPadsNines", "SELECT TO_CHAR(5,'999') X FROM dual", "=   5"},
    {"DecodeMatchesNullWithNull", "SELECT DECODE(NULL, NULL, 'nulo', 'outro') X FROM dual", "=nulo"},
    {"DecodeComparesNumbers", "SELECT DECODE(1.0, 1, 'um', 'outro') X FROM dual", "=um"},
    {"DecodeWithoutDefaultIsNull", "SELECT DECODE(3, 1, 'um', 2, 'dois') X FROM dual", "NULL"},
    {"DecodeEmptyTextMatchesNull", "SELECT DECODE('', NULL, 'nulo', 'outro') X FROM dual", "=nulo"},
    {"Nvl", "SELECT NVL(NULL, 'x') X FROM dual", "=x"},
    {"LpadFills", "SELECT LPAD('7', 3, '0') X FROM dual", "=007"},
    {"LpadOfBlankHasFullLength", "SELECT LENGTH(LPAD(' ', 100, ' ')) X FROM dual", "=100"},
    {"SubstrPositionZeroIsOne", "SELECT SUBSTR('abcdef', 0, 2) X FROM dual", "=ab"},
    {"SubstrNegativeCountsFromEnd", "SELECT SUBSTR('abcdef', -2) X FROM dual", "=ef"},
    {"SubstrBeyondEndIsNull", "SELECT SUBSTR('abc', 5) X FROM dual", "NULL"},
    {"UpperHandlesAccents", "SELECT UPPER('ação é') X FROM dual", "=AÇÃO É"},
    {"LowerHandlesAccents", "SELECT LOWER('ÇÃO') X FROM dual", "=ção"},
    {"LikeIsCaseSensitive", "SELECT COUNT(*) X FROM nubra_fis.empresa WHERE razao_social LIKE 'nubra%'", "=0"},
    {"LikeMatchesSameCase", "SELECT COUNT(*) X FROM nubra_fis.empresa WHERE razao_social LIKE 'Nubra%'", "=3"},
    {"SysdateIsADateTime", "SELECT COUNT(*) X FROM dual WHERE SYSDATE > '2000-01-01'", "=1"},
    {"PackageFunctionWithoutParentheses", "SELECT NUBRA.PKG_NUBRA.Get_Empresa X FROM dual", "NULL"},
    {"QuotedSchemaAndTable", "SELECT COUNT(*) X FROM \"NUBRA_FIS\".\"EMPRESA\"", "=15"},
    {"SchemaTableColumn", "SELECT MAX(nubra_fis.empresa.codigo_empresa) X FROM nubra_fis.empresa", "=211"},
    {"ConstraintIsATableName", "SELECT COUNT(*) X FROM NUBRA.CONSTRAINT WHERE NOME = 'FK_ITEM_CONT'", "=1"},
    {"NullsSortLastAscending", "SELECT X FROM (SELECT NULL X FROM dual UNION ALL SELECT 'a' FROM dual) ORDER BY X", "=a"},
    {"NullsSortFirstDescending", "SELECT X FROM (SELECT NULL X FROM dual UNION ALL SELECT 'a' FROM dual) ORDER BY X DESC", "NULL"},
    {"CaretEqualsIsNotEqual", "SELECT COUNT(*) X FROM dual WHERE 1 ^= 2", "=1"},
    {"CommentsAreIgnored", "SELECT /* comentário */ 1 X FROM dual -- fim", "=1"},
    {"ModAndRound", "SELECT MOD(7, 3) + ROUND(2.6) X FROM dual", "=4"},
    {"ToNumber", "SELECT TO_NUMBER(' 42 ') + 1 X FROM dual", "=43"},
    {"RowidIsAvailable", "SELECT COUNT(ROWID) X FROM nubra_fis.historico", "=30"},
    // Outside the dialect: the server's error, never a different statement.
    {"LimitIsRefused", "SELECT 1 X FROM dual LIMIT 1", "!ORA-00933"},
    {"PositionalParameterIsRefused", "SELECT ? X FROM dual", "!ORA-00911"},
    {"TrailingSemicolonIsRefused", "SELECT 1 X FROM dual;", "!ORA-00911"},
    {"OuterJoinOperatorIsRefused", "SELECT 1 X FROM dual a, dual b WHERE a.dummy = b.dummy(+)", "!ORA-00933"},
    {"SqliteOnlyFunctionIsRefused", "SELECT typeof(1) X FROM dual", "!ORA-00904"},
    {"QuotedUnknownNameIsRefused", "SELECT * FROM (SELECT 1 A FROM dual) WHERE Upper(\"NOPE\") = 'NOPE'", "!ORA-00904"},
    {"EmptyQuotedNameIsRefused", "SELECT * FROM (SELECT 1 A FROM dual) WHERE \"\" IS NULL", "!ORA-"},
    {"OrderByUnknownQuotedNameIsRefused", "SELECT * FROM (SELECT 1 A FROM dual) ORDER BY \"NOPE\"", "!ORA-00904"},
    {"SqliteIfnullIsRefused", "SELECT ifnull(1, 2) X FROM dual", "!ORA-00933"},
    {"DoubleEqualsIsRefused", "SELECT 1 X FROM dual WHERE 1 == 1", "!ORA-00911"},
    {"BacktickIsRefused", "SELECT `dummy` FROM dual", "!ORA-00911"},
    {"GlobIsRefused", "SELECT 1 X FROM dual WHERE 'a' GLOB 'a'", "!ORA-00933"},
    {"PragmaIsRefused", "PRAGMA user_version", "!ORA-00900"},
    {"CreateIsRefused", "CREATE TABLE x (a INTEGER)", "!ORA-00900"},
    {"InsertOrReplaceIsRefused", "INSERT OR REPLACE INTO nubra.constraint (nome, causa) VALUES ('A', 'B')", "!ORA-00925"},
    {"UnknownTable", "SELECT 1 X FROM nubra_fis.nao_existe", "!ORA-00942"},
    {"UnknownColumn", "SELECT nao_existe X FROM dual", "!ORA-00904"},
    {"UnknownSequence", "SELECT nubra_fis.nao_existe.nextval X FROM dual", "!ORA-02289"},
    {"UnknownPackageFunction", "SELECT nubra.pkg_nubra.nao_existe(1) X FROM dual", "!ORA-00904"},
    {"UnknownProcedureInBlock", "BEGIN nubra.nao_existe; END;", "!ORA-06550"},
    {"SelectInBlockIsRefused", "BEGIN SELECT 1 FROM dual; END;", "!ORA-06550"},
    {"UnterminatedString", "SELECT 'abc X FROM dual", "!ORA-01756"},
    {"MissingParenthesis", "SELECT (1 X FROM dual", "!ORA-00907"},
};

class DialectTest : public ::testing::TestWithParam<DialectCase> {
protected:
    test::TestLedger ledger;
    std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("DIALECT"));
};

TEST_P(DialectTest, YieldsValueOrServerError)
{
    const DialectCase& c = GetParam();
    const QString expect = QString::fromUtf8(c.expect);
    data::Query q(QStringLiteral("DIALECT"));
    q.setSql(QString::fromUtf8(c.sql));
    if (expect.startsWith(u'!')) {
        try {
            const QString word = QString::fromUtf8(c.sql).section(u' ', 0, 0).toUpper();
            if (word == QLatin1String("SELECT")) q.open();
            else q.execSQL();
            FAIL() << "no error for: " << c.sql;
        } catch (const data::DatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith(expect.mid(1))) << e.message().toStdString();
        }
        return;
    }
    q.open();
    ASSERT_FALSE(q.eof());
    const data::Value& v = q.field(0).value();
    if (expect == QLatin1String("NULL")) EXPECT_TRUE(v.isNull()) << v.toText().toStdString();
    else {
        EXPECT_FALSE(v.isNull());
        EXPECT_EQ(v.toText().toStdString(), expect.mid(1).toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DialectTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DialectNames, UnquotedNamesAreUpperCaseQuotedKeepTheirCase)
{
    test::TestLedger ledger;
    auto db = ledger.database(QStringLiteral("NAMES"));
    data::Query q(QStringLiteral("NAMES"));
    q.setSql(QStringLiteral("select 1 abc, 2 \"Abc2\", codigo_empresa from nubra_fis.empresa"));
    q.open();
    EXPECT_EQ(q.fieldName(0), QStringLiteral("ABC"));
    EXPECT_EQ(q.fieldName(1), QStringLiteral("Abc2"));
    EXPECT_EQ(q.fieldName(2), QStringLiteral("CODIGO_EMPRESA"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("abc2")).asInteger(), 2);  // fields by name ignore case
}

TEST(DialectErrors, MessagesNeverCarryTheStatement)
{
    test::TestLedger ledger;
    auto db = ledger.database(QStringLiteral("SECRET"));
    data::Query q(QStringLiteral("SECRET"));
    q.setSql(QStringLiteral("SET ROLE NUBRA_USER IDENTIFIED BY Segredo_Muito_Secreto"));
    try {
        q.execSQL();
        FAIL() << "a wrong role password was accepted";
    } catch (const data::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-01979")));
        EXPECT_FALSE(e.message().contains(QLatin1String("Segredo"))) << e.message().toStdString();
    }
}

} // namespace
