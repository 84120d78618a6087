#pragma once
// The process's format settings (decimal and thousands separators, short date
// format) and the conversions that use them, with the exact acceptance rules
// the system relies on: whole numbers, decimal numbers, dates, number text.

#include <QChar>
#include <QString>
#include <optional>

namespace nubra::toolkit {

struct FormatSettings {
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy"); // d, m, y letters; '/' between
};

// Brazilian at first use, whatever the machine's locale, unless the
// deployment settings (NUBRA_DECIMAL_SEPARATOR, NUBRA_THOUSAND_SEPARATOR)
// say otherwise: every number a user reads, in windows, reports, messages
// and the command line's tables, follows them.
FormatSettings& formatSettings();
// Re-reads the settings (tests change them).
void reloadFormatSettings();

// Optional leading blanks, an optional sign, one or more digits, nothing else;
// a signed 32-bit value.
std::optional<qint32> strToInt(const QString& text);
// Blanks around, an optional sign, digits with at most one decimal separator;
// no thousands separators, points (unless the separator) or letters.
std::optional<double> strToFloat(const QString& text);
// The same with a given decimal separator, for texts whose layout fixes it.
std::optional<double> strToFloat(const QString& text, QChar decimalSeparator);
// A calendar date in the order of the short date format; days since 30/12/1899.
std::optional<double> strToDate(const QString& text);
// Shortest text of a double (up to 15 significant digits) with the decimal separator.
QString floatToStr(double value);
// A date in the short date format.
QString dateToStr(double days);
// Exactly `decimals` digits after the decimal separator, never an exponent,
// the integer digits grouped by the thousands separator when asked:
// "-1.234,50". Zero has no sign.
QString formatFixed(double value, int decimals, bool groupThousands);

} // namespace nubra::toolkit
