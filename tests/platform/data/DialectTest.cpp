// The server's SQL dialect: one table of cases, each a statement and the single
// value it yields or the server error it raises, run on every backend.

#include "DialectBackends.h"
#include "support/TestLedger.h"

#include "platform/data/DateTime.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"

#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace nubra;
using test::Backend;

namespace {

// Cases PostgreSQL does not give as the embedded ledger does (capabilities the
// PostgreSQL backend lacks), each with the reason. Everything else runs on both.
const std::map<std::string, const char*>& postgresDifferences()
{
    static const std::map<std::string, const char*> d = {
        {"ToCharSessionDecimals", "the NLS procedure is the ledger's (built by the server)"},
        {"ToCharSessionSignPosition", "the NLS procedure is the ledger's (built by the server)"},
        {"ToCharSessionDefault", "the NLS procedure is the ledger's (built by the server)"},
        {"RowidWithItsOwnAlias", "the row identity is the row's place, not the table's integer key"},
        {"QualifiedRowidKeepsItsName", "ROWID outside the view that selected it names the row's place, not the view's column"},
    };
    return d;
}

struct DialectCase {
    const char* name;
    const char* sql;
    // "NULL", "=text" (the first column of the first row as text), "@text"
    // (a date-time value, as text; "@" alone: any) or "!ORA-nnnnn" (the
    // error the statement raises).
    const char* expect;
    const char* setup = nullptr; // run first on the connection
};

// Cases print by name in the test log, not as their bytes.
void PrintTo(const DialectCase& c, std::ostream* os) { *os << c.name; }

// The session's numeric characters become "," and ".".
const char* const kBrazilian = "BEGIN NUBRA.SET_NLS_PARAMETERS; END;";

const DialectCase kCases[] = {
    {"EmptyTextLiteralIsNull", "SELECT '' X FROM dual", "NULL"},
    {"ConcatTreatsNullAsEmpty", "SELECT 'a' || NULL || 'b' X FROM dual", "=ab"},
    {"ConcatOfNullsIsNull", "SELECT NULL || '' X FROM dual", "NULL"},
    {"ConcatWritesWholeNumbersPlain", "SELECT 1.0 || '-' || CODIGO_EMPRESA X FROM nubra_fis.empresa WHERE codigo_empresa = 2", "=1-2"},
    {"ConcatWithFunctionOperands", "SELECT '(' || TO_CHAR(7,'09') || ') ' || LOWER('X') X FROM dual", "=( 07) x"},
    {"ConcatInsideAndAroundSubquery", "SELECT (SELECT 'a' || 'b' FROM dual) || 'c' X FROM dual", "=abc"},
    {"ConcatQualifiedColumns", "SELECT E.CODIGO_EMPRESA || E.CNPJ X FROM nubra_fis.empresa E WHERE E.CODIGO_EMPRESA = 2",
     "=223.456.789/0001-01"},
    {"ToCharKeepsSignPosition", "SELECT TO_CHAR(5,'09') X FROM dual", "= 05"},
    {"ToCharNegative", "SELECT TO_CHAR(-5,'09') X FROM dual", "=-05"},
    {"ToCharOverflowGivesHashes", "SELECT TO_CHAR(123,'09') X FROM dual", "=###"},
    {"ToCharGroupsAndDecimals", "SELECT TO_CHAR(1234.5,'FM9G990D00') X FROM dual", "=1,234.50"},
    {"ToCharBlankPadsNines", "SELECT TO_CHAR(5,'999') X FROM dual", "=   5"},
    // A number too wide for its format: one '#' per character of the format
    // (FM not counted) and one for the sign.
    {"ToCharOverflowWithGroupsAndDecimals", "SELECT TO_CHAR(12345,'9G990D00') X FROM dual", "=#########"},
    {"ToCharOverflowInFillMode", "SELECT TO_CHAR(123,'FM09') X FROM dual", "=###"},
    {"ToCharOverflowAfterRounding", "SELECT TO_CHAR(9.99,'9.9') X FROM dual", "=####"},
    {"ToCharNegativeOverflow", "SELECT TO_CHAR(-100,'99') X FROM dual", "=###"},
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
    {"RowidBesideAllColumns", "SELECT ROWID, t.* FROM nubra_fis.historico t", "=1"},
    {"RowidKeepsItsNameOverAnIntegerKey", "SELECT MAX(\"ROWID\") X FROM (SELECT ROWID, DESCRICAO FROM nubra_fis.historico)", "=30"},
    {"QualifiedRowidKeepsItsName", "SELECT MAX(ROWID) X FROM (SELECT h.ROWID, h.DESCRICAO FROM nubra_fis.historico h)", "=30"},
    {"RowidWithItsOwnAlias", "SELECT MAX(R) X FROM (SELECT ROWID R FROM nubra_fis.empresa)", "=211"},
    {"RowidThroughTheSearchDialogsView",
     "SELECT * FROM ( SELECT ROWID, DESCRICAO FROM nubra_fis.historico ) /* Clausula WHERE */ WHERE Upper(\"DESCRICAO\") LIKE '%' "
     "/* Clausula ORDER BY */ ORDER BY \"ROWID\"",
     "=1"},
    {"TrailingConditionAfterTheOrderMarker",
     "SELECT CODIGO_EMPRESA FROM ( SELECT ROWID, CODIGO_EMPRESA, RAZAO_SOCIAL FROM nubra_fis.empresa ) /* Clausula WHERE */\n"
     "WHERE Upper(\"RAZAO_SOCIAL\") LIKE 'RAZIDORA%' /* Clausula ORDER BY */\nAND CODIGO_EMPRESA = 2",
     "=2"},
    {"InlineViewWithAlias", "SELECT T.*  FROM ( SELECT CODIGO_EMPRESA FROM nubra_fis.empresa WHERE CODIGO_EMPRESA = 2 ) T ", "=2"},
    {"InlineViewWithoutAlias", "SELECT MAX(CODIGO_EMPRESA) X FROM (SELECT CODIGO_EMPRESA FROM nubra_fis.empresa)", "=211"},
    {"QuotedNameWithDoubledQuote", "SELECT \"A\"\"B\" FROM (SELECT 7 \"A\"\"B\" FROM dual)", "=7"},
    {"EmptyTextIsNullInNvl", "SELECT NVL('', 'x') X FROM dual", "=x"},
    {"EmptyTextIsNullInWhere", "SELECT COUNT(*) X FROM dual WHERE '' IS NULL", "=1"},
    // Dates: TO_DATE, TO_CHAR, TRUNC, arithmetic; "@" is a date-time value.
    {"ToDateIsADate", "SELECT TO_DATE('05/02/2026','DD/MM/YYYY') X FROM dual", "@05/02/2026"},
    {"ToDateWithTime", "SELECT TO_DATE('05/02/2026 13:45:10','DD/MM/YYYY HH24:MI:SS') X FROM dual", "@05/02/2026 13:45:10"},
    {"ToDateFewerDigits", "SELECT TO_DATE('5/2/2026','DD/MM/YYYY') X FROM dual", "@05/02/2026"},
    {"ToDateMonthYear", "SELECT TO_DATE('02/2026','MM/YYYY') X FROM dual", "@01/02/2026"},
    {"ToDateMissingTimeIsMidnight", "SELECT TO_DATE('05/02/2026','DD/MM/YYYY HH24:MI:SS') X FROM dual", "@05/02/2026"},
    {"ToDateSessionFormat", "SELECT TO_DATE('05/02/2026') X FROM dual", "@05/02/2026"},
    {"ToDateOfNull", "SELECT TO_DATE(NULL,'DD/MM/YYYY') X FROM dual", "NULL"},
    {"ToDateOfEmptyText", "SELECT TO_DATE('','DD/MM/YYYY') X FROM dual", "NULL"},
    {"ToDateInvalidDay", "SELECT TO_DATE('31/02/2026','DD/MM/YYYY') X FROM dual", "!ORA-01839"},
    {"ToDateInvalidMonth", "SELECT TO_DATE('01/13/2026','DD/MM/YYYY') X FROM dual", "!ORA-01843"},
    {"ToDateTextLeftOver", "SELECT TO_DATE('01/02/2026 10:00','DD/MM/YYYY') X FROM dual", "!ORA-01830"},
    {"ToDateNotANumber", "SELECT TO_DATE('ab/02/2026','DD/MM/YYYY') X FROM dual", "!ORA-01858"},
    {"ToDateUnknownFormat", "SELECT TO_DATE('01/02/2026','DD/MON/YYYY') X FROM dual", "!ORA-01821"},
    // Read element by element: punctuation stands for any run of punctuation,
    // quoted text must be there, a 12-hour clock takes its AM/PM.
    {"ToDateAnyPunctuationForAny", "SELECT TO_DATE('05.02-/2026','DD/MM/YYYY') X FROM dual", "@05/02/2026"},
    {"ToDateLetterWherePunctuationIsExpected", "SELECT TO_DATE('05x02/2026','DD/MM/YYYY') X FROM dual", "!ORA-01861"},
    {"ToDateBlanksAroundTheText", "SELECT TO_DATE('  05/02/2026  ','DD/MM/YYYY') X FROM dual", "@05/02/2026"},
    {"ToDateWithoutSeparators", "SELECT TO_DATE('20260205','YYYYMMDD') X FROM dual", "@05/02/2026"},
    {"ToDateLowerCaseFormat", "SELECT TO_DATE('05/02/26','dd/mm/yy') X FROM dual", "@05/02/2026"},
    {"ToDateFillMode", "SELECT TO_DATE('5/2/2026','FMDD/MM/YYYY') X FROM dual", "@05/02/2026"},
    {"ToDateYearTooLong", "SELECT TO_DATE('05/02/20261','DD/MM/YYYY') X FROM dual", "!ORA-01830"},
    {"ToDateTimeWithFewerDigits", "SELECT TO_DATE('5/2/2026 7:8:9','DD/MM/YYYY HH24:MI:SS') X FROM dual", "@05/02/2026 07:08:09"},
    {"ToDateHour24OutOfRange", "SELECT TO_DATE('05/02/2026 24:00','DD/MM/YYYY HH24:MI') X FROM dual", "!ORA-01850"},
    {"ToDateMinutesOutOfRange", "SELECT TO_DATE('05/02/2026 10:60','DD/MM/YYYY HH24:MI') X FROM dual", "!ORA-01851"},
    {"ToDateSecondsOutOfRange", "SELECT TO_DATE('05/02/2026 10:00:75','DD/MM/YYYY HH24:MI:SS') X FROM dual", "!ORA-01852"},
    {"ToDateAfternoon", "SELECT TO_DATE('05/02/2026 01:30 PM','DD/MM/YYYY HH:MI AM') X FROM dual", "@05/02/2026 13:30:00"},
    {"ToDateMidnightHour12", "SELECT TO_DATE('05/02/2026 12:05 a.m.','DD/MM/YYYY HH12:MI P.M.') X FROM dual", "@05/02/2026 00:05:00"},
    {"ToDateNoonHour12", "SELECT TO_DATE('05/02/2026 12:05 pm','DD/MM/YYYY HH12:MI AM') X FROM dual", "@05/02/2026 12:05:00"},
    {"ToDateHour12OutOfRange", "SELECT TO_DATE('05/02/2026 13:00 PM','DD/MM/YYYY HH12:MI AM') X FROM dual", "!ORA-01849"},
    {"ToDateMeridianMissing", "SELECT TO_DATE('05/02/2026 01:00 XX','DD/MM/YYYY HH:MI AM') X FROM dual", "!ORA-01855"},
    {"ToDateQuotedText", "SELECT TO_DATE('05 de 02 de 2026','DD \"de\" MM \"de\" YYYY') X FROM dual", "@05/02/2026"},
    {"ToDateQuotedTextMissing", "SELECT TO_DATE('05 of 02 of 2026','DD \"de\" MM \"de\" YYYY') X FROM dual", "!ORA-01861"},
    {"ToDateUnterminatedQuote", "SELECT TO_DATE('05','DD \"de') X FROM dual", "!ORA-01821"},
    // The whole format is read before the text: an unknown element past the text's end still fails.
    {"ToDateUnknownFormatPastTheText", "SELECT TO_DATE('05','DD/MON') X FROM dual", "!ORA-01821"},
    {"ToDateDayZero", "SELECT TO_DATE('00/02/2026','DD/MM/YYYY') X FROM dual", "!ORA-01847"},
    {"ToDateYearZero", "SELECT TO_DATE('01/01/0000','DD/MM/YYYY') X FROM dual", "!ORA-01841"},
    {"ToDateLeapDay", "SELECT TO_DATE('29/02/2024','DD/MM/YYYY') X FROM dual", "@29/02/2024"},
    {"ToDateNoLeapDayInACenturyYear", "SELECT TO_DATE('29/02/2100','DD/MM/YYYY') X FROM dual", "!ORA-01839"},
    {"ToDateLeapDayInA400thYear", "SELECT TO_DATE('29/02/2000','DD/MM/YYYY') X FROM dual", "@29/02/2000"},
    {"ToCharDateTime", "SELECT TO_CHAR(TO_DATE('05/02/2026 08:04:09','DD/MM/YYYY HH24:MI:SS'),'DD/MM/YYYY HH24:MI:SS') X FROM dual",
     "=05/02/2026 08:04:09"},
    {"ToCharDateColumn", "SELECT TO_CHAR(DATA_FECHAMENTO,'DD/MM/YYYY') X FROM nubra_fis.fechamento_contabil", "=31/12/2025"},
    {"ToCharDateMonthYear", "SELECT TO_CHAR(DATA_FECHAMENTO,'MM/YYYY') X FROM nubra_fis.fechamento_contabil", "=12/2025"},
    {"ToCharDateYear", "SELECT TO_CHAR(DATA_FECHAMENTO,'YYYY') X FROM nubra_fis.fechamento_contabil", "=2025"},
    {"ToCharDateMonth", "SELECT TO_CHAR(F.DATA_FECHAMENTO,'MM') X FROM nubra_fis.fechamento_contabil F", "=12"},
    {"ToCharDateSessionFormat", "SELECT TO_CHAR(DATA_FECHAMENTO) X FROM nubra_fis.fechamento_contabil", "=31/12/2025"},
    {"ToCharDate12Hours", "SELECT TO_CHAR(TO_DATE('05/02/2026 13:04','DD/MM/YYYY HH24:MI'),'HH12:MI AM') X FROM dual", "=01:04 PM"},
    {"ToCharOfNullDate", "SELECT TO_CHAR(TO_DATE(NULL),'DD/MM/YYYY') X FROM dual", "NULL"},
    {"TruncDateToDay", "SELECT TRUNC(TO_DATE('05/02/2026 13:45','DD/MM/YYYY HH24:MI')) X FROM dual", "@05/02/2026"},
    {"TruncDateToMonth", "SELECT TRUNC(TO_DATE('05/02/2026','DD/MM/YYYY'),'MM') X FROM dual", "@01/02/2026"},
    {"TruncDateToYear", "SELECT TRUNC(DATA_FECHAMENTO,'YYYY') X FROM nubra_fis.fechamento_contabil", "@01/01/2025"},
    {"TruncDateUnknownUnit", "SELECT TRUNC(SYSDATE,'XX') X FROM dual", "!ORA-01821"},
    {"DatePlusDays", "SELECT DATA_FECHAMENTO + 1 X FROM nubra_fis.fechamento_contabil", "@01/01/2026"},
    {"DatePlusFraction", "SELECT DATA_FECHAMENTO + 1/24 X FROM nubra_fis.fechamento_contabil", "@31/12/2025 01:00:00"},
    {"DateMinusDays", "SELECT F.DATA_FECHAMENTO - 31 X FROM nubra_fis.fechamento_contabil F", "@30/11/2025"},
    {"DaysPlusDate", "SELECT 2 + DATA_FECHAMENTO X FROM nubra_fis.fechamento_contabil", "@02/01/2026"},
    {"DatePlusNull", "SELECT DATA_FECHAMENTO + NULL X FROM nubra_fis.fechamento_contabil", "NULL"},
    {"DateMinusDate", "SELECT TO_DATE('10/02/2026','DD/MM/YYYY') - DATA_FECHAMENTO X FROM nubra_fis.fechamento_contabil", "=41"},
    {"DateMinusDateWithFraction",
     "SELECT TO_DATE('01/01/2026 12:00','DD/MM/YYYY HH24:MI') - DATA_FECHAMENTO X FROM nubra_fis.fechamento_contabil", "=1.5"},
    {"SysdateMinusTenIsADate", "SELECT SYSDATE - 10 X FROM dual", "@"},
    {"SysdateMinusTenIsTenDaysBack", "SELECT TRUNC(SYSDATE) - TRUNC(SYSDATE - 10) X FROM dual", "=10"},
    {"DatePlusDateIsRefused", "SELECT DATA_FECHAMENTO + DATA_FECHAMENTO X FROM nubra_fis.fechamento_contabil", "!ORA-00975"},
    {"ComputedDateThroughInlineView", "SELECT * FROM (SELECT TO_DATE('05/02/2026','DD/MM/YYYY') D FROM dual)", "@05/02/2026"},
    {"DateArithmeticOnInlineViewColumn", "SELECT D + 1 X FROM (SELECT TO_DATE('05/02/2026','DD/MM/YYYY') D FROM dual) V", "@06/02/2026"},
    {"DateWithoutAliasIsADate", "SELECT TO_DATE('05/02/2026', 'DD/MM/YYYY') FROM dual", "@05/02/2026"},
    {"DateArithmeticWithoutAliasIsADate", "SELECT DATA_FECHAMENTO  +  1 FROM nubra_fis.fechamento_contabil", "@01/01/2026"},
    {"DateWithoutAliasThroughView", "SELECT * FROM (SELECT TRUNC(DATA_FECHAMENTO, 'MM') FROM nubra_fis.fechamento_contabil)",
     "@01/12/2025"},
    {"MaxOfDateIsADate", "SELECT MAX(DATA_FECHAMENTO) X FROM nubra_fis.fechamento_contabil", "@31/12/2025"},
    {"NvlOfDateIsADate", "SELECT NVL(DATA_FECHAMENTO, SYSDATE) X FROM nubra_fis.fechamento_contabil", "@31/12/2025"},
    {"ConcatOfDateUsesSessionFormat", "SELECT 'Fechado em ' || DATA_FECHAMENTO X FROM nubra_fis.fechamento_contabil",
     "=Fechado em 31/12/2025"},
    {"DateAtOrAfterText", "SELECT COUNT(*) X FROM nubra_fis.fechamento_contabil WHERE DATA_FECHAMENTO >= '01/12/2025'", "=1"},
    {"DateBeforeText", "SELECT COUNT(*) X FROM nubra_fis.fechamento_contabil WHERE DATA_FECHAMENTO < '01/12/2025'", "=0"},
    {"TextAfterDate", "SELECT COUNT(*) X FROM nubra_fis.fechamento_contabil WHERE '01/01/2026' > DATA_FECHAMENTO", "=1"},
    {"DateBetweenTexts", "SELECT COUNT(*) X FROM nubra_fis.fechamento_contabil WHERE DATA_FECHAMENTO BETWEEN '01/12/2025' AND '31/12/2025'",
     "=1"},
    {"DateNotBetweenTexts",
     "SELECT COUNT(*) X FROM nubra_fis.fechamento_contabil WHERE DATA_FECHAMENTO BETWEEN '01/01/2026' AND '31/01/2026'", "=0"},
    {"DateEqualsToDate",
     "SELECT COUNT(*) X FROM nubra_fis.fechamento_contabil WHERE TRUNC(DATA_FECHAMENTO) = TO_DATE('31/12/2025','DD/MM/YYYY')", "=1"},
    {"DateInTexts", "SELECT COUNT(*) X FROM nubra_fis.fechamento_contabil WHERE DATA_FECHAMENTO IN ('30/12/2025', '31/12/2025')", "=1"},
    {"DateLikeSessionText", "SELECT COUNT(*) X FROM nubra_fis.fechamento_contabil WHERE DATA_FECHAMENTO LIKE '%/12/2025'", "=1"},
    {"UpperOfDateLikeInSearchView",
     "SELECT COUNT(*) X FROM (SELECT CODIGO_EMPRESA, DATA_FECHAMENTO FROM nubra_fis.fechamento_contabil) /* Clausula WHERE */ "
     "WHERE Upper(\"DATA_FECHAMENTO\") LIKE '31/12%'",
     "=1"},
    {"DateComparedWithBadText", "SELECT COUNT(*) X FROM nubra_fis.fechamento_contabil WHERE DATA_FECHAMENTO >= 'ontem'", "!ORA-01858"},
    // Text compared with a date is read in the session's format (or as the internal form), nothing else.
    {"DateComparedWithTextInAnotherFormat", "SELECT COUNT(*) X FROM nubra_fis.fechamento_contabil WHERE DATA_FECHAMENTO >= '2025/12/01'",
     "!ORA-01861"},
    {"DateComparedWithTextWithATime", "SELECT COUNT(*) X FROM nubra_fis.fechamento_contabil WHERE DATA_FECHAMENTO >= '01/12/2025 10:00'",
     "!ORA-01830"},
    {"CastOfSessionTextToDate", "SELECT CAST('05/02/2026' AS DATE) X FROM dual", "@05/02/2026"},
    {"CastOfTextInAnotherFormatToDate", "SELECT CAST('2026/02/05' AS DATE) X FROM dual", "!ORA-01861"},
    {"CastOfDateToDate", "SELECT CAST(DATA_FECHAMENTO AS DATE) X FROM nubra_fis.fechamento_contabil", "@31/12/2025"},
    {"DateComparedWithInternalForm", "SELECT COUNT(*) X FROM nubra_fis.fechamento_contabil WHERE DATA_FECHAMENTO = '2025-12-31 00:00:00'",
     "=1"},
    {"RoundOfDateIsRefused", "SELECT ROUND(SYSDATE) X FROM dual", "!ORA-00932"},
    // Numbers.
    {"RoundHalfAwayFromZero", "SELECT ROUND(2.5) X FROM dual", "=3"},
    {"RoundNegativeHalf", "SELECT ROUND(-2.5) X FROM dual", "=-3"},
    {"RoundDecimalDigits", "SELECT ROUND(2.675, 2) X FROM dual", "=2.68"},
    {"RoundNegativeDigits", "SELECT ROUND(1250.5, -2) X FROM dual", "=1300"},
    {"RoundOfNull", "SELECT ROUND(NULL, 2) X FROM dual", "NULL"},
    {"TruncNumberDigits", "SELECT TRUNC(1.13, 2) X FROM dual", "=1.13"},
    {"TruncNumberTowardsZero", "SELECT TRUNC(-2.7) X FROM dual", "=-2"},
    {"TruncNumberNegativeDigits", "SELECT TRUNC(1299, -2) X FROM dual", "=1200"},
    {"TruncOfNull", "SELECT TRUNC(NULL) X FROM dual", "NULL"},
    {"ModKeepsTheSignOfTheDividend", "SELECT MOD(-7, 3) X FROM dual", "=-1"},
    {"ModByZero", "SELECT MOD(7, 0) X FROM dual", "=7"},
    {"ModOfNull", "SELECT MOD(NULL, 2) X FROM dual", "NULL"},
    {"Abs", "SELECT ABS(-2.5) X FROM dual", "=2.5"},
    {"DivisionIsNeverWhole", "SELECT 7 / 2 X FROM dual", "=3.5"},
    {"DivisionLeftToRight", "SELECT 2 * 3 / 4 * 2 X FROM dual", "=3"},
    {"DivisionOfExpressions", "SELECT (1 + 2) / (4 - 1) - 1 X FROM dual", "=0"},
    {"DivisionByZero", "SELECT 1 / 0 X FROM dual", "!ORA-01476"},
    {"DivisionOfNull", "SELECT NULL / 2 X FROM dual", "NULL"},
    {"ToCharFillModeDropsTrailingNines", "SELECT TO_CHAR(1.5,'FM990D99') X FROM dual", "=1.5"},
    {"ToCharFillModeKeepsIntegerZeros", "SELECT TO_CHAR(100,'FM999') X FROM dual", "=100"},
    {"ToCharFillModeLeadingZero", "SELECT TO_CHAR(0.5,'FM990D00') X FROM dual", "=0.50"},
    {"ToCharNegativeWithGroups", "SELECT TO_CHAR(-1234.5,'9G990D00') X FROM dual", "=-1,234.50"},
    {"ToCharBadNumberFormat", "SELECT TO_CHAR(5,'9X9') X FROM dual", "!ORA-01481"},
    {"ToCharSessionDecimals", "SELECT TO_CHAR(1234.5,'FM9G990D00') X FROM dual", "=1.234,50", kBrazilian},
    {"ToCharSessionSignPosition", "SELECT TO_CHAR(1234.5,'9G990D00') X FROM dual", "= 1.234,50", kBrazilian},
    {"ToCharSessionDefault", "SELECT TO_CHAR(2.5) X FROM dual", "=2,5", kBrazilian},
    // Text.
    {"InstrFirst", "SELECT INSTR('abcabc','b') X FROM dual", "=2"},
    {"InstrFromPosition", "SELECT INSTR('abcabc','b',3) X FROM dual", "=5"},
    {"InstrOccurrence", "SELECT INSTR('abcabc','b',1,2) X FROM dual", "=5"},
    {"InstrOverlapping", "SELECT INSTR('aaaa','aa',1,2) X FROM dual", "=2"},
    {"InstrBackwards", "SELECT INSTR('abcabc','b',-1) X FROM dual", "=5"},
    {"InstrBackwardsOccurrence", "SELECT INSTR('abcabc','b',-1,2) X FROM dual", "=2"},
    {"InstrBackwardsFromMiddle", "SELECT INSTR('abcabc','c',-2) X FROM dual", "=3"},
    {"InstrNotFound", "SELECT INSTR('abcabc','b',1,3) X FROM dual", "=0"},
    {"InstrOfEmptyText", "SELECT INSTR('abc','') X FROM dual", "NULL"},
    {"InstrZeroOccurrence", "SELECT INSTR('abc','b',1,0) X FROM dual", "!ORA-01428"},
    {"Nvl2OfNull", "SELECT NVL2(NULL,'a','b') X FROM dual", "=b"},
    {"Nvl2OfEmptyText", "SELECT NVL2('','a','b') X FROM dual", "=b"},
    {"Nvl2OfValue", "SELECT NVL2('x','a','b') X FROM dual", "=a"},
    {"CoalesceSkipsEmptyText", "SELECT COALESCE(NULL, '', 'c') X FROM dual", "=c"},
    {"CoalesceOfNulls", "SELECT COALESCE(NULL, NULL) X FROM dual", "NULL"},
    {"CaseSearched", "SELECT CASE WHEN 1 = 2 THEN 'a' WHEN 2 = 2 THEN 'b' END X FROM dual", "=b"},
    {"CaseSimple", "SELECT CASE 2 WHEN 1 THEN 'um' WHEN 2 THEN 'dois' ELSE 'outro' END X FROM dual", "=dois"},
    {"CaseWithoutElse", "SELECT CASE 3 WHEN 1 THEN 'um' END X FROM dual", "NULL"},
    {"CaseEmptyTextIsNull", "SELECT CASE WHEN '' IS NULL THEN 'nulo' ELSE 'outro' END X FROM dual", "=nulo"},
    {"CaseOfDatesIsADate", "SELECT CASE WHEN 1 = 1 THEN DATA_FECHAMENTO END X FROM nubra_fis.fechamento_contabil", "@31/12/2025"},
    {"DecodeOfDatesIsADate", "SELECT DECODE(1, 1, DATA_FECHAMENTO) X FROM nubra_fis.fechamento_contabil", "@31/12/2025"},
    {"LengthCountsCharacters", "SELECT LENGTH('ação') X FROM dual", "=4"},
    {"LengthOfEmptyText", "SELECT LENGTH('') X FROM dual", "NULL"},
    {"LengthOfNumber", "SELECT LENGTH(0.5) X FROM dual", "=2"},
    {"TrimBothEnds", "SELECT TRIM('  a b  ') X FROM dual", "=a b"},
    {"TrimOfBlanksIsNull", "SELECT COUNT(*) X FROM dual WHERE TRIM('   ') IS NULL", "=1"},
    {"LtrimSet", "SELECT LTRIM('xyxaxy','xy') X FROM dual", "=axy"},
    {"RtrimSet", "SELECT RTRIM('xyxaxy','xy') X FROM dual", "=xyxa"},
    {"LtrimBlanks", "SELECT LTRIM('  a ') X FROM dual", "=a "},
    {"TrimLeadingFrom", "SELECT TRIM(LEADING '0' FROM '00120') X FROM dual", "=120"},
    {"TrimTrailingFrom", "SELECT TRIM(TRAILING '0' FROM '00120') X FROM dual", "=0012"},
    {"TrimBothFrom", "SELECT TRIM(BOTH 'x' FROM 'xaxx') X FROM dual", "=a"},
    {"TrimCharacterFrom", "SELECT TRIM('x' FROM 'xax') X FROM dual", "=a"},
    {"TrimSetOfTwoIsRefused", "SELECT TRIM('xy' FROM 'xax') X FROM dual", "!ORA-30001"},
    {"ReplaceRemoves", "SELECT REPLACE('a-b-c','-') X FROM dual", "=abc"},
    {"ReplaceReplaces", "SELECT REPLACE('a-b','-','+') X FROM dual", "=a+b"},
    {"ReplaceOfNull", "SELECT REPLACE(NULL,'a','b') X FROM dual", "NULL"},
    {"RpadFills", "SELECT RPAD('ab', 4, '*') X FROM dual", "=ab**"},
    {"LpadCuts", "SELECT LPAD('abc', 2) X FROM dual", "=ab"},
    {"InitcapWords", "SELECT INITCAP('joão DA silva-souza') X FROM dual", "=João Da Silva-Souza"},
    {"InitcapAccents", "SELECT INITCAP('ÁGUA ÉTICA') X FROM dual", "=Água Ética"},
    // Aggregates, joins and subqueries.
    {"SumSkipsNulls", "SELECT SUM(V) X FROM (SELECT 1 V FROM dual UNION ALL SELECT 2 FROM dual UNION ALL SELECT NULL FROM dual)", "=3"},
    {"AvgSkipsNulls", "SELECT AVG(V) X FROM (SELECT 1 V FROM dual UNION ALL SELECT 2 FROM dual UNION ALL SELECT NULL FROM dual)", "=1.5"},
    {"CountOfColumnSkipsNulls", "SELECT COUNT(V) X FROM (SELECT 1 V FROM dual UNION ALL SELECT NULL FROM dual)", "=1"},
    {"SumOfNoRows", "SELECT SUM(CODIGO_EMPRESA) X FROM nubra_fis.empresa WHERE 1 = 2", "NULL"},
    {"MinOfText", "SELECT MIN(NOME_FANTASIA) X FROM nubra_fis.empresa", "=Nubra Alimentos"},
    {"GroupByHaving",
     "SELECT COUNT(*) X FROM (SELECT CODIGO_EMPRESA, COUNT(*) N FROM nubra_fis.conta_contabil GROUP BY CODIGO_EMPRESA HAVING COUNT(*) > 1)",
     "=3"},
    {"LeftJoinKeepsUnmatched",
     "SELECT COUNT(*) X FROM nubra_fis.empresa E LEFT JOIN nubra_fis.fechamento_contabil F ON F.CODIGO_EMPRESA = E.CODIGO_EMPRESA "
     "WHERE F.DATA_FECHAMENTO IS NULL",
     "=14"},
    {"InSubquery",
     "SELECT COUNT(*) X FROM nubra_fis.empresa WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM nubra_fis.fechamento_contabil)", "=1"},
    {"ExistsCorrelated",
     "SELECT COUNT(*) X FROM nubra_fis.empresa E WHERE EXISTS (SELECT 1 FROM nubra_fis.fechamento_contabil F "
     "WHERE F.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND F.DATA_FECHAMENTO < E.CODIGO_EMPRESA + TO_DATE('01/01/2026'))",
     "=1"},
    {"ScalarSubquery", "SELECT (SELECT MAX(CODIGO_EMPRESA) FROM nubra_fis.empresa) X FROM dual", "=211"},
    {"ScalarSubqueryOfDate", "SELECT (SELECT MAX(DATA_FECHAMENTO) FROM nubra_fis.fechamento_contabil) + 1 X FROM dual", "@01/01/2026"},
    // ROWNUM numbers the rows as they come, before ORDER BY.
    {"RownumAtMost", "SELECT COUNT(*) X FROM (SELECT CODIGO_EMPRESA FROM nubra_fis.empresa WHERE ROWNUM <= 2)", "=2"},
    {"RownumBelow", "SELECT COUNT(*) X FROM (SELECT CODIGO_EMPRESA FROM nubra_fis.empresa WHERE ROWNUM < 3)", "=2"},
    {"RownumEqualsOne", "SELECT COUNT(*) X FROM (SELECT CODIGO_EMPRESA FROM nubra_fis.empresa WHERE ROWNUM = 1)", "=1"},
    {"RownumEqualsTwoIsNoRow", "SELECT COUNT(*) X FROM (SELECT CODIGO_EMPRESA FROM nubra_fis.empresa WHERE ROWNUM = 2)", "=0"},
    {"RownumAfterCondition",
     "SELECT COUNT(*) X FROM (SELECT CODIGO_EMPRESA FROM nubra_fis.empresa WHERE CODIGO_EMPRESA > 2 AND ROWNUM <= 10)", "=10"},
    {"RownumBeforeCondition",
     "SELECT COUNT(*) X FROM (SELECT CODIGO_EMPRESA FROM nubra_fis.empresa WHERE ROWNUM <= 2 AND CODIGO_EMPRESA > 2)", "=2"},
    {"RownumReversed", "SELECT COUNT(*) X FROM (SELECT CODIGO_EMPRESA FROM nubra_fis.empresa WHERE 2 >= ROWNUM)", "=2"},
    {"RownumBeforeOrderBy", "SELECT CODIGO_EMPRESA X FROM nubra_fis.empresa WHERE ROWNUM <= 1 ORDER BY CODIGO_EMPRESA DESC", "=1"},
    {"RownumBeforeOrderByAlias", "SELECT CODIGO_EMPRESA X FROM nubra_fis.empresa WHERE ROWNUM <= 2 ORDER BY X DESC", "=2"},
    {"RownumBeforeOrderByQualified",
     "SELECT E.RAZAO_SOCIAL FROM nubra_fis.empresa E WHERE E.CODIGO_EMPRESA > 2 AND ROWNUM <= 1 ORDER BY E.CODIGO_EMPRESA DESC",
     "=Agropecuária Vale Verde Ltda"},
    {"RownumInsideSearchView",
     "SELECT * FROM ( SELECT CODIGO_EMPRESA FROM nubra_fis.empresa WHERE ROWNUM <= 2 ) /* Clausula WHERE */ WHERE "
     "Upper(\"CODIGO_EMPRESA\") LIKE '%' /* Clausula ORDER BY */ ORDER BY \"CODIGO_EMPRESA\" DESC",
     "=2"},
    {"RownumBeforeOrderByTwoRows", "SELECT CODIGO_EMPRESA X FROM nubra_fis.empresa WHERE ROWNUM < 3 ORDER BY 1 DESC", "=2"},
    {"RownumAboveIsRefused", "SELECT CODIGO_EMPRESA X FROM nubra_fis.empresa WHERE ROWNUM > 1", "!ORA-00933"},
    {"RownumWithOrIsRefused", "SELECT CODIGO_EMPRESA X FROM nubra_fis.empresa WHERE ROWNUM <= 2 OR CODIGO_EMPRESA = 3", "!ORA-00933"},
    {"RownumInSelectListIsRefused", "SELECT ROWNUM X FROM nubra_fis.empresa", "!ORA-00933"},
    {"RownumBeforeCount", "SELECT COUNT(*) X FROM nubra_fis.empresa WHERE ROWNUM <= 2", "=2"},
    {"RownumBeforeSum", "SELECT SUM(E.CODIGO_EMPRESA) X FROM nubra_fis.empresa E WHERE E.CODIGO_EMPRESA > 1 AND ROWNUM < 3", "=5"},
    {"RownumBeforeGroupBy",
     "SELECT COUNT(*) X FROM (SELECT CODIGO_EMPRESA, COUNT(*) N FROM nubra_fis.conta_contabil WHERE ROWNUM <= 1 GROUP BY CODIGO_EMPRESA)",
     "=1"},
    {"RownumBeforeDistinct", "SELECT COUNT(*) X FROM (SELECT DISTINCT CODIGO_EMPRESA FROM nubra_fis.conta_contabil WHERE ROWNUM <= 3)",
     "=1"},
    {"RownumWithAggregateOverJoinIsRefused", "SELECT COUNT(*) X FROM nubra_fis.empresa E, dual D WHERE ROWNUM <= 2", "!ORA-00933"},
    {"RownumWithParameterIsRefused", "SELECT CODIGO_EMPRESA X FROM nubra_fis.empresa WHERE ROWNUM <= :n", "!ORA-00933"},
    // Over an inline view made of a UNION ALL, as callers write it.
    {"RownumOverUnionAllView", "select * from (select 1 x from dual union all select 2 x from dual) where rownum <= 1", "=1"},
    {"RownumOverUnionAllViewBeforeOrderBy",
     "SELECT X FROM (SELECT 1 X FROM dual UNION ALL SELECT 2 X FROM dual) WHERE ROWNUM <= 1 ORDER BY X DESC", "=1"},
    {"RownumOverUnionAllViewBeforeCount", "select count(*) x from (select 1 x from dual union all select 2 x from dual) where rownum <= 1",
     "=1"},
    {"RownumOverUnionAllViewBeforeSortByExpression",
     "select x from (select 1 x from dual union all select 2 x from dual) where rownum <= 1 order by -x", "=1"},
    {"RownumOverAliasedUnionAllViewBeforeSum",
     "SELECT SUM(V.X) X FROM (SELECT 1 X FROM dual UNION ALL SELECT 2 X FROM dual UNION ALL SELECT 3 X FROM dual) V "
     "WHERE V.X > 1 AND ROWNUM < 3",
     "=5"},
    {"RownumOverUnionAllViewBeforeGroupBy",
     "SELECT COUNT(*) X FROM (SELECT X, COUNT(*) N FROM (SELECT 1 X FROM dual UNION ALL SELECT 1 X FROM dual UNION ALL "
     "SELECT 2 X FROM dual) WHERE ROWNUM <= 2 GROUP BY X)",
     "=1"},
    {"RownumInUnionIsRefused", "SELECT 1 X FROM dual WHERE ROWNUM <= 1 UNION ALL SELECT 2 FROM dual", "!ORA-00933"},
    {"RownumOrderedOverJoinIsRefused",
     "SELECT E.CODIGO_EMPRESA X FROM nubra_fis.empresa E, dual D WHERE ROWNUM <= 2 ORDER BY E.CODIGO_EMPRESA", "!ORA-00933"},
    {"RownumInDeleteIsRefused", "DELETE FROM nubra_fis.empresa WHERE ROWNUM <= 1", "!ORA-00933"},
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
    // NUMBER is decimal: sums, differences, products and quotients of
    // decimal literals equal the decimal answer, also in text.
    {"DecimalSumEqualsItsLiteral", "SELECT CASE WHEN 100.10 + 200.20 = 300.30 THEN 1 ELSE 0 END X FROM dual", "=1"},
    {"DecimalTenthsAdd", "SELECT CASE WHEN 0.1 + 0.2 = 0.3 THEN 1 ELSE 0 END X FROM dual", "=1"},
    {"DecimalProductInText", "SELECT 1.1 * 1.1 || '' X FROM dual", "=1.21"},
    {"DecimalDifferenceInText", "SELECT 0.3 - 0.1 || '' X FROM dual", "=.2"},
    {"DecimalQuotientInText", "SELECT 1 / 4 || '' X FROM dual", "=.25"},
    {"SumOfTenthsEqualsItsTotal", "SELECT COUNT(*) X FROM (SELECT 0.1 v FROM dual UNION ALL SELECT 0.2 v FROM dual) HAVING SUM(v) = 0.3",
     "=2"},
    {"AverageOfTenths", "SELECT AVG(v) || '' X FROM (SELECT 0.1 v FROM dual UNION ALL SELECT 0.2 v FROM dual)", "=.15"},
    {"GroupedByAComputedAmount", "SELECT COUNT(*) X FROM (SELECT 0.1 + 0.2 v FROM dual UNION ALL SELECT 0.3 v FROM dual) GROUP BY v", "=2"},
    {"DistinctComputedAmounts", "SELECT COUNT(DISTINCT v) X FROM (SELECT 0.7 + 0.1 v FROM dual UNION ALL SELECT 0.8 v FROM dual)", "=1"},
    {"ComputedAmountBetween", "SELECT COUNT(*) X FROM dual WHERE 0.1 + 0.2 BETWEEN 0.3 AND 0.3", "=1"},
    {"ComputedAmountInList", "SELECT COUNT(*) X FROM dual WHERE 0.1 * 3 IN (0.3, 1)", "=1"},
    {"NumberTextWithoutLeadingZero", "SELECT 0.5 || '' X FROM dual", "=.5"},
    {"NegativeNumberTextWithoutLeadingZero", "SELECT -0.5 || '' X FROM dual", "=-.5"},
    // Text compared with a number is read as a number, as the server does.
    {"TextEqualsNumber", "SELECT COUNT(*) X FROM dual WHERE '1' = 1", "=1"},
    {"TextWithZerosEqualsNumber", "SELECT COUNT(*) X FROM dual WHERE '01' = 1", "=1"},
    {"NumberEqualsText", "SELECT COUNT(*) X FROM dual WHERE 2 > ' 1 '", "=1"},
    {"TextThatIsNoNumber", "SELECT COUNT(*) X FROM dual WHERE 'x' = 1", "!ORA-01722"},
    {"SubstrComparedWithNumber", "SELECT COUNT(*) X FROM nubra_fis.conta_contabil WHERE SUBSTR(classificacao, 1, 1) = 1", "=9"},
    // ROWNUM limits the rows before they are counted, inside any expression.
    {"RownumBeforeCountInsideAnExpression",
     "SELECT 'V=' || COUNT(*) X FROM (SELECT 1 x FROM dual UNION ALL SELECT 2 x FROM dual) WHERE ROWNUM <= 1", "=V=1"},
    {"RownumBeforeCountInACase", "SELECT CASE WHEN COUNT(*) = 1 THEN 'um' END X FROM nubra_fis.empresa WHERE ROWNUM <= 1", "=um"},
    // A caller's limited and sorted statement, wrapped as the search dialogs wrap it.
    {"SearchWrapOfALimitedSortedCaller",
     "SELECT * FROM (SELECT x FROM (SELECT 1 x FROM dual UNION ALL SELECT 2 x FROM dual UNION ALL SELECT 3 x FROM dual UNION ALL "
     "SELECT 4 x FROM dual) WHERE ROWNUM <= 3 ORDER BY x DESC) /* Clausula WHERE */ /* Clausula ORDER BY */",
     "=3"},
    // RR and RRRR: a two-digit year in the century nearest to this one.
    {"ToDateTwoDigitYearRr", "SELECT TO_CHAR(TO_DATE('15/10/98','DD/MM/RR'),'DD/MM/YYYY') X FROM dual", "=15/10/1998"},
    {"ToDateTwoDigitYearRrThisCentury", "SELECT TO_CHAR(TO_DATE('15/10/15','DD/MM/RR'),'DD/MM/YYYY') X FROM dual", "=15/10/2015"},
    {"ToDateFourDigitYearRrrr", "SELECT TO_CHAR(TO_DATE('15/10/2009','DD/MM/RRRR'),'DD/MM/YYYY') X FROM dual", "=15/10/2009"},
    {"ToDateRrWithoutSeparators", "SELECT TO_CHAR(TO_DATE('151098','DDMMRR'),'DD/MM/YYYY') X FROM dual", "=15/10/1998"},
    {"ToDateRrWithFourDigitYear", "SELECT TO_CHAR(TO_DATE('15/10/1998','DD/MM/RR'),'DD/MM/YYYY') X FROM dual", "=15/10/1998"},
    {"ToDateRrWithAFarYear", "SELECT TO_CHAR(TO_DATE('15/10/2298','DD/MM/RR'),'DD/MM/YYYY') X FROM dual", "=15/10/2298"},
    {"ToDateRrrrWithTwoDigits", "SELECT TO_CHAR(TO_DATE('15/10/98','DD/MM/RRRR'),'DD/MM/YYYY') X FROM dual", "=15/10/1998"},
    {"ToDateYyIsThisCentury", "SELECT TO_CHAR(TO_DATE('15/10/98','DD/MM/YY'),'DD/MM/YYYY') X FROM dual", "=15/10/2098"},
    {"ToDateTwoDigitsForFourDigitYear", "SELECT TO_CHAR(TO_DATE('15/10/98','DD/MM/YYYY'),'DD/MM/YYYY') X FROM dual", "=15/10/0098"},
    // Lengths and positions count characters, also beyond the first plane.
    {"LengthCountsCharactersOfOtherPlanes", "SELECT LENGTH('a\U0001F600b') X FROM dual", "=3"},
    {"SubstrCountsCharacters", "SELECT SUBSTR('a\U0001F600b', 3) X FROM dual", "=b"},
    {"InstrCountsCharacters", "SELECT INSTR('a\U0001F600b', 'b') X FROM dual", "=3"},
    {"LpadCountsCharacters", "SELECT LPAD('\U0001F600', 3, '*') X FROM dual", "=**\U0001F600"},
    // Malformed statements reach the server's error, whatever the typing pass sees.
    {"SelectWithoutColumns", "SELECT FROM dual", "!ORA-00936"},
    {"WhereWithoutCondition", "SELECT 1 X FROM dual WHERE", "!ORA-00936"},
    {"CaseWithoutEnd", "SELECT CASE WHEN 1 = 1 THEN SYSDATE X FROM dual", "!ORA-00905"},
    {"EmptyGroup", "SELECT () - SYSDATE X FROM dual", "!ORA-00936"},
    {"DanglingOperators", "SELECT SYSDATE - X FROM dual WHERE 1 = ", "!ORA-00936"},
    {"RownumAlone", "SELECT 1 X FROM dual WHERE ROWNUM", "!ORA-00933"},
    {"TrimWithoutValue", "SELECT TRIM(LEADING 'x' FROM) X FROM dual", "!ORA-00936"},
    {"OrderByNothingWithRownum", "SELECT 1 X FROM dual WHERE ROWNUM <= 1 ORDER BY", "!ORA-00936"},
};

class DialectTest : public ::testing::TestWithParam<std::tuple<Backend, DialectCase>> {
protected:
    test::DialectBackend backend{std::get<0>(GetParam())};
    std::unique_ptr<data::Database> db = backend.database(QStringLiteral("DIALECT"));
};

template <typename Case> bool differsOnBackend(Backend b, const Case& c)
{
    if (b != Backend::Postgres) return false;
    return postgresDifferences().count(c.name) > 0;
}

template <typename Info> std::string caseName(const Info& info)
{
    return std::string(test::backendName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
}

TEST_P(DialectTest, YieldsValueOrServerError)
{
    if (!db) return;
    const DialectCase& c = std::get<1>(GetParam());
    if (differsOnBackend(std::get<0>(GetParam()), c)) GTEST_SKIP() << postgresDifferences().at(c.name);
    const QString expect = QString::fromUtf8(c.expect);
    if (c.setup) {
        data::Query setup(QStringLiteral("DIALECT"));
        setup.setSql(QString::fromUtf8(c.setup));
        setup.execSQL();
    }
    data::Query q(QStringLiteral("DIALECT"));
    q.setSql(QString::fromUtf8(c.sql));
    if (expect.startsWith(u'!')) {
        try {
            const QString word = QString::fromUtf8(c.sql).section(u' ', 0, 0).toUpper();
            if (word == QLatin1String("SELECT"))
                q.open();
            else
                q.execSQL();
            FAIL() << "no error for: " << c.sql;
        } catch (const data::DatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith(expect.mid(1))) << e.message().toStdString();
        }
        return;
    }
    q.open();
    ASSERT_FALSE(q.eof());
    const data::Value& v = q.field(0).value();
    if (expect == QLatin1String("NULL")) {
        EXPECT_TRUE(v.isNull()) << v.toText().toStdString();
    } else if (expect.startsWith(u'@')) {
        EXPECT_EQ(v.type(), data::DataType::DateTime) << v.toText().toStdString();
        if (expect.size() > 1) {
            EXPECT_EQ(v.toText().toStdString(), expect.mid(1).toStdString());
        }
    } else {
        EXPECT_FALSE(v.isNull());
        EXPECT_EQ(v.toText().toStdString(), expect.mid(1).toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DialectTest,
                         ::testing::Combine(::testing::Values(Backend::Sqlite, Backend::Postgres), ::testing::ValuesIn(kCases)),
                         [](const auto& info) { return caseName(info); });

// Statements with one bound parameter :p, as the system's windows bind them.
struct BoundCase {
    const char* name;
    const char* sql;
    data::Value p;
    const char* expect; // as in DialectCase
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

double day(int y, int m, int d) { return data::toDays(QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC)); }

const char* const kClosedOnOrAfter = "SELECT COUNT(*) X FROM nubra_fis.fechamento_contabil WHERE DATA_FECHAMENTO >= :p";

const BoundCase kBoundCases[] = {
    {"TextAsSessionDateBefore", kClosedOnOrAfter, data::Value::text(QStringLiteral("01/12/2025")), "=1"},
    // As ISO text against "01/01/2026" this would count the row.
    {"TextAsSessionDateAfter", kClosedOnOrAfter, data::Value::text(QStringLiteral("01/01/2026")), "=0"},
    {"TextThatIsNoDate", kClosedOnOrAfter, data::Value::text(QStringLiteral("2025/12/01")), "!ORA-01861"},
    {"EmptyTextMatchesNothing", kClosedOnOrAfter, data::Value::text(QString()), "=0"},
    {"DateTimeBefore", kClosedOnOrAfter, data::Value::dateTime(day(2025, 12, 1)), "=1"},
    {"DateTimeAfter", kClosedOnOrAfter, data::Value::dateTime(day(2026, 1, 1)), "=0"},
    {"NumberIsNoDate", kClosedOnOrAfter, data::Value::real(46000), "!ORA-00932"},
    {"InternalFormTextAsDate", kClosedOnOrAfter, data::Value::text(QStringLiteral("2025-12-01")), "=1"},
    {"TextWithATimeIsNoSessionDate", kClosedOnOrAfter, data::Value::text(QStringLiteral("01/12/2025 10:00")), "!ORA-01830"},
    {"DaysBack", "SELECT DATA_FECHAMENTO - :p X FROM nubra_fis.fechamento_contabil", data::Value::integer(1), "@30/12/2025"},
    {"DaysBetweenDates", "SELECT DATA_FECHAMENTO - :p X FROM nubra_fis.fechamento_contabil", data::Value::dateTime(day(2025, 12, 30)),
     "=1"},
    {"DaysForward", "SELECT :p + DATA_FECHAMENTO X FROM nubra_fis.fechamento_contabil", data::Value::real(0.5), "@31/12/2025 12:00:00"},
    {"ToDateOfBoundText", "SELECT TO_DATE(:p,'DD/MM/YYYY') X FROM dual", data::Value::text(QStringLiteral("28/02/2026")), "@28/02/2026"},
    {"ToCharOfBoundDate", "SELECT TO_CHAR(:p, 'MM/YYYY') X FROM dual", data::Value::dateTime(day(2026, 2, 5)), "=02/2026"},
    {"ToCharOfBoundNumber", "SELECT TO_CHAR(:p, 'FM990D0') X FROM dual", data::Value::real(2.25), "=2.3"},
    {"ToCharOverflowWithBoundFormat", "SELECT TO_CHAR(123, :p) X FROM dual", data::Value::text(QStringLiteral("09")), "=###"},
    {"ToDateOfBoundTextWithTime", "SELECT TO_DATE(:p,'DD/MM/YYYY HH24:MI') X FROM dual",
     data::Value::text(QStringLiteral("28/02/2026 17:05")), "@28/02/2026 17:05:00"},
    {"BoundNumberPlusNumber", "SELECT :p + 1 X FROM dual", data::Value::integer(41), "=42"},
    // Typed as a number when translated: refused rather than added as text.
    {"BoundDatePlusNumberIsRefused", "SELECT :p + 1 X FROM dual", data::Value::dateTime(day(2026, 2, 5)), "!ORA-00932"},
    {"LengthOfBoundEmptyText", "SELECT LENGTH(:p) X FROM dual", data::Value::text(QString()), "NULL"},
    {"NvlOfBoundEmptyText", "SELECT NVL(:p, 'x') X FROM dual", data::Value::text(QString()), "=x"},
    {"BoundNumberInText", "SELECT :p || '' X FROM dual", data::Value::real(0.5), "=.5"},
    {"BoundNumberToATextFunction", "SELECT LENGTH(:p) X FROM dual", data::Value::real(-0.25), "=4"},
    // The search dialogs' filter on a computed number, with the user's text bound.
    {"ComputedNumberEqualsBoundText",
     "SELECT COUNT(*) X FROM (SELECT NVL(codigo_empresa, 0) COD FROM nubra_fis.empresa) WHERE \"COD\" = :p",
     data::Value::text(QStringLiteral("2")), "=1"},
    {"ProductEqualsBoundText", "SELECT COUNT(*) X FROM (SELECT codigo_empresa * 1 COD FROM nubra_fis.empresa) WHERE \"COD\" = :p",
     data::Value::text(QStringLiteral("02")), "=1"},
    {"CountEqualsBoundText", "SELECT COUNT(*) X FROM (SELECT COUNT(*) COD FROM nubra_fis.empresa) WHERE \"COD\" = :p",
     data::Value::text(QStringLiteral("15")), "=1"},
    {"BoundTextThatIsNoNumber", "SELECT COUNT(*) X FROM (SELECT COUNT(*) COD FROM nubra_fis.empresa) WHERE \"COD\" = :p",
     data::Value::text(QStringLiteral("três")), "!ORA-01722"},
    // One parameter as a number and as a text: the text use keeps it a text.
    {"ParameterAsNumberAndAsText",
     "SELECT COUNT(*) X FROM nubra_fis.historico WHERE codigo_historico = :p OR TO_CHAR(codigo_historico) LIKE :p",
     data::Value::text(QStringLiteral("10%")), "=9"},
    {"SearchDialogsLike",
     "SELECT * FROM ( SELECT ROWID, CODIGO_HISTORICO, DESCRICAO FROM nubra_fis.historico ) /* Clausula WHERE */ "
     "WHERE Upper(\"DESCRICAO\") LIKE :p /* Clausula ORDER BY */ ORDER BY \"ROWID\" DESC",
     data::Value::text(QStringLiteral("%")), "=30"},
};

class DialectBoundTest : public ::testing::TestWithParam<std::tuple<Backend, BoundCase>> {
protected:
    test::DialectBackend backend{std::get<0>(GetParam())};
    std::unique_ptr<data::Database> db = backend.database(QStringLiteral("BOUND"));
};

const std::map<std::string, const char*>& postgresBoundDifferences()
{
    static const std::map<std::string, const char*> d = {
        {"ParameterAsNumberAndAsText", "a parameter has one type on PostgreSQL: one used as a number and as a text is refused"},
        {"NumberIsNoDate", "a bound number reaches PostgreSQL as its text, read as a date in the session's format: ORA-01861"},
        {"DaysBetweenDates", "the parameter's type is fixed when PostgreSQL prepares the statement"},
        {"BoundDatePlusNumberIsRefused", "a date-time bound as a number fails with ORA-01722 on PostgreSQL"},
    };
    return d;
}

TEST_P(DialectBoundTest, YieldsValueOrServerError)
{
    if (!db) return;
    const BoundCase& c = std::get<1>(GetParam());
    if (std::get<0>(GetParam()) == Backend::Postgres && postgresBoundDifferences().count(c.name))
        GTEST_SKIP() << postgresBoundDifferences().at(c.name);
    const QString expect = QString::fromUtf8(c.expect);
    data::Query q(QStringLiteral("BOUND"));
    q.setSql(QString::fromUtf8(c.sql));
    q.paramByName(QStringLiteral("p")).setValue(c.p);
    if (expect.startsWith(u'!')) {
        try {
            q.open();
            FAIL() << "no error for: " << c.sql;
        } catch (const data::DatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith(expect.mid(1))) << e.message().toStdString();
        }
        return;
    }
    q.open();
    ASSERT_FALSE(q.eof());
    const data::Value& v = q.field(0).value();
    if (expect == QLatin1String("NULL")) {
        EXPECT_TRUE(v.isNull()) << v.toText().toStdString();
        return;
    }
    if (expect.startsWith(u'@')) {
        EXPECT_EQ(v.type(), data::DataType::DateTime) << v.toText().toStdString();
    }
    EXPECT_EQ(v.toText().toStdString(), expect.mid(1).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, DialectBoundTest,
                         ::testing::Combine(::testing::Values(Backend::Sqlite, Backend::Postgres), ::testing::ValuesIn(kBoundCases)),
                         [](const auto& info) { return caseName(info); });

TEST(DialectNames, SearchDialogsViewKeepsRowidAndNames)
{
    test::TestLedger ledger;
    auto db = ledger.database(QStringLiteral("VIEWNAMES"));
    data::Query q(QStringLiteral("VIEWNAMES"));
    q.setSql(QStringLiteral("SELECT * FROM ( SELECT ROWID, CODIGO_HISTORICO, 1 \"A\"\"B\" FROM nubra_fis.historico ) "
                            "/* Clausula WHERE */ WHERE Upper(\"CODIGO_HISTORICO\") LIKE :p /* Clausula ORDER BY */ ORDER BY \"ROWID\""));
    q.paramByName(QStringLiteral("p")).setAsString(QStringLiteral("10%"));
    q.open();
    ASSERT_EQ(q.fieldCount(), 3);
    EXPECT_EQ(q.fieldName(0).toUpper(), QStringLiteral("ROWID"));
    EXPECT_EQ(q.fieldName(1), QStringLiteral("CODIGO_HISTORICO"));
    EXPECT_EQ(q.fieldName(2), QStringLiteral("A\"B"));
    int rows = 0;
    for (; !q.eof(); q.next()) {
        EXPECT_TRUE(q.fieldByName(QStringLiteral("CODIGO_HISTORICO")).asString().startsWith(QLatin1String("10")));
        ++rows;
    }
    EXPECT_EQ(rows, 9); // 101 to 109
}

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
    EXPECT_EQ(q.fieldByName(QStringLiteral("abc2")).asInteger(), 2); // fields by name ignore case
}

class DialectEveryBackend : public ::testing::TestWithParam<Backend> {
protected:
    test::DialectBackend backend{GetParam()};
    std::unique_ptr<data::Database> db = backend.database(QStringLiteral("EVERY"));
};

// An unaliased column is named after the expression as written: in upper
// case, without blanks; a column reference by its name.
TEST_P(DialectEveryBackend, UnaliasedExpressionsAreNamedAsTheServerNamesThem)
{
    if (!db) return;
    data::Query q(QStringLiteral("EVERY"));
    q.setSql(
        QStringLiteral("SELECT nvl(NULL, 1), 'A' || 'b', 1 + 2, e.cnpj, codigo_empresa FROM nubra_fis.empresa e WHERE codigo_empresa = 2"));
    q.open();
    ASSERT_EQ(q.fieldCount(), 5);
    EXPECT_EQ(q.fieldName(0), QStringLiteral("NVL(NULL,1)"));
    EXPECT_EQ(q.fieldName(1), QStringLiteral("'A'||'B'"));
    EXPECT_EQ(q.fieldName(2), QStringLiteral("1+2"));
    EXPECT_EQ(q.fieldName(3), QStringLiteral("CNPJ"));
    EXPECT_EQ(q.fieldName(4), QStringLiteral("CODIGO_EMPRESA"));
    q.close();
    q.setSql(QStringLiteral("SELECT count(*) FROM nubra_fis.empresa"));
    q.open();
    EXPECT_EQ(q.fieldName(0), QStringLiteral("COUNT(*)"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("COUNT(*)")).asInteger(), 15);
}

// U+0000 would end the statement early in either engine: refused before
// anything runs.
TEST_P(DialectEveryBackend, NulCharacterIsRefusedBeforeAnythingRuns)
{
    if (!db) return;
    data::Query q(QStringLiteral("EVERY"));
    QString sql = QStringLiteral("DELETE FROM nubra_fis.historico ");
    sql += QChar(0);
    sql += QStringLiteral(" WHERE codigo_historico = -999");
    q.setSql(sql);
    try {
        q.execSQL();
        FAIL() << "a statement holding a NUL character ran";
    } catch (const data::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-00911"))) << e.message().toStdString();
    }
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.historico"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 30);
}

// Each statement of a block binds only the parameters it uses.
TEST_P(DialectEveryBackend, BlockStatementsBindTheirOwnParameters)
{
    if (!db) return;
    data::Query q(QStringLiteral("EVERY"));
    q.setSql(QStringLiteral("BEGIN UPDATE nubra_fis.historico SET descricao = :a WHERE codigo_historico = 101; "
                            "UPDATE nubra_fis.historico SET descricao = :b WHERE codigo_historico = :c; END;"));
    q.paramByName(QStringLiteral("a")).setAsString(QStringLiteral("primeiro"));
    q.paramByName(QStringLiteral("b")).setAsString(QStringLiteral("segundo"));
    q.paramByName(QStringLiteral("c")).setAsInteger(102);
    q.execSQL();
    q.setSql(QStringLiteral("SELECT descricao FROM nubra_fis.historico WHERE codigo_historico IN (101, 102) ORDER BY codigo_historico"));
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("primeiro"));
    q.next();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("segundo"));
}

