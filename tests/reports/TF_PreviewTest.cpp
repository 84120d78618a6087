#include "reports/Beep.h"
#include "reports/HandlerGuard.h"
#include "reports/TF_Preview.h"
#include "reports/TNumEdit.h"
#include "platform/report/Viewer.h"
#include "platform/toolkit/FormatSettings.h"
#include "rubi_import/report/PreviewInconsistencias.h"
#include "rubi_import/report/RelatorioInconsistencias.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QAbstractItemView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace nubra::reports;
using nubra::report::Document;
using nubra::report::Viewer;
using nubra::report::ZoomSetting;

namespace {

// Counts how often the report is generated (each layout asks for the rows).
class CountingPipeline : public nubra::report::DataPipeline {
public:
    CountingPipeline(std::shared_ptr<const DataPipeline> inner, int* generated) : inner(std::move(inner)), generated(generated) { }
    int rowCount() const override
    {
        ++*generated;
        return inner->rowCount();
    }
    QString text(int row, const QString& field) const override { return inner->text(row, field); }

private:
    std::shared_ptr<const DataPipeline> inner;
    int* generated;
};

nubra::rubi::InconsistencyList manyRows(int n)
{
    nubra::rubi::InconsistencyList rows;
    for (int i = 1; i <= n; ++i) rows.push_back({i, QStringLiteral("Conta Débito"), QStringLiteral("Conta %1 não encontrada").arg(i)});
    return rows;
}

struct PreviewWindow : ::testing::Test {
    nubra::toolkit::FormatSettings saved = nubra::toolkit::formatSettings();
    int generated = 0;
    int beeps = 0;
    std::vector<std::string> errors;
    std::vector<int> printedPages;
    nubra::report::Report report = nubra::rubi::buildInconsistencyReport(manyRows(300));
    TF_Preview window;

    PreviewWindow()
    {
        nubra::toolkit::formatSettings().decimalSeparator = u',';
        nubra::toolkit::formatSettings().thousandSeparator = u'.';
        SetBeepFunction([this] { ++beeps; });
        SetErrorPresenter([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                errors.push_back(x.what());
            }
        });
        report.data = std::make_shared<CountingPipeline>(report.data, &generated);
        window.ppViewer1->setPrintHandler([this](const Document& d) { printedPages.push_back(int(d.pages.size())); });
        window.ppViewer1->setReport(&report);
        window.resize(700, 500);
    }
    ~PreviewWindow() override
    {
        nubra::toolkit::formatSettings() = saved;
        SetBeepFunction({});
        SetErrorPresenter({});
    }
    void show()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QCoreApplication::processEvents();
    }
    Viewer& viewer() { return *window.ppViewer1; }
    QWidget* focus() { return QApplication::focusWidget(); }
    int bottom() { return viewer().verticalRange() - viewer().clientHeight(); }
};

} // namespace

