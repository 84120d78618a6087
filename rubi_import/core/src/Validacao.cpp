// Line validation: the 96-character check, then every field of every line
// converted and looked up, each problem recorded; a clean file is handed to
// the writing as a journal read again from the copy.

#include "rubi_import/core/ImportacaoLancamentoContabilRubi.h"

#include "DiarioDoArquivo.h"
#include "ImportStatements.h"
#include "LedgerMasterData.h"
#include "rubi_import/core/LinhaRubi.h"
#include "rubi_import/core/Mensagens.h"
#include "RespostasGravadas.h"
#include "rubi_import/core/RubiFile.h"
#include "rubi_import/core/RubiLayout.h"
#include "rubi_import/core/ValidacaoLinha.h"

#include "common/Sequencia.h"
#include "platform/base/Error.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/toolkit/FormatSettings.h"
#include "platform/toolkit/SilentAbort.h"

#include <QScopeGuard>
#include <cmath>
#include <functional>

namespace nubra::rubi {

namespace {

const QString kVerificandoEstrutura = QStringLiteral("Verificando integridade da estrutura do arquivo...");
const QString kVerificandoConteudo = QStringLiteral("Verificando integridade do conteúdo do arquivo...");
const QString kTamanhoErrado =
    QStringLiteral("Problema encontrado na estrutura do arquivo - tamanho da linha diferente de 96 caracteres, Verifique!");
const QString kSequenciaLancamento = QString::fromUtf8(sql::kSequenciaLancamento);

// Lines read before their look-ups are sent: a block's look-ups go together
// and are answered at once.
constexpr size_t kBloco = 256;

// Entry ids are whole numbers drawn from a sequence.
qint64 idDaSequencia(double id)
{
    if (!(std::fabs(id) < 9.0e15) || id != std::trunc(id))
        throw nubra::Error(QStringLiteral("A sequência %1 deu um número que não serve de identificador: %2")
                               .arg(kSequenciaLancamento, toolkit::floatToStr(id)));
    return qint64(id);
}

// The rules' findings go to the run's list; a look-up that found nothing
// also selects the file's name and clears the status label.
class AchadosDoRun : public Achados {
public:
    AchadosDoRun(std::function<void(int, const QString&, const QString&)> registra, std::function<void()> semRegistro)
        : registra_(std::move(registra)), semRegistro_(std::move(semRegistro))
    { }
    void inconsistencia(int linha, const QString& campo, const QString& mensagem) override { registra_(linha, campo, mensagem); }
    void semRegistro() override { semRegistro_(); }

private:
    std::function<void(int, const QString&, const QString&)> registra_;
    std::function<void()> semRegistro_;
};

} // namespace

void ImportacaoLancamentoContabilRubi::valida_estrutura()
{
    view_.setStatus(kVerificandoEstrutura);
    int progress = 0;
    // A line is read only up to one character past the size it must have.
    RubiLineReader reader(*file_, kTamanhoLinha);
    while (reader.next()) {
        if (reader.tooLong() || reader.bytes().size() != kTamanhoLinha) {
            view_.showMessage(kTamanhoErrado, MessageIcon::Warning);
            view_.selectFileText();
            file_.reset();
            view_.setStatus(QString());
            view_.setProgress(0);
            throw toolkit::SilentAbort();
        }
        view_.setProgress(++progress);
    }
}

// A lookup that found no row also selects the file's name and clears the
// status label (it stays empty for the rest of the run).
void ImportacaoLancamentoContabilRubi::semRegistro()
{
    view_.selectFileText();
    view_.setStatus(QString());
}

void ImportacaoLancamentoContabilRubi::valida_lancamento_contabil()
{
    view_.setStatus(kVerificandoConteudo);
    view_.setProgress(0);
    {
        data::Query limpa(alias_);
        limpa.setSql(QString::fromUtf8(sql::kLimpaInconsistenciasCtb));
        limpa.execSQL();
    }

    const RegrasDaLinha regras{request_.codigoEmpresa.toInteger(), request_.codigoEmpresa.toText(), request_.codigoFilialEscolhida,
                               request_.filialDoArquivo};
    AchadosDoRun achados(
        [this](int linha, const QString& campo, const QString& mensagem) { inserir_inconsistencia(linha, campo, mensagem); },
        [this] { semRegistro(); });
    // What the writing needs of this pass: the registers' answers, the ids
    // drawn and the number of items. The entries and items themselves are
    // built again from the copy as they are written.
    RespostasGravadas respostas;
    Consecutivos ids;
    qint64 itens = 0;
    {
        // The look-ups read one snapshot of the ledger, and each keeps its
        // prepared statement from line to line. A code answered once is not
        // asked again, on either ledger: inside one snapshot the answer is
        // the same.
        data::Database& db = data::Session::defaultSession().database(alias_);
        const data::ReadTransaction leitura(db);
        LedgerMasterData cadastro(alias_, filialQuery(), request_.codigoEmpresa);
        respostas = RespostasGravadas(&cadastro);

        int linha = 1;
        // The copy is read again from its first line, a block of lines ahead
        // of their checks so that the block's look-ups are sent together.
        RubiLineReader reader(*file_, kTamanhoLinha);
        bytes::DatasDaLinha datas;
        std::vector<LinhaRubi> bloco;
        bloco.reserve(kBloco);
        for (;;) {
            bloco.clear();
            while (bloco.size() < kBloco && reader.next()) bloco.push_back(converteLinha(QByteArrayView(reader.bytes()), datas));
            if (bloco.empty()) break;
            respostas.prepara(bloco);
            // The entry ids of the block's lines that open an entry, each its
            // own draw, sent together; a failed draw fails its line at step i.
            const size_t abertas = request_.lancamentoPorLinha ? bloco.size() : (linha == 1 ? 1 : 0);
            const std::vector<std::optional<double>> sorteados = common::proximosSequenciais(alias_, kSequenciaLancamento, int(abertas));

            for (size_t noBloco = 0; noBloco < bloco.size(); ++noBloco) {
                const LinhaValidada v = validaLinha(bloco[noBloco], linha, regras, respostas, achados);
                // i) the entry: one for the file, or one per line
                if (abreLancamento(linha, request_.lancamentoPorLinha)) {
                    const std::optional<double>& id = sorteados.at(request_.lancamentoPorLinha ? noBloco : 0);
                    if (!id) common::sequenciaInexistente(kSequenciaLancamento);
                    ids.push_back(idDaSequencia(*id));
                }
                // j) its items
                itens += (v.debito > 0 ? 1 : 0) + (v.credito > 0 ? 1 : 0);
                // k)
                view_.setProgress(linha);
                ++linha;
            }
        }
        respostas.soDaMemoria(); // the ledger's source goes with this block
    }

    if (!inconsistencias_.empty()) {
        file_.reset();
        view_.previewReport(inconsistencias_);
        mensagem_ = kFalha;
        return;
    }
    // F stays open for the writing, which reads it twice more; it is closed
    // on the way out, whatever happens.
    const auto fechaF = qScopeGuard([this] {
        diario_ = nullptr;
        file_.reset();
    });
    const DiarioDoArquivo diario(*file_, regras, request_.lancamentoPorLinha, respostas, std::move(ids), itens);
    diario_ = &diario;
    gravar_lancamento_contabil();
}

} // namespace nubra::rubi
