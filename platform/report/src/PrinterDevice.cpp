#include "platform/report/PrinterDevice.h"

#include "PageRenderer.h"
#include "PageSize.h"
#include "platform/report/ReportError.h"

#include <QPainter>
#include <QPrinter>

namespace nubra::report {

void printDocument(const Document& document, QPrinter& printer)
{
    if (document.pages.empty()) throw ReportError(QStringLiteral("O relatório não tem página para imprimir."));
    const int count = int(document.pages.size());
    int first = 1, last = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(count, printer.toPage() > 0 ? printer.toPage() : count);
    }
    printer.setDocName(document.name);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(document));
    QPainter painter;
    if (!painter.begin(&printer)) throw ReportError(QStringLiteral("Não foi possível iniciar a impressão."));
    for (int n = first; n <= last; ++n) {
        if (n > first && !printer.newPage()) throw ReportError(QStringLiteral("A impressora recusou uma nova página."));
        renderPage(painter, document.pages[size_t(n - 1)]); // full page: origin at the paper corner
    }
    if (!painter.end()) throw ReportError(QStringLiteral("Não foi possível concluir a impressão."));
}

} // namespace nubra::report
