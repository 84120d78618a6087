#include "platform/report/PrintDialog.h"

#include "platform/report/ArchiveDevice.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/PrinterDevice.h"
#include "PrintToFile.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QFormLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace nubra::report {

namespace {

// The file type is a tab of the dialog: the Qt dialog itself only knows PDF.
bool qtDialogStep(QPrinter& printer, FileKind& fileKind, int pageCount, QWidget* parent, const QString& proposal)
{
    QPrintDialog dialog(&printer, parent);
    listOutputFilesByName(dialog, proposal);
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

// The folder last printed to, for the rest of the run.
QString& lastFolder()
{
    static QString folder;
    return folder;
}

// Only a file that is there is asked about; a folder or an unwritable file
// is refused by the writer with its own message.
bool mayReplace(const QString& file, QWidget* parent)
{
    if (!QFileInfo(file).isFile()) return true;
    QMessageBox question(QMessageBox::Question, QStringLiteral("Nubra Contabilidade"),
                         QStringLiteral("O arquivo %1 já existe.\nDeseja substituí-lo?").arg(QDir::toNativeSeparators(file)),
                         QMessageBox::NoButton, parent);
    QPushButton* yes = question.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
    QPushButton* no = question.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
    question.setDefaultButton(no);
    question.setEscapeButton(no);
    question.exec();
    return question.clickedButton() == yes;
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

QString proposedOutputFile(const Document& document, const QDate& day)
{
    QString folder = lastFolder();
    // A folder removed since (a stick taken out) is not offered again.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) folder.clear();
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    const QString stem = document.fileStem.isEmpty() ? QStringLiteral("relatorio") : document.fileStem;
    return QDir(folder).filePath(stem + u'-' + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf"));
}

bool printWithDialog(const Document& document, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.name);
    printer.setFromTo(1, int(document.pages.size()));
    FileKind kind = FileKind::Pdf;
    const int pages = int(document.pages.size());
    const bool accepted = step() ? step()(printer, kind, pages, parent)
                                 : qtDialogStep(printer, kind, pages, parent, proposedOutputFile(document, QDate::currentDate()));
    if (!accepted) return false;
    if (const QString file = printer.outputFileName(); !file.isEmpty()) {
        const QString target = kind == FileKind::Archive ? withSuffix(file, QStringLiteral("nbr")) : file;
        lastFolder() = QFileInfo(target).absolutePath();
        // Qt's dialog asks itself before it accepts a file name that is there
        // (default "No"); asked again, the user would answer twice. The
        // archive's file is the name with its suffix, which it did not see.
        const bool askedByQt = !step() && target == file;
        if (!askedByQt && !mayReplace(target, parent)) return false;
    }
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
