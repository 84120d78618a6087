#include "Console.h"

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

} // namespace nubra::host
