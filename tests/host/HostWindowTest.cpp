// The desktop host's main window with the real import window: keys a user
// presses around the modal window never close the host.

#include "ShellFixture.h"

#include "host/HostWindow.h"
#include "platform/data/DateTime.h"
#include "shell/TF_AlteraDataLancamento.h"
#include "shell/TF_DiarioLancamentos.h"
#include "shell/TF_LotesImportacao.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QLabel>
#include <QPushButton>
#include <QMenuBar>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace nubra::test {
namespace {

class HostWindowKeys : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        host::configureHostApplication();
        hostSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(1); END;"));
        shell::DBSync(host->handle());
        main = std::make_unique<host::HostWindow>(ledger.serverName(),
                                                  [](bool modal) { shell::Ex_F_ImportacaoLancamentoContabilRubi(modal); });
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override
    {
        main.reset();
        ShellFixture::TearDown();
    }
    QMenu* menu() { return menuTitled(QStringLiteral("&Contabilidade")); }
    QMenu* menuTitled(const QString& title)
    {
        for (QAction* a : main->menuBar()->actions())
            if (a->text() == title) return a->menu();
        return nullptr;
    }
    void openWithTheKeyboardAndCloseWithEsc();

    std::unique_ptr<host::HostWindow> main;
};

// Opens the import window modally through the menu with the keyboard (Alt+C,
// I), closes it with Esc, and gives the host the focus back, as a window
// manager does.
void HostWindowKeys::openWithTheKeyboardAndCloseWithEsc()
{
    QString title;
    bool fits = false;
    {
        ModalDriver driver([&](QWidget* modal) {
            title = modal->windowTitle();
            fits = titleFits(*modal);
            QTest::keyClick(modal->windowHandle(), Qt::Key_Escape);
        });
        QTest::keyClick(main->windowHandle(), Qt::Key_C, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu()->isVisible(); }, 5000));
        QTest::keyClick(menu()->windowHandle(), Qt::Key_I);
        ASSERT_TRUE(driver.acted());
    }
    EXPECT_EQ(title, QStringLiteral("Importação de Lançamentos Contábeis RUBI"));
    EXPECT_TRUE(fits) << "the host's name appended, or the window too narrow";
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
}

TEST_F(HostWindowKeys, StrayKeysAfterTheImportWindowNeverCloseTheHost)
{
    openWithTheKeyboardAndCloseWithEsc();
    EXPECT_NE(QApplication::focusWidget(), main->menuBar()) << "the menu bar kept the keyboard";
    for (Qt::Key key : {Qt::Key_S, Qt::Key_C, Qt::Key_S, Qt::Key_Return}) {
        QTest::keyClick(main->windowHandle(), key);
        QApplication::processEvents();
        ASSERT_TRUE(main->isVisible()) << QKeySequence(key).toString().toStdString();
    }
    EXPECT_FALSE(menu()->isVisible());
}

// The windows' titles are their captions, nothing appended, and show whole.
TEST_F(HostWindowKeys, TitlesAreTheCaptionsAsTheyStand)
{
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Nubra - Contabilidade"));
    EXPECT_TRUE(titleFits(*main));
    openWithTheKeyboardAndCloseWithEsc();
}

// Qt's own texts read in Portuguese whatever the locale: the edit boxes'
// context menu, the file dialog's buttons.
TEST_F(HostWindowKeys, QtsOwnTextsAreInPortuguese)
{
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("&Desfazer\tCtrl+Z"), QStringLiteral("&Refazer\tCtrl+Y"), QStringLiteral("Recor&tar\tCtrl+X"),
                           QStringLiteral("&Copiar\tCtrl+C"), QStringLiteral("C&olar\tCtrl+V"), QStringLiteral("Excluir"),
                           QStringLiteral("Selecionar tudo\tCtrl+A")}));
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
}

// The start page: where a user stands (company, ledger), the latest imports
// (read again when a window opened from here closes) and the main actions,
// each a button that works its menu entry; the whole window on the screen.
TEST_F(HostWindowKeys, TheStartPageShowsTheCompanyTheLedgerTheLatestBatchesAndTheMainActions)
{
    EXPECT_TRUE(main->screen()->availableGeometry().contains(main->frameGeometry()));
    main->setSummary([] { return host::readHostSummary(QStringLiteral("Host"), 1, 5); });
    data::Query nome(QStringLiteral("Host"));
    nome.setSql(QStringLiteral("SELECT razao_social FROM nubra_fis.empresa WHERE codigo_empresa = 1"));
    nome.open();
    EXPECT_EQ(main->L_Empresa->text(), QStringLiteral("Empresa 1 - ") + nome.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString());
    EXPECT_TRUE(main->L_Razao->text().contains(QDir::toNativeSeparators(ledger.serverName())));
    EXPECT_TRUE(main->L_SemLotes->isVisible());
    EXPECT_FALSE(main->G_Lotes->isVisible());

    // The buttons follow their menu entries and work them.
    EXPECT_TRUE(main->B_Importar->isEnabled());
    EXPECT_FALSE(main->B_Lotes->isEnabled());
    int opened = 0;
    main->setOpenLotes([&] {
        ++opened;
        // Seven batches recorded meanwhile, one of another company, one undone.
        for (int id = 1; id <= 7; ++id)
            hostSql(QStringLiteral("INSERT INTO nubra_fis.lote_importacao (id_lote, codigo_empresa, filial_do_arquivo, "
                                   "lancamento_por_linha, arquivo, sha256, linhas, lancamentos, itens, total_debito, total_credito, "
                                   "usuario, data_hora, situacao) VALUES (%1, %2, 1, 0, '/dados/folha-%1.txt', 'ab%1', 3, 1, 2, "
                                   "1234.5, 1234.5, 'ana', '2026-12-0%1 10:30:00', '%3')")
                        .arg(id)
                        .arg(id == 6 ? 2 : 1)
                        .arg(id == 5 ? QStringLiteral("D") : QStringLiteral("A")));
    });
    ASSERT_TRUE(main->B_Lotes->isEnabled());
    QTest::mouseClick(main->B_Lotes, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(main->G_Lotes->isVisible());
    EXPECT_FALSE(main->L_SemLotes->isVisible());
    QStringList ids, files, situations;
    for (int r = 0; r < main->G_Lotes->rowCount(); ++r) {
        ids << main->G_Lotes->item(r, 0)->text();
        files << main->G_Lotes->item(r, 2)->text();
        situations << main->G_Lotes->item(r, 6)->text();
    }
    EXPECT_EQ(ids, (QStringList{QStringLiteral("7"), QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2")}));
    EXPECT_EQ(files.value(0), QStringLiteral("folha-7.txt"));
    EXPECT_EQ(situations.value(1), QStringLiteral("Desfeito"));
    EXPECT_EQ(main->G_Lotes->item(0, 1)->text(), QStringLiteral("07/12/2026 10:30"));
}

TEST_F(HostWindowKeys, TheMenuStillWorksFromTheKeyboard)
{
    openWithTheKeyboardAndCloseWithEsc();
    // Alt+A opens "Arquivo"; R there is a deliberate "Sair".
    QMenu* arquivo = menuTitled(QStringLiteral("&Arquivo"));
    ASSERT_NE(arquivo, nullptr);
    QTest::keyClick(main->windowHandle(), Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arquivo->isVisible(); }, 5000));
    QTest::keyClick(arquivo->windowHandle(), Qt::Key_R);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main->isVisible(); }, 5000));
}

