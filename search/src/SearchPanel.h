#pragma once
// The controls of the dialogs that wrap the caller's statement and build
// their own condition (F_PesquisaGlobal5, F_PesquisaGlobal2, the report
// filter dialog): the field and operator choosers, the search box, the three
// case modes; and the result grid every one-row dialog shows. Each dialog
// places them and gives the case modes their font.

#include "search/SearchStatement.h"

#include <QStringList>

class QComboBox;
class QFont;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace nubra::data {
class Query;
}
namespace nubra::grid {
class GridTableView;
}

namespace nubra::search {

// The operators in the order DefaultOperator counts in F_PesquisaGlobal5
// and the report filter dialog.
const QStringList& operadoresPesquisa();

struct SearchChoosers {
    QComboBox* field = nullptr;     // ComboBox1
    QComboBox* operation = nullptr; // ComboBox2, holding operators
    QLineEdit* box = nullptr;       // Word_Search
};
SearchChoosers searchChoosers(QWidget* parent, const QStringList& operators);

struct CaseModes {
    QRadioButton* maiusculas = nullptr; // RadioMaiuscula, checked
    QRadioButton* minusculas = nullptr; // RadioMinuscula
    QRadioButton* identico = nullptr;   // RadioIdentico
};
CaseModes caseModes(QWidget* parent, const QFont& font);
// The mode of the checked button.
CaseMode caseModeOf(const QRadioButton* minusculas, const QRadioButton* identico);

// The grid of a one-row dialog: a column per result column, the row
// indicator, over query.
grid::GridTableView* resultGrid(QWidget* parent, data::Query& query);

} // namespace nubra::search
