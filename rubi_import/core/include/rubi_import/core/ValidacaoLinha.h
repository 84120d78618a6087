#pragma once
// The rules of one line, steps a) to h): every field converted and looked
// up, every problem told, and what the line gives its entry and items. No
// database of its own: the registers come through MasterData.

#include "rubi_import/core/Dinheiro.h"
#include "rubi_import/core/LinhaRubi.h"
#include "rubi_import/core/MasterData.h"

#include <QString>
#include <optional>

namespace nubra::rubi {

// What the run's screen chose that the rules read.
struct RegrasDaLinha {
    qint64 empresa = 0;         // CODIGO_EMPRESA as a whole number
    QString empresaTexto;       // as the branch message quotes it
    qint64 filialEscolhida = 0; // the company's own code is the head office
    bool filialDoArquivo = false;
};

struct LinhaValidada {
    qint32 id_historico = 0;
    qint32 codigo_filial = 0;
    qint32 id_filial = 0; // 0: no branch on the items
    qint32 codigo_objeto_custo = 0;
    qint32 debito = 0;  // the debit account's codigo_conta_contabil; 0: no debit item
    qint32 credito = 0; // the credit account's; 0: no credit item
    std::optional<double> data;
    Centavos valor = 0;
    QString complemento;
};

// Every entry's document.
inline const QString kDocumento = QStringLiteral("Folha");

// Where the rules tell what they found.
class Achados {
public:
    virtual ~Achados() = default;
    virtual void inconsistencia(int linha, const QString& campo, const QString& mensagem) = 0;
    // A look-up found no row.
    virtual void semRegistro() { }
};

// A failure of the server itself (connection lost, ledger busy, disk full)
// is no finding about a field: it travels on and ends the run.
LinhaValidada validaLinha(const LinhaRubi& linha, int numero, const RegrasDaLinha& regras, MasterData& cadastro, Achados& achados);

} // namespace nubra::rubi
