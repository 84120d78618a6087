#pragma once
// The report filter dialog over a fresh demo ledger on Data_Base, with an
// application object whose handler records the errors it is handed, message
// boxes recorded, and a way to act on the dialog while Open shows it.

#include "support/TestLedger.h"
#include "support/WidgetTestSupport.h"

#include "search/TF_PesquisaGlobal5Report.h"

#include "platform/data/Query.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTableView.h"
#include "platform/grid/QueryTableModel.h"
#include "platform/toolkit/Application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace nubra::test {

using Dialog = search::TF_PesquisaGlobal5Report;

// The three demo companies of their own (branches have codes above 100).
inline const char* const kTresEmpresas = "select 0 sel, codigo_empresa, nome_fantasia from nubra_fis.empresa "
                                         "where codigo_empresa < 100 order by codigo_empresa";

class ReportDialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        db->open();
        app.setExceptionHandler([this](std::exception_ptr e) { errors << toolkit::exceptionText(e); });
    }
    void TearDown() override { EXPECT_TRUE(visibleWindows().empty()) << "a window was left open"; }

    void sql(const QString& statement)
    {
        data::Query q(QStringLiteral("Data_Base"));
        q.setSql(statement);
        q.execSQL();
    }

    // Lets the show handler run (it follows the showing) and the view lay out.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Open with act run while the dialog shows; act must close it. A dialog
    // left open is a failure, and is cancelled so the test goes on.
    std::optional<QStringList> openAndDo(const std::function<void(Dialog&)>& act)
    {
        bool acted = false;
        ModalDriver driver([&](QWidget*) {
            settle();
            acted = true;
            act(dlg);
            if (dlg.isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                dlg.reject();
            }
        });
        auto result = dlg.Open();
        if (!acted) shownAtAll = false;
        return result;
    }

    // Open expecting the dialog to close by itself (or never to show).
    std::optional<QStringList> openUnattended()
    {
        ModalDriver driver([&](QWidget*) {
            settle();
            if (dlg.isVisible()) {
                ADD_FAILURE() << "the dialog waited for the user";
                dlg.reject();
            }
        });
        return dlg.Open();
    }

    void fill(const QString& statement, bool multi = false, int resultField = 1, int defaultField = 1)
    {
        auto& p = dlg.parametrosPesquisa();
        p.Sql = statement;
        p.utilizaMultiplasSelecao = multi;
        p.ResultField = resultField;
        p.DefaultField = defaultField;
    }

    static void expectReset(const search::TParametrosPesquisa& p)
    {
        EXPECT_TRUE(p.Sql.isEmpty());
        EXPECT_EQ(p.ResultField, 1);
        EXPECT_EQ(p.DefaultField, 2);
        EXPECT_EQ(p.DefaultOperator, 3);
        EXPECT_TRUE(p.nomeCampoAtivo.isEmpty());
        EXPECT_EQ(p.Style, search::pgWordSearch);
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
    }

    // The view reads rows beyond the two an opening brings once it has laid
    // itself out: until the result ends or a batch is in.
    static void waitForRows(Dialog& d)
    {
        auto* m = d.cxGrid1DBTableView1->gridModel();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m->canFetchMore({}) || m->rowCount() >= grid::QueryTableModel::kFetchBatch; }));
    }
    // What the grid shows of a slot, row by row.
    static QStringList column(Dialog& d, int slot)
    {
        waitForRows(d);
        QStringList texts;
        auto* m = d.cxGrid1DBTableView1->model();
        for (int r = 0; r < m->rowCount(); ++r) texts << m->index(r, slot).data().toString();
        return texts;
    }
    static QPoint cell(Dialog& d, int row, int slot)
    {
        waitForRows(d);
        return d.cxGrid1DBTableView1->visualRect(d.cxGrid1DBTableView1->model()->index(row, slot)).center();
    }
    static void clickCell(Dialog& d, int row, int slot)
    {
        QTest::mouseClick(d.cxGrid1DBTableView1->viewport(), Qt::LeftButton, {}, cell(d, row, slot));
    }
    // A double click as the system delivers it: press, release, double click, release.
    static void doubleClickCell(Dialog& d, int row, int slot)
    {
        QWidget* vp = d.cxGrid1DBTableView1->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, cell(d, row, slot));
        QTest::mouseDClick(vp, Qt::LeftButton, {}, cell(d, row, slot));
        if (d.isVisible()) QTest::mouseRelease(vp, Qt::LeftButton, {}, cell(d, row, slot));
    }

    TestLedger ledger;
    std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("Data_Base"));
    RecordedMessages messages;
    toolkit::Application app;
    QStringList errors;
    bool shownAtAll = true;
    Dialog dlg;
};

} // namespace nubra::test
