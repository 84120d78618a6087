#pragma once
// Standard output and error of the command-line verbs.

#include <QString>
#include <QTextStream>

class QCommandLineParser;

namespace nubra::host {

QTextStream& out();
QTextStream& err();
// A usage or input error: one line "nubra: message" on standard error; exit 2.
int usage(const QString& message);
// A verb's status once its output is flushed: a table, JSON or listing that
// could not be written (a full disk, say) ends with the reason on standard
// error and status 3, whatever the verb itself returned.
int finishOutput(int status);
// A verb's --help. Qt's first line names the program without its verb; the
// description's own "Uso:" line stands in its place.
QString helpText(const QCommandLineParser& parser);

} // namespace nubra::host
