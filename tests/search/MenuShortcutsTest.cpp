// The search dialogs' context menus: what each shows beside an entry (the
// keys by the names a user reads on the keyboard, in the Portuguese the
// windows speak), its entries in order with their captions and every key
// they take, and where a right click pops each up.

#include "support/WidgetTestSupport.h"

#include "search/TF_PesquisaGlobal.h"
#include "search/TF_PesquisaGlobal2.h"
#include "search/TF_PesquisaGlobal5.h"
#include "search/TF_PesquisaGlobal5Report.h"

#include "platform/toolkit/QtTranslations.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <functional>
#include <memory>

using namespace nubra;
using namespace nubra::search;

namespace {

struct MenuEntry {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    const char* action;
    const char* shown; // the key as the menu writes it
};

void PrintTo(const MenuEntry& e, std::ostream* os) { *os << e.name; }

class MenuShortcuts : public ::testing::TestWithParam<MenuEntry> { };

TEST_P(MenuShortcuts, ShowTheKeyByItsName)
{
    toolkit::installQtTranslations(); // as the library runs (the key names are the same without it)
    const std::unique_ptr<QWidget> dialog = GetParam().make();
    const auto* action = dialog->findChild<QAction*>(QString::fromUtf8(GetParam().action));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut().toString(QKeySequence::NativeText), QString::fromUtf8(GetParam().shown));
}

std::unique_ptr<QWidget> global5() { return std::make_unique<TF_PesquisaGlobal5>(); }
std::unique_ptr<QWidget> global2() { return std::make_unique<TF_PesquisaGlobal2>(); }
std::unique_ptr<QWidget> global() { return std::make_unique<TF_PesquisaGlobal>(); }
std::unique_ptr<QWidget> report() { return std::make_unique<TF_PesquisaGlobal5Report>(); }

INSTANTIATE_TEST_SUITE_P(
    Dialogs, MenuShortcuts,
    ::testing::Values(MenuEntry{"Global5_OK1", global5, "OK1", "Enter"}, MenuEntry{"Global5_Localizar1", global5, "Localizar1", "Enter"},
                      MenuEntry{"Global5_Cancela1", global5, "Cancela1", "Esc"},
                      MenuEntry{"Global5_Pesquisar1", global5, "Pesquisar1", "F3"}, MenuEntry{"Global2_OK1", global2, "OK1", "Enter"},
                      MenuEntry{"Global2_Localizar1", global2, "Localizar1", "Enter"}, MenuEntry{"Global_OK1", global, "OK1", "Enter"},
                      MenuEntry{"Global_Pesquisar2", global, "Pesquisar2", "Enter"}, MenuEntry{"Report_OK1", report, "OK1", "Enter"},
                      MenuEntry{"Report_Localizar1", report, "Localizar1", "Enter"},
                      MenuEntry{"Report_Pesquisar1", report, "Pesquisar1", "F3"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- entries

// A menu's entries, one text: "name caption [keys]" each, "|" between them,
// a separator as "name -".
QString entries(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            out << a->objectName() + QStringLiteral(" -");
            continue;
        }
        QStringList keys;
        for (const QKeySequence& k : a->shortcuts()) keys << k.toString(QKeySequence::PortableText);
        out << a->objectName() + u' ' + a->text() + QStringLiteral(" [") + keys.join(u',') + u']';
    }
    return out.join(QStringLiteral(" | "));
}

struct MenuCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    const char* menu;
    const char* entries;
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class MenuEntries : public ::testing::TestWithParam<MenuCase> { };

TEST_P(MenuEntries, ListTheirEntriesInOrderWithTheirKeys)
{
    const std::unique_ptr<QWidget> dialog = GetParam().make();
    const auto* menu = dialog->findChild<QMenu*>(QString::fromUtf8(GetParam().menu));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries(menu), QString::fromUtf8(GetParam().entries));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, MenuEntries,
                         ::testing::Values(MenuCase{"Global5_PopupMenu1", global5, "PopupMenu1",
                                                    "Pesquisar1 &Localizar [F3] | N1 - | OK1 OK [Enter] | Cancela1 Cancela [Esc]"},
                                           MenuCase{"Global5_PopupMenu2", global5, "PopupMenu2", "Localizar1 Localizar [Enter]"},
                                           MenuCase{"Global2_PopupMenu1", global2, "PopupMenu1",
                                                    "Pesquisar1 &Pesquisar [F3] | N1 - | OK1 OK [Enter] | Cancela1 Cancela [Esc]"},
                                           MenuCase{"Global2_PopupMenu2", global2, "PopupMenu2", "Localizar1 &Localizar [Enter]"},
                                           MenuCase{"Global_PopupMenu1", global, "PopupMenu1",
                                                    "Pesquisar1 &Pesquisar [F3] | N1 - | OK1 OK [Enter,Return] | Cancela1 Cancela [Esc]"},
                                           MenuCase{"Global_PopupMenu2", global, "PopupMenu2", "Pesquisar2 &Localizar [Enter,Return]"},
                                           MenuCase{"Report_PopupMenu1", report, "PopupMenu1",
                                                    "Pesquisar1 &Localizar [F3] | N1 - | OK1 OK [Enter,Return] | Cancela1 Cancela [Esc]"},
                                           MenuCase{"Report_PopupMenu2", report, "PopupMenu2", "Localizar1 Localizar [Enter,Return]"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- pop-ups

struct PopUpCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    const char* area; // empty: the window itself
    const char* menu;
};

void PrintTo(const PopUpCase& c, std::ostream* os) { *os << c.name; }

class MenuPopUps : public ::testing::TestWithParam<PopUpCase> { };

TEST_P(MenuPopUps, ARightClickOnTheAreaShowsItsMenuAndNoOther)
{
    const std::unique_ptr<QWidget> dialog = GetParam().make();
    QWidget* area = *GetParam().area ? dialog->findChild<QWidget*>(QString::fromUtf8(GetParam().area)) : dialog.get();
    ASSERT_NE(area, nullptr);
    const QList<QMenu*> menus = dialog->findChildren<QMenu*>();
    ASSERT_EQ(menus.size(), 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), area->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(area, &click);
    for (QMenu* m : menus) {
        EXPECT_EQ(m->isVisible(), m->objectName() == QString::fromUtf8(GetParam().menu)) << m->objectName().toStdString();
        m->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, MenuPopUps,
                         ::testing::Values(PopUpCase{"Global5_Window", global5, "", "PopupMenu1"},
                                           PopUpCase{"Global5_SearchBox", global5, "Word_Search", "PopupMenu2"},
                                           PopUpCase{"Global2_Window", global2, "", "PopupMenu1"},
                                           PopUpCase{"Global2_Panel", global2, "Panel1", "PopupMenu2"},
                                           PopUpCase{"Global_Panel", global, "Panel1", "PopupMenu2"},
                                           PopUpCase{"Report_Window", report, "", "PopupMenu1"},
                                           PopUpCase{"Report_SearchBox", report, "Word_Search", "PopupMenu2"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
