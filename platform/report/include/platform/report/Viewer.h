#pragma once
// The screen device: shows a report's laid-out pages one at a time, with
// zoom, page navigation, a status text and a scrolling area.

#include "platform/report/DisplayList.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <functional>

namespace nubra::report {

struct Report;

enum class ZoomSetting { PageWidth, WholePage, Percentage };

class Viewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    using PrintHandler = std::function<void(const Document&)>;

    explicit Viewer(QWidget* parent = nullptr);

    // The bound report; not owned, it must outlive its use here.
    void setReport(const Report* report);
    const Report* report() const { return m_report; }
    // Lays the bound report out into this viewer and shows its first page.
    // Throws ReportError (nothing bound, or the layout fails).
    void printToDevices();
    // Shows pages laid out elsewhere, e.g. read back from an archive.
    void setDocument(Document document);
    void loadArchive(const QString& path);
    const Document& document() const { return m_document; }

    int pageCount() const { return int(m_document.pages.size()); }
    // The page shown, 1 for the first; 0 while there is none.
    int absolutePageNo() const { return m_page; }
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // A number outside 1..pageCount leaves the viewer on its page.
    void gotoPage(int pageNo);

    QString status() const { return m_status; }

    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    void setZoomSetting(ZoomSetting setting);
    int zoomPercentage() const { return m_zoomPercentage; }
    // Also switches the zoom setting to a percentage.
    void setZoomPercentage(int percent);
    // Device pixels per millimetre of the page as drawn now.
    double pixelsPerMm() const;

    // The scrolling area. Positions are clamped to 0 .. range - visible size.
    int verticalPosition() const;
    void setVerticalPosition(int position);
    int horizontalPosition() const;
    void setHorizontalPosition(int position);
    int verticalRange() const; // height of the page with its spacing, pixels
    int horizontalRange() const;
    int verticalLineIncrement() const;
    int horizontalLineIncrement() const;
    int clientHeight() const; // visible height of the scrolling area
    int clientWidth() const;

    // Empty space around the page, pixels.
    void setSpacing(int pixels);
    int spacing() const { return m_spacing; }
    void setPageColor(const QColor& color);

    // Prints the shown document (laying the report out first if needed).
    // Without a handler the print dialog asks for the printer.
    void setPrintHandler(PrintHandler handler) { m_printHandler = std::move(handler); }
    void print();

Q_SIGNALS:
    void pageChanged();
    void statusChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void showPage(int pageNo);
    void setStatus(const QString& status);
    void updateGeometryOfContent();
    QSize pageSizePixels() const;

    const Report* m_report = nullptr;
    Document m_document;
    int m_page = 0;
    QString m_status;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_zoomPercentage = 100;
    int m_spacing = 30;
    QColor m_pageColor;
    PrintHandler m_printHandler;
    // The current page drawn at the current zoom.
    QImage m_cache;
    int m_cachePage = 0;
    int m_cacheDpi = 0;
};

} // namespace nubra::report
