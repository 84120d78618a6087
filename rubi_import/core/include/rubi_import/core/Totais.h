#pragma once
// The control totals of a run that wrote (or, in a test run, would have
// written), in whole cents: per entry in entry order, and of the file.

#include "rubi_import/core/Consecutivos.h"
#include "rubi_import/core/Dinheiro.h"

#include <vector>

namespace nubra::rubi {

// What one entry's items add up to.
struct TotalLancamento {
    qint64 id_lancamento_contabil = 0;
    int linha = 0; // the line that opened the entry
    Centavos debito = 0;
    Centavos credito = 0;
};

// The totals of every entry: two amounts each, the ids and lines kept as
// runs (a file's are consecutive), so a million entries take 16 MB.
class TotaisPorLancamento {
public:
    // Entries first, in order; then amounts added to the entry at an index.
    void abre(qint64 id, int linha);
    void soma(qint64 indice, char tipo, Centavos valor);
    qint64 size() const { return ids_.size(); }
    bool empty() const { return ids_.empty(); }
    TotalLancamento operator[](qint64 i) const;
    const Consecutivos& ids() const { return ids_; }

private:
    Consecutivos ids_;
    Consecutivos linhas_;
    std::vector<Centavos> debito_;
    std::vector<Centavos> credito_;
};

struct TotaisImportacao {
    Centavos debito = 0;
    Centavos credito = 0;
    TotaisPorLancamento porLancamento; // in entry order
};

} // namespace nubra::rubi
