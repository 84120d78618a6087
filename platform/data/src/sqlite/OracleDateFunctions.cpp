// The dialect's date functions. Dates are ISO text "yyyy-MM-dd HH:mm:ss"
// inside SQLite (as the server stores them); the translator sends here only
// expressions it knows to be dates, so their text is read as ISO without
// guessing. Format models: YYYY, YY, RRRR, RR, MM, DD, HH24, HH12/HH, MI, SS,
// AM/PM, FM, punctuation and "quoted text".

#include "sqlite/OracleFunctionSupport.h"

#include "platform/data/DateTime.h"

#include <QDate>
#include <QDateTime>
#include <vector>

namespace nubra::data::sqlite {

namespace {

const QDate kEpoch(1899, 12, 30);

struct Stamp {
    QDate date;
    int secs = 0; // of the day
};

int digitsAt(const QString& s, qsizetype pos, int width)
{
    int v = 0;
    for (int i = 0; i < width; ++i) {
        const QChar c = s[pos + i];
        if (!c.isDigit()) return -1;
        v = v * 10 + c.digitValue();
    }
    return v;
}

// The internal form: "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss".
bool parseIso(const QString& s, Stamp& out)
{
    if (s.size() != 10 && s.size() != 19) return false;
    if (s[4] != u'-' || s[7] != u'-') return false;
    const int y = digitsAt(s, 0, 4), m = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    if (y < 1 || m < 0 || d < 0) return false;
    out.date = QDate(y, m, d);
    if (!out.date.isValid()) return false;
    out.secs = 0;
    if (s.size() == 19) {
        if (s[10] != u' ' || s[13] != u':' || s[16] != u':') return false;
        const int h = digitsAt(s, 11, 2), mi = digitsAt(s, 14, 2), se = digitsAt(s, 17, 2);
        if (h < 0 || h > 23 || mi < 0 || mi > 59 || se < 0 || se > 59) return false;
        out.secs = h * 3600 + mi * 60 + se;
    }
    return true;
}

QString isoText(const Stamp& st)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", st.date.year(), st.date.month(), st.date.day(), st.secs / 3600,
                             st.secs / 60 % 60, st.secs % 60);
}

qint64 toSeconds(const Stamp& st) { return kEpoch.daysTo(st.date) * 86400 + st.secs; }

Stamp fromSeconds(qint64 s)
{
    qint64 days = s / 86400, rest = s % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    return {kEpoch.addDays(days), int(rest)};
}

