#pragma once
// nubra cadastro importar|exportar: the ledger's master data as spreadsheets.

#include <QStringList>

namespace nubra::host {

int runCadastroCommand(const QStringList& args);

} // namespace nubra::host
