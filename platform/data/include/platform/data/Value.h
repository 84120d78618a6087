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

    bool operator==(const Value& other) const;

private:
    DataType type_ = DataType::Null;
    qint64 int_ = 0;
    double real_ = 0;
    QString text_;
};

// Text of a number as fields show it: shortest round-trip form, with the
// process's decimal separator (set by the toolkit from the format settings).
QString numberText(double v);
void setDecimalSeparator(QChar separator);
QChar decimalSeparator();

} // namespace nubra::data
