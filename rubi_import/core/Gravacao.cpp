// Journal entries and items held in memory during validation, and their
// writing in one transaction: all of the file, or nothing.

#include "ImportacaoLancamentoContabilRubi.h"

#include "ImportStatements.h"
#include "Mensagens.h"

#include "platform/base/Error.h"
#include "platform/data/Database.h"
#include "platform/data/ErrorTexts.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/data/Transaction.h"

#include <cmath>
#include <optional>
#include <stdexcept>

namespace nubra::rubi {

namespace {

const QString kTransacaoEncerrada =
    QStringLiteral("Gravação interrompida: o servidor encerrou a transação; nenhum lançamento do arquivo foi gravado.");

} // namespace

void ImportacaoLancamentoContabilRubi::inserir_lancamento_contabil(int /*linha*/, qint32 id_historico, double id_lancamento_contabil,
                                                                   std::optional<double> data, const QString& documento,
                                                                   const QString& complemento, double valor)
{
    LancamentoContabil l;
    l.id_lancamento_contabil = id_lancamento_contabil;
    l.id_historico = id_historico;
    // A date has no time of day: the whole day is what is kept.
    if (data) l.dia = qint32(std::floor(*data));
    l.documento = textos_.add(documento);
    l.complemento = textos_.add(complemento);
    l.valor = valor;
    lancamentos_.push_back(l);
}

void ImportacaoLancamentoContabilRubi::inserir_item_lancamento_contabil(int linha, double id_lancamento_contabil,
                                                                        qint32 codigo_conta_contabil, qint32 codigo_objeto_custo,
                                                                        qint32 id_filial, const QString& tipo, double valor)
{
    if (tipo != QLatin1String("D") && tipo != QLatin1String("C")) throw std::invalid_argument("item kind must be D or C");
    itens_.push_back({linha, id_lancamento_contabil, codigo_conta_contabil, codigo_objeto_custo, id_filial, char(tipo[0].unicode()), valor});
}

// Runs the statements of the writing, one per record (setParams fills run k),
// sent as a batch: a backend may wait once for several of them, but each
// outcome is still its own. A refused statement becomes an "Erro Interno" row
// for its own line and the writing goes on, so the report lists every
// failure. But after a full disk, an I/O error or lost memory the server may
// have ended the transaction itself: every later statement would then commit
// on its own. So after each statement the writing checks that its transaction
// still stands, and returns false once it is gone: what it wrote went with it.
bool ImportacaoLancamentoContabilRubi::executaNaTransacao(data::Database& db, data::Query& q, int runs,
                                                          const std::function<void(int)>& setParams,
                                                          const std::function<int(int)>& linha)
{
    bool standing = true;
    std::optional<data::DatabaseError> perdida;
    q.execSQLBatch(runs, setParams, [&](int k, const data::DataAccessError* e) {
        const auto* falha = dynamic_cast<const data::DatabaseError*>(e);
        if (falha && falha->isConnectionLost()) {
            // The server is gone, and with it the transaction: one failure
            // for the whole run, not one row per statement left.
            perdida = *falha;
            return false;
        }
        // The server's storage failed (a full disk, say): its Portuguese
        // text, as the error window would show it.
        if (falha && falha->isServerFailure()) {
            const QString texto = data::catalogueText(falha->message());
            inserir_inconsistencia(linha(k), QStringLiteral("Erro Interno"), texto.isEmpty() ? falha->message() : texto);
        } else if (e) {
            inserir_inconsistencia(linha(k), QStringLiteral("Erro Interno"), e->message());
        }
        if (db.inTransaction()) return true;
        inserir_inconsistencia(linha(k), QStringLiteral("Erro Interno"), kTransacaoEncerrada);
        standing = false;
        return false;
    });
    if (perdida) throw *perdida;
    return standing;
}

void ImportacaoLancamentoContabilRubi::gravar_lancamento_contabil()
{
    int contador = 0;
    inconsistencias_.clear();
    data::Database& db = data::Session::defaultSession().database(alias_);
    // Uncommitted work of the shared connection is not ours to keep.
    if (db.inTransaction()) db.rollback();
    // Whatever escapes leaves nothing of the file written.
    data::Transaction transacao(db);
    if (outraImportacaoNaGravacao(db, transacao)) {
        gravar_lancamento_contabil();
        return;
    }
    {
        data::Query q(alias_);
        q.setSql(QString::fromUtf8(sql::kGravaLancamento));
        const double empresa = request_.codigoEmpresa.toFloat();
        const bool standing = executaNaTransacao(db, q, int(lancamentos_.size()), [&](int k) {
            const LancamentoContabil& l = lancamentos_[size_t(k)];
            contador = k + 1;
            q.paramByName(QStringLiteral("id_lancamento_contabil")).setAsFloat(l.id_lancamento_contabil);
            q.paramByName(QStringLiteral("id_historico")).setAsFloat(l.id_historico);
            q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
            if (l.data()) q.paramByName(QStringLiteral("data")).setAsDateTime(*l.data());
            else q.paramByName(QStringLiteral("data")).setNull(data::DataType::DateTime);
            q.paramByName(QStringLiteral("documento")).setAsString(textos_.text(l.documento));
            q.paramByName(QStringLiteral("complemento")).setAsString(textos_.text(l.complemento));
            q.paramByName(QStringLiteral("valor")).setAsFloat(l.valor);
        }, [](int k) { return k + 1; });
        if (standing && db.inTransaction()) gravar_item_lancamento_contabil();
        // A commit without a transaction would report success for nothing.
        if (inconsistencias_.empty() && !db.inTransaction())
            inserir_inconsistencia(contador, QStringLiteral("Erro Interno"), kTransacaoEncerrada);

        if (!inconsistencias_.empty()) {
            transacao.rollback();
            view_.previewReport(inconsistencias_);
            mensagem_ = kFalha;
            return;
        }
        // Going to commit: the batch goes with the entries, or nothing does.
        gravar_lote();
        if (!db.inTransaction()) throw nubra::Error(kTransacaoEncerrada);
        if (request_.simular) {
            // A test run: everything was written and counted, then taken back.
            transacao.rollback();
            lote_.reset();
        } else {
            transacao.commit();
        }
    }
    gravados_ = int(lancamentos_.size());
    mensagem_ = kSucesso;
}

void ImportacaoLancamentoContabilRubi::gravar_item_lancamento_contabil()
{
    data::Database& db = data::Session::defaultSession().database(alias_);
    data::Query q(alias_);
    q.setSql(QString::fromUtf8(sql::kGravaItemLancamento));
    executaNaTransacao(db, q, int(itens_.size()), [&](int k) {
        const ItemLancamentoContabil& i = itens_[size_t(k)];
        q.paramByName(QStringLiteral("id_lancamento_contabil")).setAsFloat(i.id_lancamento_contabil);
        q.paramByName(QStringLiteral("codigo_conta_contabil")).setAsFloat(i.codigo_conta_contabil);
        q.paramByName(QStringLiteral("codigo_objeto_custo")).setAsFloat(i.codigo_objeto_custo);
        q.paramByName(QStringLiteral("id_filial")).setAsFloat(i.id_filial);
        q.paramByName(QStringLiteral("tipo")).setAsString(QString(QLatin1Char(i.tipo)));
        q.paramByName(QStringLiteral("valor")).setAsFloat(i.valor);
    }, [&](int k) { return itens_[size_t(k)].linha; });
}

} // namespace nubra::rubi
