// The host's menus as a user reads them: every entry in its usual menu,
// "Ajuda" last (also after the searches), no programmer's words; "Sobre"
// tells the version and the ledger; the company chooser offers the
// session's companies, starts on the current one and the start page follows
// the choice; the guide's entry says where the guide is when it cannot open it.

#include "host/HostWindow.h"
#include "host/SearchMenu.h"
#include "support/WidgetTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace nubra::test {
namespace {

QStringList entries(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) out << a->text();
    return out;
}

TEST(HostMenus, EveryEntryInItsUsualMenuAndHelpLast)
{
    host::HostWindow main(QStringLiteral("/dados/razao.db"), [](bool) {});
    host::addSearchMenu(main, {}, [](const QString&) {});
    QStringList titles;
    std::map<QString, QStringList> menus;
    for (QAction* a : main.menuBar()->actions()) {
        titles << a->text();
        menus[a->text()] = entries(a->menu());
    }
    ASSERT_GE(titles.size(), 4);
    EXPECT_EQ(titles.mid(0, 3), (QStringList{QStringLiteral("&Arquivo"), QStringLiteral("&Contabilidade"), QStringLiteral("Cadas&tros")}));
    EXPECT_EQ(titles.back(), QStringLiteral("Aj&uda"));
    EXPECT_EQ(menus[QStringLiteral("&Arquivo")],
              (QStringList{QStringLiteral("&Abrir outro razão..."), QStringLiteral("Cópia de &segurança..."), QStringLiteral("Sai&r")}));
    EXPECT_EQ(menus[QStringLiteral("&Contabilidade")],
              (QStringList{QStringLiteral("&Importar arquivo RUBI..."), QStringLiteral("Importar arquivo RUBI em outra &janela..."),
                           QStringLiteral("&Lançamentos..."), QStringLiteral("&Alterar data de lançamento..."),
                           QStringLiteral("Lo&tes de importação..."), QStringLiteral("Trocar de &empresa...")}));
    EXPECT_EQ(menus[QStringLiteral("Cadas&tros")],
              (QStringList{QStringLiteral("&Empresas, filiais, contas e históricos..."), QStringLiteral("Importar &planilha...")}));
    EXPECT_EQ(menus[QStringLiteral("Aj&uda")],
              (QStringList{QStringLiteral("&Guia do usuário"), QStringLiteral("&Sobre o Nubra Contabilidade...")}));
    for (const auto& [title, list] : menus)
        for (const QString& text : list) EXPECT_FALSE(text.contains(QStringLiteral("modal"))) << text.toStdString();
}

TEST(HostMenus, AboutTellsTheVersionAndTheLedger)
{
    RecordedMessages messages;
    host::HostWindow main(QStringLiteral("/dados/razao.db"), [](bool) {});
    main.setSummary([] { return host::HostSummary{2, QStringLiteral("Razidora"), {}}; });
    main.sobre->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("versão " NUBRA_VERSION))) << messages.shown[0].text.toStdString();
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("/dados/razao.db")));
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("Empresa 2 - Razidora")));
}

TEST(HostMenus, TheGuidesEntrySaysWhereTheGuideIs)
{
    RecordedMessages messages;
    host::HostWindow main(QStringLiteral("/dados/razao.db"), [](bool) {});
    main.setGuidePath(QStringLiteral("/nao/existe/guia.md"));
    main.guia->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("/usr/share/doc/nubra/guia.md"))) << messages.shown[0].text.toStdString();
}

TEST(HostMenus, TheCompanyChooserOffersTheSessionsCompaniesAndTheStartPageFollows)
{
    RecordedMessages messages;
    qint64 empresa = 1;
    host::HostWindow::Companies companies;
    host::HostWindow main(QStringLiteral("/dados/razao.db"), [](bool) {});
    main.setSummary([&] { return host::HostSummary{empresa, empresa == 3 ? QStringLiteral("Vale Verde") : QStringLiteral("Nubra"), {}}; });
    EXPECT_FALSE(main.trocarEmpresa->isEnabled());
    std::vector<qint64> chosen;
    main.setCompanyChooser([&] { return companies; },
                           [&](qint64 code) {
                               chosen.push_back(code);
                               empresa = code;
                           });
    ASSERT_TRUE(main.trocarEmpresa->isEnabled());

    // None yet: says where they come from.
    main.trocarEmpresa->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("Importar planilha")));
    EXPECT_TRUE(chosen.empty());

    companies = {{1, QStringLiteral("Nubra")}, {3, QStringLiteral("Vale Verde")}};
    QStringList offered;
    QString current;
    {
        ModalDriver driver([&](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            offered = dialog->comboBoxItems();
            current = dialog->textValue();
            dialog->setTextValue(QStringLiteral("3 - Vale Verde"));
            dialog->accept();
        });
        main.trocarEmpresa->trigger();
        EXPECT_TRUE(driver.acted());
    }
    EXPECT_EQ(offered, (QStringList{QStringLiteral("1 - Nubra"), QStringLiteral("3 - Vale Verde")}));
    EXPECT_EQ(current, QStringLiteral("1 - Nubra"));
    EXPECT_EQ(chosen, (std::vector<qint64>{3}));
    EXPECT_EQ(main.L_Empresa->text(), QStringLiteral("Empresa 3 - Vale Verde"));

    // Cancelled: nothing changes.
    {
        ModalDriver driver([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        main.trocarEmpresa->trigger();
    }
    EXPECT_EQ(chosen.size(), 1u);
}

} // namespace
} // namespace nubra::test
