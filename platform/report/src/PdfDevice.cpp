#include "platform/report/PdfDevice.h"

#include "PageRenderer.h"
#include "PdfInfo.h"
#include "platform/base/FileProblem.h"
#include "PageSize.h"
#include "platform/report/ReportError.h"
#include "platform/data/OpenLedgerFiles.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

namespace nubra::report {

namespace {

// QPdfWriter gives no reason; the path usually shows one.
ReportError cannotWrite(const QString& path)
{
    const QString why = whyNotWritable(path);
    const QString shown = QDir::toNativeSeparators(path);
    return ReportError(why.isEmpty() ? QStringLiteral("Não foi possível gravar o arquivo PDF %1.").arg(shown)
                                     : QStringLiteral("Não foi possível gravar o arquivo PDF %1: %2.").arg(shown, why));
}

const QString kProgram = QStringLiteral("Nubra Contabilidade");

// The same title and author in the document's own metadata, for readers
// that look there rather than in the information dictionary.
QByteArray xmpMetadata(const QString& title)
{
    const QString xmp = QStringLiteral(
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'"
        " xmlns:xmp='http://ns.adobe.com/xap/1.0/' pdf:Producer='%2' xmp:CreatorTool='%2'>\n"
        "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>\n"
        "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
        "</rdf:Description>\n"
        "</rdf:RDF>\n"
        "</x:xmpmeta>\n"
        "<?xpacket end='w'?>");
    return xmp.arg(title.toHtmlEscaped(), kProgram).toUtf8();
}

} // namespace

void writePdf(const Document& document, const QString& path)
{
    if (document.pages.empty()) throw ReportError(QStringLiteral("O relatório não tem página para gravar."));
    // Written over the ledger (or its log), a report would destroy it.
    if (data::isOpenLedgerFile(path))
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo PDF %1: o arquivo é o banco do razão em uso.")
                              .arg(QDir::toNativeSeparators(path)));
    // QPdfWriter on a folder or in a missing folder would only fail at the end.
    if (const QString why = whyNotWritable(path); !why.isEmpty()) throw cannotWrite(path);
    {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setTitle(document.name);
        writer.setCreator(kProgram);
        writer.setDocumentXmpMetadata(xmpMetadata(document.name));
        writer.setPageLayout(pageLayoutOf(document));
        QPainter painter;
        if (!painter.begin(&writer)) throw cannotWrite(path);
        for (size_t i = 0; i < document.pages.size(); ++i) {
            if (i > 0 && !writer.newPage()) throw cannotWrite(path);
            renderPage(painter, document.pages[i]);
        }
        if (!painter.end()) throw cannotWrite(path);
    }
    // QPdfWriter reports a failed open only through an inactive painter and
    // a failed write not at all; check what landed on disk.
    QFile written(path);
    if (!written.exists() || written.size() == 0) throw cannotWrite(path);
    if (!appendPdfInfo(path, {document.name, kProgram, kProgram})) throw cannotWrite(path);
}

} // namespace nubra::report
