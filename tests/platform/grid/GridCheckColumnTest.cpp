// The grid's editable check-box column over a 0/1 field of the query's cached
// rows, the text-colour hook, the selection colours, and stretching the
// columns over the view versus sizing them to their content.

#include "support/TestLedger.h"

#include "platform/data/Query.h"
#include "platform/grid/GridItemDelegate.h"
#include "platform/grid/GridTableView.h"
#include "platform/grid/QueryTableModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using namespace nubra;

namespace {

using Sizing = grid::GridTableView::ColumnSizing;

// Three rows: SEL, NOME, ATIVO.
const char* const kThreeRows = "select 0 sel, 'Alfa' nome, 1 ativo from dual union all "
                               "select 1, 'Beta', 0 from dual union all "
                               "select 0, 'Gama', 1 from dual";

class GridCheckColumn : public ::testing::Test {
protected:
    void SetUp() override { db->open(); }

    static grid::GridColumn column(const char* field, int width = grid::GridColumn::kDefaultWidth)
    {
        grid::GridColumn c;
        c.name = c.fieldName = c.caption = QString::fromUtf8(field);
        c.width = width;
        return c;
    }
    static grid::GridColumn tick(bool editable)
    {
        grid::GridColumn c = column("SEL", 41);
        c.checkBox = true;
        c.editable = editable;
        return c;
    }

    void open(const char* sql)
    {
        q.setCachedUpdates(true);
        q.setSql(QString::fromUtf8(sql));
        q.open();
    }
    void show()
    {
        view.resize(400, 200);
        view.setQuery(&q);
        view.show();
        // The view asks for rows beyond the two an opening reads once it has laid itself out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.model()->rowCount() > 2 || !view.model()->canFetchMore({}); }));
    }
    QString sel(int row) const { return q.valueAt(row, q.fieldIndex(QStringLiteral("SEL"))).toText(); }
    QPoint centre(int row, int col) const { return view.visualRect(view.model()->index(row, col)).center(); }

    test::TestLedger ledger{false};
    std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("G"));
    data::Query q{QStringLiteral("G")};
    grid::GridTableView view;
};

TEST_F(GridCheckColumn, ClickTicksAndClearsTheCachedRowOnlyAndLeavesTheCurrentRow)
{
    open(kThreeRows);
    view.addColumn(tick(true));
    view.addColumn(column("NOME"));
    show();
    auto* m = view.model();
    EXPECT_EQ(m->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(m->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(m->index(1, 0).data(Qt::DisplayRole).isNull()); // a box, no "1"
    q.moveTo(2);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(0, 0));
    EXPECT_EQ(sel(0), QStringLiteral("1"));
    EXPECT_EQ(m->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(q.recNo(), 2);                 // the tick did not move the query
    EXPECT_EQ(view.currentIndex().row(), 0); // the click made the row current
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(1, 0));
    EXPECT_EQ(sel(1), QStringLiteral("0"));
    // The space bar on the current check cell.
    view.setCurrentIndex(m->index(2, 0));
    QTest::keyClick(view.viewport(), Qt::Key_Space);
    EXPECT_EQ(sel(2), QStringLiteral("1"));
    // Nothing reached the server: the statement read again has its own values.
    q.close();
    q.open();
    EXPECT_EQ(sel(0), QStringLiteral("0"));
    EXPECT_EQ(sel(1), QStringLiteral("1"));
}

TEST_F(GridCheckColumn, ADoubleClickTicksOnceAndReachesTheViewAClickBesideTicksNothing)
{
    open(kThreeRows);
    view.addColumn(tick(true));
    view.addColumn(column("NOME"));
    show();
    int doubleClicks = 0;
    QObject::connect(&view, &QAbstractItemView::doubleClicked, [&] { ++doubleClicks; });
    // As the system delivers one: press, release, double click, release.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(0, 0));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centre(0, 0));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, centre(0, 0));
    EXPECT_EQ(doubleClicks, 1);             // the view's handler has the say
    EXPECT_EQ(sel(0), QStringLiteral("1")); // the first click's tick, not undone
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(2, 1));
    EXPECT_EQ(sel(2), QStringLiteral("0"));
}

