#pragma once
// Measures text with the real font at a fixed high resolution, so layout
// decisions do not depend on the device that draws the pages later.

#include "platform/report/ReportFont.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace nubra::report {

class TextMeasurer {
public:
    TextMeasurer();
    ~TextMeasurer();
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

    // Distance between two lines of the font, in millimetres.
    double lineHeight(const ReportFont& font) const;
    double textWidth(const ReportFont& font, const QString& text) const;
    // Splits text into the lines that fit width millimetres: at line breaks
    // (an empty line stays an empty line), then at word boundaries; a word
    // wider than the box is broken where it must.
    QStringList wrap(const ReportFont& font, const QString& text, double width) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace nubra::report
