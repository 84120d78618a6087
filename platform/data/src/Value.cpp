#include "platform/data/Value.h"

#include "platform/data/DateTime.h"
#include "platform/data/Errors.h"

#include <cmath>

namespace nubra::data {

namespace {
QChar g_decimal = u'.';
}

void setDecimalSeparator(QChar separator) { g_decimal = separator; }
QChar decimalSeparator() { return g_decimal; }

QString numberText(double v)
{
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    QString s = QString::number(v, 'g', 15);
    if (!s.contains(u'e')) s.replace(u'.', g_decimal);
    return s;
}

Value Value::integer(qint64 v)
{
    Value r;
    r.type_ = DataType::Integer;
    r.int_ = v;
    return r;
}

Value Value::real(double v)
{
    Value r;
    r.type_ = DataType::Float;
    r.real_ = v;
    return r;
}

Value Value::decimal(qint64 unscaled, int scale)
{
    Value r;
    r.type_ = DataType::Float;
    // Divided once: the nearest double to the exact quotient.
    double divisor = 1;
    for (int i = 0; i < scale; ++i) divisor *= 10;
    r.real_ = double(unscaled) / divisor;
    const quint64 magnitude = unscaled < 0 ? quint64(0) - quint64(unscaled) : quint64(unscaled);
    QString digits = QString::number(magnitude).rightJustified(scale + 1, u'0');
    if (scale > 0) {
        digits.insert(digits.size() - scale, u'.');
        // As short as the number allows, as a double's shortest text would
        // be: 2500 and 1234.5, not 2500.00 and 1234.50.
        while (digits.endsWith(u'0')) digits.chop(1);
        if (digits.endsWith(u'.')) digits.chop(1);
    }
    r.decimal_ = (unscaled < 0 ? QStringLiteral("-") : QString()) + digits;
    return r;
}

Value Value::text(const QString& v)
{
    Value r;
    r.type_ = DataType::Text;
    r.text_ = v;
    return r;
}

Value Value::dateTime(double days)
{
    Value r;
    r.type_ = DataType::DateTime;
    r.real_ = days;
    return r;
}

qint64 Value::toInteger() const
{
    switch (type_) {
    case DataType::Null: return 0;
    case DataType::Integer: return int_;
    case DataType::Float:
    case DataType::DateTime: return qint64(std::llround(real_));
    case DataType::Text: {
        bool ok = false;
        const qint64 v = text_.trimmed().toLongLong(&ok);
        if (ok) return v;
        const double d = toFloat();
        return qint64(std::llround(d));
    }
    }
    return 0;
}

double Value::toFloat() const
{
    switch (type_) {
    case DataType::Null: return 0;
    case DataType::Integer: return double(int_);
    case DataType::Float:
    case DataType::DateTime: return real_;
    case DataType::Text: {
        QString t = text_.trimmed();
        t.replace(g_decimal, u'.');
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok) throw DataAccessError(QStringLiteral("'%1' is not a valid floating point value").arg(text_));
        return d;
    }
    }
    return 0;
}

QString Value::toText() const
{
    switch (type_) {
    case DataType::Null: return QString();
    case DataType::Integer: return QString::number(int_);
    case DataType::Float: return numberText(real_);
    case DataType::DateTime: return displayFromDays(real_);
    case DataType::Text: return text_;
    }
    return QString();
}

double Value::toDateTime() const
{
    switch (type_) {
    case DataType::Null: return 0;
    case DataType::Integer: return double(int_);
    case DataType::Float:
    case DataType::DateTime: return real_;
    case DataType::Text: {
        if (auto d = daysFromIso(text_)) return *d;
        throw DataAccessError(QStringLiteral("'%1' is not a valid date and time").arg(text_));
    }
    }
    return 0;
}

bool Value::operator==(const Value& o) const
{
    if (type_ != o.type_) return false;
    switch (type_) {
    case DataType::Null: return true;
    case DataType::Integer: return int_ == o.int_;
    case DataType::Float:
    case DataType::DateTime: return real_ == o.real_;
    case DataType::Text: return text_ == o.text_;
    }
    return false;
}

} // namespace nubra::data
