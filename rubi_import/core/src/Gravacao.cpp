// The writing of a run's journal in one transaction: all of the file, or
// nothing. Entries and items are read from the journal as they are bound.

#include "rubi_import/core/ImportacaoLancamentoContabilRubi.h"

#include "ImportStatements.h"
#include "rubi_import/core/Mensagens.h"

#include "platform/base/Error.h"
#include "platform/data/Database.h"
#include "platform/data/ErrorTexts.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/data/Transaction.h"
#include "platform/data/postgres/PgDriver.h"

#include <QHash>
#include <cmath>
#include <deque>
#include <optional>
#include <stdexcept>

namespace nubra::rubi {

namespace {

constexpr int kDiscoCheio = 1653;

const QString kTransacaoEncerrada =
    QStringLiteral("Gravação interrompida: o servidor encerrou a transação; nenhum lançamento do arquivo foi gravado.");

// Adds each item bound to its entry's totals. Items come in entry order
// (an entry's items follow it), so the entry is found by moving on; an item
// out of that order is looked up.
class ContaTotais {
public:
    explicit ContaTotais(TotaisPorLancamento& totais) : totais_(totais) { }

    void soma(const ItemLancamentoContabil& i)
    {
        const qint64 k = indice(i.id_lancamento_contabil);
        if (k < 0) return; // no entry of this run: the statement fails on its key
        totais_.soma(k, i.tipo, i.valor);
        (i.tipo == 'C' ? credito_ : debito_) += i.valor;
    }
    Centavos debito() const { return debito_; }
    Centavos credito() const { return credito_; }

private:
    qint64 indice(qint64 id)
    {
        const Consecutivos& ids = totais_.ids();
        for (qint64 k = atual_; k < ids.size() && k < atual_ + 2; ++k)
            if (ids[k] == id) return atual_ = k;
        if (porId_.isEmpty())
            for (qint64 k = ids.size() - 1; k >= 0; --k) porId_.insert(ids[k], k);
        const auto it = porId_.constFind(id);
        if (it == porId_.cend()) return -1;
        return atual_ = *it;
    }