TEST_F(PreviewWindow, FirstFocusOfEachShowingGeneratesTheReport)
{
    show();
    EXPECT_EQ(focus(), window.NumEdit1);
    EXPECT_TRUE(window.Executed());
    EXPECT_EQ(generated, 1);
    EXPECT_GE(viewer().pageCount(), 5);
    EXPECT_EQ(window.L_Status->text(), QStringLiteral("Página 1 de %1").arg(viewer().pageCount()));
    EXPECT_EQ(window.NumEdit1->Value(), 1);

    // Zoom list and back: a second focus of the box in the same showing.
    QTest::keyClick(window.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(focus(), window.DidedaComboBox1);
    window.DidedaComboBox1->setCurrentIndex(1);
    EXPECT_EQ(focus(), window.NumEdit1);
    EXPECT_EQ(generated, 1);

    window.hide();
    window.DidedaComboBox1->setCurrentIndex(4);
    show();
    EXPECT_EQ(generated, 2);
    EXPECT_EQ(window.DidedaComboBox1->currentIndex(), 0);
    EXPECT_EQ(viewer().zoomSetting(), ZoomSetting::Percentage); // selecting by program changes no zoom
}

TEST_F(PreviewWindow, ZoomList)
{
    show();
    struct Case {
        int item;
        ZoomSetting setting;
        int percent;
    } cases[] = {
        {3, ZoomSetting::Percentage, 10},  {1, ZoomSetting::WholePage, -1},   {2, ZoomSetting::Percentage, 100},
        {4, ZoomSetting::Percentage, 25},  {5, ZoomSetting::Percentage, 50},  {6, ZoomSetting::Percentage, 75},
        {7, ZoomSetting::Percentage, 100}, {8, ZoomSetting::Percentage, 150}, {0, ZoomSetting::PageWidth, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        window.DidedaComboBox1->setFocus();
        window.DidedaComboBox1->setCurrentIndex(c.item);
        EXPECT_EQ(viewer().zoomSetting(), c.setting);
        if (c.percent > 0) {
            EXPECT_EQ(viewer().zoomPercentage(), c.percent);
        }
        EXPECT_EQ(focus(), window.NumEdit1);
    }
    EXPECT_EQ(generated, 1);
}

TEST_F(PreviewWindow, KeyboardInThePageNumberBox)
{
    show();
    window.DidedaComboBox1->setCurrentIndex(8); // 150%: both scroll bars
    const int last = viewer().pageCount();
    const int inc = viewer().verticalLineIncrement();
    const int hinc = viewer().horizontalLineIncrement();
    ASSERT_GT(bottom(), 20 * inc);
    ASSERT_GT(viewer().horizontalRange(), viewer().clientWidth());
    const int B = -1; // stands for the bottom position
    struct Case {
        int page, v;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int expectedPage, expectedV;
    } cases[] = {
        {2, 0, Qt::Key_PageUp, {}, 1, B},
        {1, 0, Qt::Key_PageUp, {}, 1, B}, // top of the first page: to its bottom
        {2, 5, Qt::Key_PageUp, {}, 2, 0}, // clamped, not negative
        {2, 300, Qt::Key_PageUp, {}, 2, 300 - 10 * inc},
        {2, B, Qt::Key_PageDown, {}, 3, 0},
        {last, B, Qt::Key_PageDown, {}, last, 0}, // bottom of the last page: to its top
        {2, 100, Qt::Key_PageDown, {}, 2, 100 + 10 * inc},
        {2, 100, Qt::Key_End, {}, 2, B},
        {2, 100, Qt::Key_End, Qt::ControlModifier, last, 100},
        {2, 100, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 2, B},
        {3, 100, Qt::Key_Home, {}, 3, 0},
        {3, 100, Qt::Key_Home, Qt::ControlModifier, 1, 100},
        {3, 100, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, 3, 0},
        {2, 100, Qt::Key_Up, {}, 2, 100 - inc},
        {2, 100, Qt::Key_Down, {}, 2, 100 + inc},
        {2, 0, Qt::Key_Up, {}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.v) + " key " + std::to_string(c.key));
        viewer().gotoPage(c.page);
        viewer().setVerticalPosition(c.v == B ? bottom() : c.v);
        QTest::keyClick(window.NumEdit1, c.key, c.mods);
        EXPECT_EQ(viewer().absolutePageNo(), c.expectedPage);
        EXPECT_EQ(viewer().verticalPosition(), c.expectedV == B ? bottom() : c.expectedV);
        EXPECT_EQ(window.NumEdit1->Value(), c.expectedPage); // the box follows the page
    }
    viewer().setHorizontalPosition(50);
    QTest::keyClick(window.NumEdit1, Qt::Key_Right);
    EXPECT_EQ(viewer().horizontalPosition(), 50 + hinc);
    QTest::keyClick(window.NumEdit1, Qt::Key_Left);
    QTest::keyClick(window.NumEdit1, Qt::Key_Left);
    EXPECT_EQ(viewer().horizontalPosition(), 50 - hinc);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PreviewWindow, EnterGoesToTheTypedPage)
{
    show();
    window.NumEdit1->selectAll();
    QTest::keyClicks(window.NumEdit1, QStringLiteral("4"));
    QTest::keyClick(window.NumEdit1, Qt::Key_Return);
    EXPECT_EQ(viewer().absolutePageNo(), 4);

    window.NumEdit1->clear(); // an empty box asks for page 0: the viewer stays
    QTest::keyClick(window.NumEdit1, Qt::Key_Return);
    EXPECT_EQ(viewer().absolutePageNo(), 4);

    // A number beyond 32 bits is no page number: the error is shown, the page stays.
    window.NumEdit1->setText(QStringLiteral("99999999999"));
    QTest::keyClick(window.NumEdit1, Qt::Key_Return);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("99999999999"), std::string::npos);
    EXPECT_EQ(viewer().absolutePageNo(), 4);
}

