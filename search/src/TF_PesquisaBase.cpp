#include "search/TF_PesquisaBase.h"

#include "SearchMenus.h"
#include "SearchPanel.h"

#include "platform/grid/GridTableView.h"
#include "platform/toolkit/Guard.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace nubra::search {

QFont radioFont() { return toolkit::compactFont(9, true); }

namespace {

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Keys the windows' menus answer; the keypad's Enter counts as Enter.
bool isMenuKey(int key, Qt::KeyboardModifiers modifiers)
{
    return (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier && (isEnter(key) || key == Qt::Key_F3 || key == Qt::Key_Escape);
}

} // namespace

TF_PesquisaBase::TF_PesquisaBase(QWidget* parent, const QStringList& operators) : QDialog(parent), Query(QStringLiteral("Data_Base"))
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    setFont(toolkit::interfaceFont());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::NoFrame);

    const SearchChoosers choosers = searchChoosers(Panel1, operators);
    ComboBox1 = choosers.field;
    ComboBox2 = choosers.operation;
    Word_Search = choosers.box;
    const CaseModes modes = caseModes(Panel1, radioFont());
    RadioMaiuscula = modes.maiusculas;
    RadioMinuscula = modes.minusculas;
    RadioIdentico = modes.identico;

    DBGrid1 = resultGrid(this, Query);

    // Shown in the menu as "Enter", the key's name on the keyboard (Qt calls
    // the main one "Return"); both Enter keys are routed in eventFilter.
    const GridMenu grid = gridMenu(this, QString(), {QKeySequence(Qt::Key_Enter)});
    PopupMenu1 = grid.menu;
    Pesquisar1 = grid.search;
    N1 = grid.separator;
    OK1 = grid.ok;
    Cancela1 = grid.cancel;
    // The menu is the whole window's and the grid's.
    popUpOver(this, PopupMenu1);
    DBGrid1->setPopupMenu(PopupMenu1);

    const SearchAreaMenu area = searchAreaMenu(this, QStringLiteral("Localizar1"), QString(), {QKeySequence(Qt::Key_Enter)});
    PopupMenu2 = area.menu;
    Localizar1 = area.search;
}

TF_PesquisaBase::~TF_PesquisaBase() = default;

QToolButton* TF_PesquisaBase::speedButton(const QString& name, const QString& caption, int width, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus); // a speed button never takes the focus
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(14, 14));
    b->setFixedSize(width, 26);
    b->setFont(toolkit::interfaceFont(true));
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    b->setPalette(p);
    return b;
}

void TF_PesquisaBase::routeKeys()
{
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void TF_PesquisaBase::montarInstrucao(const QString& sql, const QString& orderLine)
{
    Query.close();
    QStringList lines{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"), QString::fromUtf16(kWhereMarker),
                      QString::fromUtf16(kOrderMarker)};
    if (!orderLine.isEmpty()) lines << orderLine;
    Query.setSql(lines);
}

void TF_PesquisaBase::preencherCampos(int defaultField, bool removeRowid)
{
    ComboBox1->clear();
    int rowid = -1;
    for (int i = 0; i < Query.fieldCount(); ++i) {
        ComboBox1->addItem(Query.fieldName(i));
        if (Query.fieldName(i).toUpper() == QStringLiteral("ROWID")) rowid = i;
    }
    const int chosen = defaultField >= 1 && defaultField <= ComboBox1->count() ? defaultField - 1 : -1;
    ComboBox1->setCurrentIndex(chosen);
    if (removeRowid && rowid >= 0) {
        ComboBox1->removeItem(rowid);
        // Removing the selected entry would move the selection to a neighbour.
        if (chosen == rowid) ComboBox1->setCurrentIndex(-1);
    }
}

void TF_PesquisaBase::selecionarOperador(int defaultOperator)
{
    ComboBox2->setCurrentIndex(defaultOperator >= 1 && defaultOperator <= ComboBox2->count() ? defaultOperator - 1 : -1);
}

CaseMode TF_PesquisaBase::modoCaixa() const { return caseModeOf(RadioMinuscula, RadioIdentico); }

void TF_PesquisaBase::executarPesquisa()
{
    WaitCursor wait;
    applyCondition(Query, ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(), modoCaixa());
    Query.open();
}

void TF_PesquisaBase::ordenarPor(const QString& name)
{
    WaitCursor wait;
    applyOrdering(Query, name);
    Query.open();
}

data::Value TF_PesquisaBase::valorResultado(int resultField)
{
    // A search that failed left the query closed: there is no row to take.
    if (!Query.active()) return {};
    Query.field(resultField - 1); // a position outside the columns is the caller's error
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid()) return {};
    Query.moveTo(current.row());
    return Query.field(resultField - 1).value();
}

bool TF_PesquisaBase::menuKey(QWidget* focused, int key, Qt::KeyboardModifiers modifiers)
{
    if (!isMenuKey(key, modifiers)) return false;
    if (isEnter(key)) {
        const bool searchArea = searchKeyArea_ && (focused == searchKeyArea_ || searchKeyArea_->isAncestorOf(focused));
        (searchArea ? Localizar1 : OK1)->trigger();
        return true;
    }
    QAction* action = key == Qt::Key_F3 ? Pesquisar1 : Cancela1;
    if (!action->isEnabled()) return false; // a disabled entry lets the key pass
    action->trigger();
    return true;
}

// The menus' shortcuts, as the window's own keys: the search area's Enter
// (PopupMenu2) before the window's Enter (PopupMenu1). Qt's shortcut map
// would call two actions on one key ambiguous and run neither, so the keys
// are routed here, before the focused control sees them.
bool TF_PesquisaBase::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::MouseButtonDblClick) || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != this) return false; // a combo box's list, a menu: their own keys
    if (type == QEvent::MouseButtonDblClick) {
        if (w == DBGrid1->viewport()) gridDoubleClick();
        return false;
    }
    QWidget* focused = focusWidget() ? focusWidget() : this;
    if (w != focused) return false; // only the first delivery
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::ShortcutOverride) {
        // Claimed as ordinary keys, so that they come here as key presses.
        if (isMenuKey(key->key(), key->modifiers())) event->accept();
        return false;
    }
    bool consumed = false;
    toolkit::guarded([&] {
        consumed = menuKey(focused, key->key(), key->modifiers());
        if (consumed) return;
        if (w == DBGrid1) gridKeyDown(key->key(), key->modifiers());
        if (w == Word_Search) searchBoxKeyDown(key->key(), key->modifiers());
    });
    return consumed;
}

} // namespace nubra::search
