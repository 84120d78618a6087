#include "reports/TF_Preview.h"

#include "reports/HandlerGuard.h"
#include "PreviewGlyphs.h"
#include "reports/TNumEdit.h"

#include "platform/report/Viewer.h"
#include "platform/toolkit/DesignedFonts.h"
#include "platform/toolkit/EscFirstInside.h"
#include "platform/toolkit/FormatSettings.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace nubra::reports {

TF_Preview* F_Preview = nullptr;

using report::Viewer;
using report::ZoomSetting;

namespace {

const char* const kNavyBold = "color: navy; font-weight: bold;";

QToolButton* toolButton(QWidget* parent, const QString& caption, const QString& hint, const QIcon& icon)
{
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFixedSize(65, 50);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus); // flat speed buttons never take the focus
    b->setStyleSheet(QString::fromLatin1(kNavyBold));
    return b;
}

QToolButton* pageButton(QWidget* parent, const QString& hint, const QIcon& icon)
{
    auto* b = new QToolButton(parent);
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setIconSize(QSize(20, 20));
    b->setFixedSize(25, 25);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QGroupBox* group(QWidget* parent, const QString& caption)
{
    auto* box = new QGroupBox(caption, parent);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    box->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; border: 1px solid palette(mid); margin-top: 1.1em; }"
                                      "QGroupBox::title { color: navy; subcontrol-origin: margin; left: 6px; }"));
    return box;
}

} // namespace

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Visualização"));
    setFont(toolkit::interfaceFontPixels(11)); // the designed face, 11 pixels high
    resize(979, 692);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildToolBar());

    ppViewer1 = new Viewer(this);
    ppViewer1->setSpacing(30);
    ppViewer1->setZoomSetting(ZoomSetting::PageWidth);
    layout->addWidget(ppViewer1, 1);

    auto* statusPanel = new QFrame(this);
    statusPanel->setFrameShape(QFrame::StyledPanel);
    auto* statusLayout = new QHBoxLayout(statusPanel);
    statusLayout->setContentsMargins(4, 0, 4, 0);
    L_Status = new QLabel(QStringLiteral("..."), statusPanel);
    L_Status->setStyleSheet(QStringLiteral("color: black; font-weight: bold;"));
    statusLayout->addWidget(L_Status);
    statusPanel->setFixedHeight(std::max(15, L_Status->sizeHint().height() + 2));
    layout->addWidget(statusPanel);

    BuildPopupMenu();

    connect(NumEdit1, &TNumEdit::OnEnter, this, [this](TNumEdit* s) { Guard([&] { NumEdit1Enter(s); }); });
    connect(NumEdit1, &TNumEdit::OnExit, this, [this](TNumEdit* s) { Guard([&] { NumEdit1Exit(s); }); });
    connect(NumEdit1, &TNumEdit::OnKeyDown, this,
            [this](TNumEdit* s, int key, Qt::KeyboardModifiers m) { Guard([&] { NumEdit1KeyDown(s, key, m); }); });
    connect(ppViewer1, &Viewer::pageChanged, this, [this] { Guard([&] { ppViewer1PageChange(); }); });
    connect(ppViewer1, &Viewer::statusChanged, this, [this] { Guard([&] { ppViewer1StatusChange(); }); });
    connect(DidedaComboBox1, &QComboBox::currentIndexChanged, this, [this] { Guard([&] { DidedaComboBox1Change(); }); });
    connect(B_Sair, &QToolButton::clicked, this, [this] { Guard([&] { B_SairClick(); }); });
    connect(B_Imprime, &QToolButton::clicked, this, [this] { Guard([&] { B_ImprimeClick(); }); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { Guard([&] { ppViewer1->firstPage(); }); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { Guard([&] { ppViewer1->priorPage(); }); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { Guard([&] { ppViewer1->nextPage(); }); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { Guard([&] { ppViewer1->lastPage(); }); });
    // The box is the window's first control that takes the focus.
    setFocusProxy(NumEdit1);
}

QWidget* TF_Preview::BuildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setFixedHeight(55);
    ToolBar1->setMovable(false);
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { border-bottom: 1px solid palette(dark); }"));

    B_Sair = toolButton(ToolBar1, QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), GlyphSair());
    B_Imprime = toolButton(ToolBar1, QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"), GlyphImprime());
    ToolBar1->addWidget(B_Sair);
    ToolBar1->addWidget(B_Imprime);
    ToolBar1->addSeparator();

    QGroupBox* paginacao = group(ToolBar1, QStringLiteral("Paginação"));
    auto* pl = new QHBoxLayout(paginacao);
    pl->setContentsMargins(4, 2, 4, 2);
    pl->setSpacing(2);
    SpeedButton3 = pageButton(paginacao, QStringLiteral("Primeira página"), GlyphPrimeira());
    SpeedButton4 = pageButton(paginacao, QStringLiteral("Página anterior"), GlyphAnterior());
    NumEdit1 = new TNumEdit(paginacao);
    NumEdit1->SetAlignment(Qt::AlignHCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->SetValue(1);
    NumEdit1->setFont(toolkit::interfaceFontPixels(13, true));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setFixedSize(60, 25);
    SpeedButton5 = pageButton(paginacao, QStringLiteral("Próxima página"), GlyphProxima());
    SpeedButton6 = pageButton(paginacao, QStringLiteral("Última página"), GlyphUltima());
    // Read by what they do: the group's caption would name them all alike.
    for (QToolButton* b : {SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6}) b->setAccessibleName(b->toolTip());
    NumEdit1->setAccessibleName(QStringLiteral("Número da página"));
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton4), static_cast<QWidget*>(NumEdit1),
                       static_cast<QWidget*>(SpeedButton5), static_cast<QWidget*>(SpeedButton6)})
        pl->addWidget(w);
    ToolBar1->addWidget(paginacao);

    QGroupBox* zoom = group(ToolBar1, QStringLiteral("Zoom"));
    auto* zl = new QHBoxLayout(zoom);
    zl->setContentsMargins(4, 2, 4, 2);
    DidedaComboBox1 = new QComboBox(zoom);
    DidedaComboBox1->setEditable(false);
    DidedaComboBox1->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"), QStringLiteral("Tamanho Normal"),
                               QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                               QStringLiteral("100%"), QStringLiteral("150%")});
    DidedaComboBox1->setToolTip(QStringLiteral("Zoom"));
    DidedaComboBox1->setAccessibleName(QStringLiteral("Zoom"));
    DidedaComboBox1->setFocusPolicy(Qt::StrongFocus);
    zl->addWidget(DidedaComboBox1);
    ToolBar1->addWidget(zoom);
    auto* rest = new QWidget(ToolBar1);
    rest->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBar1->addWidget(rest);
    // The box comes first when the window hands out the focus.
    setTabOrder(NumEdit1, DidedaComboBox1);
    return ToolBar1;
}