INSTANTIATE_TEST_SUITE_P(Backends, DialectEveryBackend, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return std::string(test::backendName(info.param)); });

// Texts read as dates, generated from a fixed seed: each format of elements
// the dialect knows (and one it does not), each text near what the format
// asks, often a little off (a digit too many, other punctuation, a cut or
// trailing text, a value out of range). Both ledgers must give the same date
// or the same error for every one.
struct DateReading {
    QString text;
    QString format;
};

std::vector<DateReading> generatedDateReadings(int count)
{
    std::mt19937 rng(20261218);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto digits = [&](int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); };
    static const char* const elements[] = {"DD", "MM",  "YYYY", "YY", "RR",  "RRRR", "HH24",   "HH12", "HH", "MI", "SS", "AM",
                                           "P.M.", "FM", "/",   "-",  ":",   " ",    "\"de\"", "dd",   "Mm", ".",  "MON"};
    const int kinds = int(std::size(elements));
    std::vector<DateReading> out;
    while (int(out.size()) < count) {
        DateReading r;
        const int n = 1 + pick(7);
        for (int k = 0; k < n; ++k) {
            // The unknown element only now and then.
            const QString e = QString::fromLatin1(elements[pick(pick(10) == 0 ? kinds : kinds - 1)]);
            r.format += e;
            const QString u = e.toUpper();
            const bool off = pick(6) == 0;
            if (u == QLatin1String("FM")) continue;
            if (u == QLatin1String("AM") || u == QLatin1String("P.M.")) {
                static const char* const m[] = {"AM", "pm", "a.m.", "P.M.", "XX", "A"};
                r.text += QLatin1String(m[pick(off ? 6 : 4)]);
            } else if (e.startsWith(u'"')) {
                static const char* const q[] = {"de", "DE", "of", "d"};
                r.text += QLatin1String(q[pick(off ? 4 : 2)]);
            } else if (e.size() == 1 || u == QLatin1String("MON")) {
                static const char* const p[] = {"/", "-", " ", ".", ":", "x", "/-", "", "FEB"};
                r.text += QLatin1String(p[off ? 4 + pick(5) : pick(4)]);
            } else if (off) {
                static const char* const d[] = {"", "7", "123", "12345", "ab", "99", "00"};
                r.text += QLatin1String(d[pick(7)]);
            } else if (u == QLatin1String("DD")) {
                r.text += digits(1 + pick(31), pick(3) == 0 ? 1 : 2);
            } else if (u == QLatin1String("MM")) {
                r.text += digits(1 + pick(12), pick(3) == 0 ? 1 : 2);
            } else if (u == QLatin1String("YYYY") || u == QLatin1String("RRRR")) {
                r.text += pick(4) == 0 ? digits(pick(100), 2) : digits(1900 + pick(250), 4);
            } else if (u == QLatin1String("YY") || u == QLatin1String("RR")) {
                r.text += pick(5) == 0 ? digits(1950 + pick(100), 4) : digits(pick(100), 2);
            } else if (u == QLatin1String("HH24")) {
                r.text += digits(pick(24), 2);
            } else if (u.startsWith(QLatin1String("HH"))) {
                r.text += digits(1 + pick(12), pick(2) == 0 ? 1 : 2);
            } else {
                r.text += digits(pick(60), 2);
            }
        }
        if (pick(8) == 0 && !r.text.isEmpty()) r.text.truncate(pick(int(r.text.size())));
        if (pick(8) == 0) r.text += QLatin1String(pick(2) ? " 1" : "  ");
        out.push_back(r);
    }
    return out;
}

