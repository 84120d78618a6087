// The grid's automatic columns: one column per column of the result, titled
// with its name and rebuilt at every opening, clickable bold titles that name
// the clicked field, columns the owner hides after each rebuild, and the row
// indicator at the current row.

#include "support/TestLedger.h"
#include "support/WidgetTestSupport.h"

#include "platform/data/Query.h"
#include "platform/grid/GridTableView.h"
#include "platform/grid/QueryTableModel.h"
#include "platform/grid/RowIndicator.h"

#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace nubra;

namespace {

class AutoColumns : public ::testing::Test {
protected:
    void setStatement(const char* sql)
    {
        q.setSql(QString::fromUtf8(sql));
        q.open();
    }

    QStringList captions() const
    {
        QStringList list;
        for (int i = 0; i < view.model()->columnCount(); ++i) list << view.model()->headerData(i, Qt::Horizontal).toString();
        return list;
    }

    // The centre of a header section, in the header's coordinates.
    QPoint titleCentre(int section) const
    {
        QHeaderView* h = view.horizontalHeader();
        return {h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2};
    }

    test::TestLedger ledger{false};
    std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("A"));
    data::Query q{QStringLiteral("A")};
    grid::GridTableView view;
};

TEST_F(AutoColumns, OneColumnPerResultColumnRebuiltAtEveryOpening)
{
    view.setAutoColumns(true);
    view.setQuery(&q);
    EXPECT_EQ(view.model()->columnCount(), 0); // closed: nothing to show

    setStatement("select 1 as um, 'b' as \"Dois\", 3 as tres from dual");
    EXPECT_EQ(captions(), (QStringList{"UM", "Dois", "TRES"}));
    EXPECT_EQ(view.model()->index(0, 1).data().toString(), QStringLiteral("b"));
    EXPECT_GT(view.columnWidth(0), 0);

    // Another statement on the same query: its own columns, in its order.
    setStatement("select 'x' as outra from dual union all select 'y' from dual");
    EXPECT_EQ(captions(), (QStringList{"OUTRA"}));
    EXPECT_EQ(view.model()->rowCount(), 2);
    EXPECT_EQ(view.model()->index(1, 0).data().toString(), QStringLiteral("y"));

    q.close();
    EXPECT_EQ(view.model()->columnCount(), 0);
    EXPECT_EQ(view.model()->rowCount(), 0);
}

TEST_F(AutoColumns, AnOpenQueryGivesItsColumnsAtOnceAndDesignedColumnsAreNotKept)
{
    setStatement("select 1 as a, 2 as b from dual");
    grid::GridColumn designed;
    designed.name = designed.fieldName = designed.caption = QStringLiteral("A");
    view.addColumn(designed);
    view.setQuery(&q);
    view.setAutoColumns(true);
    EXPECT_EQ(captions(), (QStringList{"A", "B"}));
}

