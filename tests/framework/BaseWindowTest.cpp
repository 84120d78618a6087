// The base window's keys as a user presses them: Enter to the next control
// (not in grids and multi-line boxes), Esc through B_Sair's click handler.

#include "framework/TF_Single_Form5.h"
#include "support/WidgetTestSupport.h"

#include <QComboBox>
#include <QFontInfo>
#include <QMenu>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyleOption>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace nubra::test {
namespace {

using framework::TF_Single_Form5;

class BaseWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TF_Single_Form5>();
        auto* layout = new QVBoxLayout(form->clientArea());
        first = new QLineEdit(form->clientArea());
        grid = new QTableView(form->clientArea());
        model = new QStandardItemModel(2, 3, grid);
        grid->setModel(model);
        memo = new QPlainTextEdit(form->clientArea());
        last = new QLineEdit(form->clientArea());
        for (QWidget* w :
             {static_cast<QWidget*>(first), static_cast<QWidget*>(grid), static_cast<QWidget*>(memo), static_cast<QWidget*>(last)})
            layout->addWidget(w);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        form.reset();
        EXPECT_TRUE(visibleWindows().empty());
    }
    void focus(QWidget* w)
    {
        w->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w);
    }

    std::unique_ptr<TF_Single_Form5> form;
    QLineEdit* first = nullptr;
    QTableView* grid = nullptr;
    QStandardItemModel* model = nullptr;
    QPlainTextEdit* memo = nullptr;
    QLineEdit* last = nullptr;
};

TEST_F(BaseWindow, EnterInAnEditMovesOnAndTheEditNeverSeesIt)
{
    int returns = 0;
    QObject::connect(first, &QLineEdit::returnPressed, [&] { ++returns; });
    focus(first);
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(returns, 0);
    // The keypad's Enter too, and from the last control back to the first.
    focus(last);
    QTest::keyClick(last, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

// The control Enter lands on is drawn with its focus ring: the styles draw
// it only for a focus that the keyboard moved.
TEST_F(BaseWindow, TheControlEnterMovesToShowsItsFocus)
{
    grid->setFocusPolicy(Qt::NoFocus);
    memo->setFocusPolicy(Qt::NoFocus);
    focus(first);
    QTest::keyClick(first, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), last);
    QStyleOption drawn;
    drawn.initFrom(last);
    EXPECT_TRUE(drawn.state & QStyle::State_HasFocus);
    EXPECT_TRUE(drawn.state & QStyle::State_KeyboardFocusChange);
}

// A window opens with its first control focused and its ring drawn.
TEST(BaseWindowFocus, OpensWithTheFirstControlFocusedAndItsRingDrawn)
{
    TF_Single_Form5 form;
    auto* first = new QLineEdit(form.clientArea());
    auto* second = new QLineEdit(form.clientArea());
    auto* layout = new QVBoxLayout(form.clientArea());
    layout->addWidget(first);
    layout->addWidget(second);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(QApplication::focusWidget(), first);
    QStyleOption drawn;
    drawn.initFrom(first);
    EXPECT_TRUE(drawn.state & QStyle::State_HasFocus);
    EXPECT_TRUE(drawn.state & QStyle::State_KeyboardFocusChange);
}

TEST_F(BaseWindow, EnterInAGridMovesToTheNextColumnAndWraps)
{
    focus(grid);
    const struct {
        int from;
        int to;
    } cases[] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& c : cases) {
        grid->setCurrentIndex(model->index(1, c.from));
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(grid->currentIndex().column(), c.to) << "from column " << c.from;
        EXPECT_EQ(grid->currentIndex().row(), 1);
        EXPECT_EQ(QApplication::focusWidget(), grid);
    }
}