// The value a statement with :t (and :f) bound gives, or its error.
QString readingOutcome(const QString& alias, const char* sql, const DateReading& r)
{
    data::Query q(alias);
    q.setSql(QString::fromLatin1(sql));
    q.paramByName(QStringLiteral("t")).setValue(data::Value::text(r.text));
    if (!r.format.isNull()) q.paramByName(QStringLiteral("f")).setValue(data::Value::text(r.format));
    try {
        q.open();
        if (q.eof()) return QStringLiteral("(no row)");
        const data::Value& v = q.field(0).value();
        return v.isNull() ? QStringLiteral("NULL") : v.toText();
    } catch (const data::DatabaseError& e) {
        return e.message();
    }
}

TEST(DialectAgreement, GeneratedDateTextsReadAlikeOnBothLedgers)
{
    test::DialectBackend sqlite{Backend::Sqlite}, postgres{Backend::Postgres};
    auto embedded = sqlite.database(QStringLiteral("AGREE_SQLITE"));
    auto server = postgres.database(QStringLiteral("AGREE_PG"));
    if (!server) return;
    std::vector<DateReading> readings = generatedDateReadings(600);
    // Texts compared with a date: the session's format or the internal form.
    std::mt19937 rng(7);
    for (int k = 0; k < 200; ++k) {
        const int y = int(rng() % 10001), m = int(rng() % 14), d = int(rng() % 33);
        QString t = QStringLiteral("%1-%2-%3").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
        if (rng() % 2) t += QStringLiteral(" %1:%2:00").arg(int(rng() % 26), 2, 10, QLatin1Char('0')).arg(int(rng() % 61), 2, 10, QLatin1Char('0'));
        if (rng() % 5 == 0) t.replace(u'-', u'/');
        readings.push_back({t, QString()});
    }
    int compared = 0, dates = 0;
    QStringList differences;
    for (const DateReading& r : readings) {
        const char* sql = r.format.isNull() ? "SELECT COUNT(*) X FROM nubra_fis.fechamento_contabil WHERE DATA_FECHAMENTO >= :t"
                                            : "SELECT TO_DATE(:t, :f) X FROM dual";
        const QString a = readingOutcome(QStringLiteral("AGREE_SQLITE"), sql, r);
        const QString b = readingOutcome(QStringLiteral("AGREE_PG"), sql, r);
        ++compared;
        if (!a.startsWith(QLatin1String("ORA-"))) ++dates;
        if (a != b) differences << QStringLiteral("'%1' '%2': %3 | %4").arg(r.text, r.format, a, b);
    }
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " of " << compared << " differ, the first:\n"
                                       << differences.mid(0, 15).join(u'\n').toStdString();
    // The generated texts must reach both outcomes often, or they test little.
    EXPECT_GT(dates, compared / 5);
    EXPECT_GT(compared - dates, compared / 5);
}

