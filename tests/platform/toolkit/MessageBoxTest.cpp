// Qt's message and question boxes of the program: a short text still gets a
// box wide enough for the whole title in a desktop's title bar.

#include "platform/toolkit/MessagePresenter.h"
#include "support/WidgetTestSupport.h"

#include <QMessageBox>
#include <QTest>

namespace nubra::test {
namespace {

TEST(MessageBoxes, AShortTextKeepsTheWholeTitle)
{
    toolkit::setMessageTitle(QStringLiteral("Nubra - Contabilidade"));
    toolkit::QtMessagePresenter presenter;
    const struct {
        const char* what;
        std::function<void()> run;
    } boxes[] = {
        {"information", [&] { presenter.show(QStringLiteral("Ok."), toolkit::MessageIcon::Information, nullptr); }},
        {"error", [&] { presenter.show(QStringLiteral("Falhou."), toolkit::MessageIcon::Error, nullptr); }},
        {"question", [] { toolkit::askYesNo(QStringLiteral("Sair?"), nullptr); }},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.what);
        bool fits = false;
        QString title;
        ModalDriver driver([&](QWidget* modal) {
            title = modal->windowTitle();
            fits = titleFits(*modal);
            qobject_cast<QDialog*>(modal)->reject();
        });
        b.run();
        ASSERT_TRUE(driver.acted());
        EXPECT_EQ(title, QStringLiteral("Nubra - Contabilidade"));
        EXPECT_TRUE(fits);
    }
    toolkit::setMessageTitle(QString());
}

} // namespace
} // namespace nubra::test
