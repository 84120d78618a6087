#include "ImportOutput.h"

#include "Console.h"
#include "TablePrinter.h"

#include "platform/toolkit/FormatSettings.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace nubra::host {

namespace {

QString jsonString(const QString& s)
{
    QString a = QString::fromUtf8(QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact));
    return a.mid(1, a.size() - 2);
}

// An amount in a table, exact, with the separators every number a user reads has.
QString valorLido(rubi::Centavos v)
{
    const toolkit::FormatSettings& f = toolkit::formatSettings();
    return rubi::textoComSeparadores(v, f.decimalSeparator, f.thousandSeparator);
}

// An amount as a JSON number with its two decimals, exact.
QString jsonValor(rubi::Centavos v) { return rubi::textoDecimal(v); }

// Written piece by piece, not as one QJsonDocument: a run of a million
// entries has a million totals, and the object whole would hold them all in
// memory at once; and a JSON value holds numbers as doubles, which cannot
// carry every sum of cents exactly (39999999999999999.96 would print 4e16).
// The texts go through QJsonDocument's own escaping (jsonString).
void printJsonObject(const QString& mensagem, const rubi::InconsistencyList& rows, int lancamentos, int itens,
                     const std::optional<qint64>& lote, const rubi::TotaisImportacao& totais, bool simulacao)
{
    QTextStream& o = out();
    o << QStringLiteral("{\"mensagem\": ") << jsonString(mensagem) << QStringLiteral(", \"inconsistencias\": [");
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i) o << QStringLiteral(", ");
        o << QStringLiteral("{\"linha\": %1, \"campo\": %2, \"mensagem\": %3}")
                 .arg(rows[i].linha)
                 .arg(jsonString(rows[i].campo), jsonString(rows[i].mensagem));
    }
    o << QStringLiteral("], \"lancamentos\": %1, \"itens\": %2").arg(lancamentos).arg(itens);
    o << QStringLiteral(", \"lote\": ") << (lote ? QString::number(*lote) : QStringLiteral("null"));
    o << QStringLiteral(", \"totais\": {\"debito\": %1, \"credito\": %2}").arg(jsonValor(totais.debito), jsonValor(totais.credito));
    o << QStringLiteral(", \"totais_por_lancamento\": [");
    for (qint64 i = 0; i < totais.porLancamento.size(); ++i) {
        const rubi::TotalLancamento t = totais.porLancamento[i];
        if (i) o << QStringLiteral(", ");
        o << QStringLiteral("{\"id_lancamento_contabil\": %1, \"linha\": %2, \"debito\": %3, \"credito\": %4}")
                 .arg(t.id_lancamento_contabil)
                 .arg(t.linha)
                 .arg(jsonValor(t.debito), jsonValor(t.credito));
    }
    o << QStringLiteral("], \"simulacao\": ") << (simulacao ? QStringLiteral("true") : QStringLiteral("false")) << u'}' << Qt::endl;
}

} // namespace

void printJson(const QString& mensagem, const rubi::ImportResult& r)
{
    printJsonObject(mensagem, r.inconsistencias, r.lancamentos, r.itens, r.lote, r.totais, r.simulacao);
}

void printJson(const QString& mensagem, bool simulacao) { printJsonObject(mensagem, {}, 0, 0, std::nullopt, {}, simulacao); }

void printText(const rubi::ImportResult& r)
{
    // Tables over rows made as they print: the totals of a million entries
    // are never held as text.
    if (!r.inconsistencias.empty()) {
        const rubi::InconsistencyList& rows = r.inconsistencias;
        TablePrinter::print(
            out(), {QStringLiteral("Linha"), QStringLiteral("Campo"), QStringLiteral("Descrição")}, rows.size(),
            [&](size_t i) {
                return QStringList{QString::number(rows[i].linha), rows[i].campo, QString(rows[i].mensagem).replace(u'\n', u' ')};
            },
            {true, false, false});
    }
    if (r.success) {
        // The control totals, from the rows written, and the file's.
        const rubi::TotaisPorLancamento& totals = r.totais.porLancamento;
        const size_t n = size_t(totals.size());
        TablePrinter::print(
            out(), {QStringLiteral("Lançamento"), QStringLiteral("Linha"), QStringLiteral("Débito"), QStringLiteral("Crédito")}, n + 1,
            [&](size_t i) {
                if (i == n) return QStringList{QStringLiteral("Total"), QString(), valorLido(r.totais.debito), valorLido(r.totais.credito)};
                const rubi::TotalLancamento t = totals[qint64(i)];
                return QStringList{QString::number(t.id_lancamento_contabil), QString::number(t.linha), valorLido(t.debito),
                                   valorLido(t.credito)};
            },
            {true, true, true, true});
        const rubi::Centavos diferenca = r.totais.debito - r.totais.credito;
        if (diferenca != 0)
            out() << QStringLiteral("Débitos e créditos diferem em R$ %1.").arg(valorLido(diferenca < 0 ? -diferenca : diferenca)) << '\n';
    }
    if (r.simulacao) {
        if (r.success)
            out() << QStringLiteral("Simulação: nada foi gravado; seriam gravados %1 %2 e %3 %4 (lote simulado).")
                         .arg(r.lancamentos)
                         .arg(r.lancamentos == 1 ? QStringLiteral("lançamento") : QStringLiteral("lançamentos"))
                         .arg(r.itens)
                         .arg(r.itens == 1 ? QStringLiteral("item") : QStringLiteral("itens"))
                  << '\n';
        else
            out() << QStringLiteral("Simulação: nada foi gravado; a importação também não gravaria nada.") << '\n';
    }
    out() << Qt::flush;
}

void printSimulacaoInterrompida() { out() << QStringLiteral("Simulação: nada foi gravado.") << Qt::endl; }

} // namespace nubra::host
