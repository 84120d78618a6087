// Amounts stay exact decimals in the ledger's SQL, on every backend: a
// payroll of 100,000 lines with random amounts in cents (a fixed seed),
// imported by the engine, then summed, averaged, grouped and compared in SQL
// against the decimal results the test works out in whole cents. Among so
// many amounts, binary fractions would miss nearly every one of these.

#include "support/ImportFixture.h"
#include "support/RubiLines.h"
#include "support/TestLedger.h"

#include "platform/data/Query.h"
#include "rubi_import/core/ImportacaoLancamentoContabilRubi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using namespace nubra;

namespace {

constexpr int kLinhas = 100000;

// An amount in whole cents as a SQL literal with its two decimals ("0.05",
// "123456.70").
QString literal(qint64 centavos)
{
    const QString sinal = centavos < 0 ? QStringLiteral("-") : QString();
    const qint64 v = centavos < 0 ? -centavos : centavos;
    return sinal + QStringLiteral("%1.%2").arg(v / 100).arg(v % 100, 2, 10, QLatin1Char('0'));
}

// What the program holds for an amount: the nearest double.
double comoDouble(qint64 centavos) { return double(centavos) / 100.0; }

// n / d rounded half away from zero to a whole number (n, d > 0).
qint64 arredonda(qint64 n, qint64 d) { return (2 * n + d) / (2 * d); }

// One line of the payroll as the test knows it.
struct Lancado {
    int debito;
    int credito;
    qint64 centavos;
};

// The payroll: accounts, history, cost object, day and complement vary per
// line; the amounts spread over every magnitude from 0,01 to 999.999,99, so
// that the sum mixes small and large terms.
std::vector<Lancado> sorteia(std::vector<test::RubiLine>& linhas)
{
    std::mt19937_64 gerador(20261218); // its sequence is the same on every standard library
    const int debitos[] = {3101, 3102, 3103, 3104, 3105, 3106, 3107, 2101};
    const int creditos[] = {2101, 2102, 2103, 2104, 2105, 2106, 1102};
    std::vector<Lancado> lancados;
    linhas.clear();
    linhas.reserve(kLinhas);
    lancados.reserve(kLinhas);
    for (int i = 0; i < kLinhas; ++i) {
        const int debito = debitos[gerador() % std::size(debitos)];
        int credito = creditos[gerador() % std::size(creditos)];
        if (credito == debito) credito = 1102;
        qint64 teto = 10;
        for (quint64 digitos = gerador() % 8; digitos > 0; --digitos) teto *= 10; // 10 to 10^8 cents
        const qint64 centavos = 1 + qint64(gerador() % quint64(teto - 1));
        test::RubiLine l;
        l.objetoCusto = qint64(10 + gerador() % 4);
        l.debito = qint64(debito);
        l.credito = qint64(credito);
        l.historico = qint64(101 + gerador() % 12);
        l.complemento = QStringLiteral("FOLHA 11/2026 MAT %1").arg(qint64(gerador() % 10000000), 7, 10, QLatin1Char('0'));
        l.data = QStringLiteral("%1").arg(qint64(1 + gerador() % 30), 2, 10, QLatin1Char('0')) + QStringLiteral("112026");
        l.valor = QStringLiteral("%1").arg(centavos, 18, 10, QLatin1Char('0'));
        linhas.push_back(l);
        lancados.push_back({debito, credito, centavos});
    }
    return lancados;
}

class ExactAmounts : public ::testing::TestWithParam<test::Backend>, protected test::ImportParts {
protected:
    ExactAmounts() : ImportParts(GetParam()) { }

    void SetUp() override
    {
        if (!ledger.available()) return; // skipped (or failed) for want of a cluster
        std::vector<test::RubiLine> linhas;
        lancados = sorteia(linhas);
        rubi::ImportRequest r;
        r.codigoEmpresa = data::Value::integer(1);
        r.codigoFilialEscolhida = 1;
        r.lancamentoPorLinha = false; // the whole file as one entry
        r.arquivo = QStringLiteral("/tmp/folha-aleatoria.txt");
        engine.prepare(r, test::rubiFile(linhas));
        engine.valida_lancamento_contabil();
        ASSERT_EQ(engine.mensagem(), QStringLiteral("Processo concluído com êxito!"))
            << (engine.inconsistencias().empty() ? std::string() : engine.inconsistencias()[0].mensagem.toStdString());
        ASSERT_TRUE(engine.lote().has_value());
        lote = *engine.lote();
    }

