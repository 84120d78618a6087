#include "search/TF_PesquisaGlobal.h"

#include "search/OrdenarPorColuna.h"
#include "PesquisaGlobalGlyphs.h"
#include "search/SearchLook.h"
#include "SearchMenus.h"
#include "SearchPanel.h"
#include "search/SearchStatement.h"
#include "platform/data/Errors.h"
#include "platform/grid/GridTableView.h"
#include "platform/toolkit/Guard.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace nubra::search {

namespace {

QString kAlias() { return QStringLiteral("Data_Base"); }
QString kParametro() { return QStringLiteral("WordSearch"); }

// The mode buttons' italic "Times New Roman".
QFont modeFont() { return toolkit::serifFont(9, true); }

QToolButton* speedButton(QWidget* parent, const QString& name, const QString& caption, const QIcon& glyph, QSize size)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(glyph);
    b->setIconSize(QSize(16, 16));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setFixedSize(size);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus); // a speed button never takes the focus
    b->setFont(toolkit::interfaceFont(true));
    b->setStyleSheet(QStringLiteral("QToolButton { color: navy; }"));
    return b;
}

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

} // namespace

QString padraoPesquisa(const QString& texto, ModoPesquisa modo)
{
    const QString t = trimBlanks(texto).toUpper();
    switch (modo) {
    case ModoPesquisa::Conteudo: return u'%' + t + u'%';
    case ModoPesquisa::IniciadoPor: return t + u'%';
    case ModoPesquisa::FinalizadoPor: break;
    }
    return u'%' + t;
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint), Query_(kAlias())
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    setFont(toolkit::interfaceFont());
    resize(426, 336);

    buildToolBar();
    buildSearchPanel();
    buildGrid();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);
}

TF_PesquisaGlobal::~TF_PesquisaGlobal()
{
    // The grid lets go of the query before the query goes.
    DBGrid1->setQuery(nullptr);
}

void TF_PesquisaGlobal::buildToolBar()
{
    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("ToolBar1"));
    strip->setFixedHeight(kToolBarHeight);
    strip->setFrameShape(QFrame::StyledPanel);
    strip->setAutoFillBackground(true);
    QPalette p = strip->palette();
    p.setColor(QPalette::Window, Qt::white);
    strip->setPalette(p);
    ToolBar1 = strip;

    B_OK = speedButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), GlyphOK(), QSize(76, 26));
    glyphAboveCaption(B_OK, GlyphOK());
    B_Cancela = speedButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), GlyphCancela(), QSize(76, 26));
    glyphAboveCaption(B_Cancela, GlyphCancela());
    connect(B_OK, &QToolButton::clicked, this, toolkit::guard([this] { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, toolkit::guard([this] { B_CancelaClick(); }));

    auto* row = new QHBoxLayout(ToolBar1);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(2);
    row->addWidget(B_OK);
    row->addWidget(B_Cancela);
    row->addStretch(1);
}

void TF_PesquisaGlobal::buildSearchPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(62);
    panel->setFrameShape(QFrame::StyledPanel);
    Panel1 = panel;

    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 8, 96, 16);

    auto mode = [this](const QString& name, const QString& caption, const QString& hint, int x, int width) {
        auto* r = new QRadioButton(caption, Panel1);
        r->setObjectName(name);
        r->setToolTip(hint);
        r->setFont(modeFont());
        r->setGeometry(x, 6, width, 20);
        return r;
    };
    RadioButton1 = mode(QStringLiteral("RadioButton1"), QStringLiteral("Conteúdo"),
                        QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"), 108, 82);
    RadioButton2 = mode(QStringLiteral("RadioButton2"), QStringLiteral("Iniciado por"),
                        QStringLiteral("Considera o início do campo para executar a pesquisa"), 192, 98);
    RadioButton3 = mode(QStringLiteral("RadioButton3"), QStringLiteral("Finalizado por"),
                        QStringLiteral("Considera o final do campo para executar a pesquisa"), 292, 112);
    RadioButton1->setChecked(true);

    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setAccessibleName(QStringLiteral("Texto a pesquisar"));
    Word_Search->setGeometry(8, 33, 311, 21);

    B_Pesquisa = speedButton(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), GlyphPesquisa(), QSize(90, 26));
    B_Pesquisa->move(326, 30);
    connect(B_Pesquisa, &QToolButton::clicked, this, toolkit::guard([this] { B_PesquisaClick(); }));

    // The search panel's menu: its Enter takes precedence over the grid's
    // while the focus is anywhere in the panel.
    const SearchAreaMenu area = searchAreaMenu(this, QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar"), enterKeys());
    PopupMenu2 = area.menu;
    Pesquisar2 = area.search;
    Pesquisar2->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Panel1->addAction(Pesquisar2);
    connect(Pesquisar2, &QAction::triggered, this, toolkit::guard([this] { Pesquisar2Click(); }));
    popUpOver(Panel1, PopupMenu2);
}

