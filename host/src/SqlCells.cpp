#include "SqlCells.h"

#include "platform/data/DateTime.h"
#include "platform/toolkit/FormatSettings.h"

namespace nubra::host {

namespace {

// A number's plain digits with a point: the server's exact digits when it
// has them (PostgreSQL's numeric), else the double's shortest exact form.
QString plainNumber(const data::Value& v)
{
    if (!v.exactDecimal().isEmpty()) return v.exactDecimal();
    const double d = v.toFloat();
    const QString shortest = QString::number(d, 'g', 15);
    if (!shortest.contains(u'e')) return shortest;
    // Never an exponent: the fixed form, without the zeros it pads with.
    QString text = QString::number(d, 'f', 15);
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.'))) text.chop(1);
    return text;
}

QString grouped(const QString& plain)
{
    const toolkit::FormatSettings& f = toolkit::formatSettings();
    const bool negative = plain.startsWith(u'-');
    const QString digits = negative ? plain.mid(1) : plain;
    QString whole = digits.section(u'.', 0, 0);
    QString fraction = digits.section(u'.', 1);
    while (fraction.size() < 2) fraction += u'0';
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, f.thousandSeparator);
    const bool zero = whole.count(u'0') + whole.count(f.thousandSeparator) == whole.size() && fraction.count(u'0') == fraction.size();
    return (negative && !zero ? QStringLiteral("-") : QString()) + whole + f.decimalSeparator + fraction;
}

} // namespace

QString cellText(const data::Value& v, CellStyle style)
{
    switch (v.type()) {
    case data::DataType::Null: return QString();
    case data::DataType::Integer: return QString::number(v.toInteger());
    case data::DataType::Float: return style == CellStyle::Raw ? plainNumber(v) : grouped(plainNumber(v));
    case data::DataType::DateTime:
        return style == CellStyle::Raw ? data::isoFromDays(v.toDateTime()) : data::displayFromDays(v.toDateTime());
    case data::DataType::Text: break;
    }
    return v.toText();
}

} // namespace nubra::host
