#include "reports/Beep.h"
#include "reports/TNumEdit.h"
#include "platform/toolkit/FormatSettings.h"
#include "support/QtPrinters.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace nubra::reports;

namespace {

// A window with the numeric edit and one other control to take the focus.
struct NumEditWindow : ::testing::Test {
    nubra::toolkit::FormatSettings saved = nubra::toolkit::formatSettings();
    int beeps = 0;
    QWidget window;
    TNumEdit* edit = new TNumEdit(&window);
    QLineEdit* other = new QLineEdit(&window);

    NumEditWindow()
    {
        nubra::toolkit::formatSettings().decimalSeparator = u',';
        nubra::toolkit::formatSettings().thousandSeparator = u'.';
        SetBeepFunction([this] { ++beeps; });
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(other);
        layout->addWidget(edit);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
    }
    ~NumEditWindow() override
    {
        nubra::toolkit::formatSettings() = saved;
        SetBeepFunction({});
    }
    void focusEdit()
    {
        edit->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(NumEditWindow, UnfocusedShowsTheFormattedValueAndFocusTurnsItIntoTheFixedFormSelected)
{
    edit->SetValue(1234.5);
    EXPECT_EQ(edit->DisplayText(), QStringLiteral("1.234,50"));
    edit->SetShowSeparator(false);
    EXPECT_EQ(edit->DisplayText(), QStringLiteral("1234,50"));
    edit->SetShowSeparator(true);
    edit->setText(QStringLiteral("1234,5")); // e.g. typed before, one decimal short
    QSignalSpy entered(edit, &TNumEdit::OnEnter);
    focusEdit();
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(edit->selectedText(), edit->text());
}

TEST_F(NumEditWindow, KeysTypedIntoTheWidgetFollowTheKeyRules)
{
    edit->SetValue(5);
    focusEdit();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Minus, Qt::NoModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("-5,00"));
    EXPECT_EQ(edit->cursorPosition(), 5);
    QTest::keyClick(edit, Qt::Key_1);
    EXPECT_EQ(beeps, 1); // the decimal part is full
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("-5,0"));
    EXPECT_DOUBLE_EQ(edit->Value(), -5);
}

TEST_F(NumEditWindow, FirstClickSelectsAllLaterClicksPlaceTheCaret)
{
    edit->SetValue(123456);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 8, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("123456,00"));
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 8, edit->height() / 2));
    EXPECT_TRUE(edit->selectedText().isEmpty());
}

TEST_F(NumEditWindow, AValueWrittenWhileFocusedIsSelected)
{
    focusEdit();
    edit->SetValue(42);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("42,00"));
}

TEST_F(NumEditWindow, OutOfRangeOnLeavingKeepsTheFocusAndSkipsExit)
{
    edit->SetMinValue(1);
    edit->SetMaxValue(10);
    edit->SetValue(0);
    focusEdit();
    QSignalSpy exited(edit, &TNumEdit::OnExit);
    other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(exited.count(), 0);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), edit->text());

    int calls = 0;
    edit->OnOutOfRange = [&](TNumEdit* sender) { calls += sender == edit; };
    other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(beeps, 1); // the handler replaces the beep

    edit->SetValue(7);
    other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(exited.count(), 1);
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(NumEditWindow, TakesNoMoreTextThanFitsItsWidth)
{
    edit->SetDecimals(0);
    edit->setFixedWidth(60);
    QCoreApplication::processEvents();
    focusEdit();
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("12345678901234567890"));
    const QString kept = edit->text();
    EXPECT_GT(kept.size(), 2);
    EXPECT_LT(kept.size(), 20);
    EXPECT_TRUE(QStringLiteral("12345678901234567890").startsWith(kept));
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(kept), edit->width());
}
