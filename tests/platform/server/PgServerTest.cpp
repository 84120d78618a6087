// The ledger server on PostgreSQL, spoken to through libpq: every named
// constraint's violation, the accounting check and its pending finding,
// the session's company, SYSDATE's offset, and the error texts, the last
// two side by side with the embedded ledger.

#include "PgLedgerFixture.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/server/LedgerSchema.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace nubra;
using test::PgClient;
using test::PgOutcome;

namespace {

// ---------------------------------------------------------------------------
// Named constraints: one shared ledger, each case in a transaction rolled back.

struct ConstraintCase {
    // Ends up in the test's name through the generator at the suite's instantiation, so it has to
    // be unique in the table and hold only letters, digits and underscores. The parent-side cases
    // add _pai because their constraint already has a child-side case.
    const char* label;
    // Runs after kEntryAndItem in the same transaction, so it can count on entry 500, item 600 and
    // batch 700 being there.
    const char* sql;
    const char* sqlState;
    const char* constraint; // empty for a null in a mandatory column
    bool parentSide;        // a foreign key refused on its parent's side
};

// GoogleTest prints a failing case's parameter through this. Without it the struct would be shown
// as raw bytes.
std::ostream& operator<<(std::ostream& os, const ConstraintCase& c) { return os << c.label; }

// On top of the demo data: entry 500 of company 2 and its item 600 (branch
// 11, account 201101), so every key has a row to collide with.
const char* const kEntryAndItem =
    "INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
    "VALUES (500, 1, 2, '2026-01-10', 10);"
    "INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, id_lancamento_contabil, codigo_conta_contabil, id_filial, tipo, "
    "valor) "
    "VALUES (600, 500, 201101, 11, 'D', 10);"
    "INSERT INTO nubra_fis.lote_importacao (id_lote, codigo_empresa, filial_do_arquivo, lancamento_por_linha, arquivo, sha256, linhas, "
    "lancamentos, itens, total_debito, total_credito, usuario, data_hora) "
    "VALUES (700, 2, 0, 0, 'a.txt', 'ab', 1, 1, 2, 10, 10, 'u', '2026-01-10 10:00:00');";

// The columns of a batch row, before its values.
#define LOTE_COLUNAS                                                                                                                       \
    "INSERT INTO nubra_fis.lote_importacao (id_lote, codigo_empresa, filial_do_arquivo, lancamento_por_linha, arquivo, "                   \
    "sha256, linhas, lancamentos, itens, total_debito, total_credito, usuario, data_hora, situacao) "

// PostgreSQL stops at the first constraint that fails, so each statement should break just the one
// it is listed for. The two key cases on filial show how: PK_FILI_IDFI repeats id 11 with an
// unused fourth value, 99, while UK_FILI_CODI takes the unused id 90 and repeats 2 for company 1.
// A new row needs the same care with its other values.
const ConstraintCase kConstraintCases[] = {
    {"PK_EMPR_CODI", "INSERT INTO nubra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'X')", "23505", "PK_EMPR_CODI", false},
    {"PK_FILI_IDFI", "INSERT INTO nubra_fis.filial VALUES (11, 2, 3, 99, 0)", "23505", "PK_FILI_IDFI", false},
    {"UK_FILI_CODI", "INSERT INTO nubra_fis.filial VALUES (90, 1, 3, 2, 0)", "23505", "UK_FILI_CODI", false},
    {"FK_FILI_EMPR", "INSERT INTO nubra_fis.filial VALUES (91, 999, 3, 50, 0)", "23503", "FK_FILI_EMPR", false},
    {"FK_FILI_EMPF", "INSERT INTO nubra_fis.filial VALUES (92, 1, 999, 51, 0)", "23503", "FK_FILI_EMPF", false},
    {"CK_FILI_COLI", "INSERT INTO nubra_fis.filial VALUES (93, 1, 3, 52, 2)", "23514", "CK_FILI_COLI", false},
    {"PK_HIST_IDHI", "INSERT INTO nubra_fis.historico VALUES (1, 999, 'X')", "23505", "PK_HIST_IDHI", false},
    {"UK_HIST_CODI", "INSERT INTO nubra_fis.historico VALUES (99, 101, 'X')", "23505", "UK_HIST_CODI", false},
    {"PK_CONT_CODI",
     "INSERT INTO nubra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES (101101, 1, 9999, 'X')",
     "23505", "PK_CONT_CODI", false},
    {"UK_CONT_CONT",
     "INSERT INTO nubra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES (999, 1, 1101, 'X')", "23505",
     "UK_CONT_CONT", false},
    {"FK_CONT_EMPR",
     "INSERT INTO nubra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES (998, 999, 1, 'X')", "23503",
     "FK_CONT_EMPR", false},
    {"CK_CONT_CCUS", "UPDATE nubra_fis.conta_contabil SET possui_centro_custo = 5 WHERE codigo_conta_contabil = 101101", "23514",
     "CK_CONT_CCUS", false},
    {"PK_LANC_IDLA",
     "INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
     "VALUES (500, 1, 2, '2026-02-01', 1)",
     "23505", "PK_LANC_IDLA", false},
    {"FK_LANC_HIST",
     "INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
     "VALUES (501, 999, 2, '2026-02-01', 1)",
     "23503", "FK_LANC_HIST", false},
    {"FK_LANC_EMPR", "UPDATE nubra_fis.lancamento_contabil SET codigo_empresa = 999 WHERE id_lancamento_contabil = 500", "23503",
     "FK_LANC_EMPR", false},
    {"CK_LANC_VALR",
     "INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
     "VALUES (503, 1, 2, '2026-02-01', 0)",
     "23514", "CK_LANC_VALR", false},
    {"CK_LANC_ORIG",
     "INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor, origem) "
     "VALUES (504, 1, 2, '2026-02-01', 1, -1)",
     "23514", "CK_LANC_ORIG", false},
    {"PK_ITEM_IDIT",
     "INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, id_lancamento_contabil, codigo_conta_contabil, tipo, valor) "
     "VALUES (600, 500, 201101, 'C', 1)",
     "23505", "PK_ITEM_IDIT", false},
    {"FK_ITEM_LANC",
     "INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, id_lancamento_contabil, codigo_conta_contabil, tipo, valor) "
     "VALUES (601, 999, 201101, 'C', 1)",
     "23503", "FK_ITEM_LANC", false},
    {"FK_ITEM_CONT",
     "INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, id_lancamento_contabil, codigo_conta_contabil, tipo, valor) "
     "VALUES (602, 500, 999, 'C', 1)",
     "23503", "FK_ITEM_CONT", false},
    {"FK_ITEM_FILI",
     "INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, id_lancamento_contabil, codigo_conta_contabil, id_filial, tipo, "
     "valor) "
     "VALUES (603, 500, 201101, 999, 'C', 1)",
     "23503", "FK_ITEM_FILI", false},
    {"CK_ITEM_TIPO",
     "INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, id_lancamento_contabil, codigo_conta_contabil, tipo, valor) "
     "VALUES (604, 500, 201101, 'X', 1)",
     "23514", "CK_ITEM_TIPO", false},
    {"CK_ITEM_VALR", "UPDATE nubra_fis.item_lancamento_contabil SET valor = -1 WHERE id_item_lancamento = 600", "23514", "CK_ITEM_VALR",
     false},
    {"FK_FECH_EMPR", "INSERT INTO nubra_fis.fechamento_contabil VALUES (999, '2025-01-01')", "23503", "FK_FECH_EMPR", false},
    {"PK_LOTE_IDLO", LOTE_COLUNAS "VALUES (700, 2, 0, 0, 'b.txt', 'cd', 1, 1, 2, 1, 1, 'u', '2026-01-10', 'A')", "23505", "PK_LOTE_IDLO",
     false},
    {"FK_LOTE_EMPR", LOTE_COLUNAS "VALUES (701, 999, 0, 0, 'b.txt', 'cd', 1, 1, 2, 1, 1, 'u', '2026-01-10', 'A')", "23503", "FK_LOTE_EMPR",
     false},
    {"CK_LOTE_SITU", "UPDATE nubra_fis.lote_importacao SET situacao = 'X' WHERE id_lote = 700", "23514", "CK_LOTE_SITU", false},
    // The parent's side: a row still referred to is neither deleted nor re-keyed.
    {"FK_LANC_HIST_pai", "DELETE FROM nubra_fis.historico WHERE id_historico = 1", "23503", "FK_LANC_HIST", true},
    {"FK_ITEM_LANC_pai", "UPDATE nubra_fis.lancamento_contabil SET id_lancamento_contabil = 501 WHERE id_lancamento_contabil = 500",
     "23503", "FK_ITEM_LANC", true},
    {"FK_ITEM_CONT_pai", "DELETE FROM nubra_fis.conta_contabil WHERE codigo_conta_contabil = 201101", "23503", "FK_ITEM_CONT", true},
    {"FK_ITEM_FILI_pai", "DELETE FROM nubra_fis.filial WHERE id_filial = 11", "23503", "FK_ITEM_FILI", true},
    {"FK_FILI_EMPF_pai", "DELETE FROM nubra_fis.empresa WHERE codigo_empresa = 102", "23503", "FK_FILI_EMPF", true},
    {"nulo_em_obrigatorio", "INSERT INTO nubra_fis.historico (id_historico, codigo_historico) VALUES (98, 998)", "23502", "", false},
};

// Takes WithParamInterface and not TestWithParam, because the ledger fixture already brings in the
// GoogleTest base class and a second one would make it ambiguous.
class PgConstraintTest : public test::PgLedgerTest, public ::testing::WithParamInterface<ConstraintCase> { };

// Builds the rows to collide with, runs the one offending statement and reads the server's error
// fields, which must carry the SQLSTATE, schema and constraint name of the case.
TEST_P(PgConstraintTest, ViolationReportsTheCataloguesName)
{
    const ConstraintCase& c = GetParam();
    ASSERT_TRUE(db->run(QStringLiteral("BEGIN")).ok);
    // Three INSERTs in one string: this works because run sends a statement without arguments
    // through PQexec, which accepts several commands at once.
    ASSERT_TRUE(db->run(QString::fromUtf8(kEntryAndItem)).ok);
    const PgOutcome o = db->run(QString::fromUtf8(c.sql));
    // Comes before the assertions, since a failed ASSERT returns from the test at once and would
    // leave the transaction open. The outcome is already a copy, so rolling back does not touch
    // it.
    db->run(QStringLiteral("ROLLBACK"));
    ASSERT_FALSE(o.ok);
    EXPECT_EQ(o.sqlState, QString::fromLatin1(c.sqlState)) << o.message.toStdString();
    EXPECT_EQ(o.schema, QStringLiteral("nubra_fis"));
    // In the null case both sides are empty: a 23502 names a column and no constraint, run leaves
    // the field a null QString, and that compares equal to an empty one.
    EXPECT_EQ(o.constraint, QString::fromLatin1(c.constraint));
    // The driver tells a missing parent from a remaining child by the side.
    if (QByteArray(c.sqlState) == "23503") {
        // The same constraint gives two texts. Inserting an item with account 999 is reported as
        // "insert or update on table", deleting account 201101 while item 600 uses it as "update
        // or delete on table". The check relies on the server writing its messages in English.
        EXPECT_EQ(o.message.startsWith(QLatin1String("update or delete on table")), c.parentSide) << o.message.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogo, PgConstraintTest, ::testing::ValuesIn(kConstraintCases),
                         [](const ::testing::TestParamInfo<ConstraintCase>& i) { return std::string(i.param.label); });

// Needs no server, as it compares two tables in memory. It works in one direction: a catalogued
// constraint without a case fails here, while a case naming a constraint outside the catalogue
// goes unnoticed.
TEST(PgConstraintCases, CoverEveryConstraintOfTheCatalogue)
{
    QSet<QString> covered;
    // Parent-side cases do not count as cover. If FK_LANC_HIST were left with its _pai case alone,
    // the test would fail. The null case adds an empty name, which does no harm to the lookup.
    for (const ConstraintCase& c : kConstraintCases)
        if (!c.parentSide) covered << QString::fromLatin1(c.constraint);
    // EXPECT and not ASSERT, so one run lists all the names that lack a case.
    for (const server::ConstraintDef& c : server::constraints()) EXPECT_TRUE(covered.contains(c.name)) << c.name.toStdString();
}

// ---------------------------------------------------------------------------
// The accounting check, against the embedded ledger's for the same entry.

const char* const kClosedEntry =
    "INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, documento, valor) "
    "VALUES (7, 1, 1, '2025-06-30 00:00:00', 'DOC-7', 10)";

struct EmbeddedFinding {
    // Stays empty when the insert is accepted, which the caller's check on the ORA-20100 prefix
    // then catches.
    QString message;
    QStringList row; // codigo_empresa, chave, especie, documento, descricao_erro as grava_inconsistencia wrote them
};

// Produces the reference values by doing on the embedded ledger what the test does on the server:
// attempt the closed entry, keep the error text, have grava_inconsistencia write the pending
// finding, then read the row back.
EmbeddedFinding embeddedFinding()
{
    test::TestLedger ledger;
    // Not used by name again, but it has to stay alive: the queries below find the connection
    // through the alias Data_Base.
    auto base = ledger.database(QStringLiteral("Data_Base"));
    EmbeddedFinding f;
    try {
        data::Query q(QStringLiteral("Data_Base"));
        q.setSql(QString::fromUtf8(kClosedEntry));
        q.execSQL();
    } catch (const data::DatabaseError& e) {
        // Only a database error is taken as the refusal; an exception of another type leaves the
        // function and fails the calling test.
        f.message = e.message();
    }
    data::Query grava(QStringLiteral("Data_Base"));
    // Has to follow the failed insert on the same connection, because the finding is still only
    // pending there and this call is what puts it in the table.
    grava.setSql(QStringLiteral("BEGIN NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
    grava.execSQL();
    data::Query q(QStringLiteral("Data_Base"));
    q.setSql(
        QStringLiteral("SELECT codigo_empresa, chave, especie, documento, descricao_erro FROM nubra_fis.inconsistencia_contabilizacao"));
    q.open();
    // Keeps the order of the SELECT list, since the test compares the list position by position
    // with the server's first five columns.
    for (int i = 0; i < q.fieldCount(); ++i) f.row << q.field(i).asString();
    return f;
}

class PgAccountingCheckTest : public test::PgLedgerTest { };

// Follows a finding through its whole life: the trigger refuses the entry and packs the finding
// into the error's detail, the rollback wipes the session setting, the test puts the setting back
// as the driver would, and grava turns it into a row. Message and row must equal the embedded
// ledger's.
TEST_F(PgAccountingCheckTest, RaisesTheEmbeddedLedgersErrorAndKeepsTheFindingThroughTheDetail)
{
    const EmbeddedFinding embedded = embeddedFinding();
    // Guards the comparison below: had the embedded ledger accepted the entry, its message would
    // be empty and there would be nothing to measure the server against.
    ASSERT_TRUE(embedded.message.startsWith(QLatin1String("ORA-20100: CTB_ONLINE - ")));

    // An explicit transaction, so that the ROLLBACK further down is the application's own, as when
    // a larger piece of work fails halfway.
    ASSERT_TRUE(db->run(QStringLiteral("BEGIN")).ok);
    const PgOutcome o = db->run(QString::fromUtf8(kClosedEntry));
    ASSERT_FALSE(o.ok);
    // P0001 is the SQLSTATE PL/pgSQL gives to a RAISE EXCEPTION without a code of its own, which
    // tells the trigger's refusal from a constraint's class 23 errors.
    EXPECT_EQ(o.sqlState, QStringLiteral("P0001"));
    EXPECT_EQ(o.message, embedded.message);
    // An ASSERT, because the text after this prefix is cut out by position further down.
    ASSERT_TRUE(o.detail.startsWith(QLatin1String("nubra.pendente="))) << o.detail.toStdString();
    db->run(QStringLiteral("ROLLBACK"));
    // Nothing the trigger did survived the rollback: the driver hands the finding back.
    EXPECT_TRUE(db->value(QStringLiteral("SELECT coalesce(current_setting('nubra.pendente', true), '')")).isEmpty());
    // 15 is the length of "nubra.pendente=", so mid(15) is the finding alone. The last argument,
    // false, sets the value for the session; with true it would be gone as soon as this
    // statement's own transaction ended, before grava could read it.
    ASSERT_TRUE(db->run(QStringLiteral("SELECT set_config('nubra.pendente', $1, false)"), {o.detail.mid(15)}).ok);

    ASSERT_TRUE(db->run(QStringLiteral("SELECT nubra_fis.pkg_inconsistencia_contabil__grava_inconsistencia()")).ok);
    const PgOutcome rows =
        db->run(QStringLiteral("SELECT codigo_empresa, chave, especie, documento, descricao_erro, to_char(data, 'YYYY-MM-DD HH24:MI:SS') "
                               "FROM nubra_fis.inconsistencia_contabilizacao"));
    // Must stop the test when it fails, as rows[0] below would otherwise read past the end of an
    // empty vector.
    ASSERT_EQ(rows.rows.size(), 1u);
    // The sixth column is left out of this comparison because embeddedFinding does not select the
    // date; it is checked on its own below.
    EXPECT_EQ(rows.rows[0].mid(0, 5), embedded.row);
    EXPECT_EQ(rows.value(0, 5), QStringLiteral("2025-06-30 00:00:00"));
    // The finding outlives the entry it is about: the row is recorded although entry 7 was never
    // stored.
    EXPECT_EQ(db->value(QStringLiteral("SELECT count(*) FROM nubra_fis.lancamento_contabil")), QStringLiteral("0"));

    // Recorded once: the finding is gone after grava.
    ASSERT_TRUE(db->run(QStringLiteral("SELECT nubra_fis.pkg_inconsistencia_contabil__grava_inconsistencia()")).ok);
    // The second call succeeds with nothing pending and adds no row, so the count stays at 1.
    EXPECT_EQ(db->value(QStringLiteral("SELECT count(*) FROM nubra_fis.inconsistencia_contabilizacao")), QStringLiteral("1"));
}

// The same hand-back as in the test above, with zera called before grava: grava must then find
// nothing to write.
TEST_F(PgAccountingCheckTest, ZeraDiscardsTheFinding)
{
    // No BEGIN here, so the statement is its own transaction and its failure already undoes it; no
    // ROLLBACK is needed.
    const PgOutcome o = db->run(QString::fromUtf8(kClosedEntry));
    ASSERT_FALSE(o.ok);
    // Without this step the count of 0 would prove nothing, as the failed insert leaves no setting
    // behind for zera to discard.
    ASSERT_TRUE(db->run(QStringLiteral("SELECT set_config('nubra.pendente', $1, false)"), {o.detail.mid(15)}).ok);
    ASSERT_TRUE(db->run(QStringLiteral("SELECT nubra_fis.pkg_inconsistencia_contabil__zera_inconsistencia()")).ok);
    ASSERT_TRUE(db->run(QStringLiteral("SELECT nubra_fis.pkg_inconsistencia_contabil__grava_inconsistencia()")).ok);
    EXPECT_EQ(db->value(QStringLiteral("SELECT count(*) FROM nubra_fis.inconsistencia_contabilizacao")), QStringLiteral("0"));
}

// Walks along the edge of company 1's closed period: 2025-12-31 is refused, 2026-01-01 is
// accepted. The entry starts on 2026-01-02, in the open, so that each UPDATE tests one change
// alone.
TEST_F(PgAccountingCheckTest, MovingAnEntryIntoTheClosedPeriodIsRefusedOtherChangesPass)
{
    ASSERT_TRUE(db->run(QStringLiteral(
                            "INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
                            "VALUES (8, 1, 1, '2026-01-02', 10)"))
                    .ok);
    // The closing date itself is closed.
    const PgOutcome moved =
        db->run(QStringLiteral("UPDATE nubra_fis.lancamento_contabil SET data = '2025-12-31' WHERE id_lancamento_contabil = 8"));
    // Also fails when the update goes through, because sqlState is filled in only for an error.
    EXPECT_EQ(moved.sqlState, QStringLiteral("P0001"));
    EXPECT_TRUE(moved.message.contains(QLatin1String("CTB_ONLINE")));
    // The refused update changed nothing, so the entry is still dated 2026-01-02 and a new amount
    // is allowed.
    EXPECT_TRUE(db->run(QStringLiteral("UPDATE nubra_fis.lancamento_contabil SET valor = 20 WHERE id_lancamento_contabil = 8")).ok);
    // One day after the refused date, which shows that a change of date as such is not what the
    // check forbids.
    EXPECT_TRUE(
        db->run(QStringLiteral("UPDATE nubra_fis.lancamento_contabil SET data = '2026-01-01' WHERE id_lancamento_contabil = 8")).ok);
    // Another company's books are open.
    EXPECT_TRUE(db->run(QStringLiteral(
                            "INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
                            "VALUES (9, 1, 2, '2020-01-01', 10)"))
                    .ok);
}

// ---------------------------------------------------------------------------
// Session state and the clock.

class PgSessionTest : public test::PgLedgerTest { };

// Sets different companies in two sessions open on the same database and reads both only after
// both writes, so a value kept in shared storage would show up as 7 in each.
TEST_F(PgSessionTest, EachSessionKeepsItsOwnCompany)
{
    PgClient other(database->uri());
    const QString get = QStringLiteral("SELECT nubra.pkg_nubra__get_empresa()");
    // A session that has set no company reads null, not zero or an error.
    EXPECT_TRUE(db->value(get).isNull());
    ASSERT_TRUE(db->run(QStringLiteral("SELECT nubra.pkg_nubra__set_empresa($1)"), {5}).ok);
    ASSERT_TRUE(other.run(QStringLiteral("SELECT nubra.pkg_nubra__set_empresa(7)")).ok);
    EXPECT_EQ(db->value(get), QStringLiteral("5"));
    EXPECT_EQ(other.value(get), QStringLiteral("7"));
    // It outlives the transaction that set it.
    ASSERT_TRUE(db->run(QStringLiteral("BEGIN; SELECT nubra.pkg_nubra__set_empresa(3); COMMIT")).ok);
    // The value before the transaction was 5. A setting local to the transaction would have fallen
    // back to it at COMMIT, so reading 3 shows that it belongs to the session.
    EXPECT_EQ(db->value(get), QStringLiteral("3"));
    // Null is a legal argument and takes the session back to having no company.
    ASSERT_TRUE(db->run(QStringLiteral("SELECT nubra.pkg_nubra__set_empresa(NULL)")).ok);
    EXPECT_TRUE(db->value(get).isNull());
    // A fresh connection inherits nothing from the other two. It is a temporary, closed at the end
    // of this statement.
    EXPECT_EQ(PgClient(database->uri()).value(get), QString());
}

TEST_F(PgSessionTest, SysdateIsLocalTimeShiftedByTheStoredOffset)
{
    EXPECT_EQ(db->value(QStringLiteral("SELECT pg_typeof(nubra.sysdate())::text")), QStringLiteral("timestamp without time zone"));
    // The cast rounds to whole seconds. As sysdate carries no fraction, 10:00:00 against a
    // localtimestamp of 10:00:00.7 gives -0.7, which rounds to -1; hence the tolerance of one
    // second below.
    const QString drift = QStringLiteral("SELECT extract(epoch FROM nubra.sysdate() - localtimestamp)::integer");
    EXPECT_LE(std::abs(db->value(drift).toInt()), 1);
    // The offset is in seconds: -86400 is one day back. The same session sees it on its next call,
    // without reconnecting.
    ASSERT_TRUE(db->run(QStringLiteral("UPDATE nubra.parametro_servidor SET valor = '-86400' WHERE nome = 'DESLOCAMENTO_RELOGIO'")).ok);
    EXPECT_NEAR(db->value(drift).toInt(), -86400, 1);
    // extract(microseconds) includes the whole seconds, so 28.5 s comes out as 28500000. The
    // remainder by 1000000 is the fraction alone, here 500000, and has to be 0.
    EXPECT_EQ(db->value(QStringLiteral("SELECT extract(microseconds FROM nubra.sysdate())::bigint % 1000000")), QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// Error texts: the same translation as the embedded ledger's.

class PgErrorTextTest : public test::PgLedgerTest, public ::testing::WithParamInterface<const char*> { };

// Sends the same raw text through both translators and compares the results, so no expected
// wording is written down here: a change to the embedded ledger's texts must be made on the server
// as well.
TEST_P(PgErrorTextTest, TranslatesAsTheEmbeddedLedger)
{
    const QString raw = QString::fromUtf8(GetParam());
    test::TestLedger ledger;
    auto base = ledger.database(QStringLiteral("Data_Base"));
    data::Query q(QStringLiteral("Data_Base"));
    q.setSql(QStringLiteral("select nubra.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    q.paramByName(QStringLiteral("1")).setAsString(raw);
    q.open();
    const QString embedded = q.field(0).asString();
    // Keeps two empty answers from passing as agreement.
    ASSERT_FALSE(embedded.isEmpty());
    EXPECT_EQ(db->value(QStringLiteral("SELECT nubra.pkg_erro__mensagem_erro($1)"), {raw}), embedded);
}

// The texts hold spaces and punctuation, which test names may not, so the cases are named by
// position, caso0 to caso8. A value added in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Mensagens, PgErrorTextTest,
                         ::testing::Values("ORA-02291: integrity constraint (NUBRA_FIS.FK_ITEM_CONT) violated - parent key not found",
                                           "ORA-00001: unique constraint (NUBRA_FIS.PK_EMPR_CODI) violated",
                                           "ORA-02290: check constraint (NUBRA_FIS.CK_DESCONHEC) violated", "ORA-00054: resource busy",
                                           "ORA-01979: missing or invalid password for role 'NUBRA_USER'",
                                           "ORA-20100: CTB_ONLINE - Lançamento em período fechado.\nORA-06512: at line 1",
                                           "ORA-20001:sem espaço", "ORA-12345: something unknown", "Falha sem código"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return "caso" + std::to_string(i.index); });

class PgErrorNullTest : public test::PgLedgerTest { };

// Kept out of the suite above, which demands a non-empty translation. isNull matters here: value
// returns a null QString for a database null and a merely empty one for ''.
TEST_F(PgErrorNullTest, NullStaysNull) { EXPECT_TRUE(db->value(QStringLiteral("SELECT nubra.pkg_erro__mensagem_erro(NULL)")).isNull()); }

} // namespace
