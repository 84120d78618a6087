#pragma once
// A demo ledger in a database of its own in the test cluster, built by the
// server's installer, with an administrator's connection to it.

#include "support/PgTestDatabase.h"

#include "platform/server/LedgerServer.h"
#include "support/TestLedger.h"

#include <memory>

namespace nubra::test {

class PgLedgerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NUBRA_NEED_PG();
        database = std::make_unique<PgTestDatabase>();
        if (buildLedger) {
            server::CreateOptions o;
            o.demo = demo;
            // Every test ledger of the cluster shares the role, so every one
            // sets the same password: parallel tests never undo each other's.
            o.rolePassword = QString::fromLatin1(kTestRolePassword);
            server::createLedger(database->uri(), o);
        }
        db = std::make_unique<PgClient>(database->uri());
    }

    bool demo = true;
    bool buildLedger = true;
    std::unique_ptr<PgTestDatabase> database;
    std::unique_ptr<PgClient> db;
};

} // namespace nubra::test
