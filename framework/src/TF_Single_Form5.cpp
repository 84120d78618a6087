#include "framework/TF_Single_Form5.h"

#include "platform/toolkit/EscFirstInside.h"
#include "platform/toolkit/Guard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

namespace nubra::framework {

namespace {

// A data-aware grid of the toolkit: a table view, unless it declares itself
// one of the grid pack's (property "gridPack").
QTableView* dataAwareGrid(QWidget* w)
{
    auto* grid = qobject_cast<QTableView*>(w);
    return grid && !grid->property("gridPack").toBool() ? grid : nullptr;
}

bool isMultiLine(QWidget* w) { return qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w); }

} // namespace

QToolButton* TF_Single_Form5::makeToolButton(const QString& caption, const QString& hint, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFixedSize(70, 26);
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    // A disabled button reads grey: the navy caption would hide the state.
    b->setStyleSheet(QStringLiteral("QToolButton { color: navy; } QToolButton:disabled { color: gray; }"));
    return b;
}

TF_Single_Form5::TF_Single_Form5(QWidget* owner) : TF_Global_Form5(owner)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    setSizeGripEnabled(true);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    B_Sair = makeToolButton(QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"), ToolBar1);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    B_Sair->setFixedSize(65, 26);
    addToolButton(B_Sair);
    connect(B_Sair, &QToolButton::clicked, this, toolkit::guard([this] { B_SairClick(); }));

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    addAction(Sair1); // the shortcut works while the menu is closed
    // ...and while nothing inside the window is open that Esc closes first.
    new toolkit::EscFirstInside(this);
    connect(Sair1, &QAction::triggered, this, toolkit::guard([this] { Sair1Click(); }));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { PopupMenu3->popup(mapToGlobal(pos)); });

    qApp->installEventFilter(this);
    FormCreate();
}

TF_Single_Form5::~TF_Single_Form5()
{
    if (qApp) qApp->removeEventFilter(this);
}

void TF_Single_Form5::FormCreate() { QCoreApplication::processEvents(); }

void TF_Single_Form5::B_SairClick() { close(); }

void TF_Single_Form5::Sair1Click() { B_Sair->click(); }

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w != this && !isAncestorOf(w)) return false;
    if (w->window() != this) return false; // a dialog of our own sees its keys itself
    // Only the first delivery: a key the control ignores travels on to its parents.
    if (w != (focusWidget() ? focusWidget() : this)) return false;
    bool consumed = false;
    toolkit::guarded([&] { consumed = FormKeyPress(static_cast<QKeyEvent*>(event)); });
    return consumed;
}

bool TF_Single_Form5::FormKeyPress(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    QWidget* focused = focusWidget();
    if (QTableView* grid = dataAwareGrid(focused)) {
        QAbstractItemModel* model = grid->model();
        const int columns = model ? model->columnCount() : 0;
        if (columns > 0) {
            const QModelIndex cur = grid->currentIndex();
            const int selected = cur.isValid() ? cur.column() : 0;
            const int col = selected < columns - 1 ? selected + 1 : 0;
            const int row = cur.isValid() ? cur.row() : 0;
            grid->setCurrentIndex(model->index(row, col));
        }
        return false; // the grid gets the key too
    }
    if (isMultiLine(focused)) return false;
    // A move by the keyboard, as Tab's: the styles draw the focus ring only then.
    setAttribute(Qt::WA_KeyboardFocusChange);
    focusNextPrevChild(true);
    return true;
}

} // namespace nubra::framework
