#pragma once
// Paper, orientation and margins of a report, in millimetres.

#include <QSizeF>
#include <QString>

namespace nubra::report {

enum class Orientation { Portrait, Landscape };

struct Margins {
    double top = 10, bottom = 10, left = 10, right = 10;
};

struct PageSetup {
    QString paperName = QStringLiteral("A4");
    double paperWidth = 210.0; // as the paper stands in portrait
    double paperHeight = 297.0;
    Orientation orientation = Orientation::Portrait;
    Margins margins;

    // The page as printed, orientation applied.
    QSizeF pageSize() const
    {
        return orientation == Orientation::Portrait ? QSizeF(paperWidth, paperHeight) : QSizeF(paperHeight, paperWidth);
    }
    double printableWidth() const { return pageSize().width() - margins.left - margins.right; }
};

} // namespace nubra::report
