#include "SelectionGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace nubra::search {

namespace {

const QColor kNavy(10, 36, 106);

void box(QPainter& p, const QRectF& r, bool ticked)
{
    p.setPen(QPen(kNavy, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    if (!ticked) return;
    QPainterPath tick;
    tick.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.5);
    tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.75);
    tick.lineTo(r.left() + r.width() * 0.82, r.top() + r.height() * 0.22);
    p.setPen(QPen(QColor(0, 128, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

} // namespace

QIcon selectionGlyph(SelectionGlyph kind)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case SelectionGlyph::All:
        box(p, QRectF(4.5, 0.5, 11, 11), true);
        box(p, QRectF(0.5, 4.5, 11, 11), true);
        break;
    case SelectionGlyph::None:
        box(p, QRectF(4.5, 0.5, 11, 11), false);
        box(p, QRectF(0.5, 4.5, 11, 11), false);
        break;
    case SelectionGlyph::Invert:
        box(p, QRectF(4.5, 0.5, 11, 11), false);
        box(p, QRectF(0.5, 4.5, 11, 11), true);
        break;
    }
    return QIcon(pm);
}

} // namespace nubra::search
