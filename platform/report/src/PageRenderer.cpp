#include "PageRenderer.h"

#include "platform/report/FontResolver.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace nubra::report {

namespace {

Qt::Alignment toQt(HAlign align)
{
    switch (align) {
    case HAlign::Left: return Qt::AlignLeft;
    case HAlign::Right: return Qt::AlignRight;
    case HAlign::Center: return Qt::AlignHCenter;
    }
    return Qt::AlignLeft;
}

} // namespace

void renderPage(QPainter& painter, const Page& page, QPointF topLeft)
{
    const double dpi = painter.device()->logicalDpiX();
    const double scale = dpi / 25.4;
    auto px = [&](QPointF mm) { return topLeft + mm * scale; };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::black);
    for (const DrawOp& op : page.ops) {
        if (const auto* text = std::get_if<TextOp>(&op)) {
            if (text->text.isEmpty()) continue;
            painter.setFont(resolveFont(text->font));
            const QRectF rect(px(text->rect.topLeft()), text->rect.size() * scale);
            painter.drawText(rect, int(toQt(text->align) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip), text->text);
        } else {
            const auto& line = std::get<LineOp>(op);
            QPen pen(Qt::black);
            pen.setWidthF(std::max(1.0, line.weightPt / 72.0 * dpi));
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(px(line.from), px(line.to));
            painter.setPen(Qt::black);
        }
    }
    painter.restore();
}

} // namespace nubra::report
