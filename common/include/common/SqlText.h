#pragma once
// Statement texts of the plug-in as heap strings. The data layer copies the
// texts it keeps, so this is belt and braces: the host outlives the
// plug-in's read-only data after dlclose.

#include <QString>
#include <QStringView>

namespace nubra::common {

inline QString sqlText(QStringView text) { return text.toString(); }

} // namespace nubra::common
