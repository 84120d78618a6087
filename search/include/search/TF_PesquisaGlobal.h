#pragma once
// F_PesquisaGlobal: the earliest pick-one-row dialog. The caller writes the
// whole statement into Query, with the text parameter :WordSearch where the
// search pattern goes; the dialog only fills that parameter from the search
// box and one of three modes, and orders by a clicked title.

#include "nubra/search/PesquisaGlobal.h"

#include <QDialog>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace nubra::grid {
class GridTableView;
}

namespace nubra::search {

// How the search text becomes the pattern of :WordSearch.
enum class ModoPesquisa { Conteudo, IniciadoPor, FinalizadoPor };

// The pattern of a typed text: upper case, without leading and trailing
// blanks, with "%" where the mode leaves the text open.
QString padraoPesquisa(const QString& texto, ModoPesquisa modo);

class TF_PesquisaGlobal : public QDialog, public PesquisaGlobal {
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    data::Query& Query() override { return Query_; }
    int& ResultField() override { return ResultField_; }
    bool& WordSearch() override { return WordSearch_; }
    data::Value Open() override;
    data::Value GetResults(int index) const override;

    QWidget* ToolBar1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QToolButton* B_Pesquisa = nullptr;
    grid::GridTableView* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* N1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Pesquisar2 = nullptr;

    void B_OKClick();
    void B_CancelaClick();
    void B_PesquisaClick();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(const QString& column);
    void FormShow();
    void Pesquisar1Click();
    void OK1Click();
    void Cancela1Click();
    void Pesquisar2Click();

protected:
    // Esc cancels only through the grid's menu, never from the search panel.
    void keyPressEvent(QKeyEvent* event) override;
    // The focus FormShow chose, given once the window is up.
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void buildSearchPanel();
    void buildGrid();
    ModoPesquisa modo() const;
    // The accepted row's values, in column order (none without a result).
    std::vector<data::Value> currentRow() const;

    data::Query Query_;
    int ResultField_ = 1;
    bool WordSearch_ = false;
    // The values of the last accepted row; empty before any accepted call.
    std::optional<std::vector<data::Value>> Results;
};

} // namespace nubra::search
