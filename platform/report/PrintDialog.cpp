#include "PrintDialog.h"

#include "PrinterDevice.h"

#include <QPrintDialog>
#include <QPrinter>

namespace nubra::report {

bool printWithDialog(const Document& document, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.name);
    printer.setFromTo(1, int(document.pages.size()));
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, int(document.pages.size()));
    if (dialog.exec() != QDialog::Accepted) return false;
    printDocument(document, printer);
    return true;
}

} // namespace nubra::report
