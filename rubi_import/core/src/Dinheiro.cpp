#include "rubi_import/core/Dinheiro.h"

namespace nubra::rubi {

namespace {

quint64 magnitude(Centavos v) { return v < 0 ? quint64(0) - quint64(v) : quint64(v); }

QString centesimos(quint64 m) { return QString::number(m % 100).rightJustified(2, u'0'); }

} // namespace

QString textoDecimal(Centavos valor)
{
    const quint64 m = magnitude(valor);
    return (valor < 0 ? QStringLiteral("-") : QString()) + QString::number(m / 100) + u'.' + centesimos(m);
}

QString textoComSeparadores(Centavos valor, QChar decimal, QChar milhar)
{
    const quint64 m = magnitude(valor);
    const QString inteiros = QString::number(m / 100);
    QString agrupados;
    for (qsizetype i = 0; i < inteiros.size(); ++i) {
        if (i > 0 && (inteiros.size() - i) % 3 == 0) agrupados += milhar;
        agrupados += inteiros[i];
    }
    return (valor < 0 ? QStringLiteral("-") : QString()) + agrupados + decimal + centesimos(m);
}

double emReais(Centavos valor) { return double(valor) / 100.0; }

} // namespace nubra::rubi
