#pragma once
// Date-time values are days since 30 December 1899; the server stores them as
// ISO text "yyyy-MM-dd HH:mm:ss" so that they sort and read naturally.

#include <QDateTime>
#include <QString>
#include <optional>

namespace nubra::data {

double toDays(const QDateTime& dt);
QDateTime fromDays(double days);
QString isoFromDays(double days);
std::optional<double> daysFromIso(const QString& iso);
// "dd/mm/yyyy", plus " hh:mm:ss" when the value has a time of day.
QString displayFromDays(double days);

} // namespace nubra::data
