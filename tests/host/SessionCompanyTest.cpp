// The company a desktop session starts on, on every backend: the session's
// companies leave branch establishments and companies not allowed out;
// --empresa wins; else the one chosen last with that ledger while the
// session may still use it, each ledger remembering its own; else the first.

#include "host/SessionCompany.h"
#include "support/TestLedger.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nubra::test {
namespace {

class SessionCompany : public ::testing::TestWithParam<Backend> { };

TEST_P(SessionCompany, StartsOnTheGivenTheLastOrTheFirstCompany)
{
    const TestLedger ledger(GetParam(), true);
    if (!ledger.available()) return;
    // The remembered state goes to a data folder of the test's own.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());

    auto db = ledger.database(QStringLiteral("SessaoEmpresa"));
    db->open();
    // Demo ledger: 1, 2, 3 are allowed head offices; 101, 102 allowed but
    // branches of 1; 202... are branches of 2 and not allowed.
    host::Companies companies = host::sessionCompanies(QStringLiteral("SessaoEmpresa"));
    std::vector<qint64> codes;
    for (const auto& c : companies) codes.push_back(c.first);
    EXPECT_EQ(codes, (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(companies[1].second, QStringLiteral("Razidora Serviços Contábeis S.A."));

    const QString a = ledger.serverName();
    const QString b = QStringLiteral("postgresql://servidor/outro");
    EXPECT_EQ(host::startCompany(std::nullopt, companies, a), 1); // nothing remembered: the first
    EXPECT_EQ(host::startCompany(7, companies, a), 7);            // --empresa, as given
    host::rememberCompany(a, 3);
    host::rememberCompany(b, 2);
    EXPECT_EQ(host::startCompany(std::nullopt, companies, a), 3);
    EXPECT_EQ(host::startCompany(std::nullopt, companies, b), 2);
    EXPECT_EQ(host::startCompany(5, companies, a), 5);
    // A remembered company the session may no longer use: the first again.
    companies.erase(companies.begin() + 2);
    EXPECT_EQ(host::startCompany(std::nullopt, companies, a), 1);
    // No company at all: the fallback.
    EXPECT_EQ(host::startCompany(std::nullopt, {}, a, 1), 1);
    db->close();
    qunsetenv("XDG_DATA_HOME");
}

INSTANTIATE_TEST_SUITE_P(Backends, SessionCompany, ::testing::ValuesIn(kBackends), backendParamName);

} // namespace
} // namespace nubra::test
