#pragma once
// Laid-out pages, independent of any device: what to draw where, in
// millimetres from the page's top-left corner.

#include "platform/report/ReportFont.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <variant>
#include <vector>

namespace nubra::report {

// One line of text in its box; it is not wrapped or clipped by a device.
struct TextOp {
    QRectF rect;
    QString text;
    ReportFont font;
    HAlign align = HAlign::Left;

    bool operator==(const TextOp&) const = default;
};

struct LineOp {
    QPointF from;
    QPointF to;
    double weightPt = 0.75;

    bool operator==(const LineOp&) const = default;
};

using DrawOp = std::variant<TextOp, LineOp>;

struct Page {
    std::vector<DrawOp> ops;
    bool operator==(const Page&) const = default;
};

struct Document {
    QString name;
    QString fileStem; // start of the file name proposed when printing to a file
    QString paperName;
    QSizeF pageSize; // millimetres, orientation applied
    std::vector<Page> pages;

    bool operator==(const Document&) const = default;
};

} // namespace nubra::report
