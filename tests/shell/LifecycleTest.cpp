// Load, DBSync, the import entry point with its clock check, LibExit and unload.

#include "ShellFixture.h"
#include "rubi_import/window/TF_ImportacaoLancamentoContabilRubi.h"

#include "platform/toolkit/FormatSettings.h"
#include "platform/toolkit/Guard.h"

#include <QDateTime>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace nubra::test {
namespace {

using shell::F_ImportacaoLancamentoContabilRubi;

const QString kClockWarning = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

TEST(Lifecycle, ReferencesAreEmptyBeforeLoadAndAfterRelease)
{
    RecordedMessages messages;
    EXPECT_EQ(shell::libraryApplication(), nullptr);
    EXPECT_TRUE(shell::DataModule_Library.isNull());
    EXPECT_EQ(Ex_F_PesquisaGlobal5(), nullptr);
    toolkit::formatSettings().shortDateFormat = QStringLiteral("yyyy-mm-dd");

    shell::startUp();
    ASSERT_NE(shell::libraryApplication(), nullptr);
    ASSERT_FALSE(shell::DataModule_Library.isNull());
    EXPECT_EQ(shell::DataModule_Library->parent(), shell::libraryApplication());
    EXPECT_EQ(toolkit::formatSettings().shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    // Nothing else at load: no connection, no handler, no window.
    EXPECT_FALSE(shell::DataModule_Library->Database1->connected());
    EXPECT_FALSE(shell::libraryApplication()->hasExceptionHandler());
    EXPECT_FALSE(shell::libraryApplication()->hasMainWindow());
    EXPECT_TRUE(visibleWindows().empty());
    EXPECT_TRUE(F_ImportacaoLancamentoContabilRubi.isNull());
    // The search dialogs exist, hidden, and the accessors hand them out.
    const std::vector<QWidget*> dialogs = {shell::F_PesquisaGlobal, shell::F_PesquisaGlobal2, shell::F_PesquisaGlobal5,
                                           shell::F_PesquisaGlobal5Report};
    for (QWidget* d : dialogs) {
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->isVisible());
    }
    EXPECT_EQ(Ex_F_PesquisaGlobal(), shell::F_PesquisaGlobal.data());
    EXPECT_EQ(Ex_F_PesquisaGlobal2(), shell::F_PesquisaGlobal2.data());
    EXPECT_EQ(Ex_F_PesquisaGlobal5(), shell::F_PesquisaGlobal5.data());
    EXPECT_EQ(Ex_F_PesquisaGlobal5Report(), shell::F_PesquisaGlobal5Report.data());
    // Created with its parameters reset.
    EXPECT_EQ(shell::F_PesquisaGlobal5Report->parametrosPesquisa().DefaultField, 2);

    TestLedger ledger;
    auto host = ledger.database(QStringLiteral("Host"));
    host->open();
    shell::DBSync(host->handle());
    EXPECT_TRUE(shell::libraryApplication()->hasExceptionHandler());
    EXPECT_TRUE(shell::libraryApplication()->hasMainWindow());

    const QPointer<QWidget> report = shell::F_PesquisaGlobal5Report.data();
    shell::LibExit();
    EXPECT_TRUE(shell::DataModule_Library.isNull());
    EXPECT_TRUE(report.isNull()) << "LibExit left a search dialog alive";
    EXPECT_TRUE(shell::F_PesquisaGlobal.isNull() && shell::F_PesquisaGlobal2.isNull() && shell::F_PesquisaGlobal5.isNull() &&
                shell::F_PesquisaGlobal5Report.isNull());
    EXPECT_EQ(Ex_F_PesquisaGlobal(), nullptr);
    EXPECT_EQ(Ex_F_PesquisaGlobal5Report(), nullptr);
    EXPECT_EQ(data::Session::defaultSession().findDatabase(QStringLiteral("Data_Base")), nullptr);
    // The host's connection is still open and usable.
    data::Query q(QStringLiteral("Host"));
    q.setSql(QStringLiteral("select 1 X from dual"));
    EXPECT_NO_THROW(q.open());
    shell::shutDown();
    EXPECT_EQ(shell::libraryApplication(), nullptr);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ShellFixture, StatementsRunOnTheHostsSessionAfterDBSync)
{
    hostSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(3); END;"));
    shell::DBSync(host->handle());
    // The current company is per connection: the library sees the host's.
    EXPECT_EQ(common::GetEmpresaAtual(), 3);
    shell::DataModule_Library->SetEmpresa(2);
    data::Query q(QStringLiteral("Host"));
    q.setSql(QStringLiteral("select NUBRA.PKG_NUBRA.Get_Empresa E from dual"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("E")).asInteger(), 2);
}

// An exception escaping an event handler: before DBSync the default
// display shows it; the silent abort never shows anything.
TEST_F(ShellFixture, ExceptionBeforeDBSyncReachesTheDefaultDisplay)
{
    QPushButton button;
    int calls = 0;
    QObject::connect(&button, &QPushButton::clicked, toolkit::guard([&] {
        ++calls;
        if (calls == 1) throw toolkit::SilentAbort();
        throw std::runtime_error("Falha no botão");
    }));
    button.click();
    EXPECT_TRUE(messages.shown.empty());
    button.click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Falha no botão"));
    EXPECT_EQ(messages.shown[0].icon, toolkit::MessageIcon::Error);
    EXPECT_FALSE(shell::libraryApplication()->hasExceptionHandler());

    // From DBSync on, the installed handler gets it instead.
    shell::DBSync(host->handle());
    bool handled = false;
    shell::libraryApplication()->setExceptionHandler([&](std::exception_ptr) { handled = true; });
    button.click();
    EXPECT_TRUE(handled);
    EXPECT_EQ(messages.shown.size(), 1u);
}

struct ClockCase {
    qint64 offsetSeconds;
    bool modal;
    bool windowShown;
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << (c.modal ? "modal, " : "modeless, ") << c.offsetSeconds << " s"; }

class ClockCheck : public ShellFixture, public ::testing::WithParamInterface<ClockCase> { };

TEST_P(ClockCheck, OpensWithinThreeHoursOnly)
{
    const ClockCase c = GetParam();
    shell::DBSync(host->handle());
    shiftServerClock(c.offsetSeconds);
    // The check compares whole (rounded) seconds; a run that straddles a
    // rounding boundary of the local clock is repeated.
    const auto roundedSecond = [] { return (QDateTime::currentMSecsSinceEpoch() + 500) / 1000; };
    for (int attempt = 0; attempt < 3; ++attempt) {
        messages.shown.clear();
        bool shownModal = false;
        QString title;
        const qint64 before = roundedSecond();
        {
            ModalDriver driver([&](QWidget* w) {
                shownModal = true;
                title = w->windowTitle();
                w->findChild<QToolButton*>(QStringLiteral("B_Sair"))->click();
            });
            shell::Ex_F_ImportacaoLancamentoContabilRubi(c.modal);
        }
        if (roundedSecond() != before) continue;
        if (c.modal) {
            EXPECT_EQ(shownModal, c.windowShown);
            EXPECT_TRUE(F_ImportacaoLancamentoContabilRubi.isNull()) << "the modal window outlived the call";
            if (c.windowShown) {
                EXPECT_EQ(title, QStringLiteral("Importação de Lançamentos Contábeis RUBI"));
                EXPECT_TRUE(messages.shown.empty());
            } else {
                ASSERT_EQ(messages.shown.size(), 1u);
                EXPECT_EQ(messages.shown[0].text, kClockWarning);
                EXPECT_EQ(messages.shown[0].icon, toolkit::MessageIcon::Warning);
            }
        } else {
            ASSERT_FALSE(F_ImportacaoLancamentoContabilRubi.isNull());
            EXPECT_TRUE(F_ImportacaoLancamentoContabilRubi->isVisible());
            EXPECT_FALSE(F_ImportacaoLancamentoContabilRubi->isModal());
            EXPECT_TRUE(messages.shown.empty());
            F_ImportacaoLancamentoContabilRubi->close();
        }
        return;
    }
    FAIL() << "every attempt straddled a second";
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockCheck,
                         ::testing::Values(ClockCase{3 * 3600, true, true}, ClockCase{3 * 3600 + 1, true, false},
                                           ClockCase{-3 * 3600, true, true}, ClockCase{-3 * 3600 - 1, true, false},
                                           ClockCase{0, true, true}, ClockCase{5 * 86400, false, true}, ClockCase{-5 * 86400, false, true}),
                         [](const ::testing::TestParamInfo<ClockCase>& info) {
                             const qint64 s = info.param.offsetSeconds;
                             return std::string(info.param.modal ? "modal_" : "modeless_") + (s < 0 ? "behind_" : "ahead_") +
                                 std::to_string(s < 0 ? -s : s) + "s";
                         });

TEST(ClockRule, ComparesWholeSecondsBothWays)
{
    const double base = 46000.5;
    const double second = 1.0 / 86400;
    EXPECT_FALSE(shell::clocksDisagree(base + 0.125, base));
    EXPECT_FALSE(shell::clocksDisagree(base - 0.125, base));
    EXPECT_TRUE(shell::clocksDisagree(base + 0.125 + second, base));
    EXPECT_TRUE(shell::clocksDisagree(base - 0.125 - second, base));
}

// A modeless import window is released as it closes, however it is closed,
// and one opened beside another is set off so that both show.
TEST_F(ShellFixture, ModelessWindowsAreReleasedAsTheyCloseAndCascade)
{
    shell::DBSync(host->handle());
    QWidget* main = shell::libraryApplication()->mainWindow();
    const auto abertas = [main] {
        return main->findChildren<rubi::TF_ImportacaoLancamentoContabilRubi*>(Qt::FindDirectChildrenOnly).size();
    };
    shell::Ex_F_ImportacaoLancamentoContabilRubi(false);
    QPointer<QWidget> first = F_ImportacaoLancamentoContabilRubi.data();
    shell::Ex_F_ImportacaoLancamentoContabilRubi(false);
    QPointer<QWidget> second = F_ImportacaoLancamentoContabilRubi.data();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(first->pos(), second->pos());
    EXPECT_TRUE(first->isVisible() && second->isVisible());
    first->findChild<QToolButton*>(QStringLiteral("B_Sair"))->click();
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(F_ImportacaoLancamentoContabilRubi.isNull());
    // Twenty opened and closed (Esc, Sair, the window's close) leave none behind.
    for (int i = 0; i < 20; ++i) {
        shell::Ex_F_ImportacaoLancamentoContabilRubi(false);
        QWidget* w = F_ImportacaoLancamentoContabilRubi.data();
        ASSERT_TRUE(w);
        if (i % 3 == 0)
            QTest::keyClick(w, Qt::Key_Escape);
        else if (i % 3 == 1)
            w->findChild<QToolButton*>(QStringLiteral("B_Sair"))->click();
        else
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(abertas(), 0);
    // One left open goes with the library's unload.
    shell::Ex_F_ImportacaoLancamentoContabilRubi(false);
    QPointer<QWidget> aberta = F_ImportacaoLancamentoContabilRubi.data();
    shell::LibExit();
    shell::shutDown();
    EXPECT_TRUE(aberta.isNull());
    shell::startUp(); // for the fixture's own LibExit and unload
}

TEST_F(ShellFixture, ServerClockFailureLeavesTheWindowUnshownAndOwned)
{
    // Without DBSync, Data_Base opens its own connection: to no ledger here.
    database1().setParams({QStringLiteral("SERVER NAME=") + ledger.dir() + QStringLiteral("/nao/existe.db")});
    EXPECT_ANY_THROW(shell::Ex_F_ImportacaoLancamentoContabilRubi(true));
    ASSERT_FALSE(F_ImportacaoLancamentoContabilRubi.isNull());
    EXPECT_FALSE(F_ImportacaoLancamentoContabilRubi->isVisible());
    EXPECT_EQ(F_ImportacaoLancamentoContabilRubi->parent(), shell::libraryApplication()->mainWindow());
}

} // namespace
} // namespace nubra::test