TEST_F(BaseWindow, EnterInAMultiLineBoxStartsANewLine)
{
    focus(memo);
    QTest::keyClicks(memo, QStringLiteral("um"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("dois"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("um\ndois"));
    EXPECT_EQ(QApplication::focusWidget(), memo);
}

TEST_F(BaseWindow, OtherKeysReachTheControl)
{
    focus(first);
    QTest::keyClicks(first, QStringLiteral("abc"));
    EXPECT_EQ(first->text(), QStringLiteral("abc"));
    EXPECT_EQ(QApplication::focusWidget(), first);
}

TEST_F(BaseWindow, EscClosesAModelessWindowByHidingIt)
{
    focus(first);
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(BaseWindow, EscRunsWhateverHandlerTheCloseButtonHas)
{
    form->B_Sair->disconnect();
    int clicks = 0;
    QObject::connect(form->B_Sair, &QToolButton::clicked, [&] { ++clicks; });
    focus(first);
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(form->isVisible());
    form->close();
}

// Esc goes to what is open inside the window first: a drop-down list, a
// popup menu, an editor in a grid; only then does it close the window.
TEST_F(BaseWindow, EscClosesWhatIsOpenInsideBeforeTheWindow)
{
    auto* combo = new QComboBox(form->clientArea());
    combo->addItems({QStringLiteral("um"), QStringLiteral("dois")});
    form->clientArea()->layout()->addWidget(combo);
    combo->show();
    QMenu menu(form.get());
    menu.addAction(QStringLiteral("Item"));
    const struct {
        const char* what;
        std::function<void()> open;
        std::function<bool()> isOpen;
    } cases[] = {
        {"drop-down list",
         [&] {
             focus(combo);
             combo->showPopup();
         },
         [&] { return combo->view()->isVisible(); }},
        {"popup menu",
         [&] {
             focus(first);
             menu.popup(form->mapToGlobal(QPoint(20, 20)));
         },
         [&] { return menu.isVisible(); }},
        {"the window's own menu",
         [&] {
             focus(first);
             form->PopupMenu3->popup(form->mapToGlobal(QPoint(20, 20)));
         },
         [&] { return form->PopupMenu3->isVisible(); }},
        {"grid editor",
         [&] {
             focus(grid);
             grid->setCurrentIndex(model->index(0, 1));
             grid->edit(model->index(0, 1));
         },
         [&] {
             QWidget* editor = QApplication::focusWidget();
             return editor && editor != grid && grid->isAncestorOf(editor);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        ASSERT_TRUE(QTest::qWaitFor(c.isOpen));
        // Where the key goes: the open popup's focus, else the focused control.
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !c.isOpen(); }));
        EXPECT_TRUE(form->isVisible());
    }
    // Nothing open any more: the window's Esc. (The offscreen platform
    // leaves the last menu as the active window: the key goes to the field.)
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

TEST(BaseWindowModal, EscEndsTheModalLoop)
{
    TF_Single_Form5 form;
    auto* edit = new QLineEdit(form.clientArea());
    (new QVBoxLayout(form.clientArea()))->addWidget(edit);
    ModalDriver driver([&](QWidget* w) {
        EXPECT_EQ(w, &form);
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_TRUE(driver.acted());
    EXPECT_FALSE(form.isVisible());
}

TEST(BaseWindowLayout, ToolbarStripAndCloseButton)
{
    TF_Single_Form5 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(form.B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(form.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(form.B_Sair->parentWidget(), form.ToolBar1);
    EXPECT_EQ(form.Panel_ToolBar->height(), 37);
    EXPECT_EQ(form.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(form.Sair1->text(), QStringLiteral("&Sair"));
}

std::string text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Every window of the family opens whole on its parent's screen, centred on
// it, and no larger than the screen's available area, wherever its parent
// stands (here partly off the screen's top left or bottom right).
TEST(BaseWindowPlacement, OpensWholeAndCentredOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* what;
        QPoint parentAt; // none: no parent
        QSize size;
        bool shrunk; // to the area, its frame included
    } cases[] = {
        {"no parent", {}, {398, 210}, false},
        {"parent above the top left", area.topLeft() - QPoint(500, 300), {500, 300}, false},
        {"parent past the bottom right", area.bottomRight() - QPoint(20, 20), {500, 300}, false},
        {"larger than the screen", area.topLeft(), area.size() * 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QMainWindow parent;
        if (!c.parentAt.isNull()) {
            parent.setGeometry(QRect(c.parentAt, QSize(640, 360)));
            parent.show();
        }
        TF_Single_Form5 form(c.parentAt.isNull() ? nullptr : &parent);
        form.resize(c.size);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        const QRect frame = form.frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << text(frame) << " outside " << text(area);
        if (c.shrunk)
            EXPECT_EQ(frame.size(), area.size());
        else
            EXPECT_EQ(form.size(), c.size);
        EXPECT_LE((frame.center() - area.center()).manhattanLength(), 2) << text(frame) << " in " << text(area);
        form.close();
    }
}

// The designed 8-point face, drawn by its stand-in (not a fallback), in the
// window and in what it holds, the toolbar's bold caption included.
TEST(BaseWindowLayout, TheDesignedFaceThroughout)
{
    TF_Single_Form5 form;
    auto* edit = new QLineEdit(form.clientArea());
    for (const QWidget* w :
         {static_cast<const QWidget*>(&form), static_cast<const QWidget*>(edit), static_cast<const QWidget*>(form.B_Sair)}) {
        EXPECT_EQ(QFontInfo(w->font()).family(), QStringLiteral("Liberation Sans")) << w->metaObject()->className();
        EXPECT_EQ(w->font().pointSize(), 8) << w->metaObject()->className();
    }
    EXPECT_TRUE(form.B_Sair->font().bold());
}

} // namespace
} // namespace nubra::test
