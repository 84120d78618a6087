// Writing the entries and items: one transaction, every failure reported as
// "Erro Interno" with the constraint's stored cause, and nothing left behind;
// on every backend.

#include "support/ImportFixture.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "ImportStatements.h"
#include "platform/toolkit/FormatSettings.h"
#include "rubi_import/core/ImportacaoLancamentoContabilRubi.h"

#include <gtest/gtest.h>
#include "platform/data/testing/Capabilities.h"
#include "platform/data/testing/SchemaTampering.h"

using namespace nubra;
using L = test::RubiLine;

namespace {

class Writing : public test::BackendImportFixture {
protected:
    void run(const std::vector<L>& lines, bool porLinha)
    {
        rubi::ImportRequest r;
        r.codigoEmpresa = data::Value::integer(1);
        r.codigoFilialEscolhida = 1;
        r.lancamentoPorLinha = porLinha;
        engine.prepare(r, test::rubiFile(lines));
        engine.valida_lancamento_contabil();
    }
    qint64 count(const QString& table)
    {
        data::Query q(QStringLiteral("Data_Base"));
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        q.open();
        return q.field(0).asInteger();
    }
};

TEST_P(Writing, CleanFileIsCommittedWithEveryItem)
{
    L second;
    second.data = QStringLiteral("01122026");
    second.valor = QStringLiteral("000000000000012345");
    run({L{}, second}, true);
    EXPECT_EQ(engine.mensagem(), QStringLiteral("Processo concluído com êxito!"));
    EXPECT_TRUE(view.previews.empty());
    EXPECT_FALSE(db->inTransaction());

    data::Query q(QStringLiteral("Data_Base"));
    q.setSql(QStringLiteral("SELECT * FROM nubra_fis.lancamento_contabil ORDER BY id_lancamento_contabil"));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    q.first();
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("DOCUMENTO")).asString(), QStringLiteral("Folha"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("COMPLEMENTO")).asString(), QStringLiteral("FOLHA 11/2026"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("DATA")).asString(), QStringLiteral("30/11/2026"));
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("DATA")).asString(), QStringLiteral("01/12/2026"));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("VALOR")).asFloat(), 123.45);
    // Checked columns come back as numbers (on PostgreSQL their type is a
    // domain over numeric), not as text.
    EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR")).value().type(), data::DataType::Float);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ORIGEM")).value().type(), data::DataType::Integer);

    data::Query items(QStringLiteral("Data_Base"));
    items.setSql(
        QStringLiteral("SELECT tipo, codigo_conta_contabil, id_filial, codigo_objeto_custo, valor FROM nubra_fis.item_lancamento_contabil "
                       "ORDER BY id_item_lancamento"));
    items.open();
    ASSERT_EQ(items.recordCount(), 4);
    items.first();
    EXPECT_EQ(items.field(0).asString(), QStringLiteral("D"));
    EXPECT_EQ(items.field(1).asInteger(), 103101);
    EXPECT_TRUE(items.field(2).isNull()); // no branch
    EXPECT_EQ(items.field(3).asInteger(), 10);
    items.next();
    EXPECT_EQ(items.field(0).asString(), QStringLiteral("C"));
    EXPECT_EQ(items.field(1).asInteger(), 102101);
}

TEST_P(Writing, RejectedEntryRollsEverythingBackAndReportsEachFailure)
{
    // Company 1 has closed its books up to 31/12/2025: the server refuses line 2's entry.
    L closed;
    closed.data = QStringLiteral("15062025");
    run({L{}, closed, L{}}, true);
    EXPECT_EQ(engine.mensagem(), QStringLiteral("Falha na importação, verifique e tente novamente!"));
    const rubi::InconsistencyList& rows = engine.inconsistencias();
    ASSERT_EQ(rows.size(), 3u); // the entry, then its two items
    EXPECT_EQ(rows[0].linha, 2);
    EXPECT_EQ(rows[0].campo, QStringLiteral("Erro Interno"));
    EXPECT_TRUE(rows[0].mensagem.contains(QLatin1String("CTB_ONLINE"))) << rows[0].mensagem.toStdString();
    // The items' message names FK_ITEM_LANC: the stored cause replaces it.
    EXPECT_EQ(rows[1].linha, 2);
    EXPECT_EQ(rows[1].mensagem, QStringLiteral("O lançamento contábil do item não existe."));
    EXPECT_EQ(rows[2].mensagem, QStringLiteral("O lançamento contábil do item não existe."));
    ASSERT_EQ(view.previews.size(), 1u);
    EXPECT_EQ(view.previews[0], rows);
    EXPECT_EQ(count(QStringLiteral("nubra_fis.lancamento_contabil")), 0);
    EXPECT_EQ(count(QStringLiteral("nubra_fis.item_lancamento_contabil")), 0);
    EXPECT_FALSE(db->inTransaction());
}

TEST_P(Writing, OpenTransactionOfTheConnectionIsRolledBackFirst)
{
    db->startTransaction();
    data::Query q(QStringLiteral("Data_Base"));
    q.setSql(QStringLiteral("INSERT INTO nubra.nubra_session (name) VALUES ('pendente')"));
    q.execSQL();
    run({L{}}, false);
    EXPECT_EQ(engine.mensagem(), QStringLiteral("Processo concluído com êxito!"));
    EXPECT_EQ(count(QStringLiteral("nubra.nubra_session")), 0);
    EXPECT_EQ(count(QStringLiteral("nubra_fis.lancamento_contabil")), 1);
}

