// The import's batches: the guard against importing the same content twice,
// and the batch row written with the entries, in their transaction.

#include "rubi_import/core/ImportacaoLancamentoContabilRubi.h"

#include "ImportStatements.h"

#include "common/Sequencia.h"
#include "common/UsuarioSistema.h"
#include "platform/base/Error.h"
#include "platform/data/Database.h"
#include "platform/data/DateTime.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/toolkit/SilentAbort.h"

#include <QFileInfo>
#include <cmath>
#include <exception>

namespace nubra::rubi {

QString ImportacaoLancamentoContabilRubi::perguntaReimportacao()
{
    data::Query q(alias_);
    q.setSql(QString::fromUtf8(sql::kLoteAnterior));
    q.paramByName(QStringLiteral("codigo_empresa")).setAsInteger(request_.codigoEmpresa.toInteger());
    q.paramByName(QStringLiteral("sha256")).setAsString(sha256_);
    q.open();
    if (q.eof()) return QString();
    const QDateTime quando = data::fromDays(q.fieldByName(QStringLiteral("DATA_HORA")).asDateTime());
    return QStringLiteral("Este arquivo já foi importado em %1 às %2 (lote %3). Importar novamente?")
        .arg(quando.toString(QStringLiteral("dd/MM/yyyy")), quando.toString(QStringLiteral("HH:mm")))
        .arg(q.fieldByName(QStringLiteral("ID_LOTE")).asInteger());
}

void ImportacaoLancamentoContabilRubi::verifica_reimportacao()
{
    const QString pergunta = perguntaReimportacao();
    if (!pergunta.isEmpty()) confirmaReimportacao(pergunta);
}

bool ImportacaoLancamentoContabilRubi::outraImportacaoNaGravacao(data::Database& db, data::Transaction& transacao)
{
    if (reimportar_) return false;
    // Two runs of one content take turns from here to their commit (on a
    // backend whose writers do not already exclude each other), so the
    // second one sees the first one's batch.
    db.lockUntilTransactionEnds(QByteArrayLiteral("nubra.lote_importacao:") + QByteArray::number(request_.codigoEmpresa.toFloat(), 'f', 0) +
                                ':' + sha256_.toLatin1());
    const QString pergunta = perguntaReimportacao();
    if (pergunta.isEmpty()) return false;
    // Asked with nothing held: the answer may take a while.
    transacao.rollback();
    confirmaReimportacao(pergunta);
    return true;
}

void ImportacaoLancamentoContabilRubi::confirmaReimportacao(const QString& pergunta)
{
    if (view_.confirm(pergunta)) {
        reimportar_ = true;
        return;
    }
    // Não: the run ends as after the empty-file check, nothing read further.
    file_.reset();
    view_.selectFileText();
    view_.setStatus(QString());
    view_.setProgress(0);
    throw toolkit::SilentAbort();
}

qint64 ImportacaoLancamentoContabilRubi::proximoLote()
{
    return qint64(std::llround(common::proximoSequencial(alias_, QString::fromUtf8(sql::kSequenciaLote))));
}

void ImportacaoLancamentoContabilRubi::gravar_lote()
{
    const Diario& diario = diarioDaGravacao();
    const qint64 empresa = request_.codigoEmpresa.toInteger();
    const qint64 lote = loteDaGravacao_ ? *loteDaGravacao_ : proximoLote();
    const Consecutivos& ids = diario.ids();
    const qint64 n = ids.size();

    // Entries written without their batch get it now.
    if (n > 0 && !loteDaGravacao_) {
        // One statement for the usual case: the range of our ids holds our
        // entries and nothing else.
        data::Query faixa(alias_);
        faixa.setSql(QString::fromUtf8(sql::kLotePorFaixa));
        faixa.paramByName(QStringLiteral("id_lote")).setAsInteger(lote);
        faixa.paramByName(QStringLiteral("codigo_empresa")).setAsInteger(empresa);
        faixa.paramByName(QStringLiteral("primeiro")).setAsInteger(ids.menor());
        faixa.paramByName(QStringLiteral("ultimo")).setAsInteger(ids.maior());
        faixa.execSQL();
        if (faixa.rowsAffected() != n) {
            // Another run drew ids in between (a shared ledger): the range
            // took its entries too. Put them back and mark ours one by one.
            data::Query desfaz(alias_);
            desfaz.setSql(QString::fromUtf8(sql::kLoteDesfazFaixa));
            desfaz.paramByName(QStringLiteral("id_lote")).setAsInteger(lote);
            desfaz.execSQL();
            data::Query porId(alias_);
            porId.setSql(QString::fromUtf8(sql::kLotePorId));
            std::exception_ptr falha;
            porId.execSQLBatch(
                int(n),
                [&](int k) {
                    porId.paramByName(QStringLiteral("id_lote")).setAsInteger(lote);
                    porId.paramByName(QStringLiteral("id_lancamento_contabil")).setAsInteger(ids[k]);
                },
                [&](int, const data::DataAccessError* e) {
                    if (e) falha = std::make_exception_ptr(*e);
                    return !e;
                });
            if (falha) std::rethrow_exception(falha);
            data::Query conta(alias_);
            conta.setSql(QString::fromUtf8(sql::kLoteContaLancamentos));
            conta.paramByName(QStringLiteral("id_lote")).setAsInteger(lote);
            conta.open();
            if (conta.fieldByName(QStringLiteral("N")).asInteger() != n)
                throw nubra::Error(QStringLiteral("Os lançamentos do lote %1 não puderam ser marcados: %2 de %3.")
                                       .arg(lote)
                                       .arg(conta.fieldByName(QStringLiteral("N")).asInteger())
                                       .arg(n));
        }
    }

    // The totals are those of the rows just written, added up as they were
    // bound: every statement of the run succeeded to get here.
    data::Query q(alias_);
    q.setSql(QString::fromUtf8(sql::kGravaLote));
    const auto p = [&q](const char* name) -> data::Param& { return q.paramByName(QString::fromLatin1(name)); };
    p("id_lote").setAsInteger(lote);
    p("codigo_empresa").setAsInteger(empresa);
    p("filial_do_arquivo").setAsInteger(request_.filialDoArquivo ? 1 : 0);
    if (request_.filialDoArquivo)
        p("codigo_filial").setNull(data::DataType::Integer);
    else
        p("codigo_filial").setAsInteger(request_.codigoFilialEscolhida);
    p("lancamento_por_linha").setAsInteger(request_.lancamentoPorLinha ? 1 : 0);
    // A run prepared from bytes in memory has no file to name.
    p("arquivo").setAsString(request_.arquivo.isEmpty() ? QStringLiteral("(memória)") : QFileInfo(request_.arquivo).absoluteFilePath());
    p("sha256").setAsString(sha256_);
    p("linhas").setAsInteger(linhas_);
    p("lancamentos").setAsInteger(n);
    p("itens").setAsInteger(diario.itens());
    p("total_debito").setAsDecimal(totais_.debito, 2);
    p("total_credito").setAsDecimal(totais_.credito, 2);
    if (n > 0) {
        p("primeiro").setAsInteger(ids.menor());
        p("ultimo").setAsInteger(ids.maior());
    } else {
        p("primeiro").setNull(data::DataType::Float);
        p("ultimo").setNull(data::DataType::Float);
    }
    p("usuario").setAsString(common::usuarioDoSistema());
    q.execSQL();
    lote_ = lote;
}

} // namespace nubra::rubi
