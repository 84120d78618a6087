#include "search/TF_PesquisaGlobal5.h"

#include "AutoAccept.h"
#include "PesquisaGlobalGlyphs.h"
#include "search/SearchLook.h"
#include "SearchMenus.h"
#include "SearchPanel.h"
#include "platform/grid/GridTableView.h"
#include "platform/toolkit/Guard.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace nubra::search {

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : TF_PesquisaBase(parent, operadoresPesquisa())
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    resize(540, 438);

    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(kToolBarHeight);
    Panel_ToolBar->setStyleSheet(
        QStringLiteral("QFrame#Panel_ToolBar { background: white; border: none; border-bottom: 1px solid #A0A0A0; }"));
    B_OK = speedButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), 65, Panel_ToolBar);
    glyphAboveCaption(B_OK, GlyphOK());
    B_Cancela = speedButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), 65, Panel_ToolBar);
    glyphAboveCaption(B_Cancela, GlyphCancela());
    auto* divider = new QFrame(Panel_ToolBar);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedHeight(26);
    B_Localiza = speedButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), 65, Panel_ToolBar);
    glyphAboveCaption(B_Localiza, GlyphPesquisa());
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);
    auto* bar = new QHBoxLayout(Panel_ToolBar);
    bar->setContentsMargins(4, 1, 4, 2);
    bar->setSpacing(0);
    bar->addWidget(B_OK);
    bar->addWidget(B_Cancela);
    bar->addSpacing(4);
    bar->addWidget(divider);
    bar->addSpacing(4);
    bar->addWidget(B_Localiza);
    bar->addStretch(1);

    // The search panel, as it was drawn: the choosers and the box in one
    // row, the case modes stacked on the right.
    Panel1->setFixedHeight(54);
    ComboBox1->setGeometry(8, 17, 145, 21);
    ComboBox2->setGeometry(157, 17, 81, 21);
    Word_Search->setGeometry(242, 17, 196, 21);
    RadioMaiuscula->setGeometry(446, 3, 92, 16);
    RadioMinuscula->setGeometry(446, 19, 92, 16);
    RadioIdentico->setGeometry(446, 35, 92, 16);
    popUpOver(Word_Search, PopupMenu2);
    setSearchKeyArea(Word_Search);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    Pesquisar1->setText(QStringLiteral("&Localizar"));
    Localizar1->setText(QStringLiteral("Localizar"));

    connect(B_OK, &QToolButton::clicked, this, toolkit::guard([this] { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, toolkit::guard([this] { B_CancelaClick(); }));
    connect(B_Localiza, &QToolButton::clicked, this, toolkit::guard([this] { B_LocalizaClick(); }));
    connect(DBGrid1, &grid::GridTableView::titleClicked, this,
            [this](const QString& column) { toolkit::guarded([&] { DBGrid1TitleClick(column); }); });
    connect(DBGrid1, &grid::GridTableView::autoColumnsRebuilt, this, toolkit::guard([this] { QueryAfterOpen(); }));
    connect(Word_Search, &QLineEdit::textChanged, this, toolkit::guard([this] { Word_SearchChange(); }));
    connect(Pesquisar1, &QAction::triggered, this, toolkit::guard([this] { Pesquisar1Click(); }));
    connect(OK1, &QAction::triggered, this, toolkit::guard([this] { OK1Click(); }));
    connect(Cancela1, &QAction::triggered, this, toolkit::guard([this] { Cancela1Click(); }));
    connect(Localizar1, &QAction::triggered, this, toolkit::guard([this] { Localizar1Click(); }));
    routeKeys();
}

// The grid outlives this part of the dialog (QWidget deletes it later) and
// rebuilds its columns as its model goes: its signals must not reach here.
TF_PesquisaGlobal5::~TF_PesquisaGlobal5() { disconnect(DBGrid1, nullptr, this, nullptr); }

data::Value TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                                     const QString& OrderField)
{
    ClosesQuery closes{Query};
    // Blanks only still give an ordering line (the test comes before the
    // trimming); a double quote inside the name is doubled, so the name can
    // never end the quoted identifier early.
    montarInstrucao(SQL, OrderField.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + quotedName(trimBlanks(OrderField)));
    Query.open(); // the first run's errors reach the caller; the dialog is not shown
    if (Style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        preencherCampos(DefaultField, true);
        selecionarOperador(DefaultOperator);
        Tag = 1;
    } else {
        // The hidden choosers keep what the last call left in them.
        B_Localiza->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }
    if (exec() != QDialog::Accepted) return {};
    return valorResultado(ResultField);
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* event)
{
    TF_PesquisaBase::showEvent(event);
    toolkit::guarded([this] { FormShow(); });
}

void TF_PesquisaGlobal5::FormShow()
{
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll(); // the previous call's text, ready to be typed over
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::B_OKClick() { done(QDialog::Accepted); }

void TF_PesquisaGlobal5::B_CancelaClick() { done(QDialog::Rejected); }

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    executarPesquisa();
    aceitarLinhaUnica(Query, [this] { B_OKClick(); });
}

void TF_PesquisaGlobal5::DBGrid1DblClick() { B_OKClick(); }

void TF_PesquisaGlobal5::DBGrid1TitleClick(const QString& column) { ordenarPor(column); }

void TF_PesquisaGlobal5::Word_SearchChange() { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

void TF_PesquisaGlobal5::Word_SearchKeyDown(int key, Qt::KeyboardModifiers)
{
    // Enter normally reaches the search box's menu first (Localizar1).
    if (key == Qt::Key_Return || key == Qt::Key_Enter) B_LocalizaClick();
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    // ROWID stays in the result (it counts for ResultField) but is not shown.
    for (int i = 0; i < DBGrid1->columnCountInView(); ++i) {
        grid::GridColumn& c = DBGrid1->gridColumn(i);
        if (c.fieldName.toUpper() != QStringLiteral("ROWID")) continue;
        c.visible = false;
        DBGrid1->setColumnHidden(i, true); // no rebinding: the current row stays
    }
}

void TF_PesquisaGlobal5::Pesquisar1Click() { B_LocalizaClick(); }

void TF_PesquisaGlobal5::OK1Click() { B_OKClick(); }

void TF_PesquisaGlobal5::Cancela1Click() { B_CancelaClick(); }

void TF_PesquisaGlobal5::Localizar1Click()
{
    searchThenFocus([this] { B_LocalizaClick(); }, DBGrid1);
}

} // namespace nubra::search
