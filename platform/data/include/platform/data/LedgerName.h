#pragma once
// A ledger's name (--banco, "SERVER NAME") fit for a message: never the
// password of a connection string, in any form libpq accepts.

#include <QString>

namespace nubra::data {

// The name with every password replaced by "***": the value of a `password`
// keyword (any spacing, quoted or not, backslash escapes), the password of a
// postgres:// or postgresql:// URI's user-info and its `password` query
// parameter (percent-encoded names included), wherever they appear (a URI
// inside a keyword's value too). A name without a password comes back as given.
QString displayLedgerName(const QString& name);

} // namespace nubra::data
