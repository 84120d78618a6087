// Batches of a one-row INSERT on PostgreSQL go as multi-row INSERTs, a chunk
// at a time; every run's outcome, the rows that stay and the order sequence
// values are drawn in must still be those of single statements. A statement
// trigger counts the INSERT statements the server ran, which tells whether a
// batch was sent as rows of one statement or run by run.

#include "PgParentChild.h"
#include "support/PgTestDatabase.h"

#include "postgres/PgRowsInsert.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"

#include <QFile>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <optional>

using namespace nubra;

namespace {

constexpr const char* kSchema =
    "CREATE SEQUENCE nubra_fis.sq_linha;"
    "CREATE TABLE nubra_fis.linha (id numeric CONSTRAINT \"PK_LINHA_TST\" PRIMARY KEY, seq numeric,"
    " pai numeric CONSTRAINT \"FK_LINHA_PAI\" REFERENCES nubra_fis.pai (id),"
    " qtd numeric NOT NULL CONSTRAINT \"CK_LINHA_QTD\" CHECK (qtd > 0), filial numeric, texto text, origem numeric DEFAULT 7);"
    "CREATE TABLE nubra_fis.comandos (n integer); INSERT INTO nubra_fis.comandos VALUES (0);"
    "CREATE FUNCTION nubra_fis.conta() RETURNS trigger LANGUAGE plpgsql AS $$"
    " BEGIN UPDATE nubra_fis.comandos SET n = n + 1; RETURN NULL; END $$;"
    "CREATE TRIGGER conta AFTER INSERT ON nubra_fis.linha FOR EACH STATEMENT EXECUTE FUNCTION nubra_fis.conta();";

// As the import writes its items: a sequence draw and a decode among the values.
constexpr const char* kInsert = "INSERT INTO nubra_fis.linha (id, seq, pai, qtd, filial, texto)"
                                " VALUES (:id, nubra_fis.sq_linha.nextval, :pai, :qtd, decode(:filial, 0, null, :filial), :texto)";

QString block(const char* sql) { return QStringLiteral("BEGIN\n  %1;\nEND;").arg(QString::fromLatin1(sql)); }

const QString kCheck = QStringLiteral("ORA-02290: check constraint (NUBRA_FIS.CK_LINHA_QTD) violated");
const QString kParent = QStringLiteral("ORA-02291: integrity constraint (NUBRA_FIS.FK_LINHA_PAI) violated - parent key not found");
const QString kNull = QStringLiteral("ORA-01400: cannot insert NULL into (\"NUBRA_FIS\".\"LINHA\".\"QTD\")");

// What a run is given to make it fail.
enum class Fault { None, Check, Parent, Null };

class PgRowsBatch : public test::PgDriverFixture {
protected:
    QString moreSchema() const override { return QString::fromLatin1(kSchema); }

    int statements() { return pg->scalar(QStringLiteral("SELECT n FROM nubra_fis.comandos")).toInt(); }
    test::PgOutcome rows(const QString& sql) { return test::PgClient(pg->uri()).run(sql); }

