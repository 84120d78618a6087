// What the search dialogs' context menus show beside each entry: the keys by
// the names a user reads on the keyboard, in the Portuguese the windows speak.

#include "support/WidgetTestSupport.h"

#include "search/TF_PesquisaGlobal.h"
#include "search/TF_PesquisaGlobal2.h"
#include "search/TF_PesquisaGlobal5.h"
#include "search/TF_PesquisaGlobal5Report.h"

#include "platform/toolkit/QtTranslations.h"

#include <QAction>
#include <functional>
#include <memory>

using namespace nubra;
using namespace nubra::search;

namespace {

struct MenuEntry {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    const char* action;
    const char* shown;  // the key as the menu writes it
};

void PrintTo(const MenuEntry& e, std::ostream* os) { *os << e.name; }

class MenuShortcuts : public ::testing::TestWithParam<MenuEntry> {};

TEST_P(MenuShortcuts, ShowTheKeyByItsName)
{
    toolkit::installQtTranslations();  // as the library runs (the key names are the same without it)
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
    ::testing::Values(MenuEntry{"Global5_OK1", global5, "OK1", "Enter"},
                      MenuEntry{"Global5_Localizar1", global5, "Localizar1", "Enter"},
                      MenuEntry{"Global5_Cancela1", global5, "Cancela1", "Esc"},
                      MenuEntry{"Global5_Pesquisar1", global5, "Pesquisar1", "F3"},
                      MenuEntry{"Global2_OK1", global2, "OK1", "Enter"},
                      MenuEntry{"Global2_Localizar1", global2, "Localizar1", "Enter"},
                      MenuEntry{"Global_OK1", global, "OK1", "Enter"},
                      MenuEntry{"Global_Pesquisar2", global, "Pesquisar2", "Enter"},
                      MenuEntry{"Report_OK1", report, "OK1", "Enter"},
                      MenuEntry{"Report_Localizar1", report, "Localizar1", "Enter"},
                      MenuEntry{"Report_Pesquisar1", report, "Pesquisar1", "F3"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
