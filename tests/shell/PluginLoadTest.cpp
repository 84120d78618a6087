// The plug-in as a host sees it: its exports, and load, DBSync, the import
// window, LibExit and unload through dlopen.

#include "support/TestLedger.h"
#include "support/WidgetTestSupport.h"

#include "platform/data/Query.h"

#include <nubra/search/PesquisaGlobal5.h>

#include <QPointer>
#include <QProcess>
#include <QAbstractButton>
#include <QToolButton>
#include <dlfcn.h>

namespace nubra::test {
namespace {

const QString kTitle = QStringLiteral("Importação de Lançamentos Contábeis RUBI");

TEST(Plugin, ExportsItsEntryPointsWithCLinkage)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(NUBRA_PLUGIN)});
    ASSERT_TRUE(nm.waitForFinished(30000));
    // Exactly the entry points and the search dialogs' accessors: nothing
    // else of the plug-in's code is visible to other libraries.
    QStringList code;
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split(u'\n'))
        if (line.section(u' ', 1, 1) == QLatin1String("T")) code << line.section(u' ', 2);
    code.sort();
    EXPECT_EQ(code,
              (QStringList{"DBSync", "Ex_F_AlteraDataLancamento", "Ex_F_DiarioLancamentos", "Ex_F_ImportacaoLancamentoContabilRubi",
                           "Ex_F_LotesImportacao", "Ex_F_PesquisaGlobal", "Ex_F_PesquisaGlobal2", "Ex_F_PesquisaGlobal5",
                           "Ex_F_PesquisaGlobal5Report", "LibExit"}));
}

QWidget* importWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == kTitle) return w;
    return nullptr;
}

TEST(Plugin, LoadSyncOpenExitUnload)
{
    RecordedMessages messages;
    TestLedger ledger;
    auto host = ledger.database(QStringLiteral("Host"));
    host->open();
    data::Session& session = data::Session::defaultSession();

    void* lib = dlopen(NUBRA_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    // The start-up block ran at load: the data module's connection exists,
    // in this process's one default session, and is closed.
    data::Database* db = session.findDatabase(QStringLiteral("Data_Base"));
    ASSERT_NE(db, nullptr);
    EXPECT_FALSE(db->connected());
    EXPECT_TRUE(visibleWindows().empty());

    auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(lib, "DBSync"));
    auto openImport = reinterpret_cast<void (*)(void*, bool)>(dlsym(lib, "Ex_F_ImportacaoLancamentoContabilRubi"));
    auto libExit = reinterpret_cast<void (*)()>(dlsym(lib, "LibExit"));
    ASSERT_TRUE(dbSync && openImport && libExit);

    dbSync(nullptr, host->handle(), nullptr);
    EXPECT_EQ(db->handle(), host->handle());

    // Modal: runs until the user leaves with Esc.
    bool shown = false;
    {
        ModalDriver driver([&](QWidget* w) {
            shown = w->windowTitle() == kTitle;
            w->findChild<QToolButton*>(QStringLiteral("B_Sair"))->click();
        });
        openImport(nullptr, true);
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(importWindow(), nullptr) << "the modal window outlived the call";

    // A search dialog through its accessor, its value back across the boundary.
    auto pesquisa5 = reinterpret_cast<Ex_F_PesquisaGlobal5_t>(dlsym(lib, "Ex_F_PesquisaGlobal5"));
    ASSERT_NE(pesquisa5, nullptr);
    ASSERT_NE(pesquisa5(), nullptr);
    {
        ModalDriver driver([](QWidget* w) { w->findChild<QAbstractButton*>(QStringLiteral("B_OK"))->click(); });
        const data::Value v = pesquisa5()->Open(QStringLiteral("SELECT 'Nubra' NOME, 7 N FROM dual"), 1, 1, 3, search::pgSingle, QString());
        EXPECT_EQ(v.toText(), QStringLiteral("Nubra"));
    }

    openImport(nullptr, false);
    QPointer<QWidget> modeless = importWindow();
    ASSERT_TRUE(modeless);
    EXPECT_TRUE(modeless->isVisible());
    modeless->close();

    libExit();
    EXPECT_EQ(session.findDatabase(QStringLiteral("Data_Base")), nullptr);
    data::Query q(QStringLiteral("Host"));
    q.setSql(QStringLiteral("select 1 X from dual"));
    EXPECT_NO_THROW(q.open());
    EXPECT_TRUE(modeless); // hidden, alive until unload
    EXPECT_EQ(pesquisa5(), nullptr);

    EXPECT_EQ(dlclose(lib), 0);
    EXPECT_TRUE(modeless.isNull());
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
} // namespace nubra::test
