#include "PageSize.h"

#include <QPageSize>

namespace nubra::report {

QPageLayout pageLayoutOf(const Document& document)
{
    const QSizeF size = document.pageSize;
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    // Fuzzy matching lets 210.079 x 296.863 mm be the printer's A4.
    const QPageSize paper(portrait, QPageSize::Millimeter, document.paperName, QPageSize::FuzzyMatch);
    return QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace nubra::report
