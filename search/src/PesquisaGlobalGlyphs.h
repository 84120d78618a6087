#pragma once
// The glyphs of F_PesquisaGlobal's buttons, drawn rather than shipped as
// image files.

#include <QIcon>

namespace nubra::search {

QIcon GlyphOK();
QIcon GlyphCancela();
QIcon GlyphPesquisa();

} // namespace nubra::search
