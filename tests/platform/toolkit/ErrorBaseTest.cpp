// One error base: a real failure of each layer is caught as nubra::Error
// (and still as its own type), with its message; the silent abort is not.

#include "support/TestLedger.h"

#include "platform/base/Error.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/lang/Localizer.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/ReportError.h"
#include "platform/server/LedgerServer.h"
#include "platform/toolkit/PrivateCopy.h"
#include "platform/toolkit/SilentAbort.h"
#include "platform/toolkit/SystemError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace nubra::test {
namespace {

struct LayerFailure {
    const char* name;
    std::function<void(const QString& dir)> fail;
    // True when the caught error is the layer's own type.
    std::function<bool(const nubra::Error&)> isLayerError;
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const LayerFailure& c, std::ostream* os) { *os << c.name; }

template <class E> bool is(const nubra::Error& e) { return dynamic_cast<const E*>(&e) != nullptr; }

const LayerFailure kFailures[] = {
    {"DataAccess",
     [](const QString&) {
         data::Database first(QStringLiteral("ERR_DUP"));
         data::Database second(QStringLiteral("err_dup")); // one per alias
     },
     is<data::DataAccessError>},
    {"Database",
     [](const QString& dir) {
         data::Database db(QStringLiteral("ERR_DB"));
         db.setParams({QStringLiteral("SERVER NAME=") + dir + QStringLiteral("/nao-existe.db")});
         db.open();
     },
     is<data::DatabaseError>},
    {"Ledger", [](const QString& dir) { server::requireLedger(dir + QStringLiteral("/nao-existe.db")); }, is<server::LedgerError>},
    {"Report", [](const QString& dir) { report::writePdf(report::Document{}, dir + QStringLiteral("/r.pdf")); }, is<report::ReportError>},
    {"System",
     [](const QString& dir) { toolkit::copyToPrivateFolder(dir + QStringLiteral("/nao-existe.txt"), QStringLiteral("copia.txt")); },
     is<toolkit::SystemError>},
    {"Lang",
     [](const QString& dir) {
         lang::Localizer l;
         l.loadFromFile(dir + QStringLiteral("/nao-existe.ini"));
     },
     [](const nubra::Error& e) { return typeid(e) == typeid(nubra::Error); }},
};

class ErrorBase : public ::testing::TestWithParam<LayerFailure> { };

TEST_P(ErrorBase, LayerFailureIsCaughtAsTheBaseWithItsMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("TMPDIR", dir.path().toUtf8());
    bool caught = false;
    try {
        GetParam().fail(dir.path());
    } catch (const nubra::Error& e) {
        caught = true;
        EXPECT_TRUE(GetParam().isLayerError(e)) << typeid(e).name();
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_EQ(e.message(), QString::fromUtf8(e.what()));
    }
    EXPECT_TRUE(caught);
}

INSTANTIATE_TEST_SUITE_P(Layers, ErrorBase, ::testing::ValuesIn(kFailures), [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorBase, SilentAbortIsNoError)
{
    bool asError = false, asAbort = false;
    try {
        try {
            throw toolkit::SilentAbort();
        } catch (const nubra::Error&) {
            asError = true;
        }
    } catch (const toolkit::SilentAbort&) {
        asAbort = true;
    }
    EXPECT_FALSE(asError);
    EXPECT_TRUE(asAbort);
}

TEST(ErrorBase, MessageKeepsPortugueseText)
{
    const QString text = QStringLiteral("não foi possível gravar: ação negada");
    EXPECT_EQ(nubra::Error(text).message(), text);
    EXPECT_EQ(data::DatabaseError(text, 1).message(), text);
}

} // namespace
} // namespace nubra::test
