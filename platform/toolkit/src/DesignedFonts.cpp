#include "platform/toolkit/DesignedFonts.h"

namespace nubra::toolkit {

namespace {

QFont face(const char* family, QFont::StyleHint hint)
{
    QFont f(QString::fromLatin1(family));
    f.setStyleHint(hint);
    return f;
}

} // namespace

QFont interfaceFont(bool bold)
{
    QFont f = face("Liberation Sans", QFont::SansSerif);
    f.setPointSize(8);
    f.setBold(bold);
    return f;
}

QFont interfaceFontPixels(int pixels, bool bold)
{
    QFont f = face("Liberation Sans", QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QFont compactFont(int pixels, bool bold)
{
    QFont f = face("DejaVu Sans", QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QFont serifFont(int points, bool italic)
{
    QFont f = face("Liberation Serif", QFont::Serif);
    f.setPointSize(points);
    f.setItalic(italic);
    return f;
}

} // namespace nubra::toolkit
