#include "NumberText.h"

#include "platform/toolkit/FormatSettings.h"

namespace nubra::reports {

double ParseValueText(const QString& text)
{
    const QChar sep = toolkit::formatSettings().decimalSeparator;
    QString s = QStringLiteral("0");
    bool haveSeparator = false;
    for (QChar c : text) {
        if (c == sep && !haveSeparator) {
            s += u'.';
            haveSeparator = true;
        } else if (c >= u'0' && c <= u'9') {
            s += c;
        }
    }
    double result = s.toDouble();
    if (s != u"0" && text.startsWith(u'-')) result = -result;
    return result;
}

QString FixedForm(double value, int decimals)
{
    if (value == 0) value = 0.0;  // a negative zero prints without its sign
    QString s = QString::number(value, 'f', decimals);
    if (decimals > 0) s.replace(u'.', toolkit::formatSettings().decimalSeparator);
    return s;
}

QString NumberForm(double value, int decimals)
{
    QString s = FixedForm(value, decimals);
    const QChar sep = toolkit::formatSettings().decimalSeparator;
    const QChar thousands = toolkit::formatSettings().thousandSeparator;
    const qsizetype begin = s.startsWith(u'-') ? 1 : 0;
    qsizetype end = decimals > 0 ? s.indexOf(sep) : s.size();
    for (qsizetype i = end - 3; i > begin; i -= 3) s.insert(i, thousands);
    return s;
}

} // namespace nubra::reports
