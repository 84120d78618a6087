// The desktop host's main window with the real import window: keys a user
// presses around the modal window never close the host.

#include "ShellFixture.h"

#include "host/HostWindow.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QMenuBar>
#include <QTest>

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
        main = std::make_unique<host::HostWindow>(ledger.path(), [](bool modal) { shell::Ex_F_ImportacaoLancamentoContabilRubi(modal); });
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override
    {
        main.reset();
        ShellFixture::TearDown();
    }
    QMenu* menu() { return main->menuBar()->actions().constFirst()->menu(); }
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
    EXPECT_EQ(texts, (QStringList{QStringLiteral("&Desfazer\tCtrl+Z"), QStringLiteral("&Refazer\tCtrl+Y"),
                                  QStringLiteral("Recor&tar\tCtrl+X"), QStringLiteral("&Copiar\tCtrl+C"),
                                  QStringLiteral("C&olar\tCtrl+V"), QStringLiteral("Excluir"),
                                  QStringLiteral("Selecionar tudo\tCtrl+A")}));
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
}

TEST_F(HostWindowKeys, TheMenuStillWorksFromTheKeyboard)
{
    openWithTheKeyboardAndCloseWithEsc();
    // Alt+C opens the menu again; S there is a deliberate "Sair".
    QTest::keyClick(main->windowHandle(), Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu()->isVisible(); }, 5000));
    QTest::keyClick(menu()->windowHandle(), Qt::Key_S);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main->isVisible(); }, 5000));
}

} // namespace
} // namespace nubra::test
