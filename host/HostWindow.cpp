#include "HostWindow.h"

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
    : QMainWindow(parent), openImport_(std::move(openImport))
{
    setObjectName(QStringLiteral("NubraHost"));
    setWindowTitle(kTitle);
    auto* menu = menuBar()->addMenu(QStringLiteral("&Contabilidade"));
    importModal = menu->addAction(QStringLiteral("&Importação de Lançamentos Contábeis RUBI..."));
    importModeless = menu->addAction(QStringLiteral("Importação RUBI (janela &não modal)"));
    lancamentos = menu->addAction(QStringLiteral("&Lançamentos..."));
    lancamentos->setEnabled(false);
    menu->addSeparator();
    sair = menu->addAction(QStringLiteral("&Sair"));
    connect(importModal, &QAction::triggered, this, [this] { open(true); });
    connect(importModeless, &QAction::triggered, this, [this] { open(false); });
    connect(lancamentos, &QAction::triggered, this, [this] { openLancamentos(); });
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

void HostWindow::setOpenLancamentos(std::function<void()> openLancamentos)
{
    openLancamentos_ = std::move(openLancamentos);
    lancamentos->setEnabled(bool(openLancamentos_));
}

void HostWindow::openLancamentos()
{
    struct Refocus {
        QWidget* w;
        ~Refocus() { w->setFocus(Qt::OtherFocusReason); }
    } refocus{centralWidget()};
    if (openLancamentos_) openLancamentos_();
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
