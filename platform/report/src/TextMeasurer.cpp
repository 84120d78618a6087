#include "platform/report/TextMeasurer.h"

#include "platform/report/FontResolver.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <QTextOption>
#include <memory>

namespace nubra::report {

namespace {
constexpr int kMeasureDpi = 1200;
constexpr double kMmPerDot = 25.4 / kMeasureDpi;
} // namespace

struct TextMeasurer::Impl {
    QImage device;
    Impl() : device(1, 1, QImage::Format_ARGB32)
    {
        const int dotsPerMeter = qRound(kMeasureDpi / 0.0254);
        device.setDotsPerMeterX(dotsPerMeter);
        device.setDotsPerMeterY(dotsPerMeter);
    }
};

TextMeasurer::TextMeasurer() : d(std::make_unique<Impl>()) { }
TextMeasurer::~TextMeasurer() = default;

double TextMeasurer::lineHeight(const ReportFont& font) const
{
    const QFontMetricsF fm(resolveFont(font), &d->device);
    return fm.lineSpacing() * kMmPerDot;
}

double TextMeasurer::textWidth(const ReportFont& font, const QString& text) const
{
    const QFontMetricsF fm(resolveFont(font), &d->device);
    return fm.horizontalAdvance(text) * kMmPerDot;
}

QStringList TextMeasurer::wrap(const ReportFont& font, const QString& text, double width) const
{
    const QFont qfont = resolveFont(font);
    const double widthDots = width / kMmPerDot;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');

    QStringList lines;
    const QStringList paragraphs = normalized.split(u'\n');
    for (const QString& paragraph : paragraphs) {
        if (paragraph.trimmed().isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, qfont, &d->device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(widthDots);
            // A line ends in the blanks it broke at; they take no room.
            QString part = paragraph.mid(line.textStart(), line.textLength());
            while (!part.isEmpty() && part.back().isSpace()) part.chop(1);
            lines << part;
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace nubra::report
