// The grid's table view over a real query: rows read on demand, columns bound
// by field name, the footer count over every row, Enter moving the focus on.

#include "support/TestLedger.h"
#include "support/QtPrinters.h"

#include "framework/TF_Single_Form5.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridItemDelegate.h"
#include "platform/grid/GridTableView.h"
#include "platform/grid/Lifecycle.h"
#include "platform/grid/QueryTableModel.h"
#include "platform/toolkit/FormatSettings.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace nubra;

namespace {

class GridView : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = toolkit::formatSettings();
        toolkit::formatSettings().thousandSeparator = u'.';
        toolkit::formatSettings().decimalSeparator = u',';
    }
    void TearDown() override { toolkit::formatSettings() = saved; }

    // n rows in the inconsistency table, in one transaction.
    void insertRows(int n)
    {
        data::Transaction tx(*db);
        data::Query ins(QStringLiteral("G"));
        ins.setSql(QStringLiteral("insert into nubra_fis.inconsistencia_contabilizacao "
                                  "(codigo_empresa, chave, especie, documento, descricao_erro) "
                                  "values (:e, :c, 'LCT', 'DOC', 'x')"));
        for (int i = 0; i < n; ++i) {
            ins.paramByName(QStringLiteral("e")).setAsFloat(i % 3 + 1);
            ins.paramByName(QStringLiteral("c")).setAsString(QString::number(i));
            ins.execSQL();
        }
        tx.commit();
    }

    void hostSql(const QString& sql)
    {
        data::Query q(QStringLiteral("G"));
        q.setSql(sql);
        q.execSQL();
    }

    void openAll(data::Query& q)
    {
        q.setSql(QStringLiteral("select * from nubra_fis.inconsistencia_contabilizacao order by 1"));
        q.open();
    }

    static grid::GridColumn column(const char* field, const char* caption, int width = grid::GridColumn::kDefaultWidth)
    {
        grid::GridColumn c;
        c.name = QString::fromUtf8(field);
        c.fieldName = QString::fromUtf8(field);
        c.caption = QString::fromUtf8(caption);
        c.width = width;
        return c;
    }

    toolkit::FormatSettings saved;
    test::TestLedger ledger{false};
    std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("G"));
};

TEST_F(GridView, ReadsRowsAsTheViewScrollsNotTheWholeResult)
{
    insertRows(1234);
    data::Query q(QStringLiteral("G"));
    openAll(q);
    grid::GridTableView view;
    view.addColumn(column("CHAVE", "Chave"));
    view.resize(300, 200);
    view.setQuery(&q);
    view.show();
    QApplication::processEvents();
    const int shown = view.model()->rowCount();
    EXPECT_GT(shown, 0);
    EXPECT_LT(q.fetchedCount(), 1234);
    EXPECT_FALSE(q.fetchedAll());
    // Scrolling to the end brings further rows, in batches.
    view.scrollToBottom();
    QApplication::processEvents();
    EXPECT_GT(view.model()->rowCount(), shown);
    EXPECT_LT(q.fetchedCount(), 1234);
    // The rows shown are the query's rows, in its order.
    const int last = view.model()->rowCount() - 1;
    q.moveTo(last);
    EXPECT_EQ(view.model()->index(last, 0).data().toString(), q.fieldByName(QStringLiteral("CHAVE")).asString());
}

