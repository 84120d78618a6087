// The journal tables check inserted rows with native constraints; a refused
// insert still reports the named constraint, with the server's code, exactly
// as the triggers of the first schema did. Every constraint of those tables
// has a case here, in the import's own statement forms (a block drawing the
// item id from the sequence) and inside a write transaction, which survives
// the refusal with nothing of the refused row in it. Every case runs on every
// backend.

#include "support/TestLedger.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/server/LedgerSchema.h"

#include <QSet>
#include <tuple>
#include <gtest/gtest.h>

using namespace nubra;
using data::Query;

namespace {

struct RefusalCase {
    const char* name;      // the constraint
    const char* statement; // refused; entry 1 of company 2 exists, item 1 too
    const char* message;
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

const RefusalCase kRefusals[] = {
    {"PK_LANC_IDLA",
     "BEGIN INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, documento, complemento, "
     "origem, valor) "
     "VALUES (1, 1, 2, '2026-11-30', 'Folha', 'x', 0, 5); END;",
     "ORA-00001: unique constraint (NUBRA_FIS.PK_LANC_IDLA) violated"},
    {"FK_LANC_HIST",
     "BEGIN INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, documento, complemento, "
     "origem, valor) "
     "VALUES (2, 999, 2, '2026-11-30', 'Folha', 'x', 0, 5); END;",
     "ORA-02291: integrity constraint (NUBRA_FIS.FK_LANC_HIST) violated - parent key not found"},
    {"FK_LANC_EMPR",
     "BEGIN INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, documento, complemento, "
     "origem, valor) "
     "VALUES (3, 1, 77, '2026-11-30', 'Folha', 'x', 0, 5); END;",
     "ORA-02291: integrity constraint (NUBRA_FIS.FK_LANC_EMPR) violated - parent key not found"},
    {"CK_LANC_VALR",
     "BEGIN INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, documento, complemento, "
     "origem, valor) "
     "VALUES (4, 1, 2, '2026-11-30', 'Folha', 'x', 0, 0); END;",
     "ORA-02290: check constraint (NUBRA_FIS.CK_LANC_VALR) violated"},
    {"CK_LANC_ORIG",
     "INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, origem, valor) "
     "VALUES (5, 1, 2, '2026-11-30', -1, 5)",
     "ORA-02290: check constraint (NUBRA_FIS.CK_LANC_ORIG) violated"},
    {"PK_ITEM_IDIT",
     "INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, id_lancamento_contabil, tipo, valor) "
     "VALUES (1, 203101, 1, 'D', 1)",
     "ORA-00001: unique constraint (NUBRA_FIS.PK_ITEM_IDIT) violated"},
    {"FK_ITEM_LANC",
     "BEGIN INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, id_filial, codigo_objeto_custo, "
     "id_lancamento_contabil, tipo, valor) VALUES (nubra_fis.sq_item_lancamento_contabil.nextval, 203101, decode(0, 0, null, 0), 10, 999, "
     "'D', 1); END;",
     "ORA-02291: integrity constraint (NUBRA_FIS.FK_ITEM_LANC) violated - parent key not found"},
    {"FK_ITEM_CONT",
     "BEGIN INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, id_filial, codigo_objeto_custo, "
     "id_lancamento_contabil, tipo, valor) VALUES (nubra_fis.sq_item_lancamento_contabil.nextval, 999, null, 10, 1, 'D', 1); END;",
     "ORA-02291: integrity constraint (NUBRA_FIS.FK_ITEM_CONT) violated - parent key not found"},
    {"FK_ITEM_FILI",
     "BEGIN INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, id_filial, codigo_objeto_custo, "
     "id_lancamento_contabil, tipo, valor) VALUES (nubra_fis.sq_item_lancamento_contabil.nextval, 203101, 99, 10, 1, 'D', 1); END;",
     "ORA-02291: integrity constraint (NUBRA_FIS.FK_ITEM_FILI) violated - parent key not found"},
    {"CK_ITEM_TIPO",
     "BEGIN INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, id_filial, codigo_objeto_custo, "
     "id_lancamento_contabil, tipo, valor) VALUES (nubra_fis.sq_item_lancamento_contabil.nextval, 203101, null, 10, 1, 'X', 1); END;",
     "ORA-02290: check constraint (NUBRA_FIS.CK_ITEM_TIPO) violated"},
    {"CK_ITEM_VALR",
     "BEGIN INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, id_filial, codigo_objeto_custo, "
     "id_lancamento_contabil, tipo, valor) VALUES (nubra_fis.sq_item_lancamento_contabil.nextval, 203101, null, 10, 1, 'C', -3); END;",
     "ORA-02290: check constraint (NUBRA_FIS.CK_ITEM_VALR) violated"},
};

class NativeConstraintTest : public ::testing::TestWithParam<std::tuple<test::Backend, RefusalCase>> {
protected:
    void SetUp() override
    {
        if (IsSkipped()) return;
        exec("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
             "VALUES (1, 1, 2, '2026-11-30', 5)");
        exec("INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, id_lancamento_contabil, tipo, "
             "valor) "
             "VALUES (1, 203101, 1, 'D', 5)");
        // Item 1 came from the sequence, as on a ledger in use: the cases'
        // draws never collide with it (a fresh PostgreSQL sequence would
        // hand out 1 first and the key's refusal would hide the case's own).
        exec("SELECT nubra_fis.sq_item_lancamento_contabil.nextval FROM dual");
    }
    void exec(const char* sql)
    {
        Query q(QStringLiteral("Data_Base"));
        q.setSql(QString::fromUtf8(sql));
        q.execSQL();
    }
    // The error of sql, with its code; empty when it ran.
    std::pair<QString, int> errorOf(const char* sql)
    {
        try {
            exec(sql);
        } catch (const data::DatabaseError& e) {
            return {e.message(), e.code()};
        }
        return {};
    }
    qint64 count(const char* table)
    {
        Query q(QStringLiteral("Data_Base"));
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
        q.open();
        return q.field(0).asInteger();
    }

