#include "PreviewGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace nubra::reports {

namespace {

constexpr int kSize = 24;
const QColor kNavy(0, 0, 128);

QIcon draw(const std::function<void(QPainter&)>& paint)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return QIcon(pixmap);
}

// A triangle pointing left or right, with its tip at x.
void triangle(QPainter& p, double x, bool left)
{
    const double w = 8;
    QPainterPath path;
    path.moveTo(x, 12);
    path.lineTo(left ? x + w : x - w, 5);
    path.lineTo(left ? x + w : x - w, 19);
    path.closeSubpath();
    p.fillPath(path, kNavy);
}

} // namespace

QIcon GlyphSair()
{
    return draw([](QPainter& p) {
        p.setPen(QPen(QColor(90, 60, 30), 2));
        p.setBrush(QColor(200, 160, 100));
        p.drawRect(5, 3, 12, 18); // a door
        p.setPen(QPen(QColor(180, 0, 0), 2.5));
        p.drawLine(12, 12, 22, 12);
        p.drawLine(18, 8, 22, 12);
        p.drawLine(18, 16, 22, 12);
    });
}

QIcon GlyphImprime()
{
    return draw([](QPainter& p) {
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(Qt::white);
        p.drawRect(7, 2, 10, 8); // paper going in
        p.setBrush(QColor(160, 160, 170));
        p.drawRoundedRect(2, 9, 20, 9, 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(6, 15, 12, 7); // paper coming out
        p.setPen(QPen(kNavy, 1));
        p.drawLine(8, 18, 16, 18);
    });
}

QIcon GlyphPrimeira()
{
    return draw([](QPainter& p) {
        p.fillRect(QRectF(5, 5, 2.5, 14), kNavy);
        triangle(p, 8, true);
        triangle(p, 14, true);
    });
}

QIcon GlyphAnterior()
{
    return draw([](QPainter& p) { triangle(p, 8, true); });
}
QIcon GlyphProxima()
{
    return draw([](QPainter& p) { triangle(p, 16, false); });
}

QIcon GlyphUltima()
{
    return draw([](QPainter& p) {
        triangle(p, 10, false);
        triangle(p, 16, false);
        p.fillRect(QRectF(16.5, 5, 2.5, 14), kNavy);
    });
}

} // namespace nubra::reports
