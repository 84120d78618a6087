#pragma once
// The numeric edit's conversions between numbers and text, with the
// process's decimal and thousands separators.

#include <QString>

namespace nubra::reports {

// Digits and the first decimal separator count, behind a leading "0";
// a "-" counts only as the first character. Never fails: "abc" reads as 0.
double ParseValueText(const QString& text);
// "-1234,50": sign, integer digits, separator and exactly `decimals` digits.
// Large values keep all their integer digits (never an exponent), so the
// text always reads back through ParseValueText.
QString FixedForm(double value, int decimals);
// The fixed form with thousands separators: "-1.234,50".
QString NumberForm(double value, int decimals);

} // namespace nubra::reports
