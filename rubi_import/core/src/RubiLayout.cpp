#include "rubi_import/core/RubiLayout.h"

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

// Accepts what valorDaLinha accepts: blanks, a sign, digits with the comma
// between them, blanks; at most two digits after the comma (the file gives
// two columns), so the cents are whole.
std::optional<qint64> centavosDaLinha(const QString& line)
{
    const QString text = cut(line, campos::unidades) + u',' + cut(line, campos::centesimos);
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ') ++i;
    const bool negative = i < n && text[i] == u'-';
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    quint64 unidades = 0, fracao = 0;
    int digitos = 0, digitosFracao = 0;
    bool virgula = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            const int d = c.unicode() - u'0';
            if (virgula) {
                fracao = fracao * 10 + quint64(d);
                ++digitosFracao;
            } else {
                unidades = unidades * 10 + quint64(d);
            }
            ++digitos;
        } else if (c == u',' && !virgula) {
            virgula = true;
        } else {
            break;
        }
    }
    while (i < n && text[i] == u' ') ++i;
    // 16 columns of units always fit: under 10^16 units are 10^18 cents.
    if (i != n || digitos == 0 || digitosFracao > 2) return std::nullopt;
    if (digitosFracao == 1) fracao *= 10;
    const qint64 centavos = qint64(unidades * 100 + fracao);
    return negative ? -centavos : centavos;
}

QString complementoDaLinha(const QString& line) { return trimRubi(cut(line, campos::complemento)); }

} // namespace nubra::rubi
