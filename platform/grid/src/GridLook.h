#pragma once
// The grids' look: a light blue-grey header and footer with thin grid lines
// over white rows, close to the classic office grids the users know.

#include <QColor>
#include <QFont>
#include <QString>

namespace nubra::grid {

struct GridLook {
    QColor headerTop{0xF5, 0xF8, 0xFD};
    QColor headerBottom{0xD5, 0xDF, 0xEF};
    QColor headerText{0x1E, 0x1E, 0x1E};
    QColor footer{0xDD, 0xE6, 0xF4};
    QColor gridLine{0xC3, 0xCF, 0xE2};
    QColor border{0x8A, 0xA0, 0xC4};
    QColor selection{0xF9, 0xD9, 0x8C}; // the warm highlight of a chosen row
    QColor selectionText{0x00, 0x00, 0x00};
    // The grids' text: a narrow sans serif at 8 points, the size the
    // windows' column widths are made for (Arial resolves to Liberation Sans).
    QFont font{QStringLiteral("Arial"), 8};
    QString styleSheet; // the view's style, built from the colours and font

    // The look in use; a default one when the layer was never initialised.
    static const GridLook& current();
    static void create();
    static void destroy();
};

} // namespace nubra::grid