TEST_P(Writing, AnErrorThatEscapesLeavesNothingWritten)
{
    if (!data::testing::supports(ledger.params(), data::testing::Capability::SchemaTampering))
        GTEST_SKIP() << "the ledger's backend takes no schema changes from a test";
    // Without the constraint table, recording a constraint failure itself fails.
    data::testing::renameTable(ledger.params(), QStringLiteral("NUBRA.CONSTRAINT"), QStringLiteral("NUBRA.CONSTRAINT_OLD"));
    rubi::ImportRequest r;
    r.codigoEmpresa = data::Value::integer(1);
    r.codigoFilialEscolhida = 1;
    engine.prepare(r, {});
    engine.inserir_lancamento_contabil(1, 1, 900, 46356.0, QStringLiteral("Folha"), QString(), 1000); // 1 Dec 2026
    engine.inserir_item_lancamento_contabil(1, 900, 777777, 0, 0, QStringLiteral("D"), 1000);         // no such account
    EXPECT_THROW(engine.gravar_lancamento_contabil(), data::DatabaseError);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(count(QStringLiteral("nubra_fis.lancamento_contabil")), 0);
}

// The server's own checks on the written values hold for values bound to
// the writing's statements, sent together: the refused run reports its
// constraint's cause for its own line, and nothing is written.
TEST_P(Writing, ServerChecksRefuseTheValuesOfTheirOwnRun)
{
    const struct {
        const char* name;
        rubi::Centavos valorLancamento;
        rubi::Centavos valorItem2;
        std::vector<std::pair<int, QString>> rows; // line and message
    } cases[] = {
        {"item", 1000, 0, {{2, QStringLiteral("O valor do item de lançamento deve ser maior que zero.")}}},
        {"itemNegativo", 1000, -1, {{2, QStringLiteral("O valor do item de lançamento deve ser maior que zero.")}}},
        {"lancamento",
         0,
         1000,
         {{1, QStringLiteral("O valor do lançamento contábil deve ser maior que zero.")},
          {1, QStringLiteral("O lançamento contábil do item não existe.")},
          {2, QStringLiteral("O lançamento contábil do item não existe.")},
          {3, QStringLiteral("O lançamento contábil do item não existe.")}}},
    };
    const qint64 conta =
        ledger.scalar(QStringLiteral("SELECT MIN(codigo_conta_contabil) FROM nubra_fis.conta_contabil WHERE codigo_empresa = 1"))
            .toInteger();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rubi::ImportRequest r;
        r.codigoEmpresa = data::Value::integer(1);
        r.codigoFilialEscolhida = 1;
        engine.prepare(r, {});
        engine.inserir_lancamento_contabil(1, 1, 900, 46356.0, QStringLiteral("Folha"), QString(), c.valorLancamento); // 1 Dec 2026
        engine.inserir_item_lancamento_contabil(1, 900, qint32(conta), 0, 0, QStringLiteral("D"), 1000);
        engine.inserir_item_lancamento_contabil(2, 900, qint32(conta), 0, 0, QStringLiteral("C"), c.valorItem2);
        engine.inserir_item_lancamento_contabil(3, 900, qint32(conta), 0, 0, QStringLiteral("C"), 1000);
        engine.gravar_lancamento_contabil();
        EXPECT_EQ(engine.mensagem(), QStringLiteral("Falha na importação, verifique e tente novamente!"));
        const rubi::InconsistencyList& rows = engine.inconsistencias();
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(rows[k].linha, c.rows[k].first) << k;
            EXPECT_EQ(rows[k].mensagem, c.rows[k].second) << k;
        }
        EXPECT_EQ(count(QStringLiteral("nubra_fis.lancamento_contabil")), 0);
        EXPECT_EQ(count(QStringLiteral("nubra_fis.item_lancamento_contabil")), 0);
        EXPECT_FALSE(db->inTransaction());
    }
}

// An item kind the server does not know, bound to the item statement inside
// a transaction: refused with the check's name, the runs around it stand.
TEST_P(Writing, ServerRefusesAnUnknownItemKindBoundInABatch)
{
    const qint64 conta =
        ledger.scalar(QStringLiteral("SELECT MIN(codigo_conta_contabil) FROM nubra_fis.conta_contabil WHERE codigo_empresa = 1"))
            .toInteger();
    data::Transaction t(*db);
    data::Query entry(QStringLiteral("Data_Base"));
    entry.setSql(
        QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
                       "VALUES (901, 1, 1, TO_DATE('01/12/2026', 'DD/MM/YYYY'), 10)"));
    entry.execSQL();
    data::Query item(QStringLiteral("Data_Base"));
    item.setSql(QString::fromUtf8(rubi::sql::kGravaItemLancamento));
    const QString kinds[] = {QStringLiteral("D"), QStringLiteral("X"), QStringLiteral("C")};
    std::vector<QString> outcomes;
    item.execSQLBatch(
        3,
        [&](int k) {
            item.paramByName(QStringLiteral("id_lancamento_contabil")).setAsFloat(901);
            item.paramByName(QStringLiteral("codigo_conta_contabil")).setAsFloat(double(conta));
            item.paramByName(QStringLiteral("codigo_objeto_custo")).setAsFloat(0);
            item.paramByName(QStringLiteral("id_filial")).setAsFloat(0);
            item.paramByName(QStringLiteral("tipo")).setAsString(kinds[k]);
            item.paramByName(QStringLiteral("valor")).setAsFloat(10);
        },
        [&](int, const data::DataAccessError* e) {
            outcomes.push_back(e ? e->message() : QString());
            return true;
        });
    EXPECT_EQ(
        outcomes,
        (std::vector<QString>{QString(), QStringLiteral("ORA-02290: check constraint (NUBRA_FIS.CK_ITEM_TIPO) violated"), QString()}));
    t.commit();
    EXPECT_EQ(count(QStringLiteral("nubra_fis.item_lancamento_contabil")), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, Writing, ::testing::ValuesIn(test::kBackends), test::backendParamName);

} // namespace