    // The first column of the first row of a statement of the server's SQL
    // on the system's own connection.
    data::Value first(const QString& sql)
    {
        data::Query q(QStringLiteral("Data_Base"));
        q.setSql(sql);
        q.open();
        return q.eof() ? data::Value() : q.field(0).value();
    }
    // The rows of a statement: how many. A statement the ledger refuses is
    // a failure of its own (-1), so that the other checks still run.
    qint64 rows(const QString& sql, const std::function<void(data::Params&)>& bind = {})
    {
        try {
            data::Query q(QStringLiteral("Data_Base"));
            q.setSql(sql);
            if (bind) bind(q.params());
            q.open();
            return q.recordCount();
        } catch (const std::exception& e) {
            ADD_FAILURE() << sql.toStdString() << ": " << e.what();
            return -1;
        }
    }

    // The checks, each in SQL against the test's decimal results.
    void sumAndAverage();  // SUM and AVG of every debit and every credit
    void sumsPerAccount(); // SUM and AVG of each account's debits or credits
    void batchTotals();    // the batch's stored totals
    void pairs();          // sampled pairs: sum, difference, order

    std::vector<Lancado> lancados;
    qint64 lote = 0;
};

// The items of the run's batch, joined to their accounts.
const QString kItensDoLote =
    QStringLiteral("FROM nubra_fis.item_lancamento_contabil i, nubra_fis.lancamento_contabil l, nubra_fis.conta_contabil c "
                   "WHERE i.id_lancamento_contabil = l.id_lancamento_contabil AND i.codigo_conta_contabil = c.codigo_conta_contabil "
                   "AND l.id_lote = %1 ");

void ExactAmounts::sumAndAverage()
{
    qint64 total = 0;
    for (const Lancado& l : lancados) total += l.centavos;
    const qint64 n = qint64(lancados.size());
    // The average is total / n: with 10^5 items a quotient that ends at the
    // seventh place, so the ledger must hold it exactly; rounded to cents and
    // to six places it rounds as decimals round (half away from zero).
    ASSERT_EQ(n, 100000);
    const QString media7 = QStringLiteral("%1.%2").arg(total / 10000000).arg(total % 10000000, 7, 10, QLatin1Char('0'));
    const qint64 media6 = arredonda(total * 10000, n); // in millionths
    const QString media6Texto = QStringLiteral("%1.%2").arg(media6 / 1000000).arg(media6 % 1000000, 6, 10, QLatin1Char('0'));
    const QString itens = kItensDoLote.arg(lote);

    // Debits and credits each add up to the file's total: compared in the
    // filter, then each comparison as a value of its own (one pass each).
    EXPECT_EQ(rows(QStringLiteral("SELECT i.tipo ") + itens + QStringLiteral("GROUP BY i.tipo HAVING SUM(i.valor) = ") + literal(total)),
              2);
    const QString flag = QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END");
    const QStringList verdades = {
        flag.arg(QStringLiteral("SUM(i.valor) = ") + literal(total)),
        flag.arg(QStringLiteral("SUM(i.valor) - ") + literal(total) + QStringLiteral(" = 0")),
        flag.arg(QStringLiteral("NOT SUM(i.valor) <> ") + literal(total)),
        flag.arg(QStringLiteral("AVG(i.valor) = ") + media7),
        flag.arg(QStringLiteral("ROUND(AVG(i.valor), 2) = ") + literal(arredonda(total, n))),
        flag.arg(QStringLiteral("ROUND(AVG(i.valor), 6) = ") + media6Texto),
        flag.arg(QStringLiteral("AVG(i.valor) = SUM(i.valor) / COUNT(*)")),
    };
    data::Query q(QStringLiteral("Data_Base"));
    q.setSql(QStringLiteral("SELECT i.tipo, COUNT(*), SUM(i.valor), AVG(i.valor), TO_CHAR(AVG(i.valor)), ") +
             verdades.join(QStringLiteral(", ")) + u' ' + itens + QStringLiteral("GROUP BY i.tipo ORDER BY i.tipo"));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    for (q.first(); !q.eof(); q.next()) {
        SCOPED_TRACE(q.field(0).asString().toStdString() + " AVG " + q.field(4).asString().toStdString());
        EXPECT_EQ(q.field(1).asInteger(), n);
        // Read back, the sum and the average are the nearest doubles.
        EXPECT_EQ(std::llround(q.field(2).asFloat() * 100), total);
        const double exata = double(total) / double(n) / 100.0;
        EXPECT_NEAR(q.field(3).asFloat(), exata, exata * 1e-12);
        for (int k = 0; k < verdades.size(); ++k) EXPECT_EQ(q.field(5 + k).asInteger(), 1) << verdades[k].toStdString();
    }
}

void ExactAmounts::sumsPerAccount()
{
    struct Grupo {
        qint64 centavos = 0;
        qint64 itens = 0;
    };
    std::map<std::pair<QString, int>, Grupo> porConta; // (type, account)
    for (const Lancado& l : lancados) {
        for (auto chave : {std::pair{QStringLiteral("D"), l.debito}, std::pair{QStringLiteral("C"), l.credito}}) {
            Grupo& g = porConta[chave];
            g.centavos += l.centavos;
            ++g.itens;
        }
    }
    // Each group against its own decimal sum and average, in one pass: in
    // the filter, and as a value per group. An account's count of items is
    // of no round size, so its average is a quotient without end, which
    // rounds at the sixth place as decimals round.
    QStringList naSoma, valores;
    for (const auto& [chave, grupo] : porConta) {
        const qint64 media6 = arredonda(grupo.centavos * 10000, grupo.itens);
        const QString grupoSql = QStringLiteral("c.conta = %1 AND i.tipo = '%2'").arg(chave.second).arg(chave.first);
        naSoma << QStringLiteral("(%1 AND SUM(i.valor) = %2)").arg(grupoSql, literal(grupo.centavos));
        valores << QStringLiteral("WHEN %1 AND SUM(i.valor) = %2 AND ROUND(AVG(i.valor), 6) = %3.%4 THEN 1")
                       .arg(grupoSql, literal(grupo.centavos))
                       .arg(media6 / 1000000)
                       .arg(media6 % 1000000, 6, 10, QLatin1Char('0'));
    }
    const QString agrupado = kItensDoLote.arg(lote) + QStringLiteral("GROUP BY c.conta, i.tipo ");
    EXPECT_EQ(rows(QStringLiteral("SELECT c.conta, i.tipo ") + agrupado + QStringLiteral("HAVING ") + naSoma.join(QStringLiteral(" OR "))),
              qint64(porConta.size()));
    data::Query q(QStringLiteral("Data_Base"));
    q.setSql(QStringLiteral("SELECT c.conta, i.tipo, SUM(i.valor), CASE ") + valores.join(u' ') +
             QStringLiteral(" ELSE 0 END, CASE WHEN AVG(i.valor) = SUM(i.valor) / COUNT(*) THEN 1 ELSE 0 END, TO_CHAR(SUM(i.valor)) ") +
             agrupado);
    q.open();
    EXPECT_EQ(q.recordCount(), qint64(porConta.size()));
    for (q.first(); !q.eof(); q.next()) {
        const std::pair<QString, int> chave{q.field(1).asString(), int(q.field(0).asInteger())};
        SCOPED_TRACE(QStringLiteral("%1 %2: %3").arg(chave.first).arg(chave.second).arg(q.field(5).asString()).toStdString());
        const auto it = porConta.find(chave);
        ASSERT_NE(it, porConta.end());
        EXPECT_EQ(std::llround(q.field(2).asFloat() * 100), it->second.centavos);
        EXPECT_EQ(q.field(3).asInteger(), 1);
        EXPECT_EQ(q.field(4).asInteger(), 1);
    }
    // The groups' sums add up to the whole, in SQL, on a grouped inline view.
    qint64 total = 0;
    for (const Lancado& l : lancados) total += l.centavos;
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM (SELECT c.conta, SUM(i.valor) s ") + kItensDoLote.arg(lote) +
                   QStringLiteral("AND i.tipo = 'D' GROUP BY c.conta) HAVING SUM(s) = ") + literal(total)),
              1);
}

