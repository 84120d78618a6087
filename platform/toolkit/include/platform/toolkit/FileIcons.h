#pragma once
// File types and icons told from a file's name alone, and the file dialogs
// that list files with them. Qt's own provider reads the first bytes of
// every file a dialog lists to tell its type. Opening and closing the
// ledger's files that way releases SQLite's locks on them (POSIX locks
// belong to the process, and closing any descriptor of a file lets them go),
// so no dialog of ours lists files with it.

#include <QFileIconProvider>
#include <QMimeDatabase>

class QFileDialog;
class QWidget;

namespace nubra::toolkit {

class NameOnlyIconProvider final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QMimeDatabase mimeTypes_;
};

// Qt's own dialog (a desktop's native one reads the files it lists too),
// listing with a NameOnlyIconProvider the dialog owns, its sizes and dates
// written by the process's format settings. Call before it shows.
void prepareFileDialog(QFileDialog& dialog);

// Every list of files inside another of Qt's dialogs (the print dialog's
// completion of a file name) the same way. Call before it shows.
void listFilesByName(QWidget& dialog);

} // namespace nubra::toolkit