// Each window of the menu "Contabilidade" from the keyboard (Alt+C and the
// entry's letter), every letter of the menu its own.
TEST_F(HostWindowKeys, TheJournalTheDateChangeAndTheBatchesOpenFromTheMenuByTheirLetters)
{
    main->setOpenLancamentos([] { shell::Ex_F_DiarioLancamentos(); });
    main->setOpenAlterarData([] { shell::Ex_F_AlteraDataLancamento(); });
    main->setOpenLotes([] { shell::Ex_F_LotesImportacao(); });
    QStringList letters;
    for (QAction* a : menu()->actions()) {
        const QString text = a->text();
        const qsizetype amp = text.indexOf(u'&');
        if (amp >= 0) letters << text.mid(amp + 1, 1).toLower();
    }
    EXPECT_EQ(letters.size(), QSet<QString>(letters.begin(), letters.end()).size()) << letters.join(u' ').toStdString();
    const struct {
        Qt::Key key;
        const char* title;
    } cases[] = {
        {Qt::Key_L, "Diário de Lançamentos Contábeis"},
        {Qt::Key_A, "Lançamentos Contábeis"},
        {Qt::Key_T, "Lotes de Importação"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QString title;
        {
            ModalDriver driver([&](QWidget* modal) {
                title = modal->windowTitle();
                QTest::keyClick(modal->windowHandle(), Qt::Key_Escape);
            });
            QTest::keyClick(main->windowHandle(), Qt::Key_C, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return menu()->isVisible(); }, 5000));
            QTest::keyClick(menu()->windowHandle(), c.key);
            ASSERT_TRUE(driver.acted());
        }
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(messages.shown.empty());
}

// From the host's menu to the server's accounting check: a date inside the
// company's closed period is refused, the finding is listed in the accounting
// inconsistency window, the error window stays hidden, the entry keeps its date.
TEST_F(HostWindowKeys, AClosedPeriodRefusedFromTheMenuIsListed)
{
    hostSql(QStringLiteral(
        "INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, documento, valor) "
        "VALUES (900, 1, 1, '2026-02-10 00:00:00', 'Folha 01/2026', 10)"));
    main->setOpenAlterarData([] { shell::Ex_F_AlteraDataLancamento(); });
    QString listed;
    bool opened = false;
    {
        ModalDriver lancamentos([&](QWidget* modal) {
            auto* w = dynamic_cast<shell::TF_AlteraDataLancamento*>(modal);
            ASSERT_NE(w, nullptr);
            opened = true;
            w->G_Lancamentos->selectRow(0);
            w->E_Data->setText(QStringLiteral("31/12/2025"));
            ModalDriver inconsistencias([&](QWidget* listing) {
                listed = listing->windowTitle();
                listing->close();
            });
            w->B_Gravar->click();
            w->close();
        });
        main->alterarData->trigger();
    }
    ASSERT_TRUE(opened);
    EXPECT_EQ(listed, QStringLiteral("Inconsistências Contábeis"));
    EXPECT_TRUE(shell::F_Erro->sMensagemTecnica.isEmpty()) << "the error window took the accounting check's error";
    EXPECT_TRUE(messages.shown.empty());
    data::Query q(QStringLiteral("Host"));
    q.setSql(QStringLiteral("SELECT data D, (SELECT COUNT(*) FROM nubra_fis.inconsistencia_contabilizacao) N "
                            "FROM nubra_fis.lancamento_contabil WHERE id_lancamento_contabil = 900"));
    q.open();
    EXPECT_DOUBLE_EQ(q.field(0).asDateTime(), data::toDays(QDateTime(QDate(2026, 2, 10), QTime(0, 0)))) << "the refused date was kept";
    EXPECT_EQ(q.field(1).asInteger(), 0) << "the finding was not discarded";
    EXPECT_TRUE(main->isVisible());
}

} // namespace
} // namespace nubra::test
