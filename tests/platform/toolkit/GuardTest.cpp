// The one guard of every event handler, the application object and the
// desktop services.

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Desktop.h"
#include "platform/toolkit/Guard.h"
#include "support/WidgetTestSupport.h"

#include <QPointer>
#include <QPushButton>
#include <stdexcept>

namespace nubra::test {
namespace {

using namespace nubra::toolkit;

TEST(Guard, SilentAbortIsDroppedOthersGoToTheHandlerOrTheDefaultDisplay)
{
    RecordedMessages messages;
    QPushButton button;
    int step = 0;
    QObject::connect(&button, &QPushButton::clicked, guard([&] {
        ++step;
        if (step == 1) throw SilentAbort();
        if (step == 2) throw std::runtime_error("sem aplicação");
        if (step == 3) throw std::runtime_error("antes do manipulador");
        if (step == 4) throw std::runtime_error("para o manipulador");
        throw 42; // not even a std::exception
    }));

    button.click(); // silent abort, no application object
    EXPECT_TRUE(messages.shown.empty());
    button.click(); // no application object: default display
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown.back().text, QStringLiteral("sem aplicação"));

    Application app;
    button.click(); // no handler installed: default display
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown.back().text, QStringLiteral("antes do manipulador"));
    EXPECT_EQ(messages.shown.back().icon, MessageIcon::Error);

    QStringList handled;
    app.setExceptionHandler([&](std::exception_ptr e) { handled << exceptionText(e); });
    button.click();
    button.click();
    EXPECT_EQ(handled, (QStringList{QStringLiteral("para o manipulador"), QStringLiteral("Erro desconhecido")}));
    EXPECT_EQ(messages.shown.size(), 2u);
}

TEST(Guard, AFailingHandlerFallsBackToTheDefaultDisplay)
{
    RecordedMessages messages;
    Application app;
    app.setExceptionHandler([](std::exception_ptr) { throw std::runtime_error("manipulador quebrado"); });
    guarded([] { throw std::runtime_error("original"); });
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("original"));
}

TEST(Application, HiddenMainWindowOnDemandOwnsTheLibrarysWindows)
{
    QPointer<QWidget> owned;
    QPointer<QObject> child;
    {
        Application app;
        EXPECT_EQ(Application::instance(), &app);
        EXPECT_FALSE(app.hasMainWindow());
        QWidget* main = app.mainWindow();
        EXPECT_EQ(app.mainWindow(), main);
        EXPECT_FALSE(main->isVisible());
        owned = new QWidget(main, Qt::Window);
        owned->show();
        child = new QObject(&app);
    }
    EXPECT_TRUE(owned.isNull());
    EXPECT_TRUE(child.isNull());
    EXPECT_EQ(Application::instance(), nullptr);
}

TEST(MessagePresenter, ReplacingReturnsThePreviousAndNullRestoresQts)
{
    std::vector<ShownMessage> log;
    std::function<void(const ShownMessage&)> none;
    auto previous = setMessagePresenter(std::make_unique<RecordingPresenter>(log, none));
    EXPECT_NE(dynamic_cast<QtMessagePresenter*>(previous.get()), nullptr);
    messagePresenter().show(QStringLiteral("oi"), MessageIcon::Information);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].icon, MessageIcon::Information);
    auto recording = setMessagePresenter(nullptr);
    EXPECT_NE(dynamic_cast<RecordingPresenter*>(recording.get()), nullptr);
    EXPECT_NE(dynamic_cast<QtMessagePresenter*>(&messagePresenter()), nullptr);
}

TEST(Desktop, ClipboardHoldsPlainText)
{
    setClipboardText(QStringLiteral("ORA-00001: restrição exclusiva"));
    EXPECT_EQ(clipboardText(), QStringLiteral("ORA-00001: restrição exclusiva"));
}

} // namespace
} // namespace nubra::test
