#include "host/HostWindow.h"

#include "platform/toolkit/MessagePresenter.h"
#include "platform/toolkit/QtTranslations.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenuBar>

namespace nubra::host {

namespace {
const QString kTitle = QStringLiteral("Nubra - Contabilidade");
}

void configureHostApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("nubra"));
    toolkit::installQtTranslations();
    toolkit::setMessageTitle(kTitle);
}

HostWindow::HostWindow(const QString& ledger, std::function<void(bool)> openImport, QWidget* parent)
    : QMainWindow(parent), ledger_(ledger), openImport_(std::move(openImport))
{
    setObjectName(QStringLiteral("NubraHost"));
    setWindowTitle(kTitle);
    auto* arquivo = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    copiaSeguranca = arquivo->addAction(QStringLiteral("Cópia de &segurança..."));
    copiaSeguranca->setEnabled(false);
    connect(copiaSeguranca, &QAction::triggered, this, [this] { openWindow([this] { runLedgerBackup(this, ledger_, backup_); }); });
    auto* menu = menuBar()->addMenu(QStringLiteral("&Contabilidade"));
    importModal = menu->addAction(QStringLiteral("&Importação de Lançamentos Contábeis RUBI..."));
    importModeless = menu->addAction(QStringLiteral("Importação RUBI (janela &não modal)"));
    menu->addSeparator();
    lancamentos = menu->addAction(QStringLiteral("&Lançamentos..."));
    alterarData = menu->addAction(QStringLiteral("&Alterar data de lançamento..."));
    lotes = menu->addAction(QStringLiteral("Lo&tes de importação..."));
    for (QAction* a : {lancamentos, alterarData, lotes}) a->setEnabled(false);
    menu->addSeparator();
    sair = menu->addAction(QStringLiteral("&Sair"));
    connect(importModal, &QAction::triggered, this, [this] { open(true); });
    connect(importModeless, &QAction::triggered, this, [this] { open(false); });
    connect(lancamentos, &QAction::triggered, this, [this] { openWindow(openLancamentos_); });
    connect(alterarData, &QAction::triggered, this, [this] { openWindow(openAlterarData_); });
    connect(lotes, &QAction::triggered, this, [this] { openWindow(openLotes_); });
    connect(sair, &QAction::triggered, this, &QMainWindow::close);
    auto* info = new QLabel(QStringLiteral("Banco: %1").arg(QDir::toNativeSeparators(ledger)), this);
    info->setMargin(12);
    // The window needs a control that takes the keyboard: without one, the
    // menu bar keeps it after keyboard navigation, and a stray letter typed
    // later would work the menu (S its "Sair").
    info->setFocusPolicy(Qt::StrongFocus);
    setCentralWidget(info);
    resize(640, 360);
}

void HostWindow::setOpener(QAction* action, std::function<void()>& slot, std::function<void()> opener)
{
    slot = std::move(opener);
    action->setEnabled(bool(slot));
}

void HostWindow::setOpenLancamentos(std::function<void()> o) { setOpener(lancamentos, openLancamentos_, std::move(o)); }

void HostWindow::setOpenAlterarData(std::function<void()> o) { setOpener(alterarData, openAlterarData_, std::move(o)); }

void HostWindow::setOpenLotes(std::function<void()> o) { setOpener(lotes, openLotes_, std::move(o)); }

void HostWindow::setBackup(LedgerBackup backup)
{
    backup_ = std::move(backup);
    copiaSeguranca->setEnabled(backup_.available());
}

void HostWindow::openWindow(const std::function<void()>& opener)
{
    struct Refocus {
        QWidget* w;
        ~Refocus() { w->setFocus(Qt::OtherFocusReason); }
    } refocus{centralWidget()};
    if (opener) opener();
}

void HostWindow::open(bool modal)
{
    // Leaving the menu by the keyboard hands the focus back to the menu bar;
    // give it to the window's own control, also when the call fails.
    struct Refocus {
        QWidget* w;
        ~Refocus() { w->setFocus(Qt::OtherFocusReason); }
    } refocus{centralWidget()};
    if (openImport_) openImport_(modal);
}

} // namespace nubra::host