TEST_F(GridView, ColumnsBoundByFieldNameWithHeadersWidthsAlignmentAndVisibility)
{
    insertRows(2);
    data::Query q(QStringLiteral("G"));
    openAll(q);
    grid::GridTableView view;
    auto empresa = column("codigo_empresa", "Empresa", 76); // any case finds the field
    empresa.alignment = Qt::AlignRight | Qt::AlignVCenter;
    view.addColumn(empresa);
    view.addColumn(column("NAO_EXISTE", "Ausente", 50));
    auto doc = column("DOCUMENTO", "Documento", 146);
    doc.visible = false;
    view.addColumn(doc);
    view.addColumn(column("ESPECIE", "Espécie"));
    view.setQuery(&q);

    auto* m = view.model();
    ASSERT_EQ(m->columnCount(), 4);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Empresa"));
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Espécie"));
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(view.columnWidth(0), 76);
    EXPECT_EQ(view.columnWidth(1), 50);
    EXPECT_EQ(view.columnWidth(3), grid::GridColumn::kDefaultWidth);
    EXPECT_TRUE(view.isColumnHidden(2));
    EXPECT_FALSE(view.isColumnHidden(0));
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(m->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_TRUE(m->index(0, 1).data().isNull()); // an unknown field shows nothing
    EXPECT_EQ(m->index(1, 3).data().toString(), QStringLiteral("LCT"));
}

// A column that lays out its value itself: the formatter sees the field's
// value of that very row, a null shows empty (never the formatter's idea of
// nothing), and the tooltip comes from the same value.
TEST_F(GridView, AColumnLaysOutItsOwnTextAndTooltipFromTheRowsValue)
{
    insertRows(3);
    hostSql(QStringLiteral("update nubra_fis.inconsistencia_contabilizacao set documento = null where chave = '1'"));
    data::Query q(QStringLiteral("G"));
    openAll(q);
    grid::GridTableView view;
    auto chave = column("CHAVE", "Chave");
    chave.displayText = [](const data::Value& v) { return QStringLiteral("nº ") + v.toText(); };
    chave.toolTip = [](const data::Value& v) { return QStringLiteral("chave ") + v.toText(); };
    view.addColumn(chave);
    auto doc = column("DOCUMENTO", "Documento");
    doc.displayText = [](const data::Value& v) { return v.toText().toLower(); };
    view.addColumn(doc);
    view.setQuery(&q);
    auto* m = view.model();
    ASSERT_EQ(view.gridModel()->totalRowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        q.moveTo(row);
        const QString key = q.fieldByName(QStringLiteral("CHAVE")).asString();
        EXPECT_EQ(m->index(row, 0).data().toString(), QStringLiteral("nº ") + key);
        EXPECT_EQ(m->index(row, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("chave ") + key);
        EXPECT_EQ(m->index(row, 1).data().toString(), key == u"1" ? QString() : QStringLiteral("doc")) << row;
        EXPECT_FALSE(m->index(row, 1).data(Qt::ToolTipRole).isValid()); // no tooltip function
    }
}

// A cell cut short shows its whole text on hover (wrapped, its line breaks
// kept); a cell shown whole, or with a tooltip of its column's, keeps that.
TEST_F(GridView, ACellCutShortShowsItsWholeTextOnHover)
{
    const QString longText = QStringLiteral(
        "O lançamento contábil 200 da empresa 1 não pode ser excluído: a contabilidade está fechada até 31/12/2025 & <revisada>.");
    {
        data::Query ins(QStringLiteral("G"));
        ins.setSql(QStringLiteral(
            "insert into nubra_fis.inconsistencia_contabilizacao (codigo_empresa, chave, especie, documento, descricao_erro) "
            "values (1, '1', 'LCT', :doc, :descricao)"));
        ins.paramByName(QStringLiteral("doc")).setAsString(QStringLiteral("Linha um\nlinha dois"));
        ins.paramByName(QStringLiteral("descricao")).setAsString(longText);
        ins.execSQL();
    }
    data::Query q(QStringLiteral("G"));
    openAll(q);
    grid::GridTableView view;
    view.addColumn(column("CHAVE", "Chave", 60));
    view.addColumn(column("DESCRICAO_ERRO", "Descrição", 90));
    auto especie = column("ESPECIE", "Espécie", 40);
    especie.toolTip = [](const data::Value&) { return QStringLiteral("a espécie"); };
    view.addColumn(especie);
    view.addColumn(column("DOCUMENTO", "Documento", 300));
    view.resize(600, 200);
    view.setQuery(&q);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto hover = [&](int column) {
        QToolTip::hideText();
        const QRect cell = view.visualRect(view.model()->index(0, column));
        QHelpEvent help(QEvent::ToolTip, cell.center(), view.viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(view.viewport(), &help);
        return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const struct {
        int column;
        QString tip;
    } cases[] = {
        {0, QString()}, // "1" fits
        {1, grid::GridItemDelegate::wholeTextTip(longText)},
        {2, QStringLiteral("a espécie")},
        {3, grid::GridItemDelegate::wholeTextTip(QStringLiteral("Linha um\nlinha dois"))}, // a second line never shows
    };
    for (const auto& c : cases) EXPECT_EQ(hover(c.column), c.tip) << c.column;
    EXPECT_TRUE(grid::GridItemDelegate::wholeTextTip(longText).contains(QStringLiteral("&amp; &lt;revisada&gt;")));
    // Widened until the text fits, the cell shows no tooltip of its own.
    view.setColumnWidth(1, view.fontMetrics().horizontalAdvance(longText) + 40);
    EXPECT_EQ(hover(1), QString());
    QToolTip::hideText();
}

TEST_F(GridView, FooterCountsEveryRowWithThousandsSeparators)
{
    insertRows(1234);
    data::Query q(QStringLiteral("G"));
    openAll(q);
    grid::Grid g;
    grid::GridTableView* view = g.view();
    auto empresa = column("CODIGO_EMPRESA", "Empresa", 76);
    empresa.footer = {grid::SummaryKind::Count, QStringLiteral("Total:,0")};
    view->addColumn(empresa);
    view->addColumn(column("CHAVE", "Chave"));
    view->setFooterVisible(true);
    view->setQuery(&q);
    EXPECT_EQ(view->footerTexts(), (QStringList{QStringLiteral("Total:1.234"), QString()}));
    // Closing and reopening the query follows the new result.
    q.close();
    EXPECT_EQ(view->model()->rowCount(), 0);
    EXPECT_EQ(view->footerTexts().value(0), QStringLiteral("Total:0"));
    insertRows(1);
    q.open();
    EXPECT_EQ(view->footerTexts().value(0), QStringLiteral("Total:1.235"));
    EXPECT_EQ(view->model()->rowCount(), 1235);
}

TEST_F(GridView, AQueryThatGoesFirstLeavesTheViewEmptyNotDangling)
{
    insertRows(3);
    grid::GridTableView view;
    view.addColumn(column("CHAVE", "Chave"));
    {
        data::Query q(QStringLiteral("G"));
        openAll(q);
        view.setQuery(&q);
        EXPECT_GT(view.model()->rowCount(), 0);
    }
    EXPECT_EQ(view.query(), nullptr);
    EXPECT_EQ(view.model()->rowCount(), 0);
}

TEST_F(GridView, EnterInTheGridMovesTheFocusToTheNextControl)
{
    insertRows(3);
    data::Query q(QStringLiteral("G"));
    openAll(q);
    framework::TF_Single_Form5 form;
    auto* layout = new QVBoxLayout(form.clientArea());
    auto* g = new grid::Grid(form.clientArea());
    g->view()->addColumn(column("CHAVE", "Chave"));
    g->view()->addColumn(column("ESPECIE", "Espécie"));
    g->view()->setQuery(&q);
    auto* edit = new QLineEdit(form.clientArea());
    layout->addWidget(g);
    layout->addWidget(edit);
    form.show();
    QApplication::setActiveWindow(&form);
    g->view()->setFocus();
    g->view()->setCurrentIndex(g->view()->model()->index(0, 0));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), g->view());
    QTest::keyClick(g->view(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(g->view()->currentIndex().column(), 0); // not a column step
}

TEST(GridLifecycle, UnitsInitialiseInOrderAndFinaliseInReverse)
{
    std::vector<int> log;
    grid::finalize();
    grid::registerUnit([&] { log.push_back(1); }, [&] { log.push_back(-1); });
    grid::registerUnit([&] { log.push_back(2); }, [&] { log.push_back(-2); });
    EXPECT_TRUE(log.empty()); // deferred until the library's start-up
    grid::initialize();
    grid::initialize(); // once
    EXPECT_TRUE(grid::initialized());
    grid::finalize();
    EXPECT_FALSE(grid::initialized());
    EXPECT_EQ(log, (std::vector<int>{1, 2, -2, -1}));
    grid::finalize(); // nothing twice
    EXPECT_EQ(log.size(), 4u);
}

} // namespace
