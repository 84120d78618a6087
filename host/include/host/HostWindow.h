#pragma once
// The desktop host's main window: the menus "Arquivo" (another ledger, the
// backup, leaving), "Contabilidade" (the plug-in's windows and the
// session's company), "Cadastros" (the master data spreadsheets) and
// "Ajuda" (the guide, the version), and a start page: the
// session's company, the ledger in use, the latest import batches and
// buttons for the menu's main actions (or, while the company is not in the
// ledger, for loading its spreadsheets).

#include "host/HostSummary.h"
#include "host/LedgerBackup.h"
#include "host/SessionCompany.h"

#include <QMainWindow>
#include <functional>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QTableWidget;

namespace nubra::host {

// The running application as the host wants it: its name, Qt's own texts
// in Portuguese, the title of message boxes. No display name: Qt would
// append it to every window's title.
void configureHostApplication();

class HostWindow : public QMainWindow {
public:
    // openImport(modal) calls the plug-in's entry point.
    HostWindow(const QString& ledger, std::function<void(bool modal)> openImport, QWidget* parent = nullptr);

    QAction* abrirRazao = nullptr;     // "Arquivo": another ledger; enabled once setOpenLedger says how
    QAction* copiaSeguranca = nullptr; // enabled once setBackup says how
    QAction* importModal = nullptr;
    QAction* importModeless = nullptr;
    // Each enabled once its setter gives it something to open (a plug-in
    // may lack the window).
    QAction* lancamentos = nullptr; // the journal
    QAction* alterarData = nullptr; // the change of an entry's date
    QAction* lotes = nullptr;       // the import batches
    QAction* sair = nullptr;
    QAction* importarPlanilha = nullptr; // "Cadastros": enabled once setImportSpreadsheets says how
    QAction* cadastros = nullptr;        // "Cadastros": the master data window; enabled once setOpenMasterData says how
    QAction* trocarEmpresa = nullptr;    // the company chooser; enabled once setCompanyChooser says how
    QAction* guia = nullptr;             // "Ajuda": the user's guide
    QAction* sobre = nullptr;            // "Ajuda": the version and the ledger in use

    // The start page.
    QLabel* L_Empresa = nullptr;
    QLabel* L_Razao = nullptr;
    QLabel* L_SemLotes = nullptr; // shown while the company has no batch
    QTableWidget* G_Lotes = nullptr;
    QPushButton* B_Importar = nullptr;
    QPushButton* B_Lotes = nullptr;
    QPushButton* B_Lancamentos = nullptr;
    QPushButton* B_AlterarData = nullptr;
    QPushButton* B_Planilhas = nullptr; // shown while the session's company is not in the ledger

    // How the start page reads the company and its batches; read at once,
    // again after each window opened from here and when the window is
    // activated (a modeless import may have ended meanwhile).
    void setSummary(std::function<HostSummary()> read);
    void refreshSummary();

    // The first showing places the window whole at the centre of the screen.
    void setVisible(bool visible) override;

    void setOpenLancamentos(std::function<void()> openLancamentos);
    void setOpenAlterarData(std::function<void()> openAlterarData);
    void setOpenLotes(std::function<void()> openLotes);
    void setBackup(LedgerBackup backup);
    void setImportSpreadsheets(std::function<void()> importSpreadsheets);
    void setOpenLedger(std::function<void()> openLedger);
    void setOpenMasterData(std::function<void()> openMasterData);
    // The companies the session may use (code and name), and what choosing
    // one does; the start page then shows the chosen one.
    using Companies = host::Companies;
    void setCompanyChooser(std::function<Companies()> list, std::function<void(qint64)> choose);
    // Where "Guia do usuário" looks for the guide (the installed one by default).
    void setGuidePath(const QString& path) { guidePath_ = path; }

protected:
    bool event(QEvent* event) override;

private:
    void open(bool modal);
    void chooseCompany();
    void showGuide();
    void showAbout();
    void showSummary(const HostSummary& summary);
    void openWindow(const std::function<void()>& opener);
    static void setOpener(QAction* action, std::function<void()>& slot, std::function<void()> opener);

    QString ledger_;
    LedgerBackup backup_;
    std::function<void(bool)> openImport_;
    std::function<void()> openLancamentos_;
    std::function<void()> openAlterarData_;
    std::function<void()> openLotes_;
    std::function<void()> importSpreadsheets_;
    std::function<void()> openLedger_;
    std::function<void()> openMasterData_;
    std::function<Companies()> listCompanies_;
    std::function<void(qint64)> chooseCompany_;
    std::function<void()> chooseCompanyAction_;
    QString guidePath_;
    qint64 empresa_ = 0; // as the start page last showed it
    std::function<HostSummary()> readSummary_;
    bool placed_ = false;
};

} // namespace nubra::host
