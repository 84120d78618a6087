#include "ReportFixture.h"

#include "platform/report/ArchiveDevice.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/Viewer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nubra::report;
using namespace nubra::report::test;

namespace {

struct ViewerFixture : ::testing::Test {
    Report report = [] {
        std::vector<Row> rows;
        for (int i = 0; i < 200; ++i) rows.push_back({QString::number(i), QStringLiteral("linha de texto %1").arg(i)});
        return smallReport(rows);
    }();
    Viewer viewer;
    ViewerFixture()
    {
        viewer.resize(600, 400);
        viewer.setReport(&report);
        viewer.printToDevices();
    }
};

} // namespace

TEST_F(ViewerFixture, Navigation)
{
    const int count = viewer.pageCount();
    ASSERT_GE(count, 4);
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    EXPECT_EQ(viewer.status(), QStringLiteral("Página 1 de %1").arg(count));
    QSignalSpy pages(&viewer, &Viewer::pageChanged);
    struct Step {
        std::function<void()> action;
        int page;
        int signals;
    } steps[] = {
        {[&] { viewer.priorPage(); }, 1, 0}, // nothing before the first
        {[&] { viewer.nextPage(); }, 2, 1},
        {[&] { viewer.lastPage(); }, count, 1},
        {[&] { viewer.nextPage(); }, count, 0},  // nothing after the last
        {[&] { viewer.gotoPage(0); }, count, 0}, // out of range: stays
        {[&] { viewer.gotoPage(count + 1); }, count, 0},
        {[&] { viewer.gotoPage(3); }, 3, 1},
        {[&] { viewer.priorPage(); }, 2, 1},
        {[&] { viewer.firstPage(); }, 1, 1},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        pages.clear();
        s.action();
        EXPECT_EQ(viewer.absolutePageNo(), s.page);
        EXPECT_EQ(pages.count(), s.signals);
        EXPECT_EQ(viewer.status(), QStringLiteral("Página %1 de %2").arg(s.page).arg(count));
    }
}

TEST_F(ViewerFixture, ZoomFitsThePageOrScalesIt)
{
    const QSizeF page = viewer.document().pageSize;
    viewer.setZoomSetting(ZoomSetting::PageWidth);
    EXPECT_NEAR(page.width() * viewer.pixelsPerMm(), viewer.clientWidth() - 60, 1);
    EXPECT_EQ(viewer.horizontalRange(), viewer.clientWidth()); // no horizontal scrolling

    viewer.setZoomSetting(ZoomSetting::WholePage);
    EXPECT_LE(page.width() * viewer.pixelsPerMm(), viewer.clientWidth() - 60 + 1);
    EXPECT_NEAR(page.height() * viewer.pixelsPerMm(), viewer.clientHeight() - 60, 1);
    EXPECT_EQ(viewer.verticalRange(), viewer.clientHeight());

    viewer.setZoomPercentage(100);
    EXPECT_EQ(viewer.zoomSetting(), ZoomSetting::Percentage);
    EXPECT_NEAR(viewer.pixelsPerMm(), viewer.logicalDpiX() / 25.4, 1e-9);
    viewer.setZoomPercentage(150);
    EXPECT_NEAR(viewer.pixelsPerMm(), 1.5 * viewer.logicalDpiX() / 25.4, 1e-9);
    EXPECT_NEAR(viewer.verticalRange(), page.height() * viewer.pixelsPerMm() + 60, 1);
}

TEST_F(ViewerFixture, ScrollPositionsAreClamped)
{
    viewer.setZoomPercentage(150);
    const int bottom = viewer.verticalRange() - viewer.clientHeight();
    ASSERT_GT(bottom, 100);
    EXPECT_GT(viewer.verticalLineIncrement(), 0);
    viewer.setVerticalPosition(-5);
    EXPECT_EQ(viewer.verticalPosition(), 0);
    viewer.setVerticalPosition(bottom + 1000);
    EXPECT_EQ(viewer.verticalPosition(), bottom);
    viewer.setHorizontalPosition(-1);
    EXPECT_EQ(viewer.horizontalPosition(), 0);
    viewer.setHorizontalPosition(100000);
    EXPECT_EQ(viewer.horizontalPosition(), viewer.horizontalRange() - viewer.clientWidth());
}

TEST_F(ViewerFixture, PrintsThroughItsHandlerAndReloadsAnArchive)
{
    std::vector<Document> printed;
    viewer.setPrintHandler([&](const Document& d) { printed.push_back(d); });
    viewer.print();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], viewer.document());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.nbr"));
    writeArchive(viewer.document(), path);
    Viewer other;
    other.loadArchive(path);
    EXPECT_EQ(other.document(), viewer.document());
    EXPECT_EQ(other.absolutePageNo(), 1);
    EXPECT_THROW(Viewer().printToDevices(), ReportError); // nothing bound
}

TEST_F(ViewerFixture, PaintsThePage)
{
    viewer.setZoomSetting(ZoomSetting::WholePage);
    const QImage image = viewer.viewport()->grab().toImage();
    // Some dark text pixels on a white page on a grey background.
    int dark = 0, white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int g = qGray(image.pixel(x, y));
            if (g < 80) ++dark;
            if (g > 250) ++white;
        }
    EXPECT_GT(dark, 50);
    EXPECT_GT(white, image.width() * image.height() / 10);
}
