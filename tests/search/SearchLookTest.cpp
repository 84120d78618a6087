// The search dialogs' faces and toolbar as designed: the windows' 8-point
// face, the compact bold face of the case modes, the italic serif of the
// earlier dialog's modes, and every toolbar glyph above its caption, whole.

#include "support/WidgetTestSupport.h"

#include "search/TF_PesquisaGlobal.h"
#include "search/TF_PesquisaGlobal2.h"
#include "search/TF_PesquisaGlobal5.h"
#include "search/TF_PesquisaGlobal5Report.h"

#include <QFontInfo>
#include <QRadioButton>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace nubra;
using namespace nubra::search;

namespace {

struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::vector<const char*> toolbarButtons;
    const char* modeButton; // a case or search mode radio button
    const char* modeFamily;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class SearchLook : public ::testing::TestWithParam<DialogCase> { };

TEST_P(SearchLook, FacesAsDesigned)
{
    const auto& c = GetParam();
    const std::unique_ptr<QWidget> dialog = c.make();
    EXPECT_EQ(dialog->font().family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(dialog->font().pointSize(), 8);
    const auto* mode = dialog->findChild<QRadioButton*>(QString::fromLatin1(c.modeButton));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->font().family(), QString::fromLatin1(c.modeFamily));
    // The stand-in is the face drawn, not a fallback.
    EXPECT_EQ(QFontInfo(mode->font()).family(), QString::fromLatin1(c.modeFamily));
    for (const char* name : c.toolbarButtons) {
        const auto* b = dialog->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->font().bold()) << name;
        EXPECT_EQ(QFontInfo(b->font()).family(), QStringLiteral("Liberation Sans")) << name;
    }
}

TEST_P(SearchLook, ToolbarGlyphsStandWholeAboveTheirCaptions)
{
    const auto& c = GetParam();
    const std::unique_ptr<QWidget> dialog = c.make();
    // Shown for its layout only: no events run, so no show handler searches.
    dialog->setAttribute(Qt::WA_DontShowOnScreen);
    dialog->show();
    for (const char* name : c.toolbarButtons) {
        const auto* b = dialog->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_FALSE(b->icon().isNull()) << name;
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon) << name;
        // Glyph and caption need no more than the button has, and the
        // button lies inside its toolbar.
        EXPECT_LE(b->sizeHint().height(), b->height()) << name;
        EXPECT_LE(b->sizeHint().width(), b->width()) << name;
        const QRect inBar = b->geometry();
        EXPECT_GE(inBar.top(), 0) << name;
        EXPECT_LE(inBar.bottom(), b->parentWidget()->height() - 1) << name;
    }
}

std::unique_ptr<QWidget> global5() { return std::make_unique<TF_PesquisaGlobal5>(); }
std::unique_ptr<QWidget> global2() { return std::make_unique<TF_PesquisaGlobal2>(); }
std::unique_ptr<QWidget> global() { return std::make_unique<TF_PesquisaGlobal>(); }
std::unique_ptr<QWidget> report() { return std::make_unique<TF_PesquisaGlobal5Report>(); }

INSTANTIATE_TEST_SUITE_P(
    Dialogs, SearchLook,
    ::testing::Values(DialogCase{"Global5", global5, {"B_OK", "B_Cancela", "B_Localiza"}, "RadioMaiuscula", "DejaVu Sans"},
                      DialogCase{"Report", report, {"B_OK", "B_Cancela", "B_Localiza"}, "RadioMaiuscula", "DejaVu Sans"},
                      DialogCase{"Global2", global2, {"B_OK", "B_Cancela"}, "RadioMaiuscula", "DejaVu Sans"},
                      DialogCase{"Global", global, {"B_OK", "B_Cancela"}, "RadioButton1", "Liberation Serif"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