    // Runs `sql` over `runs` runs in one transaction; values of run k from
    // `set` (id k, parent 1, quantity k + 1 unless it sets them); returns
    // each failing run's error, having checked that all runs were told in order.
    std::map<int, QString> batch(const QString& sql, int runs, const std::function<void(data::Query&, int)>& set = {})
    {
        data::Transaction t(*db);
        data::Query q(QStringLiteral("PG"));
        q.setSql(sql);
        std::vector<int> told;
        std::map<int, QString> errors;
        q.execSQLBatch(
            runs,
            [&](int k) {
                q.paramByName(QStringLiteral("id")).setAsFloat(k);
                q.paramByName(QStringLiteral("pai")).setAsFloat(1);
                q.paramByName(QStringLiteral("qtd")).setAsFloat(k + 1);
                if (q.params().find(QStringLiteral("filial"))) q.paramByName(QStringLiteral("filial")).setAsFloat(k % 3);
                if (q.params().find(QStringLiteral("texto")))
                    q.paramByName(QStringLiteral("texto")).setAsString(QStringLiteral("t%1").arg(k));
                if (set) set(q, k);
            },
            [&](int k, const data::DataAccessError* e) {
                told.push_back(k);
                EXPECT_EQ(q.rowsAffected(), e ? 0 : 1);
                if (e) errors[k] = e->message();
                return true;
            });
        EXPECT_EQ(told.size(), size_t(runs));
        for (size_t k = 0; k < told.size(); ++k) EXPECT_EQ(told[k], int(k));
        t.commit();
        return errors;
    }
};

struct Case {
    const char* name;
    int runs;
    std::map<int, Fault> faults;
    int statements; // INSERTs the server ran to their end
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PgRowsBatchCases : public PgRowsBatch, public ::testing::WithParamInterface<Case> { };

TEST_P(PgRowsBatchCases, EveryRunHasItsOwnOutcomeAndOnlyRefusedRunsAreMissing)
{
    if (!pg) return;
    const Case& c = GetParam();
    const std::map<int, QString> errors = batch(block(kInsert), c.runs, [&](data::Query& q, int k) {
        const auto f = c.faults.find(k);
        if (f == c.faults.end()) return;
        switch (f->second) {
        case Fault::None: break;
        case Fault::Check: q.paramByName(QStringLiteral("qtd")).setAsFloat(0); break;
        case Fault::Parent: q.paramByName(QStringLiteral("pai")).setAsFloat(2); break;
        case Fault::Null: q.paramByName(QStringLiteral("qtd")).setNull(); break;
        }
    });
    std::map<int, QString> expected;
    for (const auto& [k, f] : c.faults) expected[k] = f == Fault::Check ? kCheck : f == Fault::Parent ? kParent : kNull;
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(statements(), c.statements);

    // Every other run is written with its own values, sequence values drawn
    // in run order, 0 decoded to null, the column default applied.
    const test::PgOutcome written =
        rows(QStringLiteral("SELECT id, qtd, filial, texto, origem, seq > lag(seq) OVER (ORDER BY id) FROM nubra_fis.linha ORDER BY id"));
    ASSERT_TRUE(written.ok) << written.message.toStdString();
    ASSERT_EQ(written.rows.size(), size_t(c.runs) - c.faults.size());
    size_t r = 0;
    for (int k = 0; k < c.runs; ++k) {
        if (c.faults.count(k)) continue;
        const QStringList& row = written.rows[r];
        EXPECT_EQ(row,
                  (QStringList{QString::number(k), QString::number(k + 1), k % 3 == 0 ? QString() : QString::number(k % 3),
                               QStringLiteral("t%1").arg(k), QStringLiteral("7"), r == 0 ? QString() : QStringLiteral("t")}))
            << "run " << k;
        ++r;
    }
}

// Chunks hold 256 runs; a chunk with a refused run is taken back and run
// again one run at a time.
INSTANTIATE_TEST_SUITE_P(Chunks, PgRowsBatchCases,
                         ::testing::Values(Case{"OneRun", 1, {}, 1}, Case{"ChunkLessOne", 255, {}, 1}, Case{"OneChunk", 256, {}, 1},
                                           Case{"ChunkAndOne", 257, {}, 2}, Case{"ThreeChunks", 700, {}, 3},
                                           Case{"CheckInTheMiddle", 300, {{100, Fault::Check}}, 255 + 1},
                                           Case{"ParentInTheMiddle", 300, {{100, Fault::Parent}}, 255 + 1},
                                           Case{"NullInTheMiddle", 300, {{100, Fault::Null}}, 255 + 1},
                                           Case{"TwoInOneChunk", 300, {{10, Fault::Check}, {200, Fault::Parent}}, 254 + 1},
                                           Case{"FirstAndLastOfAChunk", 600, {{256, Fault::Null}, {511, Fault::Check}}, 1 + 254 + 1},
                                           Case{"InTheShortLastChunk", 300, {{299, Fault::Parent}}, 1 + 43}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Nulls, the empty text (null for the server) and hostile text: quotes,
// backslashes, non-ASCII, SQL fragments; each written byte for byte.
TEST_F(PgRowsBatch, TextsAndNullsAreWrittenAsBound)
{
    if (!pg) return;
    QFile f(QStringLiteral(NUBRA_CORPUS_DIR "/blns.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList texts{QString(), QStringLiteral("O'Brien \\ \"x\" ção 日本 \\x00 $1 $$ ;--")};
    for (const QByteArray& raw : f.readAll().split('\n'))
        if (!raw.isEmpty() && !raw.startsWith('#')) texts << QString::fromUtf8(raw);
    ASSERT_GT(texts.size(), 300);
    const int runs = int(texts.size());
    const std::map<int, QString> errors = batch(block(kInsert), runs, [&](data::Query& q, int k) {
        q.paramByName(QStringLiteral("texto")).setAsString(texts[k]);
        if (k % 5 == 0) q.paramByName(QStringLiteral("filial")).setNull();
    });
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(statements(), (runs + 255) / 256);
    const test::PgOutcome written = rows(QStringLiteral("SELECT id, texto, filial FROM nubra_fis.linha ORDER BY id"));
    ASSERT_EQ(written.rows.size(), size_t(runs));
    for (int k = 0; k < runs; ++k) {
        EXPECT_EQ(written.rows[size_t(k)][1], texts[k].isEmpty() ? QString() : texts[k]) << "run " << k;
        EXPECT_EQ(written.rows[size_t(k)][2], k % 5 == 0 || k % 3 == 0 ? QString() : QString::number(k % 3)) << "run " << k;
    }
}

// Statements that are no single one-row INSERT ... VALUES still run, one
// statement per run, each failure its own.
struct Kept {
    const char* name;
    QString sql;
    int statementsPerRun;
};

void PrintTo(const Kept& c, std::ostream* os) { *os << c.name; }

class PgRowsBatchKept : public PgRowsBatch, public ::testing::WithParamInterface<Kept> { };

TEST_P(PgRowsBatchKept, RunRunByRun)
{
    if (!pg) return;
    constexpr int kRuns = 300;
    const std::map<int, QString> errors = batch(GetParam().sql, kRuns, [&](data::Query& q, int k) {
        if (k == 150) q.paramByName(QStringLiteral("qtd")).setAsFloat(0);
    });
    EXPECT_EQ(errors, (std::map<int, QString>{{150, kCheck}}));
    EXPECT_EQ(statements(), (kRuns - 1) * GetParam().statementsPerRun);
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT count(*) FROM nubra_fis.linha WHERE id < 1000")), QString::number(kRuns - 1));
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT count(*) FROM nubra_fis.linha WHERE id = 150")), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(
    Statements, PgRowsBatchKept,
    ::testing::Values(
        Kept{"SubSelect",
             QStringLiteral(
                 "INSERT INTO nubra_fis.linha (id, pai, qtd) VALUES (:id, (SELECT max(id) FROM nubra_fis.pai WHERE id = :pai), :qtd)"),
             1},
        Kept{"TwoStatements",
             QStringLiteral("BEGIN\n  INSERT INTO nubra_fis.linha (id, pai, qtd) VALUES (:id, :pai, :qtd);\n"
                            "  INSERT INTO nubra_fis.linha (id, pai, qtd) VALUES (:id + 1000, :pai, 1);\nEND;"),
             2},
        Kept{"InsertSelect", QStringLiteral("INSERT INTO nubra_fis.linha (id, pai, qtd) SELECT :id, :pai, :qtd FROM dual"), 1}),
    [](const ::testing::TestParamInfo<Kept>& i) { return std::string(i.param.name); });

// The statement of a whole chunk is prepared once per connection and kept
// across transactions, a rolled-back one too.
TEST_F(PgRowsBatch, TheChunkStatementOutlivesARollback)
{
    if (!pg) return;
    {
        data::Transaction t(*db);
        data::Query q(QStringLiteral("PG"));
        q.setSql(block(kInsert));
        q.execSQLBatch(
            256,
            [&](int k) {
                q.paramByName(QStringLiteral("id")).setAsFloat(k);
                q.paramByName(QStringLiteral("pai")).setAsFloat(1);
                q.paramByName(QStringLiteral("qtd")).setAsFloat(1);
                q.paramByName(QStringLiteral("filial")).setAsFloat(1);
                q.paramByName(QStringLiteral("texto")).setAsString(QStringLiteral("x"));
            },
            [](int, const data::DataAccessError* e) { return e == nullptr; });
        t.rollback();
    }
    EXPECT_TRUE(batch(block(kInsert), 512).empty());
    EXPECT_EQ(statements(), 2);
    EXPECT_EQ(pg->scalar(QStringLiteral("SELECT count(*) FROM nubra_fis.linha")), QStringLiteral("512"));
}

// The form is recognised from the driver's own PostgreSQL text, which the
// dialect above never gives some of these (RETURNING, ON CONFLICT): the
// recogniser must turn them away all the same.
struct Form {
    const char* name;
    const char* sql;
    int params;
    const char* twoRows; // null: not taken
};

void PrintTo(const Form& f, std::ostream* os) { *os << f.name; }

class PgRowsForm : public ::testing::TestWithParam<Form> { };

TEST_P(PgRowsForm, TakesOnlyOneRowOfValuesAndRenumbersEachRow)
{
    const Form& f = GetParam();
    const auto form = data::postgres::RowsInsert::recognise(QString::fromUtf8(f.sql), f.params);
    if (!f.twoRows) {
        EXPECT_FALSE(form.has_value());
        return;
    }
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(form->text(2), QByteArray(f.twoRows));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PgRowsForm,
    ::testing::Values(Form{"QuotedNamesCallsAndTextKept",
                           "INSERT INTO s.\"T\" (a, \"B\") VALUES ($1, nextval('s.q'), CASE WHEN $2 = 0 THEN NULL ELSE $2 END, 'x'')$9')",
                           2,
                           "INSERT INTO s.\"T\" (a, \"B\") VALUES ($1, nextval('s.q'), CASE WHEN $2 = 0 THEN NULL ELSE $2 END, 'x'')$9'), "
                           "($3, nextval('s.q'), CASE WHEN $4 = 0 THEN NULL ELSE $4 END, 'x'')$9')"},
                      Form{"NoParameters", "INSERT INTO t VALUES (1, DEFAULT)", 0, "INSERT INTO t VALUES (1, DEFAULT), (1, DEFAULT)"},
                      Form{"Returning", "INSERT INTO t (a) VALUES ($1) RETURNING a", 1, nullptr},
                      Form{"OnConflict", "INSERT INTO t (a) VALUES ($1) ON CONFLICT DO NOTHING", 1, nullptr},
                      Form{"SeveralRows", "INSERT INTO t (a) VALUES ($1), ($2)", 2, nullptr},
                      Form{"SubSelect", "INSERT INTO t (a) VALUES ((SELECT max(b) FROM u WHERE c = $1))", 1, nullptr},
                      Form{"InsertSelect", "INSERT INTO t (a) SELECT $1", 1, nullptr},
                      Form{"SecondStatement", "INSERT INTO t (a) VALUES ($1); DELETE FROM t", 1, nullptr},
                      Form{"ParameterInAComment", "INSERT INTO t (a) VALUES ($1 /* $2 */)", 1, nullptr},
                      Form{"DollarQuotedText", "INSERT INTO t (a) VALUES ($$;$$ || $1)", 1, nullptr},
                      Form{"EscapedText", "INSERT INTO t (a) VALUES (E'\\'' || $1)", 1, nullptr},
                      Form{"TableAlias", "INSERT INTO t AS x (a) VALUES ($1)", 1, nullptr},
                      Form{"ParameterOutsideTheRow", "INSERT INTO t (a) VALUES ($1)", 2, nullptr},
                      Form{"Update", "UPDATE t SET a = $1", 1, nullptr}),
    [](const ::testing::TestParamInfo<Form>& i) { return std::string(i.param.name); });

} // namespace
