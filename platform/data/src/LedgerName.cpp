#include "platform/data/LedgerName.h"

#include <QByteArray>
#include <QRegularExpression>

namespace nubra::data {

namespace {

const QString kMasked = QStringLiteral("***");

bool isSpace(QChar c) { return c.isSpace(); }

// `password`, and `sslpassword` (the client key's) too.
bool isPasswordKey(const QString& key) { return key.endsWith(QLatin1String("password"), Qt::CaseInsensitive); }

// libpq's keyword/value form: `key = value` pairs, a value unquoted (up to a
// blank, backslash escapes) or in single quotes (backslash escapes). Returns
// false when the text does not parse that way to its end.
bool maskKeywords(QString& text)
{
    QString result;
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool masked = false;
    while (i < n) {
        const qsizetype start = i;
        while (i < n && isSpace(text[i])) ++i;
        if (i == n) {
            result += text.mid(start);
            break;
        }
        const qsizetype keyStart = i;
        while (i < n && text[i] != u'=' && !isSpace(text[i])) ++i;
        const QString key = text.mid(keyStart, i - keyStart);
        while (i < n && isSpace(text[i])) ++i;
        if (i == n || text[i] != u'=') return false;
        ++i;
        while (i < n && isSpace(text[i])) ++i;
        const qsizetype valueStart = i;
        if (i < n && text[i] == u'\'') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == u'\\')
                    i += 2;
                else if (text[i] == u'\'') {
                    ++i;
                    closed = true;
                    break;
                } else
                    ++i;
            }
            if (!closed) return false;
        } else {
            while (i < n && !isSpace(text[i])) i += text[i] == u'\\' ? 2 : 1;
        }
        i = qMin(i, n);
        result += text.mid(start, valueStart - start);
        if (isPasswordKey(key)) {
            result += kMasked;
            masked = true;
        } else {
            result += text.mid(valueStart, i - valueStart);
        }
    }
    if (masked) text = result;
    return true;
}

// Every postgres:// or postgresql:// URI in the text: the user-info's password
// (up to the last '@' before the path, so an unencoded '@' hides no part of
// it) and any query parameter whose decoded name is `password`.
void maskUris(QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("postgres(?:ql)?://"), QRegularExpression::CaseInsensitiveOption);
    qsizetype from = 0;
    QRegularExpressionMatch m;
    while ((m = scheme.match(text, from)).hasMatch()) {
        const qsizetype authority = m.capturedEnd();
        qsizetype end = authority;
        while (end < text.size() && !isSpace(text[end]) && text[end] != u'\'') ++end;
        QString uri = text.mid(authority, end - authority);
        const qsizetype slash = uri.indexOf(u'/');
        const qsizetype at = uri.left(slash < 0 ? uri.size() : slash).lastIndexOf(u'@');
        if (at >= 0) {
            const qsizetype colon = uri.left(at).indexOf(u':');
            if (colon >= 0) uri = uri.left(colon + 1) + kMasked + uri.mid(at);
        }
        const qsizetype question = uri.indexOf(u'?');
        if (question >= 0) {
            QStringList params = uri.mid(question + 1).split(u'&');
            for (QString& p : params) {
                const qsizetype eq = p.indexOf(u'=');
                const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(p.left(eq < 0 ? p.size() : eq).toUtf8()));
                if (isPasswordKey(name.trimmed())) p = p.left(eq < 0 ? p.size() : eq) + u'=' + kMasked;
            }
            uri = uri.left(question + 1) + params.join(u'&');
        }
        text = text.left(authority) + uri + text.mid(end);
        from = authority + uri.size();
    }
}

} // namespace

QString displayLedgerName(const QString& name)
{
    QString text = name;
    if (!maskKeywords(text)) {
        // Not a keyword string libpq would take; still, nothing after a
        // "password" is shown.
        static const QRegularExpression password(QStringLiteral("password\\s*="), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = password.match(text);
        if (m.hasMatch()) text = text.left(m.capturedEnd()) + kMasked;
    }
    maskUris(text);
    return text;
}

} // namespace nubra::data
