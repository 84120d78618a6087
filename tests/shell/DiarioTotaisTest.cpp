// The journal's footers against its rows when another program writes to the
// ledger while the window is open: one press of Atualizar shows the new
// entries and totals that count and sum exactly those rows, on each backend.

#include "ShellFixture.h"

#include "platform/grid/Grid.h"
#include "platform/grid/GridTableView.h"
#include "platform/grid/QueryTableModel.h"
#include "platform/toolkit/FormatSettings.h"
#include "shell/TF_DiarioLancamentos.h"
#include "support/NubraImportCli.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <cmath>

namespace nubra::test {
namespace {

struct Totais {
    qint64 lancamentos = -1;
    double valor = -1;
};

// The rows the grid holds once read to the end: their number and amount.
Totais dasLinhas(shell::TF_DiarioLancamentos& w)
{
    Totais t;
    t.lancamentos = w.G_Lancamentos->view()->gridModel()->totalRowCount();
    const int campo = w.Q_Lancamentos.fieldIndex(QStringLiteral("VALOR"));
    t.valor = 0;
    for (int r = 0; r < t.lancamentos; ++r) t.valor += w.Q_Lancamentos.valueAt(r, campo).toFloat();
    return t;
}

// The footer "Lançamentos: 1.234    Valor: 5.283,32" read back as numbers.
Totais doRodape(const QLabel* l)
{
    static const QRegularExpression re(QStringLiteral("^Lançamentos: ([0-9.]+)\\s+Valor: ([0-9.,-]+)$"));
    const QRegularExpressionMatch m = re.match(l->text());
    if (!m.hasMatch()) return {};
    QString valor = m.captured(2);
    valor.remove(u'.').replace(u',', u'.');
    return {m.captured(1).remove(u'.').toLongLong(), valor.toDouble()};
}

class DiarioTotais : public BackendShellFixture {
protected:
    BrazilianFormat format;
    void SetUp() override
    {
        BackendShellFixture::SetUp();
        if (IsSkipped()) return;
        toolkit::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
        hostSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(1); END;"));
        shell::DBSync(host->handle());
    }
    // `nubra importar-rubi` in a process of its own: n entries of the 30th
    // of November, one per line, amounts of the file's own.
    void importaDeFora(const QString& nome, int n, int base)
    {
        std::vector<RubiLine> linhas(size_t(n), RubiLine{});
        for (int k = 0; k < n; ++k) {
            linhas[size_t(k)].complemento = nome;
            linhas[size_t(k)].valor = QStringLiteral("%1").arg(base + 137 * k, 18, 10, QLatin1Char('0'));
        }
        const QString arquivo = writeFile(ledger.dir(), nome + QStringLiteral(".txt"), rubiFile(linhas));
        const CliRun r = nubraImport({arquivo, QStringLiteral("--banco"), ledger.serverName(), QStringLiteral("--empresa"),
                                      QStringLiteral("1"), QStringLiteral("--separar-por-conta")});
        ASSERT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
    }
    qint64 noRazao() const
    {
        return ledger
            .scalar(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.lancamento_contabil WHERE codigo_empresa = 1 "
                                   "AND data >= '2026-11-01' AND data < '2026-12-01'"))
            .toInteger();
    }
};

TEST_P(DiarioTotais, OneRefreshAfterAnotherProgramImportsShowsFootersThatMatchTheRows)
{
    shell::TF_DiarioLancamentos w;
    w.E_Inicio->setText(QStringLiteral("01/11/2026"));
    w.E_Fim->setText(QStringLiteral("30/11/2026"));
    w.C_Todos->setChecked(false);
    w.B_Atualizar->click();
    const qint64 antes = dasLinhas(w).lancamentos;
    // Each import lands while the grid holds the previous result, part of
    // it read (the grid reads as it scrolls).
    const struct {
        const char* nome;
        int linhas;
        int base;
    } importacoes[] = {{"parte-1", 1, 528332}, {"parte-2", 3, 1000}, {"parte-3", 2, 77}};
    qint64 novas = 0;
    for (const auto& imp : importacoes) {
        SCOPED_TRACE(imp.nome);
        ASSERT_NO_FATAL_FAILURE(importaDeFora(QString::fromLatin1(imp.nome), imp.linhas, imp.base));
        w.B_Atualizar->click();
        const Totais rodape = doRodape(w.L_TotalLancamentos);
        const Totais linhas = dasLinhas(w);
        novas += imp.linhas;
        EXPECT_EQ(linhas.lancamentos, noRazao());
        EXPECT_GE(linhas.lancamentos, antes + novas);
        EXPECT_EQ(rodape.lancamentos, linhas.lancamentos) << w.L_TotalLancamentos->text().toStdString();
        EXPECT_NEAR(rodape.valor, linhas.valor, 0.005) << w.L_TotalLancamentos->text().toStdString();
    }
}

// Shown, the journal follows another program's import by itself, its
// footers with it, the selected entry kept; a filter typed and not read yet
// is left alone.
TEST_P(DiarioTotais, AnotherProgramsImportShowsByItselfWhileTheFilterStands)
{
    shell::TF_DiarioLancamentos w;
    w.E_Inicio->setText(QStringLiteral("01/11/2026"));
    w.E_Fim->setText(QStringLiteral("30/11/2026"));
    w.C_Todos->setChecked(false);
    w.show();
    ASSERT_NO_FATAL_FAILURE(importaDeFora(QStringLiteral("primeira"), 2, 1000));
    w.B_Atualizar->click();
    ASSERT_EQ(dasLinhas(w).lancamentos, 2);
    grid::GridTableView* v = w.G_Lancamentos->view();
    v->setCurrentIndex(v->model()->index(1, 2));
    const int campo = w.Q_Lancamentos.fieldIndex(QStringLiteral("ID_LANCAMENTO_CONTABIL"));
    const qint64 escolhido = w.Q_Lancamentos.valueAt(1, campo).toInteger();

    ASSERT_NO_FATAL_FAILURE(importaDeFora(QStringLiteral("segunda"), 3, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return doRodape(w.L_TotalLancamentos).lancamentos == 5; }, 3000))
        << w.L_TotalLancamentos->text().toStdString();
    EXPECT_EQ(dasLinhas(w).lancamentos, 5);
    EXPECT_EQ(w.Q_Lancamentos.valueAt(v->currentIndex().row(), campo).toInteger(), escolhido);
    EXPECT_EQ(v->currentIndex().column(), 2);

    // The user is typing another period: nothing is read under it.
    w.E_Inicio->setText(QStringLiteral("01/10/2026"));
    ASSERT_NO_FATAL_FAILURE(importaDeFora(QStringLiteral("terceira"), 1, 3000));
    QTest::qWait(2500);
    EXPECT_EQ(doRodape(w.L_TotalLancamentos).lancamentos, 5);
    EXPECT_EQ(w.E_Inicio->text(), QStringLiteral("01/10/2026"));
    w.close();
}

INSTANTIATE_TEST_SUITE_P(Backends, DiarioTotais, ::testing::ValuesIn(kBackends), backendParamName);

} // namespace
} // namespace nubra::test
