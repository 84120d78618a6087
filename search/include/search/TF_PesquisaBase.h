#pragma once
// What the two pick-one-row dialogs over a wrapped statement share: the query
// on Data_Base with its line list, the grid with one column per result
// column, the field and operator choosers, the search box and the case
// modes, the context menus, and the steps of building the statement, a
// search, a title click and reading the result. Each dialog lays the widgets
// out, names its own handlers and decides what happens around these steps.

#include "search/SearchLook.h"
#include "search/SearchStatement.h"

#include "platform/data/Query.h"
#include "platform/data/Value.h"

#include <QDialog>
#include <QStringList>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace nubra::grid {
class GridTableView;
}

namespace nubra::search {

class TF_PesquisaBase : public QDialog {
public:
    ~TF_PesquisaBase() override;

protected:
    // Closes the query when a call ends, however it ends.
    struct ClosesQuery {
        data::Query& query;
        ~ClosesQuery() { query.close(); }
    };

    // operators: the operator chooser's items in this dialog's order.
    TF_PesquisaBase(QWidget* parent, const QStringList& operators);

    // Open steps 1 to 3: the query closed, its lines "SELECT * FROM (", sql,
    // ")", the where marker, the order marker and, when orderLine is not
    // empty, orderLine.
    void montarInstrucao(const QString& sql, const QString& orderLine);
    // Fills the field chooser with the result's column names and selects the
    // 1-based defaultField (outside the list: nothing). With removeRowid, the
    // last ROWID entry goes after the selection was made; the selection stays
    // on the same name, or on nothing when ROWID itself was selected.
    void preencherCampos(int defaultField, bool removeRowid);
    // Selects the 1-based operator; outside the list: nothing.
    void selecionarOperador(int defaultOperator);
    // Search steps 1 to 7: the condition of the chosen field, operator, text
    // and case mode replaces the old one, and the query opens again.
    void executarPesquisa();
    // A title click: orders by the column named name (ascending).
    void ordenarPor(const QString& name);
    // The value at the 1-based resultField of the grid's current row, or Null
    // without a row. A resultField outside the result's columns throws.
    data::Value valorResultado(int resultField);
    CaseMode modoCaixa() const;

    // Where Enter searches (Localizar1) instead of accepting (OK1): this
    // widget and everything inside it.
    void setSearchKeyArea(QWidget* area) { searchKeyArea_ = area; }
    // The grid's keys that no menu shortcut took (DBGrid1KeyDown).
    virtual void gridKeyDown(int /*key*/, Qt::KeyboardModifiers /*shift*/) { }
    // A double click anywhere on the grid's rows area (DBGrid1DblClick).
    virtual void gridDoubleClick() { }
    // The search box's keys that no menu shortcut took (Word_SearchKeyDown).
    virtual void searchBoxKeyDown(int /*key*/, Qt::KeyboardModifiers /*shift*/) { }

    // Builds a flat toolbar button: navy bold caption under a small glyph.
    QToolButton* speedButton(const QString& name, const QString& caption, int width, QWidget* parent);
    // Installs the key routing on every widget of the window; call once the
    // widgets exist.
    void routeKeys();

    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // The window's statement (its line list is edited by the searches).
    data::Query Query;

    grid::GridTableView* DBGrid1 = nullptr;
    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* N1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

private:
    bool menuKey(QWidget* focused, int key, Qt::KeyboardModifiers modifiers);

    QWidget* searchKeyArea_ = nullptr;
};

QFont radioFont();

} // namespace nubra::search
