#pragma once
// A cheap stamp of the current company's import batches (how many, the
// newest, how many undone): another program's import or undo changes it, so
// a window polling it knows when its rows are stale. Read in the server's
// SQL on both ledgers.

#include <QString>
#include <QtGlobal>

namespace nubra::shell {

QString carimboDosLotes(const QString& alias, qint64 empresa);

} // namespace nubra::shell
