#include "PrintToFile.h"

#include "platform/toolkit/FileIcons.h"
#include "platform/toolkit/Guard.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QToolButton>

namespace nubra::report {

void listOutputFilesByName(QPrintDialog& dialog, const QString& proposal)
{
    toolkit::listFilesByName(dialog);

    // Qt's browse button opens its static save dialog, which can't be set
    // up: ours does what it did (the name, then the "Print to File" entry).
    auto* browse = dialog.findChild<QToolButton*>(QStringLiteral("fileBrowser"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    if (!browse || !name || !printers) return;
    name->setText(proposal);
    QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(browse, &QAbstractButton::clicked, &dialog, toolkit::guard([&dialog, name, printers] {
                         QFileDialog chooser(&dialog, QCoreApplication::translate("QPrintDialog", "Print To File ..."));
                         toolkit::prepareFileDialog(chooser);
                         chooser.setAcceptMode(QFileDialog::AcceptSave);
                         // The question about replacing a file is asked once, when printing.
                         chooser.setOption(QFileDialog::DontConfirmOverwrite);
                         // A name that is a folder (the home folder, with no document name)
                         // opens there: selected as a file, its own name would land in the
                         // name field once the parent folder is listed, after the user's choice.
                         if (const QFileInfo current(name->text()); current.isDir())
                             chooser.setDirectory(current.absoluteFilePath());
                         else if (!name->text().isEmpty())
                             chooser.selectFile(name->text());
                         if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
                         name->setText(chooser.selectedFiles().constFirst());
                         printers->setCurrentIndex(printers->count() - 1);
                     }));
}

} // namespace nubra::report
