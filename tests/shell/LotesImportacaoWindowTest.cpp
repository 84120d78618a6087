// The batches window: the current company's batches newest first, the
// journal of one, and its undoing after Sim (removed, marked undone), after
// Não (nothing) and in a closed period (the server's refusal reaches the
// library's handler and nothing is removed).

#include "ShellFixture.h"

#include "common/UsuarioSistema.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTableView.h"
#include "platform/grid/QueryTableModel.h"
#include "platform/toolkit/FormatSettings.h"
#include "reports/TF_ProcessarContabilizacaoInconsistencia.h"
#include "shell/TF_DiarioLancamentos.h"
#include "shell/TF_LotesImportacao.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QLabel>
#include <optional>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace nubra::test {
namespace {

QList<QStringList> linhas(grid::Grid* g)
{
    g->view()->gridModel()->totalRowCount();
    QList<QStringList> rows;
    const QAbstractItemModel* m = g->view()->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c) row << m->index(r, c).data().toString();
        rows << row;
    }
    return rows;
}

// Answers the question box with the button captioned caption; keeps its text.
void responde(QWidget* modal, const QString& caption, QString& texto)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr) << modal->metaObject()->className();
    texto = box->text();
    for (QAbstractButton* b : box->buttons())
        if (b->text() == caption) {
            b->click();
            return;
        }
    FAIL() << "no button " << caption.toStdString();
}

