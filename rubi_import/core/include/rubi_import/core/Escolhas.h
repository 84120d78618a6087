#pragma once
// What the import window offers to choose: the statements its company and
// branch look-ups run, and, for callers without the window (the command
// line), the companies and the branches of a company, by code.

#include <QList>
#include <QString>

namespace nubra::rubi {

// The window's company and branch look-ups, as the engine holds them.
QString sqlEmpresa();
QString sqlFilial();

// The companies' codes, ascending, each once.
QList<qint64> empresasOferecidas(const QString& databaseAlias);
// The branch codes offered for a company (its own code is the head office),
// ascending, each once.
QList<qint64> filiaisOferecidas(const QString& databaseAlias, qint64 codigoEmpresa);

} // namespace nubra::rubi