void TF_PesquisaGlobal::buildGrid()
{
    DBGrid1 = resultGrid(this, Query_);
    connect(DBGrid1, &grid::GridTableView::titleClicked, this,
            [this](const QString& column) { toolkit::guarded([&] { DBGrid1TitleClick(column); }); });
    DBGrid1->viewport()->installEventFilter(this);

    // The grid's menu: its shortcuts act only while the grid has the focus
    // (the window has no menu of its own).
    const GridMenu menu = gridMenu(this, QStringLiteral("&Pesquisar"), enterKeys());
    PopupMenu1 = menu.menu;
    Pesquisar1 = menu.search;
    N1 = menu.separator;
    OK1 = menu.ok;
    Cancela1 = menu.cancel;
    for (QAction* a : {Pesquisar1, OK1, Cancela1}) {
        a->setShortcutContext(Qt::WidgetShortcut);
        DBGrid1->addAction(a);
    }
    connect(Pesquisar1, &QAction::triggered, this, toolkit::guard([this] { Pesquisar1Click(); }));
    connect(OK1, &QAction::triggered, this, toolkit::guard([this] { OK1Click(); }));
    connect(Cancela1, &QAction::triggered, this, toolkit::guard([this] { Cancela1Click(); }));
    DBGrid1->setPopupMenu(PopupMenu1);
}

ModoPesquisa TF_PesquisaGlobal::modo() const
{
    if (RadioButton1->isChecked()) return ModoPesquisa::Conteudo;
    if (RadioButton2->isChecked()) return ModoPesquisa::IniciadoPor;
    return ModoPesquisa::FinalizadoPor;
}

data::Value TF_PesquisaGlobal::Open()
{
    // The query is closed again however the call ends.
    struct CloseAtEnd {
        data::Query& q;
        ~CloseAtEnd() { q.close(); }
    } closeAtEnd{Query_};

    // A failure here (no :WordSearch, a statement the server refuses) leaves
    // before the dialog shows and reaches the caller's handler.
    FormShow();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    if (exec() != QDialog::Accepted) return data::Value();

    std::vector<data::Value> row = currentRow();
    data::Value result;
    if (Query_.active()) {
        if (ResultField_ < 1 || ResultField_ > int(row.size()))
            throw std::out_of_range(
                utf8(QStringLiteral("A coluna de resultado %1 não existe: a pesquisa tem %2 colunas.").arg(ResultField_).arg(row.size())));
        result = row[size_t(ResultField_ - 1)];
    }
    Results = std::move(row);
    return result;
}

std::vector<data::Value> TF_PesquisaGlobal::currentRow() const
{
    std::vector<data::Value> values;
    if (!Query_.active()) return values;
    const QModelIndex current = DBGrid1->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    values.reserve(size_t(Query_.fieldCount()));
    for (int i = 0; i < Query_.fieldCount(); ++i)
        values.push_back(row >= 0 && row < Query_.fetchedCount() ? Query_.valueAt(row, i) : data::Value());
    return values;
}

data::Value TF_PesquisaGlobal::GetResults(int index) const
{
    if (!Results) throw std::out_of_range(utf8(QStringLiteral("Nenhuma pesquisa foi aceita: não há valores a devolver.")));
    if (index < 1 || index > int(Results->size()))
        throw std::out_of_range(
            utf8(QStringLiteral("A coluna %1 não existe: a última linha aceita tem %2 colunas.").arg(index).arg(Results->size())));
    return (*Results)[size_t(index - 1)];
}

void TF_PesquisaGlobal::FormShow()
{
    Pesquisar1->setEnabled(WordSearch_);
    Word_Search->clear();
    if (WordSearch_) {
        Panel1->show();
        Word_Search->setFocus();
        data::Param* p = Query_.params().find(kParametro());
        if (!p) throw data::DataAccessError(QStringLiteral("A instrução da pesquisa não tem o parâmetro WordSearch."));
        p->setAsString(padraoPesquisa(Word_Search->text(), modo()));
    } else {
        Panel1->hide();
        DBGrid1->setFocus();
    }
    Query_.close();
    Query_.open();
}

void TF_PesquisaGlobal::B_OKClick() { accept(); }

void TF_PesquisaGlobal::B_CancelaClick() { reject(); }

void TF_PesquisaGlobal::B_PesquisaClick()
{
    // Only the parameter's value changes: the typed text never reaches the
    // statement's text.
    Query_.paramByName(kParametro()).setAsString(padraoPesquisa(Word_Search->text(), modo()));
    Query_.close();
    Query_.open();
}

void TF_PesquisaGlobal::DBGrid1DblClick() { B_OKClick(); }

void TF_PesquisaGlobal::DBGrid1TitleClick(const QString& column) { OrdenarPorColuna(*DBGrid1, column); }

void TF_PesquisaGlobal::Pesquisar1Click() { B_PesquisaClick(); }

void TF_PesquisaGlobal::OK1Click() { B_OKClick(); }

void TF_PesquisaGlobal::Cancela1Click() { B_CancelaClick(); }

void TF_PesquisaGlobal::Pesquisar2Click()
{
    B_PesquisaClick();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (WordSearch_ && Panel1->isVisible())
        Word_Search->setFocus();
    else
        DBGrid1->setFocus();
}

void TF_PesquisaGlobal::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TF_PesquisaGlobal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        toolkit::guarded([this] { DBGrid1DblClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace nubra::search
