#include "rubi_import/core/Dinheiro.h"

#include <QLocale>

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

QString textoBrasileiro(Centavos valor)
{
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    const quint64 m = magnitude(valor);
    return (valor < 0 ? QStringLiteral("-") : QString()) + brasil.toString(m / 100) + u',' + centesimos(m);
}

double emReais(Centavos valor) { return double(valor) / 100.0; }

} // namespace nubra::rubi