void ExactAmounts::batchTotals()
{
    qint64 total = 0;
    for (const Lancado& l : lancados) total += l.centavos;
    const QString somaDoTipo =
        QStringLiteral("(SELECT SUM(i.valor) FROM nubra_fis.item_lancamento_contabil i, nubra_fis.lancamento_contabil l "
                       "WHERE i.id_lancamento_contabil = l.id_lancamento_contabil AND l.id_lote = b.id_lote AND i.tipo = '%1')");
    const QString doLote = QStringLiteral("SELECT b.id_lote FROM nubra_fis.lote_importacao b WHERE b.id_lote = %1 ").arg(lote);
    EXPECT_EQ(rows(doLote + QStringLiteral("AND b.total_debito = ") + somaDoTipo.arg(QLatin1Char('D'))), 1)
        << first(QStringLiteral("SELECT TO_CHAR(b.total_debito) || ' ' || TO_CHAR(") + somaDoTipo.arg(QLatin1Char('D')) +
                 QStringLiteral(") || ' ' || ") + literal(total) +
                 QStringLiteral(" FROM nubra_fis.lote_importacao b WHERE b.id_lote = %1").arg(lote))
               .toText()
               .toStdString();
    EXPECT_EQ(rows(doLote + QStringLiteral("AND b.total_credito = ") + somaDoTipo.arg(QLatin1Char('C'))), 1);
    EXPECT_EQ(rows(doLote + QStringLiteral("AND b.total_debito = %1 AND b.total_credito = %1").arg(literal(total))), 1);
    // "Batches whose stored debit total differs from the sum of their debit
    // items": none.
    EXPECT_EQ(rows(QStringLiteral("SELECT b.id_lote FROM nubra_fis.lote_importacao b WHERE b.total_debito <> ") +
                   somaDoTipo.arg(QLatin1Char('D'))),
              0);
}

