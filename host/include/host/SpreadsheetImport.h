#pragma once
// The host's "Cadastros → Importar planilha...": spreadsheets of master data
// chosen together, each one's kind told by its header, imported in the order
// a ledger needs them (companies before their branches and accounts).

#include "masterdata/MasterData.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

namespace nubra::host {

struct SheetOutcome {
    QString file;
    std::optional<masterdata::Kind> kind; // nothing: the header fits no kind
    masterdata::ImportSummary summary;
    QString failure; // the ledger itself failed, or an earlier file did (this one was left alone)
};

// Imports the files into the ledger of the database parameters, in kind
// order; after the first file that is not written the rest are left alone.
// A file whose header fits no kind is left out (and told) without stopping
// the others.
std::vector<SheetOutcome> importSpreadsheets(const QStringList& ledgerParams, const QStringList& files);

// What a user reads about the outcomes: one paragraph a file, its problems listed.
QString describeOutcomes(const std::vector<SheetOutcome>& outcomes);

// Where the file dialog opens: the installed examples, else the user's home.
QString spreadsheetFolder();

// The whole entry: asks for the files, imports them, says how it went.
// Returns whether every chosen spreadsheet was written (false when none was
// chosen); files that are no spreadsheet of master data are left out and told.
// Never throws.
bool runSpreadsheetImport(QWidget* parent, const QStringList& ledgerParams);

} // namespace nubra::host
