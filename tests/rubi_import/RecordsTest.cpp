// The compact records of entries and items: what is added is what is read
// back, in order, however the storage shares it.

#include "rubi_import/core/Lancamentos.h"
#include "rubi_import/core/TextPool.h"

#include <gtest/gtest.h>

using namespace nubra::rubi;

namespace {

bool same(const ItemLancamentoContabil& a, const ItemLancamentoContabil& b)
{
    return a.linha == b.linha && a.id_lancamento_contabil == b.id_lancamento_contabil && a.codigo_conta_contabil == b.codigo_conta_contabil &&
           a.codigo_objeto_custo == b.codigo_objeto_custo && a.id_filial == b.id_filial && a.tipo == b.tipo && a.valor == b.valor;
}

TEST(Records, ItemsReadBackAsAdded)
{
    const std::vector<ItemLancamentoContabil> added = {
        {1, 900, 31, 10, 0, 'D', 2500.0},   {1, 900, 21, 10, 0, 'C', 2500.0},  // one line, two items
        {2, 900, 31, 10, 11, 'C', 0.01},                                     // a credit alone
        {2, 900, 32, 10, 11, 'D', 7.5},                                      // same line, another amount
        {3, 901, 31, 12, 12, 'D', 7.5},     {3, 901, 31, 12, 12, 'D', 7.5},   // a repeated item stays two
        {4, 1e12, -5, -1, 2147483647, 'C', -1234.05},
    };
    ItensLancamento items;
    items.reserve(2);  // less room than needed grows as usual
    for (const auto& i : added) items.push_back(i);
    ASSERT_EQ(items.size(), added.size());
    size_t k = 0;
    for (const ItemLancamentoContabil& i : items) {
        EXPECT_TRUE(same(i, added[k])) << "item " << k;
        ++k;
    }
    EXPECT_EQ(k, added.size());
    items.clear();
    EXPECT_TRUE(items.empty());
}

TEST(Records, TextsAreHeldOnceAndReadBackWhole)
{
    TextPool pool;
    const quint32 folha = pool.add(QStringLiteral("Folha"));
    std::vector<quint32> indices;
    for (int i = 0; i < 5000; ++i) indices.push_back(pool.add(QStringLiteral("FOLHA 11/2026 MATR %1 ÇÃ€").arg(i)));
    EXPECT_EQ(pool.add(QStringLiteral("Folha")), folha);
    EXPECT_EQ(pool.add(QStringLiteral("FOLHA 11/2026 MATR 4321 ÇÃ€")), indices[4321]);
    const quint32 empty = pool.add(QString());
    EXPECT_EQ(pool.add(QStringLiteral("")), empty);
    EXPECT_EQ(pool.size(), 5002);
    EXPECT_EQ(pool.text(folha), QStringLiteral("Folha"));
    EXPECT_EQ(pool.text(empty), QString());
    for (int i = 0; i < 5000; i += 499) EXPECT_EQ(pool.text(indices[size_t(i)]), QStringLiteral("FOLHA 11/2026 MATR %1 ÇÃ€").arg(i));
}

} // namespace
