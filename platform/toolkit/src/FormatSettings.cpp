#include "platform/toolkit/FormatSettings.h"

#include "platform/data/DateTime.h"
#include "platform/data/Value.h"
#include "platform/settings/DeploymentSettings.h"

#include <QDate>
#include <charconv>
#include <cmath>
#include <string>

namespace nubra::toolkit {

namespace {

// Brazilian numbers, as the Portuguese the windows speak, whatever the
// machine's locale; only the deployment settings change them.
FormatSettings fromEnvironment()
{
    FormatSettings f; // Brazilian defaults
    const auto d = settings::value(settings::Key::DecimalSeparator);
    const auto t = settings::value(settings::Key::ThousandSeparator);
    if (d && !d->isEmpty()) f.decimalSeparator = d->at(0);
    if (t && !t->isEmpty()) f.thousandSeparator = t->at(0);
    // A decimal point alone brings the comma for thousands: "1,234.50", never "1.234.50".
    else if (f.thousandSeparator == f.decimalSeparator)
        f.thousandSeparator = f.decimalSeparator == u',' ? u'.' : u',';
    return f;
}

bool isBlank(QChar c) { return c == u' '; }

} // namespace

FormatSettings& formatSettings()
{
    static FormatSettings settings = [] {
        FormatSettings f = fromEnvironment();
        data::setDecimalSeparator(f.decimalSeparator);
        return f;
    }();
    return settings;
}

void reloadFormatSettings()
{
    const QString dateFormat = formatSettings().shortDateFormat;
    formatSettings() = fromEnvironment();
    formatSettings().shortDateFormat = dateFormat;
    data::setDecimalSeparator(formatSettings().decimalSeparator);
}

std::optional<qint32> strToInt(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    if (i >= n) return std::nullopt;
    qint64 value = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > qint64(2147483648LL)) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL || value < -2147483648LL) return std::nullopt;
    return qint32(value);
}

std::optional<double> strToFloat(const QString& text) { return strToFloat(text, formatSettings().decimalSeparator); }

std::optional<double> strToFloat(const QString& text, QChar sep)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i])) ++i;
    std::string normal;
    normal.reserve(size_t(n));
    if (i < n && text[i] == u'-') normal += '-';
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    int digits = 0;
    bool seenSep = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            normal += char(c.unicode());
            ++digits;
        } else if (c == sep && !seenSep) {
            seenSep = true;
            normal += '.';
        } else {
            break;
        }
    }
    while (i < n && isBlank(text[i])) ++i;
    if (i != n || digits == 0) return std::nullopt;
    if (normal.back() == '.') normal.pop_back(); // "5," reads as 5
    if (normal == "-" || normal.empty()) return std::nullopt;
    double v = 0;
    const char* first = normal.data();
    const auto [end, ec] = std::from_chars(first, first + normal.size(), v);
    if (ec != std::errc() || end != first + normal.size()) return std::nullopt;
    return v;
}

std::optional<double> strToDate(const QString& text)
{
    // Order of day, month and year as the short date format gives it.
    const QString fmt = formatSettings().shortDateFormat.toLower();
    QString order;
    for (QChar c : fmt)
        if ((c == u'd' || c == u'm' || c == u'y') && !order.contains(c)) order += c;
    if (order.size() != 3) order = QStringLiteral("dmy");
    const QStringList parts = text.split(u'/');
    if (parts.size() != 3) return std::nullopt;
    int values[3] = {0, 0, 0};
    int lengths[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        QString p = parts[k];
        qsizetype i = 0;
        while (i < p.size() && isBlank(p[i])) ++i;
        p = p.mid(i);
        if (p.isEmpty() || p.size() > 4) return std::nullopt;
        for (QChar c : p)
            if (c < u'0' || c > u'9') return std::nullopt;
        values[k] = p.toInt();
        lengths[k] = int(p.size());
    }
    int day = 0, month = 0, year = 0, yearLength = 0;
    for (int k = 0; k < 3; ++k) {
        switch (order[k].unicode()) {
        case u'd': day = values[k]; break;
        case u'm': month = values[k]; break;
        default:
            year = values[k];
            yearLength = lengths[k];
            break;
        }
    }
    if (yearLength <= 2) {
        // Two-digit years fall within fifty years of today.
        const int now = QDate::currentDate().year();
        year += (now / 100) * 100;
        if (year > now + 50)
            year -= 100;
        else if (year <= now - 50)
            year += 100;
    }
    if (year < 1) return std::nullopt;
    const QDate d(year, month, day);
    if (!d.isValid()) return std::nullopt;
    return data::toDays(QDateTime(d, QTime(0, 0), Qt::UTC));
}

QString floatToStr(double value)
{
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString s = QString::number(value, 'g', 15);
    if (s.contains(u'e')) {
        // Exponent form as the toolkit writes it: 1,5E+20
        const qsizetype e = s.indexOf(u'e');
        QString mantissa = s.left(e);
        QString exponent = s.mid(e + 1);
        const QChar sign = exponent.startsWith(u'-') ? u'-' : u'+';
        exponent.remove(u'+').remove(u'-');
        while (exponent.startsWith(u'0') && exponent.size() > 1) exponent.remove(0, 1);
        mantissa.replace(u'.', formatSettings().decimalSeparator);
        return mantissa + u'E' + sign + exponent;
    }
    s.replace(u'.', formatSettings().decimalSeparator);
    return s;
}

QString dateToStr(double days)
{
    const QDate d = data::fromDays(days).date();
    QString fmt = formatSettings().shortDateFormat;
    // The toolkit's "mm" is the month; Qt's is "MM".
    fmt.replace(QLatin1String("mm"), QLatin1String("MM"));
    return d.toString(fmt);
}

QString formatFixed(double value, int decimals, bool groupThousands)
{
    if (value == 0) value = 0.0; // a negative zero prints without its sign
    QString s = QString::number(value, 'f', decimals);
    const FormatSettings& f = formatSettings();
    if (decimals > 0) s.replace(u'.', f.decimalSeparator);
    if (groupThousands) {
        const qsizetype begin = s.startsWith(u'-') ? 1 : 0;
        const qsizetype end = decimals > 0 ? s.size() - decimals - 1 : s.size();
        for (qsizetype i = end - 3; i > begin; i -= 3) s.insert(i, f.thousandSeparator);
    }
    return s;
}

} // namespace nubra::toolkit
