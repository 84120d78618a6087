// The server's copy of a ledger file in steps: it ends however often the
// source changes under it, holding what was committed before its last step;
// a copy that fails on the way (a full disk) leaves nothing behind and an
// older copy at the destination whole.

#include "support/TestLedger.h"

#include "platform/data/testing/StorageFaults.h"
#include "platform/server/LedgerCopy.h"

#include <QDir>
#include <cerrno>
#include <optional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace nubra;

namespace {

// A demo ledger grown to a few megabytes, so the copy takes several steps.
class LedgerCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 12; ++i)
            source.execute(
                QStringLiteral("INSERT INTO nubra.nubra_session (name, c_value, n_value) VALUES ('enchimento', RPAD('x', 250000, 'x'), %1)")
                    .arg(i));
    }
    QStringList filesIn(const QString& dir) const { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

    test::TestLedger source;
    test::TestLedger target{false}; // an older copy; its file is replaced
};

TEST_F(LedgerCopy, EndsHoweverOftenTheSourceChangesAndHoldsWhatCameBeforeItsLastStep)
{
    int calls = 0;
    bool startedOver = false;
    int lastDone = 0;
    server::copyLedger(
        source.serverName(), target.serverName(),
        [&](int done, int) {
            if (++calls > 100) throw std::runtime_error("the copy never ends");
            startedOver = startedOver || done <= lastDone; // a step that went on copies a page at least
            lastDone = done;
            // Another connection commits after every step: SQLite begins the copy again.
            source.execute(
                QStringLiteral("INSERT INTO nubra.nubra_session (name, c_value, n_value) VALUES ('durante', 'x', %1)").arg(calls));
        },
        true);
    EXPECT_TRUE(startedOver) << "the source's changes never made the copy begin again";
    EXPECT_EQ(data::testing::integrityCheck(target.params()), QStringLiteral("ok"));
    EXPECT_EQ(target.count(QStringLiteral("nubra.nubra_session WHERE name = 'enchimento'")), 12);
    EXPECT_EQ(target.count(QStringLiteral("nubra.nubra_session WHERE name = 'durante'")), calls - 1);
}

TEST_F(LedgerCopy, AFullDiskLeavesNothingBehindAndTheOlderCopyWhole)
{
    const QByteArray older = target.checksum();
    const QStringList files = filesIn(target.dir());
    bool armed = false;
    std::optional<data::testing::WriteFault> full;
    full.emplace(ENOSPC, [&] { return armed; });
    try {
        server::copyLedger(
            source.serverName(), target.serverName(), [&](int, int) { armed = true; }, true);
        ADD_FAILURE() << "the copy did not fail";
    } catch (const server::CopyRefused& e) {
        ADD_FAILURE() << e.message().toStdString();
    } catch (const server::LedgerError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("o disco está cheio"))) << e.message().toStdString();
    }
    EXPECT_GT(full->fired(), 0);
    full.reset();
    EXPECT_EQ(filesIn(target.dir()), files);
    EXPECT_EQ(target.checksum(), older);
}

} // namespace