class LotesWindow : public BackendShellFixture {
protected:
    BrazilianFormat format;
    void SetUp() override
    {
        BackendShellFixture::SetUp();
        if (IsSkipped()) return;
        toolkit::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
        hostSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(1); END;"));
        lote(1, 1, "/dados/folha/rubi novembro.txt", "2026-12-01 10:15:00", "A", "2026-11-05", 700, 2, 1234.5);
        lote(2, 1, "/dados/adto.txt", "2026-12-02 08:00:00", "A", "2026-11-20", 710, 1, 10);
        lote(3, 2, "/dados/outra.txt", "2026-12-03 09:00:00", "A", "2026-11-20", 720, 1, 7);
        lote(4, 1, "/dados/repetido.txt", "2026-12-04 11:45:00", "D", "2026-11-05", 0, 0, 0);
        // An entry typed by hand, of no batch.
        ledger.execute(QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, "
                                      "data, documento, valor) VALUES (790, 1, 1, '2026-11-05 00:00:00', 'Manual', 3)"));
        shell::DBSync(host->handle());
    }

    // A batch as an import leaves it: its row and entries with a debit and a credit each.
    void lote(int id, int empresa, const char* arquivo, const char* quando, const char* situacao, const char* data, int primeiro,
              int lancamentos, double valor)
    {
        ledger.execute(
            QStringLiteral("INSERT INTO nubra_fis.lote_importacao (id_lote, codigo_empresa, filial_do_arquivo, "
                           "lancamento_por_linha, arquivo, sha256, linhas, lancamentos, itens, total_debito, total_credito, "
                           "usuario, data_hora, situacao) VALUES (%1, %2, 1, 0, '%3', 'ab%1', %4, %5, %6, %7, %7, 'ana', '%8', '%9')")
                .arg(id)
                .arg(empresa)
                .arg(QString::fromUtf8(arquivo))
                .arg(lancamentos * 2 + 1)
                .arg(lancamentos)
                .arg(2 * lancamentos)
                .arg(valor * lancamentos, 0, 'f', 2)
                .arg(QString::fromLatin1(quando), QString::fromLatin1(situacao)));
        const int conta = empresa * 100000 + 1101;
        for (int i = 0; i < lancamentos; ++i) {
            const int e = primeiro + i;
            ledger.execute(
                QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, "
                               "data, documento, valor, id_lote) VALUES (%1, 1, %2, '%3 00:00:00', 'DOC%1', %4, %5)")
                    .arg(e)
                    .arg(empresa)
                    .arg(QString::fromLatin1(data))
                    .arg(valor, 0, 'f', 2)
                    .arg(id));
            for (const char* tipo : {"D", "C"})
                ledger.execute(QStringLiteral("INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, id_lancamento_contabil, "
                                              "codigo_conta_contabil, tipo, valor) VALUES (%1, %2, %3, '%4', %5)")
                                   .arg(e * 10 + (tipo[0] == 'D' ? 1 : 2))
                                   .arg(e)
                                   .arg(conta)
                                   .arg(QLatin1String(tipo))
                                   .arg(valor, 0, 'f', 2));
        }
    }
    qint64 count(const QString& sql) { return ledger.scalar(sql).toInteger(); }
    qint64 entradasDoLote(int id)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.lancamento_contabil WHERE id_lote = %1").arg(id));
    }
    qint64 itens() { return count(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.item_lancamento_contabil")); }
    QString situacao(int id)
    {
        return ledger.scalar(QStringLiteral("SELECT situacao FROM nubra_fis.lote_importacao WHERE id_lote = %1").arg(id)).toText();
    }
    // The window on batch id.
    static void seleciona(shell::TF_LotesImportacao& w, qint64 id)
    {
        grid::GridTableView* v = w.G_Lotes->view();
        v->gridModel()->totalRowCount();
        for (int r = 0; r < v->model()->rowCount(); ++r)
            if (v->model()->index(r, 0).data().toString() == QString::number(id)) v->setCurrentIndex(v->model()->index(r, 0));
        ASSERT_EQ(w.loteSelecionado(), id);
    }
};

TEST_P(LotesWindow, ListsTheCurrentCompanysBatchesNewestFirst)
{
    shell::TF_LotesImportacao w;
    w.CarregaLotes();
    EXPECT_EQ(linhas(w.G_Lotes),
              (QList<QStringList>{{"4", "04/12/2026 11:45", "ana", "repetido.txt", "1", "0", "0", "0,00", "0,00", "Desfeito"},
                                  {"2", "02/12/2026 08:00", "ana", "adto.txt", "3", "1", "2", "10,00", "10,00", "Ativo"},
                                  {"1", "01/12/2026 10:15", "ana", "rubi novembro.txt", "5", "2", "4", "2.469,00", "2.469,00", "Ativo"}}));
    // The file's whole path in its tooltip.
    EXPECT_EQ(w.G_Lotes->view()->model()->index(2, 3).data(Qt::ToolTipRole).toString(),
              QDir::toNativeSeparators(QStringLiteral("/dados/folha/rubi novembro.txt")));
    // The newest is selected; it is undone already, so it cannot be undone again.
    EXPECT_EQ(w.loteSelecionado(), 4);
    EXPECT_FALSE(w.B_Desfazer->isEnabled());
    seleciona(w, 2);
    EXPECT_TRUE(w.B_Desfazer->isEnabled());
}

TEST_P(LotesWindow, VerLancamentosOpensTheJournalOnThatBatchOverEveryDate)
{
    shell::TF_LotesImportacao w;
    w.CarregaLotes();
    seleciona(w, 1);
    QList<qint64> ids;
    bool todas = false;
    QString lote, total;
    ModalDriver driver([&](QWidget* modal) {
        auto* d = dynamic_cast<shell::TF_DiarioLancamentos*>(modal);
        ASSERT_NE(d, nullptr) << modal->metaObject()->className();
        todas = d->C_Todos->isChecked();
        lote = d->E_Lote->text();
        total = d->L_TotalLancamentos->text();
        d->G_Lancamentos->view()->gridModel()->totalRowCount();
        const int field = d->Q_Lancamentos.fieldIndex(QStringLiteral("ID_LANCAMENTO_CONTABIL"));
        for (int r = 0; r < d->G_Lancamentos->view()->model()->rowCount(); ++r) ids << d->Q_Lancamentos.valueAt(r, field).toInteger();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    w.B_VerLancamentos->click();
    ASSERT_TRUE(driver.acted());
    EXPECT_TRUE(todas);
    EXPECT_EQ(lote, QStringLiteral("1"));
    EXPECT_EQ(ids, (QList<qint64>{700, 701}));
    EXPECT_EQ(total, QStringLiteral("Lançamentos: 2    Valor: 2.469,00"));
}

TEST_P(LotesWindow, UndoWithSimRemovesTheBatchsEntriesAndMarksItUndone)
{
    const qint64 itensAntes = itens();
    shell::TF_LotesImportacao w;
    w.CarregaLotes();
    seleciona(w, 1);
    QString pergunta;
    ModalDriver driver([&](QWidget* modal) { responde(modal, QStringLiteral("&Sim"), pergunta); });
    w.B_Desfazer->click();
    ASSERT_TRUE(driver.acted());
    EXPECT_EQ(pergunta,
              QStringLiteral("Desfazer o lote 1 (arquivo rubi novembro.txt, 2 lançamentos e 4 itens)?\n\n"
                             "Os lançamentos e os itens que ele importou serão excluídos do razão; "
                             "o lote fica registrado como desfeito."));
    EXPECT_EQ(entradasDoLote(1), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.item_lancamento_contabil WHERE id_lancamento_contabil IN (700, 701)")),
              0);
    EXPECT_EQ(itens(), itensAntes - 4);
    EXPECT_EQ(situacao(1), QStringLiteral("D"));
    EXPECT_EQ(ledger.scalar(QStringLiteral("SELECT usuario_desfeito FROM nubra_fis.lote_importacao WHERE id_lote = 1")).toText(),
              common::usuarioDoSistema());
    // Others keep theirs, the entry typed by hand too.
    EXPECT_EQ(entradasDoLote(2), 1);
    EXPECT_EQ(entradasDoLote(3), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.lancamento_contabil WHERE id_lancamento_contabil = 790")), 1);
    // The grid read again, still on that batch, now undone.
    EXPECT_EQ(w.loteSelecionado(), 1);
    EXPECT_EQ(linhas(w.G_Lotes).value(2).value(9), QStringLiteral("Desfeito"));
    EXPECT_FALSE(w.B_Desfazer->isEnabled());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Lote 1 desfeito: 2 lançamentos e 4 itens removidos."));
}

// One entry is one "lançamento", in the question as in the closing message.
TEST_P(LotesWindow, TheUndoQuestionCountsInTheSingular)
{
    shell::TF_LotesImportacao w;
    w.CarregaLotes();
    seleciona(w, 2);
    QString pergunta;
    ModalDriver driver([&](QWidget* modal) { responde(modal, QStringLiteral("&Não"), pergunta); });
    w.B_Desfazer->click();
    ASSERT_TRUE(driver.acted());
    EXPECT_TRUE(pergunta.startsWith(QStringLiteral("Desfazer o lote 2 (arquivo adto.txt, 1 lançamento e 2 itens)?")))
        << pergunta.toStdString();
    EXPECT_EQ(entradasDoLote(2), 1);
}

TEST_P(LotesWindow, UndoWithNaoChangesNothing)
{
    const QByteArray antes = ledger.checksum();
    shell::TF_LotesImportacao w;
    w.CarregaLotes();
    seleciona(w, 1);
    QString pergunta;
    ModalDriver driver([&](QWidget* modal) { responde(modal, QStringLiteral("&Não"), pergunta); });
    w.B_Desfazer->click();
    ASSERT_TRUE(driver.acted());
    EXPECT_FALSE(pergunta.isEmpty());
    EXPECT_EQ(ledger.checksum(), antes);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(w.loteSelecionado(), 1);
}

// The period of the batch's entries closed after the import: the server
// refuses, its finding is listed in the accounting inconsistency window
// (as every refusal of its accounting check is), nothing is removed.
TEST_P(LotesWindow, UndoInAClosedPeriodIsRefusedWithTheServersTextAndRemovesNothing)
{
    ledger.execute(
        QStringLiteral("UPDATE nubra_fis.fechamento_contabil SET data_fechamento = '2026-11-30 00:00:00' WHERE codigo_empresa = 1"));
    const QByteArray antes = ledger.checksum();
    shell::TF_LotesImportacao w;
    w.CarregaLotes();
    seleciona(w, 1);
    QString pergunta, janela;
    QStringList achados;
    // Armed while the question is up, so it waits for the window after it.
    std::optional<ModalDriver> listagem;
    ModalDriver driver([&](QWidget* modal) {
        listagem.emplace([&](QWidget* lista) {
            janela = lista->windowTitle();
            if (auto* inc = dynamic_cast<reports::TF_ProcessarContabilizacaoInconsistencia*>(lista))
                for (const QStringList& row : linhas(inc->cxGrid1)) achados << row.join(u'|');
            lista->close();
        });
        responde(modal, QStringLiteral("&Sim"), pergunta);
    });
    w.B_Desfazer->click();
    ASSERT_TRUE(driver.acted());
    ASSERT_TRUE(listagem && listagem->acted());
    EXPECT_EQ(janela, QStringLiteral("Inconsistências Contábeis"));
    ASSERT_FALSE(achados.isEmpty());
    EXPECT_TRUE(achados.join(u'\n').contains(QStringLiteral("não pode ser excluído"))) << achados.join(u'\n').toStdString();
    EXPECT_EQ(ledger.checksum(), antes);
    EXPECT_EQ(situacao(1), QStringLiteral("A"));
    EXPECT_EQ(entradasDoLote(1), 2);
    EXPECT_TRUE(messages.shown.empty()) << "success told after a refusal";
    EXPECT_EQ(w.loteSelecionado(), 1); // read again, on the same batch
}

INSTANTIATE_TEST_SUITE_P(Backends, LotesWindow, ::testing::ValuesIn(kBackends), backendParamName);

} // namespace
} // namespace nubra::test
