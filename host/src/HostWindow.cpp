#include "host/HostWindow.h"

#include "platform/data/DateTime.h"
#include "platform/toolkit/FormatSettings.h"
#include "platform/toolkit/MessagePresenter.h"
#include "platform/toolkit/QtTranslations.h"
#include "platform/toolkit/WindowPlacement.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace nubra::host {

namespace {

const QString kTitle = QStringLiteral("Nubra - Contabilidade");

// A button of the start page that works its menu entry and follows its state.
QPushButton* botao(QAction* action, const QString& texto, const char* nome, QWidget* parent)
{
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromLatin1(nome));
    b->setMinimumHeight(32);
    b->setEnabled(action->isEnabled());
    QObject::connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
    QObject::connect(b, &QPushButton::clicked, action, &QAction::trigger);
    return b;
}

QLabel* negrito(const QString& texto, QWidget* parent, int pontosAMais = 0)
{
    auto* l = new QLabel(texto, parent);
    QFont f = l->font();
    f.setBold(true);
    if (pontosAMais) f.setPointSizeF(f.pointSizeF() + pontosAMais);
    l->setFont(f);
    return l;
}

QString dataHora(double days) { return toolkit::dateToStr(days) + u' ' + data::fromDays(days).time().toString(QStringLiteral("hh:mm")); }

} // namespace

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
    abrirRazao = arquivo->addAction(QStringLiteral("&Abrir outro razão..."));
    abrirRazao->setEnabled(false);
    connect(abrirRazao, &QAction::triggered, this, [this] { openWindow(openLedger_); });
    copiaSeguranca = arquivo->addAction(QStringLiteral("Cópia de &segurança..."));
    copiaSeguranca->setEnabled(false);
    connect(copiaSeguranca, &QAction::triggered, this, [this] { openWindow([this] { runLedgerBackup(this, ledger_, backup_); }); });
    arquivo->addSeparator();
    sair = arquivo->addAction(QStringLiteral("Sai&r"));
    auto* menu = menuBar()->addMenu(QStringLiteral("&Contabilidade"));
    importModal = menu->addAction(QStringLiteral("&Importar arquivo RUBI..."));
    // The same window, leaving this one free to use while it is open.
    importModeless = menu->addAction(QStringLiteral("Importar arquivo RUBI em outra &janela..."));
    menu->addSeparator();
    lancamentos = menu->addAction(QStringLiteral("&Lançamentos..."));
    alterarData = menu->addAction(QStringLiteral("&Alterar data de lançamento..."));
    lotes = menu->addAction(QStringLiteral("Lo&tes de importação..."));
    for (QAction* a : {lancamentos, alterarData, lotes}) a->setEnabled(false);
    menu->addSeparator();
    trocarEmpresa = menu->addAction(QStringLiteral("Trocar de &empresa..."));
    trocarEmpresa->setEnabled(false);
    connect(importModal, &QAction::triggered, this, [this] { open(true); });
    connect(importModeless, &QAction::triggered, this, [this] { open(false); });
    connect(lancamentos, &QAction::triggered, this, [this] { openWindow(openLancamentos_); });
    connect(alterarData, &QAction::triggered, this, [this] { openWindow(openAlterarData_); });
    connect(lotes, &QAction::triggered, this, [this] { openWindow(openLotes_); });
    connect(trocarEmpresa, &QAction::triggered, this, [this] { openWindow([this] { chooseCompany(); }); });
    connect(sair, &QAction::triggered, this, &QMainWindow::close);
    auto* menuCadastros = menuBar()->addMenu(QStringLiteral("Cadas&tros"));
    cadastros = menuCadastros->addAction(QStringLiteral("&Empresas, filiais, contas e históricos..."));
    cadastros->setEnabled(false);
    connect(cadastros, &QAction::triggered, this, [this] { openWindow(openMasterData_); });
    importarPlanilha = menuCadastros->addAction(QStringLiteral("Importar &planilha..."));
    importarPlanilha->setEnabled(false);
    connect(importarPlanilha, &QAction::triggered, this, [this] { openWindow(importSpreadsheets_); });
    auto* ajuda = menuBar()->addMenu(QStringLiteral("Aj&uda"));
    guia = ajuda->addAction(QStringLiteral("&Guia do usuário"));
    sobre = ajuda->addAction(QStringLiteral("&Sobre o Nubra Contabilidade..."));
    connect(guia, &QAction::triggered, this, [this] { showGuide(); });
    connect(sobre, &QAction::triggered, this, [this] { showAbout(); });
    guidePath_ = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/doc/nubra/guia.md"));
    // The start page. It takes the keyboard itself: without a control that
    // does, the menu bar keeps it after keyboard navigation, and a stray
    // letter typed later would work the menu (S its "Sair").
    auto* inicio = new QWidget(this);
    inicio->setObjectName(QStringLiteral("Inicio"));
    inicio->setFocusPolicy(Qt::StrongFocus);
    inicio->setAccessibleName(QStringLiteral("Página inicial"));
    L_Empresa = negrito(QString(), inicio, 2);
    L_Empresa->setObjectName(QStringLiteral("L_Empresa"));
    L_Empresa->setTextInteractionFlags(Qt::TextSelectableByMouse);
    L_Razao = new QLabel(QStringLiteral("Razão: %1").arg(QDir::toNativeSeparators(ledger)), inicio);
    L_Razao->setObjectName(QStringLiteral("L_Razao"));
    L_Razao->setTextInteractionFlags(Qt::TextSelectableByMouse);
    L_Razao->setWordWrap(true);

    B_Importar = botao(importModal, QStringLiteral("&Importar arquivo RUBI..."), "B_Importar", inicio);
    B_Lotes = botao(lotes, QStringLiteral("L&otes de importação..."), "B_Lotes", inicio);
    B_Lancamentos = botao(lancamentos, QStringLiteral("Lança&mentos..."), "B_Lancamentos", inicio);
    B_AlterarData = botao(alterarData, QStringLiteral("Alterar &data de lançamento..."), "B_AlterarData", inicio);
    B_Planilhas = botao(importarPlanilha, QStringLiteral("Importar &planilhas de cadastro..."), "B_Planilhas", inicio);
    auto* acoes = new QHBoxLayout;
    for (QPushButton* b : {B_Planilhas, B_Importar, B_Lotes, B_Lancamentos, B_AlterarData}) {
        b->setFocusPolicy(Qt::TabFocus);
        acoes->addWidget(b);
    }
    acoes->addStretch(1);

    G_Lotes = new QTableWidget(0, 7, inicio);
    G_Lotes->setObjectName(QStringLiteral("G_Lotes"));
    G_Lotes->setHorizontalHeaderLabels({QStringLiteral("Lote"), QStringLiteral("Data"), QStringLiteral("Arquivo"), QStringLiteral("Linhas"),
                                        QStringLiteral("Lançamentos"), QStringLiteral("Débitos"), QStringLiteral("Situação")});
    G_Lotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    G_Lotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A Tab stop that Tab also leaves, read by its name.
    G_Lotes->setFocusPolicy(Qt::StrongFocus);
    G_Lotes->setTabKeyNavigation(false);
    G_Lotes->setAccessibleName(QStringLiteral("Últimas importações"));
    G_Lotes->verticalHeader()->hide();
    G_Lotes->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    G_Lotes->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    L_SemLotes = new QLabel(QStringLiteral("Nenhuma importação desta empresa ainda: comece por \"Importar arquivo RUBI...\"."), inicio);
    L_SemLotes->setObjectName(QStringLiteral("L_SemLotes"));
    L_SemLotes->setWordWrap(true);

    auto* layout = new QVBoxLayout(inicio);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(L_Empresa);
    layout->addWidget(L_Razao);
    layout->addSpacing(8);
    layout->addLayout(acoes);
    layout->addSpacing(8);
    layout->addWidget(negrito(QStringLiteral("Últimas importações"), inicio));
    layout->addWidget(L_SemLotes);
    layout->addWidget(G_Lotes, 1);
    setCentralWidget(inicio);
    showSummary(HostSummary{});
    resize(900, 500);
}

