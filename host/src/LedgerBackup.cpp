#include "host/LedgerBackup.h"

#include "platform/base/Error.h"
#include "platform/data/postgres/PgDriver.h"
#include "platform/server/LedgerCopy.h"
#include "platform/toolkit/FileIcons.h"
#include "platform/toolkit/MessagePresenter.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>

namespace nubra::host {

namespace {

QString askDestination(QWidget* parent, const QString& ledger)
{
    QFileDialog dialog(parent, QStringLiteral("Cópia de segurança do banco do razão"));
    // Types by name only: Qt's own provider reads the files it lists, and
    // closing what it read drops SQLite's locks on the ledger in this process.
    toolkit::prepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Bancos do razão (*.db)"), QStringLiteral("Todos os arquivos (*)")});
    dialog.setDefaultSuffix(QStringLiteral("db"));
    dialog.setDirectory(QFileInfo(ledger).absolutePath());
    dialog.selectFile(defaultBackupName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

LedgerBackup backupOf(const QString& ledger)
{
    LedgerBackup backup;
    if (data::postgres::isPostgresUri(ledger)) {
        backup.advice = server::postgresBackupAdvice(ledger);
        return backup;
    }
    backup.copy = [from = QFileInfo(ledger).absoluteFilePath()](const QString& to, const CopyProgress& progress) {
        server::copyLedger(from, to, progress, true);
    };
    return backup;
}

QString defaultBackupName() { return QStringLiteral("razao-%1.db").arg(QDate::currentDate().toString(Qt::ISODate)); }

void runLedgerBackup(QWidget* parent, const QString& ledger, const LedgerBackup& backup)
{
    toolkit::MessagePresenter& messages = toolkit::messagePresenter();
    if (!backup.advice.isEmpty()) {
        messages.show(backup.advice, toolkit::MessageIcon::Information, parent);
        return;
    }
    if (!backup.copy) return;
    const QString destination = askDestination(parent, ledger);
    if (destination.isEmpty()) return;

    QString failure;
    {
        QProgressDialog progress(QStringLiteral("Copiando o banco do razão para %1...").arg(QDir::toNativeSeparators(destination)),
                                 QString(), 0, 0, parent);
        progress.setWindowTitle(QStringLiteral("Cópia de segurança"));
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setCancelButton(nullptr); // the copy runs to its end or fails whole
        progress.setMinimumDuration(0);
        progress.setAutoReset(false);
        progress.setValue(0);
        try {
            backup.copy(destination, [&progress](int done, int total) {
                progress.setMaximum(total);
                progress.setValue(done);
            });
        } catch (const nubra::Error& e) {
            failure = e.message();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    if (failure.isEmpty())
        messages.show(QStringLiteral("Cópia de segurança gravada em %1").arg(QDir::toNativeSeparators(destination)),
                      toolkit::MessageIcon::Information, parent);
    else
        messages.show(QStringLiteral("A cópia de segurança não foi gravada:\n%1").arg(failure), toolkit::MessageIcon::Error, parent);
}

} // namespace nubra::host
