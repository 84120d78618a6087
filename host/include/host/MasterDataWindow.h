#pragma once
// "Cadastros → Empresas, filiais, contas e históricos...": the ledger's master
// data listed by kind, and a row added, changed or (a company) deactivated,
// each through the spreadsheet import's own checks and writing, one row at a
// time, so the window and the spreadsheets can never disagree on a rule.

#include "masterdata/MasterData.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace nubra::host {

class MasterDataWindow : public QDialog {
public:
    explicit MasterDataWindow(const QStringList& ledgerParams, QWidget* parent = nullptr);

    QComboBox* C_Tipo = nullptr;
    QTableWidget* G_Linhas = nullptr;
    QLabel* L_Aviso = nullptr; // a failure to read the ledger
    QPushButton* B_Incluir = nullptr;
    QPushButton* B_Alterar = nullptr;
    QPushButton* B_Desativar = nullptr; // companies only: the others have no such state
    QPushButton* B_Fechar = nullptr;

    masterdata::Kind kind() const;
    void showKind(masterdata::Kind kind);
    // Writes one row (values in the kind's column order) as the import does;
    // its problems ("campo: mensagem"), none when it was written.
    QStringList writeRow(masterdata::Kind kind, const QStringList& values);
    // The listed rows, in the kind's column order.
    const std::vector<QStringList>& rows() const { return rows_; }

private:
    void reload();
    void edit(bool adding);
    void deactivate();

    QStringList params_;
    std::vector<QStringList> rows_;
};

} // namespace nubra::host
