#pragma once
// The ledger's registers as line validation reads them: the history, the
// branch and the two account look-ups. A look-up that fails throws; one that
// finds nothing gives no value. The import reads them from the ledger
// (LedgerMasterData); the rules can be checked over registers in memory.

#include "rubi_import/core/LinhaRubi.h"

#include <QtGlobal>
#include <optional>
#include <vector>

namespace nubra::rubi {

struct Filial {
    qint32 codigo_filial = 0;
    qint32 id_filial = 0;
};

class MasterData {
public:
    virtual ~MasterData() = default;
    // The lines about to be validated: a source may send their look-ups
    // together, before the first of them is asked for.
    virtual void prepara(const std::vector<LinhaRubi>& linhas) { (void)linhas; }
    virtual std::optional<qint32> historico(qint32 codigo_historico) = 0; // id_historico
    virtual std::optional<Filial> filial(qint32 codigo_filial) = 0;       // of the run's company
    virtual std::optional<qint32> contaDebito(qint32 conta) = 0;          // codigo_conta_contabil
    virtual std::optional<qint32> contaCredito(qint32 conta) = 0;         // codigo_conta_contabil
};

} // namespace nubra::rubi
