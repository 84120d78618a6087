#pragma once
// What the host's main window shows a user where to start from: the
// session's company and its latest import batches, read on the host's own
// connection.

#include "common/LotesImportacao.h"

#include <QString>
#include <vector>

namespace nubra::host {

struct HostSummary {
    qint64 empresa = 0;
    QString nomeEmpresa;                       // as the ledger has it; empty for an unknown code
    std::vector<common::LoteImportacao> lotes; // newest first
};

// The company's name and its newest batches (at most maxLotes) on the
// connection alias.
HostSummary readHostSummary(const QString& alias, qint64 empresa, int maxLotes = 5);

} // namespace nubra::host