    static const RefusalCase& refusal() { return std::get<1>(GetParam()); }

    test::TestLedger ledger{std::get<0>(GetParam())};
    std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("Data_Base"));
};

TEST_P(NativeConstraintTest, RefusedInsertNamesItsConstraint)
{
    const auto [message, code] = errorOf(refusal().statement);
    EXPECT_EQ(message, QString::fromUtf8(refusal().message));
    EXPECT_EQ(code, QString::fromUtf8(refusal().message).mid(4, 5).toInt());
    // The diagnosis left nothing behind.
    EXPECT_EQ(count("nubra_fis.lancamento_contabil"), 1);
    EXPECT_EQ(count("nubra_fis.item_lancamento_contabil"), 1);
}

TEST_P(NativeConstraintTest, InsideATransactionTheRefusalKeepsTheTransactionAndItsRows)
{
    db->startTransaction();
    exec("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
         "VALUES (50, 1, 2, '2026-11-30', 5)");
    EXPECT_EQ(errorOf(refusal().statement).first, QString::fromUtf8(refusal().message));
    EXPECT_TRUE(db->inTransaction());
    EXPECT_EQ(count("nubra_fis.lancamento_contabil"), 2);
    EXPECT_EQ(count("nubra_fis.item_lancamento_contabil"), 1);
    db->rollback();
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(count("nubra_fis.lancamento_contabil"), 1);
}

INSTANTIATE_TEST_SUITE_P(HotTables, NativeConstraintTest,
                         ::testing::Combine(::testing::ValuesIn(test::kBackends), ::testing::ValuesIn(kRefusals)),
                         [](const ::testing::TestParamInfo<std::tuple<test::Backend, RefusalCase>>& info) {
                             return std::string(test::backendName(std::get<0>(info.param))) + '_' + std::get<1>(info.param).name;
                         });

TEST(NativeConstraintCatalogue, EveryConstraintOfTheNativeTablesHasACase)
{
    QSet<QString> cases;
    for (const RefusalCase& c : kRefusals) cases << QString::fromUtf8(c.name);
    for (const server::ConstraintDef& c : server::constraints()) {
        if (server::nativeTables().contains(c.table)) {
            EXPECT_TRUE(cases.contains(c.name)) << c.name.toStdString();
        }
    }
}

TEST(NativeConstraintCatalogue, TheNativeTablesHaveNoInsertTrigger)
{
    for (const QString& trigger : server::constraintTriggers())
        for (const QString& table : server::nativeTables())
            EXPECT_FALSE(trigger.contains(QStringLiteral("BEFORE INSERT ON \"%1\"").arg(table))) << trigger.toStdString();
}

} // namespace
