#pragma once
// A typed value as the data access layer moves it between queries and the
// server: null, whole number, floating-point number, text or date-time.

#include <QString>
#include <QtGlobal>

namespace nubra::data {

enum class DataType { Null, Integer, Float, Text, DateTime };

class Value {
public:
    Value() = default;
    static Value integer(qint64 v);
    static Value real(double v);
    // A decimal number given exactly, as unscaled / 10^scale (money as whole
    // cents: decimal(12345, 2) is 123.45). It reads as the nearest double; a
    // server with exact numbers receives its digits, not the double's.
    static Value decimal(qint64 unscaled, int scale);
    static Value text(const QString& v);
    // Days since 30 December 1899, the fraction being the time of day.
    static Value dateTime(double days);

    DataType type() const { return type_; }
    bool isNull() const { return type_ == DataType::Null; }

    // Conversions follow the layer's field semantics: a null reads as 0 or as
    // the empty text; text that is not a number fails with DataAccessError.
    qint64 toInteger() const;
    double toFloat() const;
    QString toText() const;
    double toDateTime() const;
    // The exact digits of a decimal value, without trailing zeros ("-123.45",
    // "2500"); empty for any other.
    const QString& exactDecimal() const { return decimal_; }

    bool operator==(const Value& other) const;

private:
    DataType type_ = DataType::Null;
    qint64 int_ = 0;
    double real_ = 0;
    QString text_;
    QString decimal_;
};

// Text of a number as fields show it: shortest round-trip form, with the
// process's decimal separator (set by the toolkit from the format settings).
QString numberText(double v);
void setDecimalSeparator(QChar separator);
QChar decimalSeparator();

} // namespace nubra::data
