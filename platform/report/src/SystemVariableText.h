#pragma once
// The engine's wording of its system variables:
//   print date and time  "15/12/2026 14:05"
//   page number          "3"
//   page count           "12"
//   page of count        "Página 3 de 12", or "3 de 12" where the long
//                        form does not fit the item's box (so it never runs
//                        into the items beside it)

#include "platform/report/ReportItems.h"

#include <QDateTime>
#include <QString>

namespace nubra::report {

QString systemVariableText(SystemVariableKind kind, const QDateTime& printedAt, int pageNumber, int pageCount);
// The short form of the page of count: "3 de 12".
QString pageOfCountShortText(int pageNumber, int pageCount);

} // namespace nubra::report
