#pragma once
// The desktop host's main window: the menu "Arquivo" with the ledger's
// backup, the menu "Contabilidade" that opens the plug-in's import window,
// and the ledger in use.

#include "host/LedgerBackup.h"

#include <QMainWindow>
#include <functional>

class QAction;

namespace nubra::host {

// The running application as the host wants it: its name, Qt's own texts
// in Portuguese, the title of message boxes. No display name: Qt would
// append it to every window's title.
void configureHostApplication();

class HostWindow : public QMainWindow {
public:
    // openImport(modal) calls the plug-in's entry point.
    HostWindow(const QString& ledger, std::function<void(bool modal)> openImport, QWidget* parent = nullptr);

    QAction* copiaSeguranca = nullptr;  // enabled once setBackup says how
    QAction* importModal = nullptr;
    QAction* importModeless = nullptr;
    // Each enabled once its setter gives it something to open (a plug-in
    // may lack the window).
    QAction* lancamentos = nullptr;  // the journal
    QAction* alterarData = nullptr;  // the change of an entry's date
    QAction* lotes = nullptr;        // the import batches
    QAction* sair = nullptr;

    void setOpenLancamentos(std::function<void()> openLancamentos);
    void setOpenAlterarData(std::function<void()> openAlterarData);
    void setOpenLotes(std::function<void()> openLotes);
    void setBackup(LedgerBackup backup);

private:
    void open(bool modal);
    void openWindow(const std::function<void()>& opener);
    static void setOpener(QAction* action, std::function<void()>& slot, std::function<void()> opener);

    QString ledger_;
    LedgerBackup backup_;
    std::function<void(bool)> openImport_;
    std::function<void()> openLancamentos_;
    std::function<void()> openAlterarData_;
    std::function<void()> openLotes_;
};

} // namespace nubra::host