    TotaisPorLancamento& totais_;
    qint64 atual_ = 0;
    QHash<qint64, qint64> porId_;
    Centavos debito_ = 0;
    Centavos credito_ = 0;
};

} // namespace

void ImportacaoLancamentoContabilRubi::inserir_lancamento_contabil(int linha, qint32 id_historico, qint64 id_lancamento_contabil,
                                                                   std::optional<double> data, const QString& documento,
                                                                   const QString& complemento, Centavos valor)
{
    // A date has no time of day: the whole day is what is kept.
    memoria_.inserir_lancamento_contabil({linha, id_lancamento_contabil, id_historico,
                                          data ? std::optional<double>(std::floor(*data)) : std::nullopt, documento, complemento, valor});
}

void ImportacaoLancamentoContabilRubi::inserir_item_lancamento_contabil(int linha, qint64 id_lancamento_contabil,
                                                                        qint32 codigo_conta_contabil, qint32 codigo_objeto_custo,
                                                                        qint32 id_filial, const QString& tipo, Centavos valor)
{
    if (tipo != QLatin1String("D") && tipo != QLatin1String("C")) throw std::invalid_argument("item kind must be D or C");
    memoria_.inserir_item_lancamento_contabil(
        {linha, id_lancamento_contabil, codigo_conta_contabil, codigo_objeto_custo, id_filial, char(tipo[0].unicode()), valor});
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
                                                          const std::function<void(int)>& setParams, const std::function<int(int)>& linha)
{
    bool standing = true;
    std::optional<data::DatabaseError> perdida;
    q.execSQLBatch(runs, setParams, [&](int k, const data::DataAccessError* e) {
        // Asked for every outcome, in order: a reader of lines may let go
        // of what it kept for the runs told.
        const int l = linha(k);
        const auto* falha = dynamic_cast<const data::DatabaseError*>(e);
        if (falha && falha->isConnectionLost()) {
            // The server is gone, and with it the transaction: one failure
            // for the whole run, not one row per statement left.
            perdida = *falha;
            return false;
        }
        if (falha && falha->code() == kDiscoCheio && data::postgres::isPostgresDatabase(db)) {
            // PostgreSQL takes back the one statement and leaves the
            // transaction standing: every line after this one would fail the
            // same way, each after the server tried to grow its files again.
            // One failure for the run. (The embedded ledger's full file is
            // reported with the rows, as the window shows it.)
            perdida = *falha;
            return false;
        }
        // The server's storage failed (a full disk, say): its Portuguese
        // text, as the error window would show it.
        if (falha && falha->isServerFailure()) {
            const QString texto = data::catalogueText(falha->message());
            inserir_inconsistencia(l, QStringLiteral("Erro Interno"), texto.isEmpty() ? falha->message() : texto);
        } else if (e) {
            inserir_inconsistencia(l, QStringLiteral("Erro Interno"), e->message());
        }
        if (db.inTransaction()) return true;
        inserir_inconsistencia(l, QStringLiteral("Erro Interno"), kTransacaoEncerrada);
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
    const Diario& diario = diarioDaGravacao();
    totais_ = {};
    // The writer per backend: the embedded ledger gets the statements as
    // written and the batch afterwards; PostgreSQL gets entries that carry it.
    loteDaGravacao_.reset();
    if (data::postgres::isPostgresDatabase(db)) loteDaGravacao_ = proximoLote();
    {
        data::Query q(alias_);
        q.setSql(QString::fromUtf8(loteDaGravacao_ ? sql::kGravaLancamentoComLote : sql::kGravaLancamento));
        const qint64 empresa = request_.codigoEmpresa.toInteger();
        const std::unique_ptr<Leitor<LancamentoContabil>> lancamentos = diario.leLancamentos();
        LancamentoContabil l;
        const bool standing = executaNaTransacao(
            db, q, int(diario.lancamentos()),
            [&](int k) {
                if (!lancamentos->proximo(l))
                    throw nubra::Error(QStringLiteral("O diário da importação terminou antes do lançamento %1.").arg(k + 1));
                contador = k + 1;
                totais_.porLancamento.abre(l.id_lancamento_contabil, l.linha);
                q.paramByName(QStringLiteral("id_lancamento_contabil")).setAsInteger(l.id_lancamento_contabil);
                q.paramByName(QStringLiteral("id_historico")).setAsInteger(l.id_historico);
                q.paramByName(QStringLiteral("codigo_empresa")).setAsInteger(empresa);
                if (l.data)
                    q.paramByName(QStringLiteral("data")).setAsDateTime(*l.data);
                else
                    q.paramByName(QStringLiteral("data")).setNull(data::DataType::DateTime);
                q.paramByName(QStringLiteral("documento")).setAsString(l.documento);
                q.paramByName(QStringLiteral("complemento")).setAsString(l.complemento);
                q.paramByName(QStringLiteral("valor")).setAsDecimal(l.valor, 2);
                if (loteDaGravacao_) q.paramByName(QStringLiteral("id_lote")).setAsInteger(*loteDaGravacao_);
            },
            [](int k) { return k + 1; });
        if (standing && db.inTransaction()) gravar_item_lancamento_contabil();
        // A commit without a transaction would report success for nothing.
        if (inconsistencias_.empty() && !db.inTransaction())
            inserir_inconsistencia(contador, QStringLiteral("Erro Interno"), kTransacaoEncerrada);

        if (!inconsistencias_.empty()) {
            transacao.rollback();
            totais_ = {};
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
    gravados_ = int(diario.lancamentos());
    itensGravados_ = int(diario.itens());
    mensagem_ = kSucesso;
    sucesso_ = true;
}

void ImportacaoLancamentoContabilRubi::gravar_item_lancamento_contabil()
{
    data::Database& db = data::Session::defaultSession().database(alias_);
    const Diario& diario = diarioDaGravacao();
    data::Query q(alias_);
    q.setSql(QString::fromUtf8(sql::kGravaItemLancamento));
    const std::unique_ptr<Leitor<ItemLancamentoContabil>> itens = diario.leItens();
    ItemLancamentoContabil i;
    // The lines of the items bound and not yet told (a backend may bind
    // ahead of the outcomes).
    std::deque<std::pair<int, int>> linhas;
    ContaTotais conta(totais_.porLancamento);
    executaNaTransacao(
        db, q, int(diario.itens()),
        [&](int k) {
            if (!itens->proximo(i)) throw nubra::Error(QStringLiteral("O diário da importação terminou antes do item %1.").arg(k + 1));
            linhas.emplace_back(k, i.linha);
            conta.soma(i);
            q.paramByName(QStringLiteral("id_lancamento_contabil")).setAsInteger(i.id_lancamento_contabil);
            q.paramByName(QStringLiteral("codigo_conta_contabil")).setAsInteger(i.codigo_conta_contabil);
            q.paramByName(QStringLiteral("codigo_objeto_custo")).setAsInteger(i.codigo_objeto_custo);
            q.paramByName(QStringLiteral("id_filial")).setAsInteger(i.id_filial);
            q.paramByName(QStringLiteral("tipo")).setAsString(QString(QLatin1Char(i.tipo)));
            q.paramByName(QStringLiteral("valor")).setAsDecimal(i.valor, 2);
        },
        [&](int k) {
            while (!linhas.empty() && linhas.front().first < k) linhas.pop_front();
            return linhas.empty() || linhas.front().first != k ? 0 : linhas.front().second;
        });
    totais_.debito = conta.debito();
    totais_.credito = conta.credito();
}

} // namespace nubra::rubi
