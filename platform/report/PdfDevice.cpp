#include "PdfDevice.h"

#include "PageRenderer.h"
#include "PageSize.h"
#include "ReportError.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

namespace nubra::report {

void writePdf(const Document& document, const QString& path)
{
    if (document.pages.empty()) throw ReportError(QStringLiteral("The report has no page to write."));
    {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setTitle(document.name);
        writer.setCreator(QStringLiteral("Nubra"));
        writer.setPageLayout(pageLayoutOf(document));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("Could not write the PDF file %1.").arg(path));
        for (size_t i = 0; i < document.pages.size(); ++i) {
            if (i > 0 && !writer.newPage())
                throw ReportError(QStringLiteral("Could not write the PDF file %1.").arg(path));
            renderPage(painter, document.pages[i]);
        }
        if (!painter.end()) throw ReportError(QStringLiteral("Could not write the PDF file %1.").arg(path));
    }
    // QPdfWriter reports a failed open only through an inactive painter and
    // a failed write not at all; check what landed on disk.
    QFile written(path);
    if (!written.exists() || written.size() == 0)
        throw ReportError(QStringLiteral("Could not write the PDF file %1.").arg(path));
}

} // namespace nubra::report
