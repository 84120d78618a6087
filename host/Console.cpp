#include "Console.h"

#include <QCommandLineParser>

namespace nubra::host {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

int usage(const QString& message)
{
    err() << "nubra: " << message << Qt::endl;
    return 2;
}

QString helpText(const QCommandLineParser& parser)
{
    const QString text = parser.helpText();
    return text.mid(text.indexOf(u'\n') + 1);
}

} // namespace nubra::host