TEST_F(GridCheckColumn, AReadOnlyCheckColumnOrAQueryWithoutCachedUpdatesRefusesTheTick)
{
    open(kThreeRows);
    view.addColumn(tick(false));
    show();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(0, 0));
    EXPECT_EQ(sel(0), QStringLiteral("0"));

    view.gridColumn(0).editable = true;
    view.updateColumns();
    q.setCachedUpdates(false);
    EXPECT_FALSE(view.model()->setData(view.model()->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(sel(0), QStringLiteral("0"));
}

TEST_F(GridCheckColumn, TextColourHookAndSelectionColoursReachThePaintedCells)
{
    open(kThreeRows);
    view.addColumn(column("NOME", 120));
    const int ativo = q.fieldIndex(QStringLiteral("ATIVO"));
    view.gridModel()->setCellText([&](int row, int) -> std::optional<QColor> {
        return q.valueAt(row, ativo).toText() == u"1" ? QColor(Qt::black) : QColor(Qt::red);
    });
    view.setSelectionColours(QColor(10, 36, 106), Qt::white);
    show();
    auto* m = view.model();
    ASSERT_EQ(m->rowCount(), 3) << "the view reads the rows it shows";
    EXPECT_EQ(m->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(m->index(2, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));

    view.setCurrentIndex(m->index(0, 0));
    QApplication::processEvents();
    const QImage shot = view.viewport()->grab().toImage();
    const QRect selected = view.visualRect(m->index(0, 0));
    const QColor navy = shot.pixelColor(selected.right() - 3, selected.center().y());
    EXPECT_NEAR(navy.red(), 10, 2);
    EXPECT_NEAR(navy.green(), 36, 2);
    EXPECT_NEAR(navy.blue(), 106, 2);
    // The inactive row's text is red, the active one's has no red in it.
    const auto redPixels = [&](const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                n += c.red() > 150 && c.green() < 100 && c.blue() < 100;
            }
        return n;
    };
    EXPECT_GT(redPixels(view.visualRect(m->index(1, 0))), 10);
    EXPECT_EQ(redPixels(view.visualRect(m->index(2, 0))), 0);
}

TEST_F(GridCheckColumn, RowsAreReadAsTheViewFillsAlsoWithItsFirstColumnHidden)
{
    open(kThreeRows);
    auto hidden = tick(true);
    hidden.visible = false;
    view.addColumn(hidden);
    view.addColumn(column("NOME"));
    show();
    EXPECT_EQ(view.model()->rowCount(), 3);
    EXPECT_TRUE(q.fetchedAll());
}

// The arrow keys step from the current cell: with the first column hidden
// (designed so, or hidden by the owner after each automatic rebuild) they
// must still move the current row.
enum class FirstHidden { Designed, Automatic };

void PrintTo(FirstHidden h, std::ostream* os) { *os << (h == FirstHidden::Designed ? "Designed" : "Automatic"); }

class ArrowKeysWithFirstColumnHidden : public GridCheckColumn, public ::testing::WithParamInterface<FirstHidden> { };

TEST_P(ArrowKeysWithFirstColumnHidden, DownMovesTheCurrentRow)
{
    open(kThreeRows);
    if (GetParam() == FirstHidden::Designed) {
        auto hidden = tick(true);
        hidden.visible = false;
        view.addColumn(hidden);
        view.addColumn(column("NOME"));
    } else {
        QObject::connect(&view, &grid::GridTableView::autoColumnsRebuilt, &view, [this] {
            if (view.columnCountInView() == 0) return; // no result yet
            view.gridColumn(0).visible = false;
            view.updateColumns();
        });
        view.setAutoColumns(true);
    }
    show();
    view.setFocus();
    ASSERT_EQ(view.currentIndex().row(), 0);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.currentIndex().row(), 1);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.currentIndex().row(), 2);
    EXPECT_FALSE(view.isColumnHidden(view.currentIndex().column()));
}

