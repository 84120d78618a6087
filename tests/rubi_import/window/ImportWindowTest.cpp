// The import window's controls, lookups and handlers, driven as a user would.

#include "WindowFixture.h"
#include "support/FileDialogInput.h"

#include <QFile>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <functional>

namespace nubra::test {
namespace {

const QString kEmpresa1 = QStringLiteral("1-Nubra Comércio de Alimentos Ltda");

TEST_F(WindowFixture, ControlsCaptionsAndHints)
{
    Window& w = *window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Importação de Lançamentos Contábeis RUBI"));
    EXPECT_EQ(w.B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(w.b_processar->text(), QStringLiteral("&Processar"));
    EXPECT_EQ(w.b_processar->toolTip(), QStringLiteral("Processar Importação"));
    EXPECT_EQ(w.b_processar->parentWidget(), w.ToolBar1);
    EXPECT_GT(w.b_processar->x(), w.B_Sair->x());
    EXPECT_EQ(w.chkFilialTxt->text(), QStringLiteral("Importar utilizando Filial do Arquivo TXT"));
    EXPECT_EQ(w.chk_lancamento->text(), QStringLiteral("Gerar lançamentos separados por Conta Contábil"));
    EXPECT_FALSE(w.chkFilialTxt->isChecked());
    EXPECT_FALSE(w.chk_lancamento->isChecked());
    EXPECT_EQ(w.lbInformation->text(), QStringLiteral("-"));
    EXPECT_EQ(w.Gauge1->value(), 0);
    EXPECT_EQ(w.Gauge1->minimum(), 0);
    QStringList labels;
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->buddy()) labels << l->text();
    labels.sort();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("&Arquivo"), QStringLiteral("&Empresa"), QStringLiteral("&Filial")}));
}

TEST_F(WindowFixture, TabGoesCompanyBranchFileAndSkipsTheCheckBoxes)
{
    Window& w = *window;
    w.DBLookupComboBox1->setFocus();
    QTest::keyClick(w.DBLookupComboBox1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.DBLookupComboBox2);
    QTest::keyClick(w.DBLookupComboBox2, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.EdArquivo);
    QTest::keyClick(w.EdArquivo, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), w.chkFilialTxt);
    EXPECT_NE(QApplication::focusWidget(), w.chk_lancamento);
}

TEST_F(WindowFixture, ShowsTheCurrentCompanyAndNoBranchesYet)
{
    Window& w = *window;
    // Branch establishments (101, 102) are not offered as companies.
    EXPECT_EQ(
        items(w.DBLookupComboBox1),
        (QStringList{kEmpresa1, QStringLiteral("2-Razidora Serviços Contábeis S.A."), QStringLiteral("3-Agropecuária Vale Verde Ltda")}));
    EXPECT_EQ(w.DBLookupComboBox1->currentText(), kEmpresa1);
    EXPECT_EQ(w.Q_Empresa.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger(), 1);
    EXPECT_FALSE(w.Q_Filial.active());
    EXPECT_EQ(w.DBLookupComboBox2->count(), 0);
}

TEST_F(WindowFixture, ClosingUpTheCompanyListLoadsItsBranches)
{
    Window& w = *window;
    choose(w.DBLookupComboBox1, QStringLiteral("3-Agropecuária Vale Verde Ltda"));
    EXPECT_EQ(w.Q_Empresa.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger(), 3);
    // Company 3 has no branches of its own.
    EXPECT_EQ(items(w.DBLookupComboBox2), QStringList{QStringLiteral("< Matriz >")});
    choose(w.DBLookupComboBox1, kEmpresa1);
    EXPECT_EQ(items(w.DBLookupComboBox2),
              (QStringList{QStringLiteral("( 04) Nubra Comércio de Alimentos Ltda"),
                           QStringLiteral("( 02) Nubra Comércio de Alimentos Ltda - Campinas"),
                           QStringLiteral("( 03) Nubra Comércio de Alimentos Ltda - Santos"), QStringLiteral("< Matriz >")}));
    choose(w.DBLookupComboBox2, QStringLiteral("( 03) Nubra Comércio de Alimentos Ltda - Santos"));
    EXPECT_EQ(w.Q_Filial.fieldByName(QStringLiteral("CODIGO_FILIAL")).asInteger(), 3);
}

TEST_F(WindowFixture, LeavingTheCompanyLookupSelectsTheHeadOffice)
{
    Window& w = *window;
    w.DBLookupComboBox1->setFocus();
    QTest::keyClick(w.DBLookupComboBox1, Qt::Key_Tab);
    EXPECT_EQ(w.DBLookupComboBox2->currentText(), QStringLiteral("< Matriz >"));
    EXPECT_EQ(w.Q_Filial.fieldByName(QStringLiteral("CODIGO_FILIAL")).asInteger(), 1);
}

