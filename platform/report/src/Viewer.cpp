#include "platform/report/Viewer.h"

#include "platform/report/ArchiveDevice.h"
#include "PageRenderer.h"
#include "platform/report/PrintDialog.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLayout.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace nubra::report {

namespace {
constexpr int kLineIncrement = 20;
} // namespace

Viewer::Viewer(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // page width must not depend on it
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(kLineIncrement);
    horizontalScrollBar()->setSingleStep(kLineIncrement);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    m_pageColor = palette().color(QPalette::Base);
}

void Viewer::setReport(const Report* report) { m_report = report; }

void Viewer::printToDevices()
{
    if (!m_report) throw ReportError(QStringLiteral("O visualizador não tem relatório para gerar."));
    setStatus(QStringLiteral("Gerando o relatório..."));
    try {
        setDocument(layoutReport(*m_report));
    } catch (...) {
        setStatus(QStringLiteral("O relatório não pôde ser gerado."));
        throw;
    }
}

void Viewer::setDocument(Document document)
{
    m_document = std::move(document);
    m_page = 0;
    m_cache = QImage();
    m_cachePage = 0;
    showPage(m_document.pages.empty() ? 0 : 1);
    if (m_document.pages.empty()) setStatus(QStringLiteral("O relatório não tem páginas."));
}

void Viewer::loadArchive(const QString& path) { setDocument(readArchive(path)); }

void Viewer::firstPage() { gotoPage(1); }
void Viewer::priorPage() { gotoPage(m_page - 1); }
void Viewer::nextPage() { gotoPage(m_page + 1); }
void Viewer::lastPage() { gotoPage(pageCount()); }

void Viewer::gotoPage(int pageNo)
{
    if (pageNo < 1 || pageNo > pageCount() || pageNo == m_page) return;
    showPage(pageNo);
}

void Viewer::showPage(int pageNo)
{
    m_page = pageNo;
    updateGeometryOfContent();
    viewport()->update();
    if (pageNo > 0) setStatus(QStringLiteral("Página %1 de %2").arg(pageNo).arg(pageCount()));
    Q_EMIT pageChanged();
}

void Viewer::setStatus(const QString& status)
{
    if (status == m_status) return;
    m_status = status;
    Q_EMIT statusChanged();
}

void Viewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    updateGeometryOfContent();
    viewport()->update();
}

void Viewer::setZoomPercentage(int percent)
{
    m_zoomPercentage = std::clamp(percent, 1, 1000);
    setZoomSetting(ZoomSetting::Percentage);
}

double Viewer::pixelsPerMm() const
{
    const double screen = logicalDpiX() / 25.4;
    const QSizeF page = m_document.pageSize.isValid() ? m_document.pageSize : QSizeF(210, 297);
    const double availW = std::max(1, viewport()->width() - 2 * m_spacing);
    const double availH = std::max(1, viewport()->height() - 2 * m_spacing);
    switch (m_zoomSetting) {
    case ZoomSetting::PageWidth: return availW / page.width();
    case ZoomSetting::WholePage: return std::min(availW / page.width(), availH / page.height());
    case ZoomSetting::Percentage: break;
    }
    return screen * m_zoomPercentage / 100.0;
}

QSize Viewer::pageSizePixels() const
{
    if (m_page == 0) return {};
    const double ppm = pixelsPerMm();
    return QSize(int(std::lround(m_document.pageSize.width() * ppm)), int(std::lround(m_document.pageSize.height() * ppm)));
}

void Viewer::updateGeometryOfContent()
{
    const QSize page = pageSizePixels();
    const QSize content = page.isEmpty() ? QSize() : page + QSize(2 * m_spacing, 2 * m_spacing);
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    v->setPageStep(viewport()->height());
    h->setPageStep(viewport()->width());
    v->setRange(0, std::max(0, content.height() - viewport()->height()));
    h->setRange(0, std::max(0, content.width() - viewport()->width()));
}

int Viewer::verticalPosition() const { return verticalScrollBar()->value(); }
void Viewer::setVerticalPosition(int position) { verticalScrollBar()->setValue(position); } // QScrollBar clamps
int Viewer::horizontalPosition() const { return horizontalScrollBar()->value(); }
void Viewer::setHorizontalPosition(int position) { horizontalScrollBar()->setValue(position); }
int Viewer::verticalRange() const { return verticalScrollBar()->maximum() + viewport()->height(); }
int Viewer::horizontalRange() const { return horizontalScrollBar()->maximum() + viewport()->width(); }
int Viewer::verticalLineIncrement() const { return verticalScrollBar()->singleStep(); }
int Viewer::horizontalLineIncrement() const { return horizontalScrollBar()->singleStep(); }
int Viewer::clientHeight() const { return viewport()->height(); }
int Viewer::clientWidth() const { return viewport()->width(); }

void Viewer::setSpacing(int pixels)
{
    m_spacing = std::max(0, pixels);
    updateGeometryOfContent();
    viewport()->update();
}

void Viewer::setPageColor(const QColor& color)
{
    m_pageColor = color;
    m_cache = QImage();
    viewport()->update();
}

void Viewer::print()
{
    if (m_document.pages.empty()) printToDevices();
    if (m_printHandler)
        m_printHandler(m_document);
    else
        printWithDialog(m_document, this);
}

void Viewer::paintEvent(QPaintEvent*)
{
    if (m_page == 0) return;
    const QSize size = pageSizePixels();
    const int dpi = std::max(1, int(std::lround(pixelsPerMm() * 25.4)));
    if (m_cache.isNull() || m_cachePage != m_page || m_cacheDpi != dpi) {
        m_cache = QImage(size, QImage::Format_RGB32);
        const int dotsPerMeter = int(std::lround(dpi / 0.0254));
        m_cache.setDotsPerMeterX(dotsPerMeter);
        m_cache.setDotsPerMeterY(dotsPerMeter);
        m_cache.fill(m_pageColor);
        QPainter p(&m_cache);
        renderPage(p, m_document.pages[size_t(m_page - 1)]);
        m_cachePage = m_page;
        m_cacheDpi = dpi;
    }
    QPainter painter(viewport());
    const QPoint origin(m_spacing - horizontalPosition(), m_spacing - verticalPosition());
    // Centre the page when it is narrower than the visible area.
    const int free = viewport()->width() - size.width() - 2 * m_spacing;
    const QPoint topLeft = origin + QPoint(std::max(0, free / 2), 0);
    painter.fillRect(QRect(topLeft + QPoint(3, 3), size), palette().color(QPalette::Shadow));
    painter.drawImage(topLeft, m_cache);
}

void Viewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateGeometryOfContent();
}

void Viewer::scrollContentsBy(int, int) { viewport()->update(); }

} // namespace nubra::report
