// The report filter dialog's window: toolbar, search panel with the
// active-flag boxes, the grid with its eleven column slots, the multi-select
// buttons, the menus and the wiring of every handler through the guard.

#include "search/TF_PesquisaGlobal5Report.h"

#include "PesquisaGlobalGlyphs.h"

#include "search/SearchLook.h"
#include "SearchMenus.h"
#include "SearchPanel.h"
#include "SelectionGlyphs.h"

#include "platform/grid/Grid.h"
#include "platform/grid/GridTableView.h"
#include "platform/grid/QueryTableModel.h"
#include "platform/toolkit/Guard.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace nubra::search {

namespace {

QWidget* panel(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QToolButton* toolButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setAutoRaise(true);
    b->setFixedSize(65, 26);
    b->setFocusPolicy(Qt::NoFocus); // speed buttons never take the focus
    b->setFont(toolkit::interfaceFont(true));
    b->setStyleSheet(QStringLiteral("QToolButton { color: navy; }"));
    return b;
}

QToolButton* glyphButton(QWidget* parent, const char* name, const QString& hint, const QIcon& glyph, int x)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAccessibleName(hint); // a glyph only: read by what it does
    b->setIcon(glyph);
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(x, -1, 28, 27); // as drawn: a pixel taller than the panel on either side
    return b;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    setFont(toolkit::interfaceFont());
    resize(526, 380);

    buildToolBar();
    buildSearchPanel();
    buildGrid();
    buildSelectionPanel();
    buildMenus();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(Panel_ToolBar);
    outer->addWidget(Panel1);
    outer->addWidget(cxGrid1, 1);
    outer->addWidget(pnlMultiplasSelecao);