void ExactAmounts::pairs()
{
    // The stored debits, by item: the same amounts as the file's lines.
    data::Query q(QStringLiteral("Data_Base"));
    q.setSql(QStringLiteral("SELECT i.id_item_lancamento, i.valor ") + kItensDoLote.arg(lote) +
             QStringLiteral("AND i.tipo = 'D' ORDER BY i.id_item_lancamento"));
    q.open();
    std::vector<std::pair<qint64, qint64>> itens; // (id, cents)
    for (; !q.eof(); q.next()) itens.emplace_back(q.field(0).asInteger(), std::llround(q.field(1).asFloat() * 100));
    q.close();
    std::vector<qint64> guardados, gerados;
    for (const auto& it : itens) guardados.push_back(it.second);
    for (const Lancado& l : lancados) gerados.push_back(l.centavos);
    std::sort(guardados.begin(), guardados.end());
    std::sort(gerados.begin(), gerados.end());
    ASSERT_EQ(guardados, gerados);

    std::mt19937_64 gerador(7);
    int falhas = 0;
    for (int k = 0; k < 300 && falhas < 10; ++k) {
        const auto& [idA, a] = itens[gerador() % itens.size()];
        const auto& [idB, b] = itens[gerador() % itens.size()];
        const qint64 c = a + b;
        SCOPED_TRACE(QStringLiteral("%1 + %2 = %3").arg(literal(a), literal(b), literal(c)).toStdString());
        const int antes = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        // As literals: the sum, and a cent either side of it.
        EXPECT_EQ(rows(QStringLiteral("SELECT 1 FROM dual WHERE %1 + %2 = %3").arg(literal(a), literal(b), literal(c))), 1);
        EXPECT_EQ(rows(QStringLiteral("SELECT 1 FROM dual WHERE %1 + %2 < %3 AND %1 + %2 > %4 AND NOT %1 + %2 < %5")
                           .arg(literal(a), literal(b), literal(c + 1), literal(c - 1), literal(c))),
                  1);
        EXPECT_EQ(rows(QStringLiteral("SELECT 1 FROM dual WHERE %1 < %2").arg(literal(a), literal(b))), a < b ? 1 : 0);
        // As stored: the two items' sum, difference and order.
        const QString par = QStringLiteral("SELECT 1 FROM nubra_fis.item_lancamento_contabil x, nubra_fis.item_lancamento_contabil y "
                                           "WHERE x.id_item_lancamento = %1 AND y.id_item_lancamento = %2 AND ")
                                .arg(idA)
                                .arg(idB);
        EXPECT_EQ(rows(par + QStringLiteral("x.valor + y.valor = ") + literal(c)), 1);
        EXPECT_EQ(rows(par + QStringLiteral("x.valor + y.valor - ") + literal(c) + QStringLiteral(" = 0")), 1);
        EXPECT_EQ(rows(par + QStringLiteral("x.valor + y.valor = :c"),
                       [&](data::Params& p) { p.byName(QStringLiteral("c")).setAsFloat(comoDouble(c)); }),
                  1);
        EXPECT_EQ(rows(par + QStringLiteral("x.valor < y.valor")), a < b ? 1 : 0);
        EXPECT_EQ(rows(par + QStringLiteral("x.valor = y.valor")), a == b ? 1 : 0);
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != antes) ++falhas;
    }
}