void HostWindow::setSummary(std::function<HostSummary()> read)
{
    readSummary_ = std::move(read);
    refreshSummary();
}

void HostWindow::refreshSummary()
{
    if (!readSummary_) return;
    // The start page only informs: a failure to read is told on it, and
    // the menu goes on working.
    try {
        showSummary(readSummary_());
    } catch (const std::exception& e) {
        L_SemLotes->setText(QStringLiteral("Não foi possível ler as importações: %1").arg(QString::fromUtf8(e.what())));
        L_SemLotes->show();
        G_Lotes->hide();
    }
}

void HostWindow::showSummary(const HostSummary& s)
{
    empresa_ = s.empresa;
    L_Empresa->setText(s.empresa <= 0                ? QStringLiteral("Empresa: -")
                           : s.nomeEmpresa.isEmpty() ? QStringLiteral("Empresa %1 (não cadastrada)").arg(s.empresa)
                                                     : QStringLiteral("Empresa %1 - %2").arg(QString::number(s.empresa), s.nomeEmpresa));
    G_Lotes->setRowCount(int(s.lotes.size()));
    int row = 0;
    for (const common::LoteImportacao& l : s.lotes) {
        const auto cell = [&](int column, const QString& text, bool number = false) {
            auto* item = new QTableWidgetItem(text);
            if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            G_Lotes->setItem(row, column, item);
        };
        cell(0, QString::number(l.idLote), true);
        cell(1, dataHora(l.dataHora));
        cell(2, QFileInfo(l.arquivo).fileName());
        G_Lotes->item(row, 2)->setToolTip(QDir::toNativeSeparators(l.arquivo));
        cell(3, toolkit::formatFixed(double(l.linhas), 0, true), true);
        cell(4, toolkit::formatFixed(double(l.lancamentos), 0, true), true);
        cell(5, toolkit::formatFixed(l.totalDebito, 2, true), true);
        cell(6, l.desfeito ? QStringLiteral("Desfeito") : QStringLiteral("Ativo"));
        ++row;
    }
    // A company the ledger does not hold cannot take an import: the next
    // step is its master data, not the RUBI file.
    const bool semCadastro = s.empresa > 0 && s.nomeEmpresa.isEmpty();
    L_SemLotes->setText(semCadastro ? QStringLiteral("A empresa %1 ainda não está cadastrada neste razão. Comece por \"Cadastros → "
                                                     "Importar planilha...\": as planilhas de empresas, filiais, plano de contas e "
                                                     "históricos (há exemplos em /usr/share/doc/nubra/examples; o guia do usuário "
                                                     "explica as colunas). Depois importe o arquivo do RUBI.")
                                          .arg(s.empresa)
                                    : QStringLiteral("Nenhuma importação desta empresa ainda: comece por \"Importar arquivo RUBI...\"."));
    B_Planilhas->setVisible(semCadastro);
    L_SemLotes->setVisible(s.lotes.empty());
    G_Lotes->setVisible(!s.lotes.empty());
}

