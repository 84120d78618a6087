#pragma once
// The host's "Arquivo → Cópia de segurança...": asks where the copy goes,
// copies the ledger with a progress dialog and says how it went.

#include <QString>
#include <functional>

class QWidget;

namespace nubra::host {

// pages done of total, as the copy goes
using CopyProgress = std::function<void(int done, int total)>;

struct LedgerBackup {
    // Copies the ledger into destination, replacing a file there (the file
    // dialog asked first). Throws nubra::Error.
    std::function<void(const QString& destination, const CopyProgress& progress)> copy;
    // For a ledger no file holds (on PostgreSQL): what to do instead, shown
    // in place of the copy.
    QString advice;

    bool available() const { return bool(copy) || !advice.isEmpty(); }
};

// The backup of a ledger: a file is copied by the embedded server, a
// postgresql:// database is left to PostgreSQL's own tools (advice).
LedgerBackup backupOf(const QString& ledger);

// The whole entry, from the question to the last message; never throws.
// ledger: the ledger's file, whose folder the dialog opens in.
void runLedgerBackup(QWidget* parent, const QString& ledger, const LedgerBackup& backup);

// The name the dialog proposes: razao-AAAA-MM-DD.db with today's date.
QString defaultBackupName();

} // namespace nubra::host
