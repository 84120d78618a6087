// The batches window follows the ledger: another program's import shows as a
// new batch, its undo as "Desfeito", while the window is open and without a
// key pressed; the batch the user selected stays selected. On each backend.

#include "ShellFixture.h"

#include "platform/grid/Grid.h"
#include "platform/grid/GridTableView.h"
#include "platform/grid/QueryTableModel.h"
#include "shell/TF_LotesImportacao.h"
#include "support/NubraImportCli.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"

#include <QTest>
#include <QToolButton>

namespace nubra::test {
namespace {

class LotesAoVivo : public BackendShellFixture {
protected:
    void SetUp() override
    {
        BackendShellFixture::SetUp();
        if (IsSkipped()) return;
        hostSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(1); END;"));
        shell::DBSync(host->handle());
    }
    void importa(const QString& nome, int base)
    {
        std::vector<RubiLine> linhas(2, RubiLine{});
        for (size_t k = 0; k < linhas.size(); ++k) {
            linhas[k].complemento = nome;
            linhas[k].valor = QStringLiteral("%1").arg(base + int(k), 18, 10, QLatin1Char('0'));
        }
        const QString arquivo = writeFile(ledger.dir(), nome + QStringLiteral(".txt"), rubiFile(linhas));
        const CliRun r =
            nubraImport({arquivo, QStringLiteral("--banco"), ledger.serverName(), QStringLiteral("--empresa"), QStringLiteral("1")});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
    }
    // The batches the grid shows, newest first: "number situation".
    static QStringList mostrados(shell::TF_LotesImportacao& w)
    {
        grid::GridTableView* v = w.G_Lotes->view();
        QStringList out;
        for (int r = 0; r < v->gridModel()->totalRowCount(); ++r)
            out << v->model()->index(r, 0).data().toString() + u' ' + v->model()->index(r, 9).data().toString();
        return out;
    }
};

TEST_P(LotesAoVivo, AnotherProgramsImportAndUndoShowWithinASecondOrTwo)
{
    shell::TF_LotesImportacao w;
    w.CarregaLotes();
    w.show();
    EXPECT_TRUE(mostrados(w).isEmpty());
    ASSERT_NO_FATAL_FAILURE(importa(QStringLiteral("primeira"), 1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return mostrados(w) == QStringList{QStringLiteral("1 Ativo")}; }, 3000))
        << mostrados(w).join(u',').toStdString();
    ASSERT_NO_FATAL_FAILURE(importa(QStringLiteral("segunda"), 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return mostrados(w).size() == 2; }, 3000));
    // The older batch selected by the user, the newer undone from a terminal.
    grid::GridTableView* v = w.G_Lotes->view();
    v->setCurrentIndex(v->model()->index(1, 0));
    ASSERT_EQ(w.loteSelecionado(), 1);
    const CliRun desfeito = runNubra(
        {QStringLiteral("importacoes"), QStringLiteral("desfazer"), QStringLiteral("2"), QStringLiteral("--banco"), ledger.serverName()});
    ASSERT_EQ(desfeito.status, 0) << desfeito.err.toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return mostrados(w) == QStringList{QStringLiteral("2 Desfeito"), QStringLiteral("1 Ativo")};
        },
        3000))
        << mostrados(w).join(u',').toStdString();
    EXPECT_EQ(w.loteSelecionado(), 1);
    EXPECT_TRUE(w.B_Desfazer->isEnabled());
    EXPECT_TRUE(messages.shown.empty());
    w.close();
}

// F5 and Atualizar read the list again at once.
TEST_P(LotesAoVivo, AtualizarReadsTheListAgain)
{
    shell::TF_LotesImportacao w;
    w.CarregaLotes();
    ASSERT_NO_FATAL_FAILURE(importa(QStringLiteral("terceira"), 3000));
    EXPECT_TRUE(mostrados(w).isEmpty()); // not shown: nothing polls a hidden window
    w.B_Atualizar->click();
    EXPECT_EQ(mostrados(w), QStringList{QStringLiteral("1 Ativo")});
    EXPECT_EQ(w.B_Atualizar->text(), QStringLiteral("&Atualizar"));
}

INSTANTIATE_TEST_SUITE_P(Backends, LotesAoVivo, ::testing::ValuesIn(kBackends), backendParamName);

} // namespace
} // namespace nubra::test
