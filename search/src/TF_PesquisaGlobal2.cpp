#include "search/TF_PesquisaGlobal2.h"

#include "PesquisaGlobalGlyphs.h"
#include "search/SearchLook.h"

#include "SearchMenus.h"

#include "platform/grid/GridTableView.h"
#include "platform/toolkit/Guard.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace nubra::search {

namespace {

// The operator chooser, in the order DefaultOperator counts in this dialog.
const QStringList& operadores()
{
    static const QStringList list{QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                  QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
                                  QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
    return list;
}

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : TF_PesquisaBase(parent, operadores())
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    resize(705, 440);

    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(kToolBarHeight);
    ToolBar1->setStyleSheet(QStringLiteral("QFrame#ToolBar1 { border: none; border-bottom: 1px solid #A0A0A0; }"));
    B_OK = speedButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), 76, ToolBar1);
    glyphAboveCaption(B_OK, GlyphOK());
    B_Cancela = speedButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), 76, ToolBar1);
    glyphAboveCaption(B_Cancela, GlyphCancela());
    auto* bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(2, 1, 2, 2);
    bar->setSpacing(0);
    bar->addWidget(B_OK);
    bar->addWidget(B_Cancela);
    bar->addStretch(1);

    // Two rows: the choosers and the box, then the case modes and the button.
    Panel1->setFixedHeight(51);
    QFont bold = ComboBox2->font();
    bold.setBold(true);
    ComboBox2->setFont(bold);
    ComboBox1->setGeometry(6, 4, 180, 21);
    ComboBox2->setGeometry(190, 4, 90, 21);
    Word_Search->setGeometry(284, 4, 415, 21);
    RadioMaiuscula->setGeometry(8, 30, 90, 16);
    RadioMinuscula->setGeometry(104, 30, 90, 16);
    RadioIdentico->setGeometry(200, 30, 90, 16);
    B_Pesquisa = speedButton(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), 90, Panel1);
    B_Pesquisa->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    B_Pesquisa->setFixedHeight(22);
    B_Pesquisa->move(609, 27);
    popUpOver(Panel1, PopupMenu2);
    Word_Search->setContextMenuPolicy(Qt::NoContextMenu); // the panel's menu shows over it
    setSearchKeyArea(Panel1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    Pesquisar1->setText(QStringLiteral("&Pesquisar"));
    Localizar1->setText(QStringLiteral("&Localizar"));

    connect(B_OK, &QToolButton::clicked, this, toolkit::guard([this] { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, toolkit::guard([this] { B_CancelaClick(); }));
    connect(B_Pesquisa, &QToolButton::clicked, this, toolkit::guard([this] { B_PesquisaClick(); }));
    connect(DBGrid1, &grid::GridTableView::titleClicked, this,
            [this](const QString& column) { toolkit::guarded([&] { DBGrid1TitleClick(column); }); });
    connect(Pesquisar1, &QAction::triggered, this, toolkit::guard([this] { Pesquisar1Click(); }));
    connect(OK1, &QAction::triggered, this, toolkit::guard([this] { OK1Click(); }));
    connect(Cancela1, &QAction::triggered, this, toolkit::guard([this] { Cancela1Click(); }));
    connect(Localizar1, &QAction::triggered, this, toolkit::guard([this] { Localizar1Click(); }));
    routeKeys();
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() = default;

data::Value TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style)
{
    ClosesQuery closes{Query};
    montarInstrucao(SQL, QString());
    Query.open(); // the first run's errors reach the caller; the dialog is not shown
    const bool wordSearch = Style == pgWordSearch;
    B_Pesquisa->setVisible(wordSearch);
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        preencherCampos(DefaultField, false);
        selecionarOperador(DefaultOperator);
    }
    if (exec() != QDialog::Accepted) return {};
    return valorResultado(ResultField);
}

void TF_PesquisaGlobal2::showEvent(QShowEvent* event)
{
    // Centred on the screen.
    if (QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    TF_PesquisaBase::showEvent(event);
    toolkit::guarded([this] { FormShow(); });
}

void TF_PesquisaGlobal2::FormShow()
{
    if (Panel1->isVisibleTo(this) && Word_Search->isEnabled()) Word_Search->setFocus();
}

void TF_PesquisaGlobal2::B_OKClick() { done(QDialog::Accepted); }

void TF_PesquisaGlobal2::B_CancelaClick() { done(QDialog::Rejected); }

// No auto-accept here: the dialog stays open whatever the number of rows.
void TF_PesquisaGlobal2::B_PesquisaClick() { executarPesquisa(); }

void TF_PesquisaGlobal2::DBGrid1DblClick() { B_OKClick(); }

void TF_PesquisaGlobal2::DBGrid1TitleClick(const QString& column) { ordenarPor(column); }

void TF_PesquisaGlobal2::DBGrid1KeyDown(int key, Qt::KeyboardModifiers)
{
    if (isEnter(key)) B_OKClick();
}

void TF_PesquisaGlobal2::Word_SearchKeyDown(int key, Qt::KeyboardModifiers)
{
    if (isEnter(key)) B_PesquisaClick();
}

void TF_PesquisaGlobal2::Pesquisar1Click() { B_PesquisaClick(); }

void TF_PesquisaGlobal2::OK1Click() { B_OKClick(); }

void TF_PesquisaGlobal2::Cancela1Click() { B_CancelaClick(); }

void TF_PesquisaGlobal2::Localizar1Click()
{
    B_PesquisaClick();
    DBGrid1->setFocus();
}

} // namespace nubra::search
