#pragma once
// The faces the windows were designed with, each drawn here by one stand-in
// that the installation ships (fonts-liberation, fonts-dejavu-core), so every
// window that names a face gets the same one:
//   MS Sans Serif (the windows' 8 pt face)  -> Liberation Sans
//   Tahoma (the search dialogs' bold 9 px)  -> DejaVu Sans
//   Times New Roman (their italic modes)    -> Liberation Serif
//   Arial (grids and reports)               -> Liberation Sans, by name
//                                              (platform/report FontResolver)

#include <QFont>

namespace nubra::toolkit {

// The windows' face at 8 points, the size every base window, dialog and
// button caption was laid out for.
QFont interfaceFont(bool bold = false);
// The same face at a height in pixels (designs that give "11 pixels high").
QFont interfaceFontPixels(int pixels, bool bold = false);
// The compact face of the search dialogs' case modes, in pixels.
QFont compactFont(int pixels, bool bold);
// The serif face, in points.
QFont serifFont(int points, bool italic);

} // namespace nubra::toolkit
