#pragma once
// Who may touch which company on a shared PostgreSQL ledger: the grants of
// login roles to companies, kept by the ledger's administrators, and the
// row-level security that holds every session to the companies granted to
// its login (session_user), whatever program it runs.

#include <QString>

namespace nubra::server::pg {

// The statements of schema version 5: the grants table, the companies of the
// session (NUBRA.EMPRESAS_PERMITIDAS becomes that view), the policies on
// every company-keyed table and the guard of the batches' records. Run by
// the ledger's owner, after the tables and the demonstration rows.
QString accessStatements();

// The grants of the role NUBRA_USER over what accessStatements made: the
// grants table is the administrators' alone, and a batch's record is
// neither deleted nor changed but through the undo.
QString accessGrantStatements();

} // namespace nubra::server::pg