// Numbers written with generated number formats (a fixed seed), wide enough
// or too narrow for them: both ledgers must write the same text, the same
// hashes or the same error.
TEST(DialectAgreement, GeneratedNumberFormatsWriteAlikeOnBothLedgers)
{
    test::DialectBackend sqlite{Backend::Sqlite}, postgres{Backend::Postgres};
    auto embedded = sqlite.database(QStringLiteral("NUMBERS_SQLITE"));
    auto server = postgres.database(QStringLiteral("NUMBERS_PG"));
    if (!server) return;
    static const char* const numbers[] = {"0", "5", "-5", "0.5", "-0.5", "7.25", "123", "-123", "9.99", "999.5", "12345.678", "-1234.5"};
    static const char* const heads[] = {"", "", "FM"};
    static const char* const pieces[] = {"9", "9", "0", "G", ",", "99", "90"};
    static const char* const tails[] = {"", "", "D9", ".99", "D00", ".0"};
    std::mt19937 rng(1218);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    int compared = 0, hashes = 0;
    QStringList differences;
    for (int k = 0; k < 300; ++k) {
        QString format = QLatin1String(heads[pick(3)]);
        // A group separator only after a digit position, as a format has it.
        format += QLatin1String(pick(2) ? "9" : "0");
        for (int p = pick(4); p > 0; --p) format += QLatin1String(pieces[pick(int(std::size(pieces)))]);
        format += QLatin1String(tails[pick(int(std::size(tails)))]);
        const QString sql = QStringLiteral("SELECT TO_CHAR(%1, '%2') X FROM dual").arg(QLatin1String(numbers[pick(int(std::size(numbers)))]), format);
        QString out[2];
        const QString aliases[2] = {QStringLiteral("NUMBERS_SQLITE"), QStringLiteral("NUMBERS_PG")};
        for (int b = 0; b < 2; ++b) {
            data::Query q(aliases[b]);
            q.setSql(sql);
            try {
                q.open();
                out[b] = q.field(0).value().isNull() ? QStringLiteral("NULL") : q.field(0).value().toText();
            } catch (const data::DatabaseError& e) {
                out[b] = e.message();
            }
        }
        ++compared;
        if (out[0].startsWith(u'#')) ++hashes;
        if (out[0] != out[1]) differences << QStringLiteral("%1: '%2' | '%3'").arg(sql, out[0], out[1]);
    }
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " of " << compared << " differ, the first:\n"
                                       << differences.mid(0, 15).join(u'\n').toStdString();
    EXPECT_GT(hashes, compared / 10);
    EXPECT_GT(compared - hashes, compared / 2);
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