TEST_F(WindowFixture, BranchFromTheFileDisablesTheBranchLookup)
{
    Window& w = *window;
    QTest::mouseClick(w.chkFilialTxt, Qt::LeftButton);
    EXPECT_TRUE(w.chkFilialTxt->isChecked());
    EXPECT_FALSE(w.DBLookupComboBox2->isEnabled());
    QTest::mouseClick(w.chk_lancamento, Qt::LeftButton);
    EXPECT_FALSE(w.DBLookupComboBox2->isEnabled());
    QTest::mouseClick(w.chkFilialTxt, Qt::LeftButton);
    EXPECT_TRUE(w.DBLookupComboBox2->isEnabled());
}

// Esc in an open list closes the list; the window and what was chosen and
// typed stay.
TEST_F(WindowFixture, EscInAnOpenListClosesTheListOnly)
{
    Window& w = *window;
    choose(w.DBLookupComboBox1, kEmpresa1);
    w.EdArquivo->setText(QStringLiteral("/tmp/folha-11.txt"));
    for (toolkit::DBLookupComboBox* box : {w.DBLookupComboBox1, w.DBLookupComboBox2}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // (Leaving the company list selects the head office: the branch is chosen once there.)
        box->setFocus();
        if (box == w.DBLookupComboBox2) choose(box, QStringLiteral("( 03) Nubra Comércio de Alimentos Ltda - Santos"));
        const QString chosen = box->currentText();
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !box->view()->isVisible(); }));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(box->currentText(), chosen);
    }
    EXPECT_EQ(w.DBLookupComboBox1->currentText(), kEmpresa1);
    EXPECT_EQ(w.EdArquivo->text(), QStringLiteral("/tmp/folha-11.txt"));
}

// Every option by keyboard: the labels' letters reach their controls, the
// check boxes have keys of their own (told in their tooltips, captions
// unchanged) and the folder button is a Tab stop after the file field.
TEST_F(WindowFixture, EveryControlIsReachedByKeyboard)
{
    Window& w = *window;
    const struct {
        Qt::Key key;
        QWidget* lands;
    } labels[] = {{Qt::Key_F, w.DBLookupComboBox2}, {Qt::Key_A, w.EdArquivo}, {Qt::Key_E, w.DBLookupComboBox1}};
    for (const auto& l : labels) {
        QTest::keyClick(&w, l.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), l.lands) << QKeySequence(l.key).toString().toStdString();
    }
    const struct {
        QCheckBox* box;
        Qt::Key key;
        const char* hint;
    } boxes[] = {{w.chkFilialTxt, Qt::Key_T, "Alt+T"}, {w.chk_lancamento, Qt::Key_C, "Alt+C"}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.hint);
        const bool before = b.box->isChecked();
        QTest::keyClick(&w, b.key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return b.box->isChecked() != before; }));
        EXPECT_TRUE(b.box->toolTip().contains(QString::fromLatin1(b.hint))) << b.box->toolTip().toStdString();
        QTest::keyClick(&w, b.key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return b.box->isChecked() == before; }));
    }
    // The branch from the file, by keys only, disables the branch list as the click does.
    QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.DBLookupComboBox2->isEnabled(); }));
    QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.DBLookupComboBox2->isEnabled(); }));

    w.EdArquivo->setFocus();
    QTest::keyClick(w.EdArquivo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.b_arquivo);
    EXPECT_TRUE(w.EdArquivo->toolTip().contains(QStringLiteral("F3")));
    EXPECT_TRUE(w.b_arquivo->toolTip().contains(QStringLiteral("F3")));
}

TEST_F(WindowFixture, F3AndTheFileButtonOpenTheFileDialog)
{
    Window& w = *window;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("folha.txt"));
    QFile(file).open(QIODevice::WriteOnly);
    QString title;
    QStringList filters;
    {
        ModalDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("txt"));
            dialog->setDirectory(dir.path());
            typeFileName(dialog, file);
            static_cast<QDialog*>(dialog)->accept();
        });
        w.EdArquivo->setFocus();
        QTest::keyClick(w.EdArquivo, Qt::Key_F3);
        EXPECT_TRUE(driver.acted());
    }
    EXPECT_EQ(title, QStringLiteral("Selecione o arquivo a ser importado"));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Arquivos Texto (*.txt)"), QStringLiteral("Todos (*.*)")}));
    EXPECT_EQ(w.EdArquivo->text(), file);

    // Cancelling changes nothing.
    {
        ModalDriver driver([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        QTest::mouseClick(w.b_arquivo, Qt::LeftButton);
        EXPECT_TRUE(driver.acted());
    }
    EXPECT_EQ(w.EdArquivo->text(), file);
}

// The names the file dialog lists in its current folder.
QStringList listedNames(QFileDialog* dialog)
{
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    if (!view || !view->model()) return names;
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < view->model()->rowCount(root); ++r) names << view->model()->index(r, 0, root).data().toString();
    names.sort();
    return names;
}

