#pragma once
// The glyphs of the multi-select buttons, painted at run time: a ticked box
// (tick all), an empty box (clear all) and a half-ticked pair (invert).

#include <QIcon>

namespace nubra::search {

enum class SelectionGlyph { All, None, Invert };

QIcon selectionGlyph(SelectionGlyph kind);

} // namespace nubra::search