// An argument the translator knows to be a date.
bool dateArg(sqlite3_context* ctx, sqlite3_value* v, Stamp& out)
{
    if (sqlite3_value_type(v) == SQLITE_TEXT && parseIso(textOf(v), out)) return true;
    resultError(ctx, QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE got NUMBER"));
    return false;
}

// The date element of a format model, or a literal.
struct Element {
    enum Kind { Year4, Year2, RYear4, RYear2, Month, Day, Hour24, Hour12, Minute, Second, Meridian, FillMode, Literal };
    Kind kind;
    QString literal;
};

bool parseFormat(const QString& fmt, std::vector<Element>& out)
{
    static const struct {
        const char* text;
        Element::Kind kind;
    } codes[] = {{"YYYY", Element::Year4},    {"RRRR", Element::RYear4},   {"HH24", Element::Hour24}, {"HH12", Element::Hour12},
                 {"A.M.", Element::Meridian}, {"P.M.", Element::Meridian}, {"YY", Element::Year2},    {"RR", Element::RYear2},
                 {"MM", Element::Month},      {"DD", Element::Day},        {"HH", Element::Hour12},   {"MI", Element::Minute},
                 {"SS", Element::Second},     {"AM", Element::Meridian},   {"PM", Element::Meridian}, {"FM", Element::FillMode}};
    qsizetype i = 0;
    while (i < fmt.size()) {
        bool matched = false;
        for (const auto& c : codes) {
            const QLatin1String code(c.text);
            if (fmt.mid(i, code.size()).compare(code, Qt::CaseInsensitive) == 0) {
                out.push_back({c.kind, QString()});
                i += code.size();
                matched = true;
                break;
            }
        }
        if (matched) continue;
        const QChar ch = fmt[i];
        if (ch == u'"') {
            const qsizetype e = fmt.indexOf(u'"', i + 1);
            if (e < 0) return false;
            out.push_back({Element::Literal, fmt.mid(i + 1, e - i - 1)});
            i = e + 1;
        } else if (QStringLiteral("/-,.;: ").contains(ch)) {
            out.push_back({Element::Literal, QString(ch)});
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

QString formatDate(const Stamp& st, const std::vector<Element>& elements)
{
    QString out;
    bool fill = true;
    const int h = st.secs / 3600;
    auto num = [&](int v, int width) { out += fill ? QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')) : QString::number(v); };
    for (const Element& e : elements) {
        switch (e.kind) {
        case Element::Year4:
        case Element::RYear4: num(st.date.year(), 4); break;
        case Element::Year2:
        case Element::RYear2: num(st.date.year() % 100, 2); break;
        case Element::Month: num(st.date.month(), 2); break;
        case Element::Day: num(st.date.day(), 2); break;
        case Element::Hour24: num(h, 2); break;
        case Element::Hour12: num(h % 12 == 0 ? 12 : h % 12, 2); break;
        case Element::Minute: num(st.secs / 60 % 60, 2); break;
        case Element::Second: num(st.secs % 60, 2); break;
        case Element::Meridian: out += h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"); break;
        case Element::FillMode: fill = !fill; break;
        case Element::Literal: out += e.literal; break;
        }
    }
    return out;
}

// Reads text with a format model as the server does: fewer digits than the
// element's width are fine before a separator, missing trailing elements
// take their defaults (day 1, month and year of today, time 00:00:00).
// Returns an empty text, or the server's error.
QString parseDate(const QString& text, const std::vector<Element>& elements, Stamp& out)
{
    const QDate today = QDate::currentDate();
    int year = today.year(), month = today.month(), day = 1, hour = 0, minute = 0, second = 0;
    int hour12 = -1;
    int pm = -1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (const Element& e : elements) {
        if (e.kind == Element::FillMode) continue;
        while (i < n && text[i] == u' ' && !(e.kind == Element::Literal && e.literal == QLatin1String(" "))) ++i;
        if (i >= n) break;
        if (e.kind == Element::Literal) {
            if (e.literal.size() == 1 && !e.literal[0].isLetterOrNumber()) {
                if (text[i].isLetterOrNumber()) return QStringLiteral("ORA-01861: literal does not match format string");
                while (i < n && !text[i].isLetterOrNumber()) ++i;
            } else {
                if (text.mid(i, e.literal.size()).compare(e.literal, Qt::CaseInsensitive) != 0)
                    return QStringLiteral("ORA-01861: literal does not match format string");
                i += e.literal.size();
            }
            continue;
        }
        if (e.kind == Element::Meridian) {
            const QString m = text.mid(i, 2).toUpper();
            if (m != QLatin1String("AM") && m != QLatin1String("PM") && m != QLatin1String("A.") && m != QLatin1String("P."))
                return QStringLiteral("ORA-01855: AM/A.M. or PM/P.M. required");
            pm = m.startsWith(u'P') ? 1 : 0;
            i += m.endsWith(u'.') ? 4 : 2;
            continue;
        }
        const int width = (e.kind == Element::Year4 || e.kind == Element::RYear4 || e.kind == Element::RYear2) ? 4 : 2;
        int v = 0, got = 0;
        while (got < width && i < n && text[i].isDigit()) {
            v = v * 10 + text[i].digitValue();
            ++i;
            ++got;
        }
        if (got == 0) return QStringLiteral("ORA-01858: a non-numeric character was found where a numeric was expected");
        switch (e.kind) {
        case Element::Year4: year = v; break;
        case Element::Year2: year = today.year() - today.year() % 100 + v; break;
        case Element::RYear4:
        case Element::RYear2:
            if (got > 2)
                year = v;
            else {
                const int cur = today.year() % 100, century = today.year() - cur;
                year = cur < 50 ? (v < 50 ? century + v : century - 100 + v) : (v < 50 ? century + 100 + v : century + v);
            }
            break;
        case Element::Month: month = v; break;
        case Element::Day: day = v; break;
        case Element::Hour24: hour = v; break;
        case Element::Hour12: hour12 = v; break;
        case Element::Minute: minute = v; break;
        case Element::Second: second = v; break;
        default: break;
        }
    }
    while (i < n && text[i] == u' ') ++i;
    if (i < n) return QStringLiteral("ORA-01830: date format picture ends before converting entire input string");
    if (hour12 >= 0) {
        if (hour12 < 1 || hour12 > 12) return QStringLiteral("ORA-01849: hour must be between 1 and 12");
        hour = hour12 % 12 + (pm == 1 ? 12 : 0);
    }
    if (year < 1 || year > 9999) return QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    if (month < 1 || month > 12) return QStringLiteral("ORA-01843: not a valid month");
    if (day < 1 || day > 31) return QStringLiteral("ORA-01847: day of month must be between 1 and last day of month");
    if (hour > 23) return QStringLiteral("ORA-01850: hour must be between 0 and 23");
    if (minute > 59) return QStringLiteral("ORA-01851: minutes must be between 0 and 59");
    if (second > 59) return QStringLiteral("ORA-01852: seconds must be between 0 and 59");
    out.date = QDate(year, month, day);
    if (!out.date.isValid()) return QStringLiteral("ORA-01839: date not valid for month specified");
    out.secs = hour * 3600 + minute * 60 + second;
    return QString();
}

bool formatArg(sqlite3_context* ctx, int argc, sqlite3_value** argv, int index, std::vector<Element>& elements)
{
    const QString fmt = argc > index ? textOf(argv[index]) : settingsOf(ctx).dateFormat;
    if (parseFormat(fmt, elements)) return true;
    resultError(ctx, QStringLiteral("ORA-01821: date format not recognized"));
    return false;
}

// TO_DATE(text [, format]).
void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNullish(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    std::vector<Element> elements;
    if (!formatArg(ctx, argc, argv, 1, elements)) return;
    Stamp st;
    const QString error = parseDate(valueToText(argv[0], settingsOf(ctx)), elements, st);
    if (!error.isEmpty())
        resultError(ctx, error);
    else
        resultText(ctx, isoText(st));
}

// A text (or a bound date) compared with a date: read with the session's
// date format; the internal form, which bound date-time values take, passes.
void fnAsDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        resultError(ctx, QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE got NUMBER"));
        return;
    }
    const QString text = textOf(argv[0]);
    Stamp st;
    if (!parseIso(text, st)) {
        std::vector<Element> elements;
        if (!formatArg(ctx, 0, argv, 1, elements)) return;
        const QString error = parseDate(text, elements, st);
        if (!error.isEmpty()) {
            resultError(ctx, error);
            return;
        }
    }
    resultText(ctx, isoText(st));
}

// TO_CHAR(date [, format]).
void fnToCharDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNullish(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    Stamp st;
    std::vector<Element> elements;
    if (!dateArg(ctx, argv[0], st) || !formatArg(ctx, argc, argv, 1, elements)) return;
    resultText(ctx, formatDate(st, elements));
}

// TRUNC(date [, 'DD' | 'MM' | 'YYYY']).
void fnTruncDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNullish(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    Stamp st;
    if (!dateArg(ctx, argv[0], st)) return;
    const QString unit = argc > 1 ? textOf(argv[1]).trimmed().toUpper() : QStringLiteral("DD");
    static const QStringList days = {"DD", "DDD", "J"}, months = {"MM", "MON", "MONTH", "RM"},
                             years = {"YYYY", "YYY", "YY", "Y", "YEAR", "SYYYY", "SYEAR", "RRRR", "RR"};
    st.secs = 0;
    if (months.contains(unit))
        st.date = QDate(st.date.year(), st.date.month(), 1);
    else if (years.contains(unit))
        st.date = QDate(st.date.year(), 1, 1);
    else if (!days.contains(unit)) {
        resultError(ctx, QStringLiteral("ORA-01821: date format not recognized"));
        return;
    }
    resultText(ctx, isoText(st));
}

bool daysArg(sqlite3_context* ctx, sqlite3_value* v, double& days)
{
    if (toNumber(v, days)) return true;
    Stamp ignored;
    if (sqlite3_value_type(v) == SQLITE_TEXT && parseIso(textOf(v), ignored))
        resultError(ctx, QStringLiteral("ORA-00975: date + date not allowed"));
    else
        resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
    return false;
}

void addDays(sqlite3_context* ctx, const Stamp& st, double days)
{
    const Stamp r = fromSeconds(toSeconds(st) + qint64(std::llround(days * 86400.0)));
    if (r.date.year() < 1 || r.date.year() > 9999) {
        resultError(ctx, QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0"));
        return;
    }
    resultText(ctx, isoText(r));
}

// date + days, days + date.
void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNullish(2, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    Stamp st;
    double days = 0;
    if (!dateArg(ctx, argv[0], st) || !daysArg(ctx, argv[1], days)) return;
    addDays(ctx, st, days);
}

void resultDiff(sqlite3_context* ctx, const Stamp& a, const Stamp& b)
{
    const qint64 secs = toSeconds(a) - toSeconds(b);
    if (secs % 86400 == 0)
        sqlite3_result_int64(ctx, secs / 86400);
    else
        sqlite3_result_double(ctx, double(secs) / 86400.0);
}

// date - x: x days back, or the days between two dates when x is a bound
// date-time value (which reaches SQLite in the internal form).
void fnDateSub(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNullish(2, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    Stamp st, other;
    if (!dateArg(ctx, argv[0], st)) return;
    if (sqlite3_value_type(argv[1]) == SQLITE_TEXT && parseIso(textOf(argv[1]), other)) {
        resultDiff(ctx, st, other);
        return;
    }
    double days = 0;
    if (!toNumber(argv[1], days)) {
        resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
        return;
    }
    addDays(ctx, st, -days);
}

// date - date: days, with the fraction of a day.
void fnDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNullish(2, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    Stamp a, b;
    if (!dateArg(ctx, argv[0], a) || !dateArg(ctx, argv[1], b)) return;
    resultDiff(ctx, a, b);
}

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, isoFromDays(toDays(QDateTime::currentDateTime()))); }

} // namespace

void registerOracleDateFunctions(ConnectionContext& c)
{
    static const SqlFunction fns[] = {
        {"TO_DATE", 1, fnToDate, true},
        {"TO_DATE", 2, fnToDate, true},
        {"NUBRA_AS_DATE", 1, fnAsDate, true},
        {"NUBRA_TO_CHAR_DATE", 1, fnToCharDate, true},
        {"NUBRA_TO_CHAR_DATE", 2, fnToCharDate, true},
        {"NUBRA_TRUNC_DATE", 1, fnTruncDate, true},
        {"NUBRA_TRUNC_DATE", 2, fnTruncDate, true},
        {"NUBRA_DATE_ADD", 2, fnDateAdd, true},
        {"NUBRA_DATE_SUB", 2, fnDateSub, true},
        {"NUBRA_DATE_DIFF", 2, fnDateDiff, true},
        {"NUBRA_SYSDATE", 0, fnSysdate, false},
    };
    registerFunctions(c, fns);
}

} // namespace nubra::data::sqlite