INSTANTIATE_TEST_SUITE_P(Ways, ArrowKeysWithFirstColumnHidden, ::testing::Values(FirstHidden::Designed, FirstHidden::Automatic),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

TEST_F(GridCheckColumn, SelectionColoursStayWithAutomaticColumns)
{
    open(kThreeRows);
    view.setSelectionColours(QColor(10, 36, 106), Qt::white);
    view.setAutoColumns(true);
    show();
    view.setCurrentIndex(view.model()->index(1, 1));
    QApplication::processEvents();
    const QImage shot = view.viewport()->grab().toImage();
    const QRect selected = view.visualRect(view.model()->index(1, 1));
    const QColor navy = shot.pixelColor(selected.right() - 3, selected.center().y());
    EXPECT_NEAR(navy.red(), 10, 2);
    EXPECT_NEAR(navy.green(), 36, 2);
    EXPECT_NEAR(navy.blue(), 106, 2);
    EXPECT_TRUE(view.styleSheet().contains(QStringLiteral("font-weight: bold"))); // the titles' rule too
}

TEST_F(GridCheckColumn, StretchFillsTheViewAndTheCheckColumnKeepsItsWidth)
{
    open(kThreeRows);
    view.addColumn(tick(true));
    view.addColumn(column("NOME"));
    view.addColumn(column("ATIVO"));
    view.setColumnSizing(Sizing::Stretch);
    show();
    EXPECT_EQ(view.columnWidth(0), 41);
    EXPECT_EQ(view.columnWidth(0) + view.columnWidth(1) + view.columnWidth(2), view.viewport()->width());
    EXPECT_EQ(view.horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
    // Back to the columns' own widths.
    view.setColumnSizing(Sizing::Fixed);
    EXPECT_EQ(view.horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
    EXPECT_EQ(view.columnWidth(1), grid::GridColumn::kDefaultWidth);
}

TEST_F(GridCheckColumn, FitSizesToTheFirstBatchWithoutReadingTheWholeResult)
{
    // 10 000 rows: four digits from a cross join; the long name only in the first rows.
    open("select d1.n * 1000 + d2.n * 100 + d3.n * 10 + d4.n num, "
         "case when d1.n = 0 and d2.n = 0 then 'Um nome bem comprido para a coluna' else 'x' end nome "
         "from (select 0 n from dual union all select 1 from dual union all select 2 from dual union all "
         "select 3 from dual union all select 4 from dual union all select 5 from dual union all "
         "select 6 from dual union all select 7 from dual union all select 8 from dual union all "
         "select 9 from dual) d1, "
         "(select 0 n from dual union all select 1 from dual union all select 2 from dual union all "
         "select 3 from dual union all select 4 from dual union all select 5 from dual union all "
         "select 6 from dual union all select 7 from dual union all select 8 from dual union all "
         "select 9 from dual) d2, "
         "(select 0 n from dual union all select 1 from dual union all select 2 from dual union all "
         "select 3 from dual union all select 4 from dual union all select 5 from dual union all "
         "select 6 from dual union all select 7 from dual union all select 8 from dual union all "
         "select 9 from dual) d3, "
         "(select 0 n from dual union all select 1 from dual union all select 2 from dual union all "
         "select 3 from dual union all select 4 from dual union all select 5 from dual union all "
         "select 6 from dual union all select 7 from dual union all select 8 from dual union all "
         "select 9 from dual) d4 order by 1");
    auto num = column("NUM", 200);
    num.minWidth = 50;
    view.addColumn(num);
    view.addColumn(column("NOME", 10));
    view.setColumnSizing(Sizing::FitToContent);
    show();
    const int longText = view.fontMetrics().horizontalAdvance(QStringLiteral("Um nome bem comprido para a coluna"));
    EXPECT_GE(view.columnWidth(1), longText);
    EXPECT_EQ(view.columnWidth(0), 50); // four digits are narrower: the minimum holds
    EXPECT_FALSE(q.fetchedAll());
    EXPECT_LT(q.fetchedCount(), 1000);
    // A new result is measured again.
    q.close();
    q.setSql(QStringLiteral("select 12345678901234567890 num, 'a' nome from dual"));
    q.open();
    EXPECT_GE(view.columnWidth(0), view.fontMetrics().horizontalAdvance(QStringLiteral("12345678901234567890")));
    EXPECT_LT(view.columnWidth(1), longText);
}

} // namespace
