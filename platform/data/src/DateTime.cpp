#include "platform/data/DateTime.h"

#include <cmath>

namespace nubra::data {

namespace {
const QDate kEpoch(1899, 12, 30);
}

double toDays(const QDateTime& dt)
{
    const qint64 days = kEpoch.daysTo(dt.date());
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction still counts forward from midnight, as
    // the date-time type defines it (-1.25 is 29 Dec 1899, 06:00).
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

QDateTime fromDays(double days)
{
    const double whole = std::trunc(days);
    const double frac = std::fabs(days - whole);
    qint64 ms = qint64(std::llround(frac * 86400000.0));
    QDate date = kEpoch.addDays(qint64(whole));
    if (ms >= 86400000) {
        ms -= 86400000;
        date = date.addDays(1);
    }
    // Wall-clock values: UTC keeps them clear of daylight-saving gaps.
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

QString isoFromDays(double days)
{
    QDateTime dt = fromDays(days);
    // The server keeps whole seconds.
    if (dt.time().msec() >= 500) dt = dt.addSecs(1);
    const QDate d = dt.date();
    const QTime t = dt.time();
    if (d.year() < 1 || d.year() > 9999) return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Written by hand: this runs for every date bound to a statement.
    char buf[20];
    auto put = [&buf](int pos, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10) buf[pos + i] = char('0' + value % 10);
    };
    put(0, d.year(), 4);
    buf[4] = '-';
    put(5, d.month(), 2);
    buf[7] = '-';
    put(8, d.day(), 2);
    buf[10] = ' ';
    put(11, t.hour(), 2);
    buf[13] = ':';
    put(14, t.minute(), 2);
    buf[16] = ':';
    put(17, t.second(), 2);
    return QString::fromLatin1(buf, 19);
}

std::optional<double> daysFromIso(const QString& iso)
{
    const QDate d = QDate::fromString(iso.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return std::nullopt;
    QTime t(0, 0);
    if (iso.size() > 10) {
        if (iso[10] != u' ') return std::nullopt;
        t = QTime::fromString(iso.mid(11), QStringLiteral("HH:mm:ss"));
        if (!t.isValid()) return std::nullopt;
    }
    return toDays(QDateTime(d, t, Qt::UTC));
}

QString displayFromDays(double days)
{
    const QDateTime dt = fromDays(days);
    QString s = dt.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (dt.time().msecsSinceStartOfDay() != 0) s += dt.time().toString(QStringLiteral(" HH:mm:ss"));
    return s;
}

} // namespace nubra::data
