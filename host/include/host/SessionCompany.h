#pragma once
// The desktop host's company for a session: the companies the session may
// use, and the one it starts on (--empresa, else the one chosen last with
// that ledger, else the first it may use), remembered per ledger in the
// user's data folder (the desktop's state, not a setting of the installation).

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace nubra::host {

using Companies = std::vector<std::pair<qint64, QString>>;

// Allowed companies that are not a branch establishment of another company,
// as the import offers them, read on the connection alias.
Companies sessionCompanies(const QString& alias);

// given: --empresa; fallback when the ledger has no company the session may use.
qint64 startCompany(std::optional<qint64> given, const Companies& companies, const QString& ledger, qint64 fallback = 1);

// Remembers the company chosen with a ledger (its "SERVER NAME").
void rememberCompany(const QString& ledger, qint64 empresa);

} // namespace nubra::host