TEST_F(AutoColumns, ATitleClickNamesTheClickedFieldAndTitlesAreBold)
{
    view.setAutoColumns(true);
    view.setQuery(&q);
    setStatement("select 1 as um, 2 as \"Com \"\"aspas\"\"\" from dual");
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy clicks(&view, &grid::GridTableView::titleClicked);
    QTest::mouseClick(view.horizontalHeader()->viewport(), Qt::LeftButton, {}, titleCentre(1));
    QTest::mouseClick(view.horizontalHeader()->viewport(), Qt::LeftButton, {}, titleCentre(0));
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(0).at(0).toString(), QStringLiteral("Com \"aspas\""));
    EXPECT_EQ(clicks.at(1).at(0).toString(), QStringLiteral("UM"));
    EXPECT_TRUE(view.styleSheet().contains(QStringLiteral("font-weight: bold")));
    EXPECT_TRUE(view.horizontalHeader()->sectionsClickable());
    EXPECT_EQ(view.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(AutoColumns, AColumnHiddenAfterEachRebuildStaysInTheResult)
{
    view.setAutoColumns(true);
    view.setQuery(&q);
    int rebuilt = 0;
    QObject::connect(&view, &grid::GridTableView::autoColumnsRebuilt, [&] {
        ++rebuilt;
        for (int i = 0; i < view.columnCountInView(); ++i)
            if (view.gridColumn(i).fieldName.toUpper() == QStringLiteral("ROWID")) view.gridColumn(i).visible = false;
        view.updateColumns();
    });
    // (The dialect names ROWID after an INTEGER PRIMARY KEY; the alias keeps its name.)
    setStatement("select rowid as \"ROWID\", codigo_empresa from nubra_fis.empresa");
    EXPECT_EQ(rebuilt, 1);
    ASSERT_EQ(captions().value(0), QStringLiteral("ROWID"));
    EXPECT_TRUE(view.isColumnHidden(0));
    EXPECT_FALSE(view.isColumnHidden(1));
    EXPECT_EQ(view.gridModel()->fieldIndex(0), 0); // still bound: the value is there

    // A later opening (rows changed, same columns) hides it again.
    q.close();
    q.open();
    EXPECT_EQ(rebuilt, 3); // the closing rebuilt (to none) as well
    EXPECT_TRUE(view.isColumnHidden(0));
}

TEST_F(AutoColumns, TheRowIndicatorFollowsTheCurrentRow)
{
    view.setAutoColumns(true);
    view.setRowIndicator(true);
    view.setQuery(&q);
    setStatement("select 1 as n from dual union all select 2 from dual union all select 3 from dual");
    grid::RowIndicator* indicator = view.rowIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->isHidden());
    EXPECT_EQ(indicator->currentRow(), 0);
    EXPECT_EQ(view.currentIndex().row(), 0);
    view.setCurrentIndex(view.model()->index(1, 0));
    EXPECT_EQ(indicator->currentRow(), 1);
    setStatement("select 9 as n from dual"); // a new result starts on its first row
    EXPECT_EQ(indicator->currentRow(), 0);
    q.close();
    EXPECT_EQ(indicator->currentRow(), -1);
}

TEST_F(AutoColumns, TheContextMenuPopsUpOverTheRows)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    view.setPopupMenu(&menu);
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.contextMenuPolicy(), Qt::CustomContextMenu);
    Q_EMIT view.customContextMenuRequested(QPoint(10, 10));
    EXPECT_TRUE(menu.isVisible());
    menu.close();
}

struct HiddenFirstKeys {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int row; // where the current row goes from the first
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const HiddenFirstKeys& c, std::ostream* os) { *os << c.name; }

class AutoColumnsHiddenFirst : public AutoColumns, public ::testing::WithParamInterface<HiddenFirstKeys> { };

// The owner hides the first column (ROWID) after the view made the first row
// current in it: the keys still move the current row.
TEST_P(AutoColumnsHiddenFirst, TheCursorKeysMoveTheCurrentRow)
{
    view.setAutoColumns(true);
    view.setQuery(&q);
    QObject::connect(&view, &grid::GridTableView::autoColumnsRebuilt, [&] {
        if (view.columnCountInView() > 0) view.setColumnHidden(0, true);
    });
    setStatement("select 7 as \"ROWID\", 'a' as nome from dual union all select 8, 'b' from dual "
                 "union all select 9, 'c' from dual");
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_EQ(view.model()->rowCount(), 3);
    ASSERT_EQ(view.currentIndex().row(), 0);
    QTest::keyClick(&view, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(view.currentIndex().row(), GetParam().row);
    EXPECT_FALSE(view.isColumnHidden(view.currentIndex().column()));
}

INSTANTIATE_TEST_SUITE_P(Keys, AutoColumnsHiddenFirst,
                         ::testing::Values(HiddenFirstKeys{"Down", Qt::Key_Down, Qt::NoModifier, 1},
                                           HiddenFirstKeys{"PageDown", Qt::Key_PageDown, Qt::NoModifier, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
