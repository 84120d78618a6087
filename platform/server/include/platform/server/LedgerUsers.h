#pragma once
// Who may touch which company of a shared ledger (PostgreSQL): the grants of
// login roles to companies, kept by the ledger's administrators (a superuser
// or the ledger's owner). The embedded ledger has one user on one machine
// and no such grants: every function here refuses it.

#include "platform/server/LedgerServer.h"

#include <QList>
#include <QString>
#include <vector>

namespace nubra::server {

struct LoginAccess {
    QString login;
    QList<qint64> companies;    // granted, ascending
    bool member = false;        // of NUBRA_USER
    bool inherits = false;      // the membership hands out the role's rights without SET ROLE
    bool administrator = false; // sees every company, grants or not
};

// Grants the login the companies (adding to what it had) and makes it a
// member of NUBRA_USER whose rights come only with the role's activation.
// LedgerError when the caller administers no ledger, the login is no login
// role of the cluster or a company does not exist.
void grantCompanies(const QString& uri, const QString& password, const QString& login, const QList<qint64>& companies);
// Takes the companies back (all of them when none is given); a login left
// without any is no longer a member of NUBRA_USER.
void revokeCompanies(const QString& uri, const QString& password, const QString& login, const QList<qint64>& companies);
// Every login with a grant or a membership, by name.
std::vector<LoginAccess> listAccess(const QString& uri, const QString& password);

} // namespace nubra::server
