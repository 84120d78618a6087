#pragma once
// The verb "importacoes": the import batches of a ledger, listed and undone.

#include <QStringList>

namespace nubra::host {

// listar: 0 listed; desfazer: 0 undone, 1 refused (by the server, or the
// batch is missing or undone already). 2 bad usage or ledger.
int runBatchCommand(const QStringList& args);

} // namespace nubra::host
