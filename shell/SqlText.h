#pragma once
// Statement texts of the plug-in as heap strings: the connection's statement
// cache keeps the texts it ran, and it belongs to the host, which outlives
// the plug-in's read-only data after dlclose.

#include <QString>
#include <QStringView>

namespace nubra::shell {

inline QString sqlText(QStringView text) { return text.toString(); }

} // namespace nubra::shell
