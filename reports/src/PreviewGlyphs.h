#pragma once
// The preview toolbar's glyphs, drawn rather than shipped as image files.

#include <QIcon>

namespace nubra::reports {

QIcon GlyphSair();
QIcon GlyphImprime();
QIcon GlyphPrimeira();
QIcon GlyphAnterior();
QIcon GlyphProxima();
QIcon GlyphUltima();

} // namespace nubra::reports
