#pragma once
// F_PesquisaGlobal5Report: the report filter dialog. Wraps the caller's
// statement in an inline view, searches it like the general search dialog,
// can restrict it to active or inactive rows through an active-flag column,
// and returns the value of one row or, in multi-select mode, of every ticked
// row, as texts. Every failure inside Open is swallowed and the parameters
// reset: no list before the dialog is accepted, after it the list as filled
// up to the failure.

#include "search/SearchStatement.h"
#include "nubra/search/PesquisaGlobal5Report.h"

#include "platform/data/Query.h"

#include <QDialog>
#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace nubra::grid {
class Grid;
class GridTableView;
struct GridColumn;
} // namespace nubra::grid

namespace nubra::search {

class TF_PesquisaGlobal5Report : public QDialog, public PesquisaGlobal5Report {
public:
    static constexpr int kSlots = 11; // column slots of the table view, numbered from 0

    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa& parametrosPesquisa() override { return parametrosPesquisa_; }
    std::optional<QStringList> Open() override;

    // Every field of parametrosPesquisa back to its value after a reset.
    void LimparParametros();

    // The window's integer tag: the word-search flag (Open sets it to 1).
    int Tag = 0;

    QWidget* Panel_ToolBar = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel3 = nullptr;
    QWidget* Panel4 = nullptr;
    QWidget* Panel5 = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QWidget* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    grid::Grid* cxGrid1 = nullptr;
    grid::GridTableView* cxGrid1DBTableView1 = nullptr;
    QWidget* pnlMultiplasSelecao = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;

    // Slot 0 grdColunSelecionado, slots 1 to 9 cxGrid1DBTableView1Column2 to
    // cxGrid1DBTableView1Column10, slot 10 grdAtivo.
    std::array<grid::GridColumn*, kSlots> columnSlots{};
    grid::GridColumn* grdColunSelecionado = nullptr;
    grid::GridColumn* grdAtivo = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* N1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

    data::Query Query{QStringLiteral("Data_Base")};

    // The colours a cell of the table view is drawn in: the text colour of a
    // row that is not selected (selected rows are white on navy).
    QColor cxGrid1DBTableView1CustomDrawCell(int row) const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void buildSearchPanel();
    void buildGrid();
    void buildSelectionPanel();
    void buildMenus();

    void FormCreate();
    void FormShow();
    void FormCloseQuery(int result, bool& CanClose);
    void B_OKClick();
    void B_CancelaClick();
    void B_LocalizaClick();
    void Word_SearchChange();
    bool Word_SearchKeyDown(QKeyEvent* event);
    void Localizar1Click();
    void chkAtivosClick();
    void chkInativosClick();
    void cxGrid1DBTableView1DblClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

    void MontarConsulta();
    void bindSlot(int slot, const QString& fieldName);
    void prepareGrid();
    // Appends the chosen values to list, so a failure keeps those taken before it.
    void chosenValues(QStringList& list);
    CaseMode caseMode() const;
    bool ativoShown() const;
    // Sets SEL of every row: 1, 0, or the inverse of each row's own.
    enum class Tick { All, None, Invert };
    void tickEveryRow(Tick tick);

    TParametrosPesquisa parametrosPesquisa_;
    bool closingAccepted_ = false;
};

} // namespace nubra::search
