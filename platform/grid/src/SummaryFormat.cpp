#include "platform/grid/SummaryFormat.h"

#include "platform/toolkit/FormatSettings.h"

#include <QRegularExpression>
#include <cmath>

namespace nubra::grid {

namespace {

bool isPictureChar(QChar c) { return c == u'0' || c == u'#' || c == u',' || c == u'.'; }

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
    QString text = toolkit::formatFixed(std::fabs(value), decimals, thousands);
    // A value that rounds to zero shows no sign.
    if (value < 0 && text.contains(QRegularExpression(QStringLiteral("[1-9]")))) text.prepend(u'-');
    return (hasDigits ? prefix : format) + text;
}

} // namespace nubra::grid