void TF_Preview::BuildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    Imprime1 = PopupMenu1->addAction(QStringLiteral("Imprime"));
    Imprime1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparator();
    Irparapgina1 = PopupMenu1->addAction(QStringLiteral("Ir para página ..."));
    Irparapgina1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = PopupMenu1->addAction(QStringLiteral("Zoom"));
    Zoom1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopupMenu1->addSeparator();
    Sair1 = PopupMenu1->addAction(QStringLiteral("Sair"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    // Added to the window too, so the shortcuts act anywhere in it.
    for (QAction* a : {Imprime1, Irparapgina1, Zoom1, Sair1}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(Imprime1, &QAction::triggered, this, [this] { Guard([&] { B_ImprimeClick(); }); });
    connect(Irparapgina1, &QAction::triggered, this, [this] { NumEdit1->setFocus(Qt::ShortcutFocusReason); });
    connect(Zoom1, &QAction::triggered, this, [this] { DidedaComboBox1->setFocus(Qt::ShortcutFocusReason); });
    connect(Sair1, &QAction::triggered, this, [this] { Guard([&] { B_SairClick(); }); });
    // An open zoom list or menu takes Esc before the window does.
    new toolkit::EscFirstInside(this);
}

void TF_Preview::Guard(const std::function<void()>& handler) { RunGuarded(this, handler); }

void TF_Preview::Execute(const report::Report& Report)
{
    ppViewer1->setReport(&Report);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TF_Preview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) Guard([this] { FormShow(); });
}

void TF_Preview::contextMenuEvent(QContextMenuEvent* event) { PopupMenu1->exec(event->globalPos()); }

void TF_Preview::FormShow()
{
    m_executed = false;
    // By program, without the change event: the viewer keeps its page-width zoom.
    const QSignalBlocker block(DidedaComboBox1);
    DidedaComboBox1->setCurrentIndex(0);
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::NumEdit1Enter(TNumEdit*)
{
    if (m_executed) return;
    ppViewer1->printToDevices();
    m_executed = true;
}

void TF_Preview::NumEdit1Exit(TNumEdit* Sender)
{
    // Through the number's general text, as an integer: a fraction or a
    // number beyond 32 bits is an invalid integer and reaches the error window.
    const QString text = toolkit::floatToStr(Sender->Value());
    const std::optional<qint32> page = toolkit::strToInt(text);
    if (!page) throw std::invalid_argument(QStringLiteral("'%1' não é um valor inteiro válido").arg(text).toStdString());
    ppViewer1->gotoPage(*page);
}

// No key is consumed here: the box handles every key afterwards as it would
// anyway (Home and End also move its caret; Enter's character meets its key
// filter, which refuses it with a beep).
void TF_Preview::NumEdit1KeyDown(TNumEdit* Sender, int Key, Qt::KeyboardModifiers Shift)
{
    Viewer* v = ppViewer1;
    const bool exactlyCtrl = (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    const int bottom = v->verticalRange() - v->clientHeight();
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: NumEdit1Exit(Sender); break;
    case Qt::Key_PageUp:
        if (v->verticalPosition() == 0) {
            v->priorPage();
            v->setVerticalPosition(v->verticalRange() - v->clientHeight());
        } else {
            v->setVerticalPosition(v->verticalPosition() - 10 * v->verticalLineIncrement());
        }
        break;
    case Qt::Key_PageDown:
        if (v->verticalPosition() == bottom) {
            v->nextPage();
            v->setVerticalPosition(0);
        } else {
            v->setVerticalPosition(v->verticalPosition() + 10 * v->verticalLineIncrement());
        }
        break;
    case Qt::Key_End:
        if (exactlyCtrl)
            v->lastPage();
        else
            v->setVerticalPosition(bottom);
        break;
    case Qt::Key_Home:
        if (exactlyCtrl)
            v->firstPage();
        else
            v->setVerticalPosition(0);
        break;
    case Qt::Key_Left: v->setHorizontalPosition(v->horizontalPosition() - v->horizontalLineIncrement()); break;
    case Qt::Key_Up: v->setVerticalPosition(v->verticalPosition() - v->verticalLineIncrement()); break;
    case Qt::Key_Right: v->setHorizontalPosition(v->horizontalPosition() + v->horizontalLineIncrement()); break;
    case Qt::Key_Down: v->setVerticalPosition(v->verticalPosition() + v->verticalLineIncrement()); break;
    default: break;
    }
}

void TF_Preview::ppViewer1PageChange() { NumEdit1->SetValue(ppViewer1->absolutePageNo()); }

void TF_Preview::ppViewer1StatusChange() { L_Status->setText(ppViewer1->status()); }

void TF_Preview::DidedaComboBox1Change()
{
    static const struct {
        const char* item;
        int percent; // 0: page width, -1: whole page
    } zooms[] = {{"Largura da Página", 0},
                 {"Página Inteira", -1},
                 {"Tamanho Normal", 100},
                 {"10%", 10},
                 {"25%", 25},
                 {"50%", 50},
                 {"75%", 75},
                 {"100%", 100},
                 {"150%", 150}};
    const QString text = DidedaComboBox1->currentText();
    for (const auto& z : zooms) {
        if (text != QString::fromUtf8(z.item)) continue;
        if (z.percent == 0)
            ppViewer1->setZoomSetting(ZoomSetting::PageWidth);
        else if (z.percent < 0)
            ppViewer1->setZoomSetting(ZoomSetting::WholePage);
        else
            ppViewer1->setZoomPercentage(z.percent);
        break;
    }
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::B_SairClick() { close(); }

void TF_Preview::B_ImprimeClick() { ppViewer1->print(); }

} // namespace nubra::reports
