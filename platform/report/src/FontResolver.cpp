#include "platform/report/FontResolver.h"

#include <QFontInfo>
#include <QHash>

namespace nubra::report {

namespace {

// The metric-compatible stand-ins that fonts-liberation ships.
QString standIn(const QString& family)
{
    static const QHash<QString, QString> map = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
    };
    return map.value(family.toLower());
}

QString resolvedFamily(const QString& family)
{
    static QHash<QString, QString> cache;
    auto it = cache.constFind(family);
    if (it != cache.constEnd()) return *it;
    QString result = family;
    const QString alt = standIn(family);
    if (!alt.isEmpty()) {
        // Keep the real font when the system has it; otherwise ask for the
        // stand-in by name rather than trusting the font matcher's fallback.
        const QFontInfo info{QFont(family)};
        if (info.family().compare(family, Qt::CaseInsensitive) != 0) result = alt;
    }
    cache.insert(family, result);
    return result;
}

} // namespace

QFont resolveFont(const ReportFont& wanted)
{
    QFont font(resolvedFamily(wanted.family));
    font.setPointSizeF(wanted.pointSize);
    font.setBold(wanted.bold);
    font.setItalic(wanted.italic);
    // Unhinted outlines scale linearly, so a line measured at one resolution
    // has the same width on the screen, the printer and in a PDF.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

} // namespace nubra::report
