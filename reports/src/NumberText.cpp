#include "reports/NumberText.h"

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

QString FixedForm(double value, int decimals) { return toolkit::formatFixed(value, decimals, false); }

QString NumberForm(double value, int decimals) { return toolkit::formatFixed(value, decimals, true); }

} // namespace nubra::reports
