#include "ColunasGrid.h"

#include "platform/data/DateTime.h"
#include "platform/data/Value.h"
#include "platform/toolkit/FormatSettings.h"

#include <QDateTime>

namespace nubra::shell {

QString textoValor(double valor) { return toolkit::formatFixed(valor, 2, true); }

QString textoInteiro(qint64 n) { return toolkit::formatFixed(double(n), 0, true); }

QString textoDataHora(double days)
{
    return toolkit::dateToStr(days) + u' ' + data::fromDays(days).time().toString(QStringLiteral("hh:mm"));
}

grid::GridColumn coluna(const QString& field, const QString& caption, int width, Formato formato)
{
    grid::GridColumn c;
    c.name = c.fieldName = field;
    c.caption = caption;
    c.width = width;
    switch (formato) {
    case Formato::Texto: break;
    case Formato::Codigo:
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        c.displayText = [](const data::Value& v) { return QString::number(v.toInteger()); };
        break;
    case Formato::Quantidade:
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        c.displayText = [](const data::Value& v) { return textoInteiro(v.toInteger()); };
        break;
    case Formato::Data: c.displayText = [](const data::Value& v) { return toolkit::dateToStr(v.toDateTime()); }; break;
    case Formato::DataHora: c.displayText = [](const data::Value& v) { return textoDataHora(v.toDateTime()); }; break;
    case Formato::Valor:
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        c.displayText = [](const data::Value& v) { return textoValor(v.toFloat()); };
        break;
    }
    return c;
}

} // namespace nubra::shell