TEST_P(ExactAmounts, RandomPayrollAddsUpExactlyInSql)
{
    {
        SCOPED_TRACE("SUM e AVG de todos os itens");
        sumAndAverage();
    }
    {
        SCOPED_TRACE("somas por conta");
        sumsPerAccount();
    }
    {
        SCOPED_TRACE("totais do lote");
        batchTotals();
    }
    {
        SCOPED_TRACE("pares de valores");
        pairs();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ExactAmounts, ::testing::ValuesIn(test::kBackends), test::backendParamName);

// Amounts bound as the program holds them (doubles), with nothing else in
// the statement to say they are numbers: added, subtracted and ordered as
// the decimals they stand for.
class BoundAmounts : public ::testing::TestWithParam<test::Backend> {
protected:
    test::TestLedger ledger{GetParam()};
    std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("Data_Base"));
};

TEST_P(BoundAmounts, AddAndCompareAsDecimals)
{
    // The sampled pairs mix magnitudes, so that text order and number order
    // differ for many of them ("9.50" > "10.25").
    std::mt19937_64 gerador(11);
    int falhas = 0;
    for (int k = 0; k < 300 && falhas < 10; ++k) {
        const auto valor = [&gerador] {
            qint64 teto = 10;
            for (quint64 digitos = gerador() % 8; digitos > 0; --digitos) teto *= 10;
            return 1 + qint64(gerador() % quint64(teto - 1));
        };
        const qint64 a = valor(), b = valor(), c = a + b;
        SCOPED_TRACE(QStringLiteral("%1 + %2 = %3").arg(literal(a), literal(b), literal(c)).toStdString());
        const auto conta = [&](const char* sql) -> qint64 {
            try {
                data::Query q(QStringLiteral("Data_Base"));
                q.setSql(QLatin1String(sql));
                for (const auto& [nome, centavos] : {std::pair{"a", a}, std::pair{"b", b}, std::pair{"c", c}})
                    if (data::Param* p = q.params().find(QLatin1String(nome))) p->setAsFloat(comoDouble(centavos));
                q.open();
                return q.recordCount();
            } catch (const std::exception& e) {
                ADD_FAILURE() << sql << ": " << e.what();
                return -1;
            }
        };
        const int antes = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        EXPECT_EQ(conta("SELECT 1 FROM dual WHERE :a + :b = :c"), 1);
        EXPECT_EQ(conta("SELECT 1 FROM dual WHERE :c - :a = :b"), 1);
        EXPECT_EQ(conta("SELECT 1 FROM dual WHERE :a < :b"), a < b ? 1 : 0);
        EXPECT_EQ(conta("SELECT 1 FROM dual WHERE :c > :a"), 1);
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != antes) ++falhas;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, BoundAmounts, ::testing::ValuesIn(test::kBackends), test::backendParamName);

} // namespace