void HostWindow::setVisible(bool visible)
{
    if (visible && !placed_ && !isVisible()) {
        placed_ = true;
        toolkit::placeCentred(*this);
    }
    QMainWindow::setVisible(visible);
}

bool HostWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) refreshSummary();
    return QMainWindow::event(e);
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

void HostWindow::setImportSpreadsheets(std::function<void()> o) { setOpener(importarPlanilha, importSpreadsheets_, std::move(o)); }

void HostWindow::setOpenLedger(std::function<void()> o) { setOpener(abrirRazao, openLedger_, std::move(o)); }

void HostWindow::setOpenMasterData(std::function<void()> o) { setOpener(cadastros, openMasterData_, std::move(o)); }

void HostWindow::setCompanyChooser(std::function<Companies()> list, std::function<void(qint64)> choose)
{
    listCompanies_ = std::move(list);
    chooseCompany_ = std::move(choose);
    trocarEmpresa->setEnabled(listCompanies_ && chooseCompany_);
}

void HostWindow::chooseCompany()
{
    if (!listCompanies_ || !chooseCompany_) return;
    const Companies companies = listCompanies_();
    if (companies.empty()) {
        toolkit::messagePresenter().show(QStringLiteral("Nenhuma empresa cadastrada neste razão: importe antes as planilhas de cadastro "
                                                        "(\"Cadastros → Importar planilha...\")."),
                                         toolkit::MessageIcon::Information, this);
        return;
    }
    QStringList items;
    int current = 0;
    for (const auto& [code, name] : companies) {
        if (code == empresa_) current = int(items.size());
        items << QStringLiteral("%1 - %2").arg(code).arg(name);
    }
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(this, QStringLiteral("Empresa"), QStringLiteral("Empresa da sessão:"), items, current, false, &ok);
    if (!ok) return;
    chooseCompany_(companies[size_t(items.indexOf(chosen))].first);
}

void HostWindow::showGuide()
{
    if (QFileInfo::exists(guidePath_) && QDesktopServices::openUrl(QUrl::fromLocalFile(guidePath_))) return;
    toolkit::messagePresenter().show(QFileInfo::exists(guidePath_)
                                         ? QStringLiteral("Abra o guia do usuário em %1.").arg(QDir::toNativeSeparators(guidePath_))
                                         : QStringLiteral("O guia do usuário é instalado com o pacote, em /usr/share/doc/nubra/guia.md."),
                                     toolkit::MessageIcon::Information, this);
}

void HostWindow::showAbout()
{
    toolkit::messagePresenter().show(QStringLiteral("Nubra Contabilidade, versão %1\n\nRazão em uso: %2\n%3")
                                         .arg(QStringLiteral(NUBRA_VERSION), QDir::toNativeSeparators(ledger_), L_Empresa->text()),
                                     toolkit::MessageIcon::Information, this);
}

void HostWindow::openWindow(const std::function<void()>& opener)
{
    // Leaving the menu by the keyboard hands the focus back to the menu bar;
    // give it to the window's own control, also when the call fails.
    // A control of the start page that opened the window gets it back.
    QWidget* antes = focusWidget();
    const bool controle = antes && antes != centralWidget() && centralWidget()->isAncestorOf(antes);
    struct Refocus {
        HostWindow* w;
        QPointer<QWidget> volta;
        ~Refocus()
        {
            if (volta && volta->isVisible() && volta->isEnabled())
                volta->setFocus(Qt::OtherFocusReason);
            else
                w->centralWidget()->setFocus(Qt::OtherFocusReason);
            w->refreshSummary();
        }
    } refocus{this, controle ? antes : nullptr};
    if (opener) opener();
}

void HostWindow::open(bool modal)
{
    openWindow([this, modal] {
        if (openImport_) openImport_(modal);
    });
}

} // namespace nubra::host
