#pragma once
// Changes to a ledger's schema behind the server's back, on a connection of
// their own, for tests of what the system does when the server's objects
// fail under it. Tables are named as the server's SQL names them
// ("NUBRA_FIS.EMPRESA"). Throw std::runtime_error when the change fails.
// Only where supports(params, Capability::SchemaTampering).

#include <QString>
#include <QStringList>

namespace nubra::data::testing {

// The table goes by newName from now on: statements naming it fail.
void renameTable(const QStringList& params, const QString& table, const QString& newName);

// Every later insert into table is refused with message.
void refuseInserts(const QStringList& params, const QString& table, const QString& message);

} // namespace nubra::data::testing
