#include "ErroArtwork.h"

#include "platform/toolkit/DesignedFonts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace nubra::shell {

namespace {
const QColor kNavy(0x1f, 0x3a, 0x68);
}

QPixmap fundoMensagemErro()
{
    // Our own artwork: white, with a calm blue band on the left (where no
    // control sits) and a hairline that sets the text off from the button.
    QPixmap pix(479, 209);
    pix.fill(Qt::white);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient band(0, 0, 0, 209);
    band.setColorAt(0.0, QColor(0xdc, 0xe8, 0xf6));
    band.setColorAt(1.0, QColor(0xb9, 0xd0, 0xec));
    p.fillRect(QRect(0, 0, 140, 209), band);

    // Soft rings inside the band, clipped to it.
    p.save();
    p.setClipRect(QRect(0, 0, 140, 209));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QPointF(30, 175), 95, 95);
    p.setBrush(QColor(255, 255, 255, 45));
    p.drawEllipse(QPointF(120, 30), 60, 60);
    p.restore();

    // The band's edge: a thin accent line with a white gap beside it.
    p.fillRect(QRect(140, 0, 3, 209), QColor(0x4a, 0x78, 0xb8));
    p.fillRect(QRect(143, 0, 2, 209), QColor(0xee, 0xf3, 0xfa));

    // The heading beside the icon, and the rule above the button row.
    p.setFont(toolkit::interfaceFontPixels(17, true));
    p.setPen(kNavy);
    p.drawText(QRect(226, 22, 240, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Mensagem"));
    p.setPen(QPen(QColor(0xd5, 0xdf, 0xec), 1));
    p.drawLine(QPointF(159, 164.5), QPointF(464, 164.5));
    p.drawLine(QPointF(226, 62.5), QPointF(464, 62.5));
    return pix;
}

QPixmap iconeMensagemErro()
{
    // A round sign in a warm red with a white exclamation mark.
    QPixmap pix(48, 49);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(2, 2.5, 44, 44);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 35));
    p.drawEllipse(disc.translated(0.8, 1.2));
    QRadialGradient fill(disc.center() - QPointF(8, 9), 34);
    fill.setColorAt(0.0, QColor(0xf2, 0x7a, 0x6a));
    fill.setColorAt(1.0, QColor(0xc0, 0x39, 0x2b));
    p.setBrush(fill);
    p.setPen(QPen(QColor(0xa3, 0x2d, 0x22), 1));
    p.drawEllipse(disc);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(21, 10.5, 6, 20), 3, 3);
    p.drawPath(bar);
    p.drawEllipse(QRectF(20.5, 33, 7, 7));
    return pix;
}

} // namespace nubra::shell
