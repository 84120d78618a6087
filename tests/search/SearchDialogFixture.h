#pragma once
// The search dialogs' tests: a demo ledger on Data_Base, Brazilian format
// settings, the application object with a handler that records what would be
// shown, and helpers that act on the shown dialog as a user would.

#include "support/TestLedger.h"
#include "support/WidgetTestSupport.h"

#include "platform/data/Query.h"
#include "platform/grid/GridTableView.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/FormatSettings.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTest>
#include <QTemporaryDir>
#include <functional>

namespace nubra::test {

// Every history of the demo ledger, in code order: 101 "Folha de pagamento
// do mês" ... 112 "Pagamento de salários".
inline const char* const kHistoricos =
    "select id_historico, codigo_historico, descricao from nubra_fis.historico order by codigo_historico";

class SearchDialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TMPDIR", tmp.path().toUtf8());
        saved = toolkit::formatSettings();
        toolkit::formatSettings().thousandSeparator = u'.';
        toolkit::formatSettings().decimalSeparator = u',';
        db->open();
        app.setExceptionHandler([this](std::exception_ptr e) { errors << toolkit::exceptionText(e); });
    }
    void TearDown() override
    {
        toolkit::formatSettings() = saved;
        EXPECT_TRUE(visibleWindows().empty()) << "a window was left open";
    }

    // The texts of one grid column, top to bottom (every row: the grid reads
    // them as a user scrolling to the end would make it).
    static QStringList columnTexts(grid::GridTableView* grid, int column)
    {
        while (grid->model()->canFetchMore(QModelIndex())) grid->model()->fetchMore(QModelIndex());
        QStringList texts;
        for (int r = 0; r < grid->model()->rowCount(); ++r) texts << grid->model()->index(r, column).data().toString();
        return texts;
    }
    static int columnOf(grid::GridTableView* grid, const QString& field)
    {
        for (int i = 0; i < grid->columnCountInView(); ++i)
            if (grid->gridColumn(i).fieldName == field) return i;
        return -1;
    }
    // Types text into w key by key (accented letters too).
    static void typeKeys(QWidget* w, const QString& text)
    {
        for (QChar c : text) {
            const Qt::Key key = c.isLetterOrNumber() && c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
        }
    }
    static void clickTitle(grid::GridTableView* grid, const QString& field)
    {
        QHeaderView* h = grid->horizontalHeader();
        const int s = columnOf(grid, field);
        ASSERT_GE(s, 0) << field.toStdString();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(s) + h->sectionSize(s) / 2, h->height() / 2));
    }
    static void doubleClickRow(grid::GridTableView* grid, int row)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, grid->model()->columnCount() - 1));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    QTemporaryDir tmp;
    toolkit::FormatSettings saved;
    TestLedger ledger;
    std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("Data_Base"));
    toolkit::Application app;
    QStringList errors; // what the application's handler was given
    RecordedMessages messages;
};

} // namespace nubra::test
