#include "SummaryFormat.h"

#include "platform/toolkit/FormatSettings.h"

#include <QRegularExpression>
#include <cmath>

namespace nubra::grid {

namespace {

bool isPictureChar(QChar c) { return c == u'0' || c == u'#' || c == u',' || c == u'.'; }

QString groupThousands(const QString& digits, QChar separator)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

} // namespace

QString formatSummary(const QString& format, double value)
{
    int start = int(format.size());
    while (start > 0 && isPictureChar(format[start - 1])) --start;
    const QString prefix = format.left(start);
    const QString picture = format.mid(start);
    const bool hasDigits = picture.contains(u'0') || picture.contains(u'#');
    const bool thousands = hasDigits && picture.contains(u',');
    const int dot = picture.indexOf(u'.');
    const int decimals = hasDigits && dot >= 0 ? int(picture.mid(dot + 1).count(u'0')) : 0;
    const auto& fs = toolkit::formatSettings();

    const bool negative = value < 0;
    const QString fixed = QString::number(std::fabs(value), 'f', decimals);
    QString whole = fixed.section(u'.', 0, 0);
    const QString fraction = decimals > 0 ? fixed.section(u'.', 1, 1) : QString();
    if (thousands) whole = groupThousands(whole, fs.thousandSeparator);
    QString text = whole;
    if (decimals > 0) text += fs.decimalSeparator + fraction;
    if (negative && fixed.contains(QRegularExpression(QStringLiteral("[1-9]")))) text.prepend(u'-');
    return (hasDigits ? prefix : format) + text;
}

} // namespace nubra::grid
