#include "platform/report/PrintDialog.h"

#include "platform/report/ArchiveDevice.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/PrinterDevice.h"
#include "PrintToFile.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

namespace nubra::report {

namespace {

// The file type is a tab of the dialog: the Qt dialog itself only knows PDF.
bool qtDialogStep(QPrinter& printer, FileKind& fileKind, int pageCount, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    listOutputFilesByName(dialog);
    dialog.setMinMax(1, pageCount);
    QWidget tab;
    tab.setWindowTitle(QStringLiteral("Arquivo"));
    auto* form = new QFormLayout(&tab);
    auto* kind = new QComboBox(&tab);
    kind->addItem(QStringLiteral("PDF (*.pdf)"));
    kind->addItem(QStringLiteral("Arquivo de relatório (*.nbr)"));
    form->addRow(QStringLiteral("Tipo do arquivo ao imprimir em arquivo:"), kind);
    dialog.setOptionTabs({&tab});
    if (dialog.exec() != QDialog::Accepted) return false;
    fileKind = kind->currentIndex() == 1 ? FileKind::Archive : FileKind::Pdf;
    return true;
}

PrintDialogStep& step()
{
    static PrintDialogStep s;
    return s;
}

QString withSuffix(const QString& path, const QString& suffix)
{
    return QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0 ? path : path + u'.' + suffix;
}

} // namespace

PrintDialogStep setPrintDialogStep(PrintDialogStep s)
{
    PrintDialogStep before = std::move(step());
    step() = std::move(s);
    return before;
}

bool printWithDialog(const Document& document, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.name);
    printer.setFromTo(1, int(document.pages.size()));
    FileKind kind = FileKind::Pdf;
    const int pages = int(document.pages.size());
    const bool accepted = step() ? step()(printer, kind, pages, parent) : qtDialogStep(printer, kind, pages, parent);
    if (!accepted) return false;
    printToChosenOutput(document, printer, kind);
    return true;
}

void printToChosenOutput(const Document& document, QPrinter& printer, FileKind fileKind)
{
    const QString file = printer.outputFileName();
    if (file.isEmpty()) {
        printDocument(document, printer);
        return;
    }
    // A file gets every page: ranges only concern paper.
    if (fileKind == FileKind::Archive)
        writeArchive(document, withSuffix(file, QStringLiteral("nbr")));
    else
        writePdf(document, file);
}

} // namespace nubra::report
