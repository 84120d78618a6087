#pragma once
// The desktop host's first start without a ledger: the user's own ledger
// file is created with the demonstration data, or empty and straight away
// filled from the master data spreadsheets the user picks.

#include <QString>
#include <optional>

class QWidget;

namespace nubra::host {

enum class FirstLedger { Planilhas, Demonstracao, Cancelado };

// The question, with "Banco vazio e importar planilhas..." the default.
FirstLedger askFirstLedger(QWidget* parent, const QString& path);

// Creates the ledger file at path (its folder too) as the user answers;
// nothing when the user cancels. Not interactive (the installation check):
// an empty ledger without a question. Throws nubra::Error when the file
// cannot be made.
std::optional<QString> createFirstLedger(const QString& path, bool interactive);

} // namespace nubra::host
