#include "SystemVariableText.h"

namespace nubra::report {

QString systemVariableText(SystemVariableKind kind, const QDateTime& printedAt, int pageNumber, int pageCount)
{
    switch (kind) {
    case SystemVariableKind::PrintDateTime: return printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    case SystemVariableKind::PrintDate: return printedAt.toString(QStringLiteral("dd/MM/yyyy"));
    case SystemVariableKind::PageNumber: return QString::number(pageNumber);
    case SystemVariableKind::PageCount: return QString::number(pageCount);
    case SystemVariableKind::PageNumberOfCount: return QStringLiteral("Página %1 de %2").arg(pageNumber).arg(pageCount);
    }
    return {};
}

QString pageOfCountShortText(int pageNumber, int pageCount) { return QStringLiteral("%1 de %2").arg(pageNumber).arg(pageCount); }

} // namespace nubra::report
