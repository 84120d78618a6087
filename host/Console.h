#pragma once
// Standard output and error of the command-line verbs.

#include <QString>
#include <QTextStream>

namespace nubra::host {

QTextStream& out();
QTextStream& err();
// A usage or input error: one line "nubra: message" on standard error; exit 2.
int usage(const QString& message);

} // namespace nubra::host
