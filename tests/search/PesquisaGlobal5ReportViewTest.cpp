// What the user sees of the report filter dialog: a long result shown from
// its first screen without being read whole (only the selection buttons and
// the accept walk it), and the window with its colours.

#include "PesquisaGlobal5ReportFixture.h"

#include <QImage>
#include <QRadioButton>

using namespace nubra;
using namespace nubra::test;

namespace {

// 10 000 rows numbered 0 to 9999, from four cross-joined digit lists.
QString tenThousandRows()
{
    const QString digits = QStringLiteral("(select 0 n from dual union all select 1 from dual union all select 2 from dual union all "
                                          "select 3 from dual union all select 4 from dual union all select 5 from dual union all "
                                          "select 6 from dual union all select 7 from dual union all select 8 from dual union all "
                                          "select 9 from dual)");
    return QStringLiteral("select 0 sel, d1.n * 1000 + d2.n * 100 + d3.n * 10 + d4.n numero from %1 d1, %1 d2, %1 d3, "
                          "%1 d4 order by 2")
        .arg(digits);
}

TEST_F(ReportDialogFixture, ALongResultShowsItsFirstScreenAndOnlyTheButtonsAndTheAcceptWalkIt)
{
    fill(tenThousandRows(), true, 1);
    const auto result = openAndDo([&](Dialog& d) {
        waitForRows(d);
        const int shown = d.cxGrid1DBTableView1->model()->rowCount();
        EXPECT_GT(shown, 10);
        EXPECT_FALSE(d.Query.fetchedAll());
        EXPECT_LE(d.Query.fetchedCount(), 2 * grid::QueryTableModel::kFetchBatch);
        clickCell(d, 1, 0); // row "1" ticked, then inverted with the rest
        QTest::mouseClick(d.b_InverterSelecao, Qt::LeftButton);
        EXPECT_TRUE(d.Query.fetchedAll());
        EXPECT_EQ(d.cxGrid1DBTableView1->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        EXPECT_EQ(d.cxGrid1DBTableView1->model()->index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
        QTest::mouseClick(d.B_OK, Qt::LeftButton);
    });
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->size(), 9999);
    EXPECT_EQ(result->front(), QStringLiteral("0"));
    EXPECT_EQ(result->at(1), QStringLiteral("2"));
    EXPECT_EQ(result->back(), QStringLiteral("9999"));
}

// The window as drawn: companies with two inactive ones in red, two rows
// ticked, the current row in navy.
TEST_F(ReportDialogFixture, TicksInactiveRowsAndTheCurrentRowAsDrawn)
{
    sql(QStringLiteral("update nubra_fis.empresa set ativo = 0 where codigo_empresa in (2, 102)"));
    fill(QStringLiteral("select 0 sel, codigo_empresa, razao_social, cnpj, ativo from nubra_fis.empresa "
                        "order by codigo_empresa"),
         true, 1, 2);
    dlg.Word_Search->setText(QStringLiteral("ltda"));
    const auto result = openAndDo([&](Dialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Pesquisa "));
        EXPECT_EQ(d.size(), QSize(526, 380));
        QTest::mouseClick(d.chkInativos, Qt::LeftButton); // both: every company whose name holds LTDA
        ASSERT_EQ(column(d, 1), (QStringList{"1", "3", "101", "102"}));
        clickCell(d, 0, 0);
        clickCell(d, 3, 0);
        clickCell(d, 2, 2); // the current row
        QCoreApplication::processEvents();
        const QImage picture = d.grab().toImage();
        const QRect current = d.cxGrid1DBTableView1->visualRect(d.cxGrid1DBTableView1->model()->index(2, 3));
        const QPoint in = d.cxGrid1DBTableView1->viewport()->mapTo(&d, QPoint(current.right() - 2, current.top() + 2));
        const QColor navy = picture.pixelColor(in);
        EXPECT_NEAR(navy.red(), 10, 2);
        EXPECT_NEAR(navy.green(), 36, 2);
        EXPECT_NEAR(navy.blue(), 106, 2);
        QTest::mouseClick(d.B_OK, Qt::LeftButton);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, (QStringList{"1", "102"}));
}

} // namespace
