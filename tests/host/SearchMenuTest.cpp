// The host's "Pesquisas" menu over the started library and the demo ledger:
// each try as a user makes it, and what the status bar then says.

#include "ShellFixture.h"

#include "host/HostWindow.h"
#include "host/SearchMenu.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

namespace nubra::test {
namespace {

struct MenuCase {
    const char* name;
    int entry;                         // position in the menu
    std::function<void(QWidget*)> act; // what the user does in the dialog
    const char* status;
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

void typeAndPress(QWidget* dialog, const QString& text, const char* button)
{
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("Word_Search"));
    ASSERT_NE(box, nullptr);
    box->setText(text);
    if (button)
        dialog->findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
    else
        QTest::keyClick(box, Qt::Key_Return);
}

void press(QWidget* dialog, const char* button)
{
    if (dialog->isVisible()) dialog->findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
}

class SearchMenu : public ShellFixture, public ::testing::WithParamInterface<MenuCase> {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        host::configureHostApplication();
        hostSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(1); END;"));
        shell::DBSync(host->handle());
        main = std::make_unique<host::HostWindow>(ledger.serverName(), [](bool) {});
        menu = host::addSearchMenu(*main, {&Ex_F_PesquisaGlobal5, &Ex_F_PesquisaGlobal2, &Ex_F_PesquisaGlobal5Report, &Ex_F_PesquisaGlobal},
                                   [this](const QString& text) { errors << text; });
        main->show();
    }
    void TearDown() override
    {
        main.reset();
        ShellFixture::TearDown();
    }

    std::unique_ptr<host::HostWindow> main;
    QMenu* menu = nullptr;
    QStringList errors;
};

TEST_P(SearchMenu, TheChoiceReachesTheStatusBar)
{
    ASSERT_EQ(menu->title(), QStringLiteral("&Pesquisas"));
    const QAction* entry = menu->actions().value(GetParam().entry);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    ModalDriver driver([](QWidget* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d)); // keys go to the active window
        GetParam().act(d);
    });
    const_cast<QAction*>(entry)->trigger();
    EXPECT_TRUE(driver.acted());
    EXPECT_EQ(main->statusBar()->currentMessage(), QString::fromUtf8(GetParam().status));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Tries, SearchMenu,
                         ::testing::Values(
                             // One company left: the dialog accepts it at once.
                             MenuCase{"EmpresaByName", 0, [](QWidget* d) { typeAndPress(d, QStringLiteral("vale verde"), nullptr); },
                                      "Empresa escolhida: 3"},
                             MenuCase{"EmpresaCancelled", 0, [](QWidget* d) { press(d, "B_Cancela"); }, "Nenhuma empresa escolhida."},
                             // Two INSS accounts of company 1: the dialog stays open, OK takes the first.
                             MenuCase{"ContaByDescription", 1,
                                      [](QWidget* d) {
                                          typeAndPress(d, QStringLiteral("inss"), "B_Pesquisa");
                                          press(d, "B_OK");
                                      },
                                      "Conta escolhida: 2102"},
                             // Every active branch ticked; closed ones are not shown with "Ativos".
                             MenuCase{"FiliaisAllActive", 2,
                                      [](QWidget* d) {
                                          press(d, "b_SelecionarTodos");
                                          press(d, "B_OK");
                                      },
                                      "Filiais escolhidas: 101, 102, 202, 203, 205, 207, 208, 210, 211"},
                             MenuCase{"FiliaisNoneTicked", 2, [](QWidget* d) { press(d, "B_OK"); }, "Nenhuma filial marcada."},
                             MenuCase{"HistoricoByWord", 3,
                                      [](QWidget* d) {
                                          typeAndPress(d, QStringLiteral("férias"), "B_Pesquisa");
                                          press(d, "B_OK");
                                      },
                                      "Histórico escolhido: 103 - Provisão de férias"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pictures of docs/: each dialog as the menu opens it on the demo ledger,
// after a search a user would make (scripts/update-screenshots.sh).
struct PictureCase {
    const char* file;
    int entry;
    std::function<void(QWidget*)> prepare;
};

TEST_F(SearchMenu, PicturesOfTheDialogsFromTheMenu)
{
    const QString dir = qEnvironmentVariable("NUBRA_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "NUBRA_SCREENSHOT_DIR not set";
    const auto click = [](QWidget* d, const char* name) { d->findChild<QAbstractButton*>(QString::fromLatin1(name))->click(); };
    const std::vector<PictureCase> pictures = {
        {"pesquisa-global5.png", 0, [](QWidget* d) { typeAndPress(d, QStringLiteral("ltda"), nullptr); }},
        {"pesquisa-global2.png", 1, [](QWidget* d) { typeAndPress(d, QStringLiteral("a recolher"), "B_Pesquisa"); }},
        {"pesquisa-global5-report.png", 2,
         [&](QWidget* d) {
             click(d, "chkInativos"); // closed branches too, in red
             auto* view = d->findChild<QTableView*>(QStringLiteral("cxGrid1DBTableView1"));
             for (int row : {1, 3}) {
                 const QRect r = view->visualRect(view->model()->index(row, 0));
                 QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
             }
             view->setCurrentIndex(view->model()->index(4, 1));
         }},
        {"pesquisa-global.png", 3, [](QWidget* d) { typeAndPress(d, QStringLiteral("salári"), "B_Pesquisa"); }},
    };
    for (const PictureCase& p : pictures) {
        ModalDriver driver([&](QWidget* d) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            p.prepare(d);
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            EXPECT_TRUE(d->grab().save(dir + u'/' + QString::fromLatin1(p.file))) << p.file;
            if (d->isVisible()) click(d, "B_Cancela");
        });
        menu->actions().value(p.entry)->trigger();
        EXPECT_TRUE(driver.acted()) << p.file;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST(SearchMenuValues, DatesAndNumbersReadAsTheUserWritesThem)
{
    EXPECT_EQ(host::displayValue(data::Value::dateTime(46022)), QStringLiteral("31/12/2025"));
    EXPECT_EQ(host::displayValue(data::Value::integer(2102)), QStringLiteral("2102"));
    EXPECT_EQ(host::displayValue(data::Value()), QString());
    EXPECT_EQ(host::filiaisStatus(std::nullopt), QStringLiteral("Nenhuma filial escolhida (pesquisa cancelada)."));
}

} // namespace
} // namespace nubra::test
