// The batch the writing records in its own transaction, on every backend:
// ID_LOTE of exactly the run's entries when another run's entries sit among
// their ids, and a failure of the batch leaving nothing written.

#include "support/ImportFixture.h"
#include "support/TestLedger.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/testing/Capabilities.h"
#include "platform/data/testing/SchemaTampering.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace nubra;

namespace {

// An entry of another run, committed between ours (ids 900001 and 900003).
struct Foreign {
    const char* name;
    int empresa;
    const char* lote; // its ID_LOTE as SQL
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const Foreign& c, std::ostream* os) { *os << c.name; }

class BatchWriting : public ::testing::TestWithParam<std::tuple<test::Backend, Foreign>>, protected test::ImportParts {
protected:
    BatchWriting() : ImportParts(std::get<0>(GetParam())) { }

    void prepareTwoEntries()
    {
        rubi::ImportRequest r;
        r.codigoEmpresa = data::Value::integer(1);
        r.codigoFilialEscolhida = 1;
        r.lancamentoPorLinha = true;
        r.arquivo = QStringLiteral("/tmp/folha.txt");
        engine.prepare(r, "x");
        for (int k : {0, 1}) {
            const double id = 900001 + 2 * k;
            engine.inserir_lancamento_contabil(k + 1, 1, id, 46356.0, QStringLiteral("Folha"), QString(), 1000 + 100 * k); // 1 Dec 2026
            engine.inserir_item_lancamento_contabil(k + 1, id, 103101, 0, 0, QStringLiteral("D"), 1000 + 100 * k);
            engine.inserir_item_lancamento_contabil(k + 1, id, 102101, 0, 0, QStringLiteral("C"), 1000 + 100 * k);
        }
    }
    data::Value loteOf(int id)
    {
        return ledger.scalar(QStringLiteral("SELECT ID_LOTE FROM nubra_fis.lancamento_contabil WHERE id_lancamento_contabil = %1").arg(id));
    }
};

TEST_P(BatchWriting, MarksExactlyTheRunsEntries)
{
    const Foreign& f = std::get<1>(GetParam());
    ledger.execute(QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, "
                                  "documento, origem, valor, id_lote) VALUES (900002, 1, %1, TO_DATE('01/12/2026', 'DD/MM/YYYY'), "
                                  "'Outro', 0, 5, %2)")
                       .arg(f.empresa)
                       .arg(QLatin1String(f.lote)));
    const data::Value foreignBefore = loteOf(900002);
    prepareTwoEntries();
    engine.gravar_lancamento_contabil();
    ASSERT_EQ(engine.mensagem(), QStringLiteral("Processo concluído com êxito!"))
        << (engine.inconsistencias().empty() ? std::string() : engine.inconsistencias()[0].mensagem.toStdString());
    ASSERT_TRUE(engine.lote().has_value());
    const qint64 lote = *engine.lote();
    EXPECT_EQ(loteOf(900001).toInteger(), lote);
    EXPECT_EQ(loteOf(900003).toInteger(), lote);
    EXPECT_EQ(loteOf(900002), foreignBefore);
    const auto col = [&](const char* c) {
        return ledger.scalar(QStringLiteral("SELECT %1 FROM nubra_fis.lote_importacao WHERE ID_LOTE = %2").arg(QLatin1String(c)).arg(lote));
    };
    EXPECT_EQ(col("LANCAMENTOS").toInteger(), 2);
    EXPECT_EQ(col("ITENS").toInteger(), 4);
    EXPECT_EQ(col("PRIMEIRO_LANCAMENTO").toInteger(), 900001);
    EXPECT_EQ(col("ULTIMO_LANCAMENTO").toInteger(), 900003);
    EXPECT_DOUBLE_EQ(col("TOTAL_DEBITO").toFloat(), 21.0);
    // The totals are those of the run's own rows, the foreign entry's left out.
    ASSERT_EQ(engine.totais().porLancamento.size(), 2u);
    EXPECT_EQ(engine.totais().porLancamento[1].linha, 2);
    EXPECT_EQ(engine.totais().porLancamento[1].credito, 1100);
}

INSTANTIATE_TEST_SUITE_P(Backends, BatchWriting,
                         ::testing::Combine(::testing::ValuesIn(test::kBackends),
                                            ::testing::Values(Foreign{"MesmaEmpresaSemLote", 1, "NULL"}, Foreign{"OutraEmpresa", 2, "NULL"},
                                                              Foreign{"MesmaEmpresaOutroLote", 1, "77"})),
                         [](const auto& info) {
                             return std::string(test::backendName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
                         });

class BatchFailure : public test::ImportFixture { };

TEST_F(BatchFailure, EscapesAndLeavesNothingWritten)
{
    if (!data::testing::supports(ledger.params(), data::testing::Capability::SchemaTampering))
        GTEST_SKIP() << "the ledger's backend takes no schema changes from a test";
    data::testing::renameTable(ledger.params(), QStringLiteral("NUBRA_FIS.LOTE_IMPORTACAO"), QStringLiteral("NUBRA_FIS.LOTE_VELHO"));
    rubi::ImportRequest r;
    r.codigoEmpresa = data::Value::integer(1);
    r.codigoFilialEscolhida = 1;
    engine.prepare(r, "x");
    engine.inserir_lancamento_contabil(1, 1, 900001, 46356.0, QStringLiteral("Folha"), QString(), 1000);
    engine.inserir_item_lancamento_contabil(1, 900001, 103101, 0, 0, QStringLiteral("D"), 1000);
    EXPECT_THROW(engine.gravar_lancamento_contabil(), data::DatabaseError);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_TRUE(view.previews.empty());
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.lancamento_contabil")), 0);
    EXPECT_EQ(ledger.count(QStringLiteral("nubra_fis.item_lancamento_contabil")), 0);
}

} // namespace
