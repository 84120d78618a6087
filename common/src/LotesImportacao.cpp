#include "common/LotesImportacao.h"

#include "common/SqlText.h"

#include "platform/data/Database.h"
#include "platform/data/DateTime.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/data/Transaction.h"

namespace nubra::common {

namespace {

std::optional<double> optionalDate(const data::Field& f) { return f.isNull() ? std::nullopt : std::optional<double>(f.asDateTime()); }

std::optional<qint64> optionalInteger(const data::Field& f) { return f.isNull() ? std::nullopt : std::optional<qint64>(f.asInteger()); }

// "dd/mm/yyyy" and "hh:mm" of a date-time value, whatever the short date format.
QString dia(double days) { return data::fromDays(days).toString(QStringLiteral("dd/MM/yyyy")); }
QString hora(double days) { return data::fromDays(days).toString(QStringLiteral("HH:mm")); }

// Why a batch that could not be marked undone was not: it is missing, or it
// was undone already (by whom and when).
[[noreturn]] void recusado(const QString& alias, qint64 idLote)
{
    data::Query q(alias);
    q.setSql(sqlText(u"SELECT SITUACAO, USUARIO_DESFEITO, DATA_DESFEITO FROM NUBRA_FIS.LOTE_IMPORTACAO WHERE ID_LOTE = :ID_LOTE"));
    q.paramByName(QStringLiteral("ID_LOTE")).setAsInteger(idLote);
    q.open();
    if (q.isEmpty()) throw LoteError(LoteError::Motivo::NaoExiste, QStringLiteral("O lote %1 não existe.").arg(idLote));
    const data::Field quando = q.fieldByName(QStringLiteral("DATA_DESFEITO"));
    const QString em = quando.isNull() ? QString() : dia(quando.asDateTime());
    const QString as = quando.isNull() ? QString() : hora(quando.asDateTime());
    throw LoteError(LoteError::Motivo::JaDesfeito,
                    QStringLiteral("O lote %1 já foi desfeito em %2 às %3 por %4.")
                        .arg(QString::number(idLote), em, as, q.fieldByName(QStringLiteral("USUARIO_DESFEITO")).asString()));
}

} // namespace

std::vector<LoteImportacao> listarLotes(const QString& alias, std::optional<qint64> empresa)
{
    data::Query q(alias);
    q.setSql(sqlText(QString::fromUtf8(kSqlLotes)));
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(empresa.value_or(0));
    std::vector<LoteImportacao> lotes;
    for (q.open(); !q.eof(); q.next()) {
        const auto f = [&q](const char* name) { return q.fieldByName(QString::fromLatin1(name)); };
        LoteImportacao l;
        l.idLote = f("ID_LOTE").asInteger();
        l.codigoEmpresa = f("CODIGO_EMPRESA").asInteger();
        l.dataHora = f("DATA_HORA").asDateTime();
        l.usuario = f("USUARIO").asString();
        l.arquivo = f("ARQUIVO").asString();
        l.linhas = f("LINHAS").asInteger();
        l.lancamentos = f("LANCAMENTOS").asInteger();
        l.itens = f("ITENS").asInteger();
        l.totalDebito = f("TOTAL_DEBITO").asFloat();
        l.totalCredito = f("TOTAL_CREDITO").asFloat();
        l.desfeito = f("SITUACAO").asString() == QLatin1String("D");
        l.usuarioDesfeito = f("USUARIO_DESFEITO").asString();
        l.dataDesfeito = optionalDate(f("DATA_DESFEITO"));
        l.primeiroLancamento = optionalInteger(f("PRIMEIRO_LANCAMENTO"));
        l.ultimoLancamento = optionalInteger(f("ULTIMO_LANCAMENTO"));
        lotes.push_back(std::move(l));
    }
    return lotes;
}

QString situacaoDoLote(const LoteImportacao& lote)
{
    if (!lote.desfeito) return QStringLiteral("ativo");
    const QString quando = lote.dataDesfeito ? dia(*lote.dataDesfeito) + u' ' + hora(*lote.dataDesfeito) : QString();
    return QStringLiteral("desfeito em %1 por %2").arg(quando, lote.usuarioDesfeito);
}

LoteDesfeito desfazerLote(const QString& alias, qint64 idLote, const QString& usuario)
{
    data::Database& db = data::Session::defaultSession().database(alias);
    LoteDesfeito feito;
    feito.idLote = idLote;
    {
        // The mark comes first: of two people undoing the same batch at once,
        // the second waits on its row and then finds it undone.
        data::Transaction transacao(db);
        data::Query q(alias);
        q.setSql(sqlText(u"UPDATE NUBRA_FIS.LOTE_IMPORTACAO SET SITUACAO = 'D', USUARIO_DESFEITO = :USUARIO, DATA_DESFEITO = SYSDATE "
                         u"WHERE ID_LOTE = :ID_LOTE AND SITUACAO = 'A'"));
        q.paramByName(QStringLiteral("USUARIO")).setAsString(usuario);
        q.paramByName(QStringLiteral("ID_LOTE")).setAsInteger(idLote);
        q.execSQL();
        if (q.rowsAffected() == 0) {
            transacao.rollback();
            recusado(alias, idLote);
        }
        // Items before their entries: the server refuses (CTB_ONLINE) either
        // while the entry's period is closed, and the refusal undoes it all.
        q.setSql(sqlText(u"DELETE FROM NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL WHERE ID_LANCAMENTO_CONTABIL IN "
                         u"(SELECT ID_LANCAMENTO_CONTABIL FROM NUBRA_FIS.LANCAMENTO_CONTABIL WHERE ID_LOTE = :ID_LOTE)"));
        q.paramByName(QStringLiteral("ID_LOTE")).setAsInteger(idLote);
        q.execSQL();
        feito.itens = q.rowsAffected();
        q.setSql(sqlText(u"DELETE FROM NUBRA_FIS.LANCAMENTO_CONTABIL WHERE ID_LOTE = :ID_LOTE"));
        q.paramByName(QStringLiteral("ID_LOTE")).setAsInteger(idLote);
        q.execSQL();
        feito.lancamentos = q.rowsAffected();
        transacao.commit();
    }
    return feito;
}

QString mensagemLoteDesfeito(const LoteDesfeito& feito, QString (*numero)(qint64))
{
    const auto texto = [numero](qint64 n) { return numero ? numero(n) : QString::number(n); };
    return QStringLiteral("Lote %1 desfeito: %2 %3 e %4 %5 removidos.")
        .arg(QString::number(feito.idLote), texto(feito.lancamentos),
             feito.lancamentos == 1 ? QStringLiteral("lançamento") : QStringLiteral("lançamentos"), texto(feito.itens),
             feito.itens == 1 ? QStringLiteral("item") : QStringLiteral("itens"));
}

} // namespace nubra::common
