#pragma once
// The host's "Pesquisas" menu: one try of each of the plug-in's search dialogs
// on the ledger in use, the chosen value(s) shown in the status bar.

#include <nubra/search/PesquisaGlobal.h>
#include <nubra/search/PesquisaGlobal2.h>
#include <nubra/search/PesquisaGlobal5.h>
#include <nubra/search/PesquisaGlobal5Report.h>

#include <QString>
#include <functional>

class QMainWindow;
class QMenu;

namespace nubra::host {

// The plug-in's accessors; a missing one leaves its menu entry disabled.
struct SearchEntryPoints {
    Ex_F_PesquisaGlobal5_t pesquisaGlobal5 = nullptr;
    Ex_F_PesquisaGlobal2_t pesquisaGlobal2 = nullptr;
    Ex_F_PesquisaGlobal5Report_t pesquisaGlobal5Report = nullptr;
    Ex_F_PesquisaGlobal_t pesquisaGlobal = nullptr;
};

// A value as the status bar shows it: dates as dd/mm/yyyy, numbers with the
// session's decimal separator, texts as they are.
QString displayValue(const data::Value& value);

// The status texts of each try (what a user reads after the dialog closes).
QString empresaStatus(const data::Value& chosen);
QString contaStatus(const data::Value& chosen);
QString filiaisStatus(const std::optional<QStringList>& chosen);
QString historicoStatus(const data::Value& chosen, const search::PesquisaGlobal& dialog);

// Adds the menu to the window. A failure of a dialog goes to onError.
QMenu* addSearchMenu(QMainWindow& window, const SearchEntryPoints& entryPoints, std::function<void(const QString&)> onError);

} // namespace nubra::host