// Payroll exports often have no extension: "Todos (*.*)" lists them (its
// caption as it stands) and choosing one takes its name as it is, without
// the default extension.
// The open dialog opens where the typed file is, else where the last file
// was chosen, also in a window opened later.
TEST_F(WindowFixture, TheFileDialogRemembersItsFolder)
{
    QTemporaryDir primeira, segunda;
    const QString file = primeira.filePath(QStringLiteral("folha.txt"));
    QFile(file).open(QIODevice::WriteOnly);
    const auto abre = [](Window& w, const std::function<void(QFileDialog*)>& act) {
        ModalDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            act(dialog);
        });
        w.EdArquivo->setFocus();
        QTest::keyClick(w.EdArquivo, Qt::Key_F3);
        EXPECT_TRUE(driver.acted());
    };
    abre(*window, [&](QFileDialog* d) {
        d->setDirectory(primeira.path());
        typeFileName(d, file);
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_EQ(window->EdArquivo->text(), QDir::toNativeSeparators(file));
    const struct {
        const char* what;
        QString typed;
        QString opensIn;
    } cases[] = {
        {"nothing typed", QString(), primeira.path()},
        {"a file of another folder typed", segunda.filePath(QStringLiteral("outra.txt")), segunda.path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window outra;
        outra.show();
        outra.EdArquivo->setText(c.typed);
        QString aberta;
        abre(outra, [&](QFileDialog* d) {
            aberta = d->directory().absolutePath();
            static_cast<QDialog*>(d)->reject();
        });
        EXPECT_EQ(aberta, QDir(c.opensIn).absolutePath());
    }
}

TEST_F(WindowFixture, EveryFileListsFilesWithoutAnExtensionAndTakesThemAsTheyAre)
{
    Window& w = *window;
    QTemporaryDir dir;
    for (const char* name : {"FOLHA", "folha.txt", "notas.pdf"}) QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    QStringList asText, asEvery;
    QString filterShown;
    {
        ModalDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(dir.path());
            EXPECT_TRUE(QTest::qWaitFor([&] { return listedNames(dialog).contains(QStringLiteral("folha.txt")); }, 5000));
            asText = listedNames(dialog);
            // The user picks the second filter in the list.
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Down);
            filterShown = types->currentText();
            EXPECT_TRUE(QTest::qWaitFor([&] { return listedNames(dialog).contains(QStringLiteral("FOLHA")); }, 5000));
            asEvery = listedNames(dialog);
            typeFileName(dialog, QStringLiteral("FOLHA"));
            static_cast<QDialog*>(dialog)->accept(); // as the dialog's Open button does
        });
        QTest::mouseClick(w.b_arquivo, Qt::LeftButton);
        EXPECT_TRUE(driver.acted());
    }
    EXPECT_EQ(asText, QStringList{QStringLiteral("folha.txt")});
    EXPECT_EQ(filterShown, QStringLiteral("Todos (*.*)"));
    EXPECT_EQ(asEvery, (QStringList{QStringLiteral("FOLHA"), QStringLiteral("folha.txt"), QStringLiteral("notas.pdf")}));
    EXPECT_EQ(w.EdArquivo->text(), QDir::toNativeSeparators(dir.filePath(QStringLiteral("FOLHA"))));
}

// A name typed without extension that names no file still gets the default one.
TEST_F(WindowFixture, ATypedNameWithoutAFileGetsTheDefaultExtension)
{
    Window& w = *window;
    QTemporaryDir dir;
    QFile(dir.filePath(QStringLiteral("folha.txt"))).open(QIODevice::WriteOnly);
    {
        ModalDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(dir.path());
            typeFileName(dialog, QStringLiteral("folha"));
            static_cast<QDialog*>(dialog)->accept(); // as the dialog's Open button does
        });
        QTest::mouseClick(w.b_arquivo, Qt::LeftButton);
        EXPECT_TRUE(driver.acted());
    }
    EXPECT_EQ(w.EdArquivo->text(), QDir::toNativeSeparators(dir.filePath(QStringLiteral("folha.txt"))));
}

} // namespace
} // namespace nubra::test

namespace nubra::test {
namespace {

// The window as drawn.
TEST_F(WindowFixture, DrawsAtItsSizeWithEveryControlInside)
{
    Window& w = *window;
    w.DBLookupComboBox1->setFocus();
    QTest::keyClick(w.DBLookupComboBox1, Qt::Key_Tab);
    w.EdArquivo->setText(QStringLiteral("/home/contador/rubi/folha-novembro-2026.txt"));
    const QImage picture = w.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    for (QWidget* c : std::initializer_list<QWidget*>{w.chkFilialTxt, w.chk_lancamento, w.DBLookupComboBox1, w.DBLookupComboBox2,
                                                      w.EdArquivo, w.b_arquivo, w.Gauge1, w.lbInformation, w.b_processar, w.B_Sair}) {
        const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
        EXPECT_TRUE(w.rect().contains(r)) << c->objectName().toStdString();
        EXPECT_TRUE(c->isVisible()) << c->objectName().toStdString();
    }
}

} // namespace
} // namespace nubra::test
