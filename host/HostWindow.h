#pragma once
// The desktop host's main window: the menu "Contabilidade" that opens the
// plug-in's import window, and the ledger in use.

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

    QAction* importModal = nullptr;
    QAction* importModeless = nullptr;
    QAction* lancamentos = nullptr;  // enabled once setOpenLancamentos gives it something to open
    QAction* sair = nullptr;

    void setOpenLancamentos(std::function<void()> openLancamentos);

private:
    void open(bool modal);
    void openLancamentos();

    std::function<void(bool)> openImport_;
    std::function<void()> openLancamentos_;
};

} // namespace nubra::host