    Query.setCachedUpdates(true); // the ticks live in the local copy of the rows only
    toolkit::guarded([this] { FormCreate(); });
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

void TF_PesquisaGlobal5Report::buildToolBar()
{
    Panel_ToolBar = panel(this, "Panel_ToolBar");
    Panel_ToolBar->setFixedHeight(kToolBarHeight);
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(white);

    B_OK = toolButton(Panel_ToolBar, "B_OK", QStringLiteral("&OK"));
    glyphAboveCaption(B_OK, GlyphOK());
    B_Cancela = toolButton(Panel_ToolBar, "B_Cancela", QStringLiteral("&Cancela"));
    glyphAboveCaption(B_Cancela, GlyphCancela());
    auto* divider = new QFrame(Panel_ToolBar);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedSize(8, 26);
    B_Localiza = toolButton(Panel_ToolBar, "B_Localiza", QStringLiteral("&Localizar"));
    glyphAboveCaption(B_Localiza, GlyphPesquisa());
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(1, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(B_OK);
    row->addWidget(B_Cancela);
    row->addWidget(divider);
    row->addWidget(B_Localiza);
    row->addStretch(1);
    auto* line = new QFrame(Panel_ToolBar);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(3);
    auto* strip = new QVBoxLayout(Panel_ToolBar);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    strip->addLayout(row);
    strip->addStretch(1);
    strip->addWidget(line);

    connect(B_OK, &QToolButton::clicked, this, toolkit::guard([this] { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, toolkit::guard([this] { B_CancelaClick(); }));
    connect(B_Localiza, &QToolButton::clicked, this, toolkit::guard([this] { B_LocalizaClick(); }));
}

void TF_PesquisaGlobal5Report::buildSearchPanel()
{
    Panel1 = panel(this, "Panel1");
    Panel1->setFixedHeight(57);
    Panel4 = panel(Panel1, "Panel4");
    Panel5 = panel(Panel4, "Panel5");
    Panel5->setFixedHeight(30);
    pnlAtivo = panel(Panel4, "pnlAtivo");
    pnlAtivo->setFixedHeight(27);
    Panel3 = panel(Panel1, "Panel3");
    Panel3->setFixedWidth(94);

    const SearchChoosers choosers = searchChoosers(Panel5, operadoresPesquisa());
    ComboBox1 = choosers.field;
    ComboBox2 = choosers.operation;
    Word_Search = choosers.box;
    ComboBox1->setGeometry(4, 5, 145, 21);
    ComboBox2->setGeometry(152, 5, 81, 21);
    Word_Search->setGeometry(236, 5, 196, 21);
    Word_Search->installEventFilter(this);

    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setGeometry(4, 3, 62, 17);
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    chkInativos->setGeometry(72, 3, 70, 17);

    const CaseModes modes = caseModes(Panel3, toolkit::compactFont(9, true)); // small and bold
    RadioMaiuscula = modes.maiusculas;
    RadioMinuscula = modes.minusculas;
    RadioIdentico = modes.identico;
    int y = 3;
    for (QRadioButton* r : {RadioMaiuscula, RadioMinuscula, RadioIdentico}) {
        r->setGeometry(4, y, 88, 17);
        y += 17;
    }

    auto* left = new QVBoxLayout(Panel4);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(Panel5);
    left->addWidget(pnlAtivo);
    left->addStretch(1); // the choosers stay at the top while the active-flag boxes are hidden
    auto* across = new QHBoxLayout(Panel1);
    across->setContentsMargins(0, 0, 0, 0);
    across->setSpacing(0);
    across->addWidget(Panel4, 1);
    across->addWidget(Panel3);

    connect(Word_Search, &QLineEdit::textChanged, this, toolkit::guard([this] { Word_SearchChange(); }));
    // The user's clicks (and the space bar): the show handler sets the boxes
    // itself and runs its one search.
    connect(chkAtivos, &QCheckBox::clicked, this, toolkit::guard([this] { chkAtivosClick(); }));
    connect(chkInativos, &QCheckBox::clicked, this, toolkit::guard([this] { chkInativosClick(); }));
}

void TF_PesquisaGlobal5Report::buildGrid()
{
    cxGrid1 = new grid::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1DBTableView1 = cxGrid1->view();
    cxGrid1DBTableView1->setAccessibleName(QStringLiteral("Resultado da pesquisa"));
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    for (int i = 0; i < kSlots; ++i) {
        grid::GridColumn c;
        c.name = i == 0       ? QStringLiteral("grdColunSelecionado")
            : i == kSlots - 1 ? QStringLiteral("grdAtivo")
                              : QStringLiteral("cxGrid1DBTableView1Column%1").arg(i + 1);
        if (i == 0) {
            c.checkBox = true;
            c.editable = true;
            c.width = 41;
        }
        if (i == 1) c.minWidth = 50;
        c.visible = i != kSlots - 1;
        columnSlots[size_t(i)] = &cxGrid1DBTableView1->addColumn(c);
    }
    grdColunSelecionado = columnSlots.front();
    grdAtivo = columnSlots.back();
    cxGrid1DBTableView1->setQuery(&Query);
    cxGrid1DBTableView1->setSelectionColours(QColor(10, 36, 106), Qt::white);
    cxGrid1DBTableView1->gridModel()->setCellText(
        [this](int row, int) -> std::optional<QColor> { return cxGrid1DBTableView1CustomDrawCell(row); });

    // The view's current row is the query's current row, as in a data-aware grid.
    connect(cxGrid1DBTableView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, toolkit::guard([this] {
                const QModelIndex current = cxGrid1DBTableView1->currentIndex();
                if (Query.active() && current.isValid() && current.row() != Query.recNo()) Query.moveTo(current.row());
            }));
    connect(cxGrid1DBTableView1, &QAbstractItemView::doubleClicked, this, toolkit::guard([this] { cxGrid1DBTableView1DblClick(); }));
}

void TF_PesquisaGlobal5Report::buildSelectionPanel()
{
    pnlMultiplasSelecao = panel(this, "pnlMultiplasSelecao");
    pnlMultiplasSelecao->setFixedHeight(25);
    b_SelecionarTodos =
        glyphButton(pnlMultiplasSelecao, "b_SelecionarTodos", QStringLiteral("Selecionar Todos"), selectionGlyph(SelectionGlyph::All), 2);
    b_DesmarcarTodos =
        glyphButton(pnlMultiplasSelecao, "b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"), selectionGlyph(SelectionGlyph::None), 30);
    b_InverterSelecao = glyphButton(pnlMultiplasSelecao, "b_InverterSelecao", QStringLiteral("Inverter Seleção"),
                                    selectionGlyph(SelectionGlyph::Invert), 58);
    connect(b_SelecionarTodos, &QToolButton::clicked, this, toolkit::guard([this] { b_SelecionarTodosClick(); }));
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, toolkit::guard([this] { b_DesmarcarTodosClick(); }));
    connect(b_InverterSelecao, &QToolButton::clicked, this, toolkit::guard([this] { b_InverterSelecaoClick(); }));
}

void TF_PesquisaGlobal5Report::buildMenus()
{
    const GridMenu grid = gridMenu(this, QStringLiteral("&Localizar"), enterKeys());
    PopupMenu1 = grid.menu;
    Pesquisar1 = grid.search;
    N1 = grid.separator;
    OK1 = grid.ok;
    Cancela1 = grid.cancel;
    for (QAction* a : {Pesquisar1, OK1, Cancela1}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a); // the shortcuts work while the menu is closed
    }
    // As a click on B_Localiza, whether or not the button is enabled.
    connect(Pesquisar1, &QAction::triggered, this, toolkit::guard([this] { B_LocalizaClick(); }));
    connect(OK1, &QAction::triggered, this, toolkit::guard([this] { B_OKClick(); }));
    connect(Cancela1, &QAction::triggered, this, toolkit::guard([this] { B_CancelaClick(); }));
    popUpOver(this, PopupMenu1);

    // Shown as the entry's shortcut; the search box's key handling gives it
    // Enter before the window's OK1 sees it.
    const SearchAreaMenu area = searchAreaMenu(this, QStringLiteral("Localizar1"), QStringLiteral("Localizar"), enterKeys());
    PopupMenu2 = area.menu;
    Localizar1 = area.search;
    Localizar1->setShortcutContext(Qt::WidgetShortcut);
    Word_Search->addAction(Localizar1);
    connect(Localizar1, &QAction::triggered, this, toolkit::guard([this] { Localizar1Click(); }));
    popUpOver(Word_Search, PopupMenu2);
}

bool TF_PesquisaGlobal5Report::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Word_Search) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Enter belongs to the search box's own menu while the box has the focus.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        bool consumed = false;
        toolkit::guarded([&] { consumed = Word_SearchKeyDown(static_cast<QKeyEvent*>(event)); });
        return consumed;
    }
    return QDialog::eventFilter(watched, event);
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // After the modal loop has started: the first search may accept the
    // dialog at once, which must end that loop, not precede it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible()) toolkit::guarded([this] { FormShow(); });
        },
        Qt::QueuedConnection);
}

void TF_PesquisaGlobal5Report::done(int result)
{
    bool CanClose = true;
    toolkit::guarded([&] { FormCloseQuery(result, CanClose); });
    if (CanClose) QDialog::done(result);
}

} // namespace nubra::search