TEST_F(PreviewWindow, ButtonsAndShortcutsActAnywhere)
{
    show();
    const int last = viewer().pageCount();
    QTest::mouseClick(window.SpeedButton6, Qt::LeftButton);
    EXPECT_EQ(viewer().absolutePageNo(), last);
    QTest::mouseClick(window.SpeedButton4, Qt::LeftButton);
    EXPECT_EQ(viewer().absolutePageNo(), last - 1);
    QTest::mouseClick(window.SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(viewer().absolutePageNo(), 1);
    QTest::mouseClick(window.SpeedButton5, Qt::LeftButton);
    EXPECT_EQ(viewer().absolutePageNo(), 2);
    EXPECT_EQ(focus(), window.NumEdit1); // buttons never take the focus

    QTest::keyClick(window.NumEdit1, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(window.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(focus(), window.DidedaComboBox1);
    QTest::keyClick(window.DidedaComboBox1, Qt::Key_P, Qt::ControlModifier);
    QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
    EXPECT_EQ(printedPages, std::vector<int>(3, last));
    QTest::keyClick(window.DidedaComboBox1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(focus(), window.NumEdit1);
    QTest::keyClick(window.NumEdit1, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(beeps, 0);
}

// Esc in the open zoom list closes the list; the report stays on screen.
TEST_F(PreviewWindow, EscInTheOpenZoomListClosesTheListOnly)
{
    show();
    QTest::keyClick(focus(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(focus(), window.DidedaComboBox1);
    QTest::keyClick(window.DidedaComboBox1, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.DidedaComboBox1->view()->isVisible(); }));
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.DidedaComboBox1->view()->isVisible(); }));
    EXPECT_TRUE(window.isVisible());
    // Then Esc is the window's again.
    window.DidedaComboBox1->setFocus();
    QTest::keyClick(window.DidedaComboBox1, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST(PreviewExecute, TheImportPreviewRunsModallyAndIsReleased)
{
    bool sawWindow = false;
    QString status;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<TF_Preview*>(QApplication::activeModalWidget());
        if (!preview || !preview->Executed()) return;
        sawWindow = preview == F_Preview;
        status = preview->L_Status->text();
        poll.stop();
        preview->B_Sair->click();
    });
    poll.start();
    QWidget sender;
    nubra::rubi::previewInconsistencyReport(&sender, manyRows(10));
    EXPECT_TRUE(sawWindow);
    EXPECT_EQ(status, QStringLiteral("Página 1 de 1"));
    EXPECT_EQ(F_Preview, nullptr);
    EXPECT_TRUE(sender.findChildren<TF_Preview*>().isEmpty());
}

TEST_F(PreviewWindow, AGenerationFailureReachesTheErrorPresenterAndStaysUnexecuted)
{
    std::get<nubra::report::Memo>(report.detail.items[2]).field = QStringLiteral("SEM_CAMPO");
    show();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("SEM_CAMPO"), std::string::npos);
    EXPECT_FALSE(window.Executed());
    EXPECT_EQ(viewer().pageCount(), 0);
    EXPECT_EQ(window.L_Status->text(), QStringLiteral("O relatório não pôde ser gerado."));
}
