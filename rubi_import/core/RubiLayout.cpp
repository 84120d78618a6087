#include "RubiLayout.h"

#include "platform/toolkit/FormatSettings.h"

namespace nubra::rubi {

QString cut(const QString& line, RubiField field) { return line.mid(field.start - 1, field.length); }

QString trimRubi(const QString& text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 0x20) ++b;
    while (e > b && text[e - 1].unicode() <= 0x20) --e;
    return text.mid(b, e - b);
}

std::optional<qint32> inteiroAparado(const QString& line, RubiField field) { return toolkit::strToInt(trimRubi(cut(line, field))); }

std::optional<qint32> inteiroSemAparar(const QString& line, RubiField field) { return toolkit::strToInt(cut(line, field)); }

std::optional<double> dataDaLinha(const QString& line)
{
    return toolkit::strToDate(cut(line, campos::dia) + u'/' + cut(line, campos::mes) + u'/' + cut(line, campos::ano));
}

// The file puts the comma between units and hundredths itself, so the amount
// reads the same on every machine, whatever its regional separator.
std::optional<double> valorDaLinha(const QString& line)
{
    return toolkit::strToFloat(cut(line, campos::unidades) + u',' + cut(line, campos::centesimos), u',');
}

QString complementoDaLinha(const QString& line) { return trimRubi(cut(line, campos::complemento)); }

} // namespace nubra::rubi
