#include "framework/TF_Global_Form5.h"

#include "platform/toolkit/WindowPlacement.h"

#include "platform/toolkit/DesignedFonts.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace nubra::framework {

namespace {

QWidget* whitePanel(QWidget* parent, const QString& name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
    return w;
}

} // namespace

TF_Global_Form5::TF_Global_Form5(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    // The designed 8-point face: the windows below inherit it, their toolbar
    // captions and the inconsistency window's grid headers too.
    setFont(toolkit::interfaceFont());
    resize(398, 210);

    Panel_ToolBar = whitePanel(this, QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    Panel_TopToolBar = whitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(5);
    ToolBar1 = whitePanel(Panel_ToolBar, QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(29);
    toolLayout_ = new QHBoxLayout(ToolBar1);
    toolLayout_->setContentsMargins(1, 0, 0, 0);
    toolLayout_->setSpacing(0);
    Panel_Separator_1 = whitePanel(ToolBar1, QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedSize(1, 26);
    toolLayout_->addWidget(Panel_Separator_1);
    toolLayout_->addStretch(1);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(3);

    auto* strip = new QVBoxLayout(Panel_ToolBar);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    strip->addWidget(Panel_TopToolBar);
    strip->addWidget(ToolBar1);
    strip->addWidget(Bevel_Panel);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(Panel_ToolBar);
    outer->addWidget(client_, 1);
}

void TF_Global_Form5::setVisible(bool visible)
{
    if (visible && !placed_ && !isVisible()) {
        placed_ = true;
        // Qt would centre it over the parent, which may hang over the
        // screen's edge; the layout's minimum counts before the window shows.
        if (layout()) layout()->activate();
        toolkit::placeCentred(*this);
    }
    QDialog::setVisible(visible);
    // The first control's focus ring is drawn from the start, as after a
    // Tab: the styles draw it only once the keyboard has moved the focus.
    if (visible) setAttribute(Qt::WA_KeyboardFocusChange);
}

void TF_Global_Form5::addToolButton(QWidget* button)
{
    button->setParent(ToolBar1);
    // Before the separator-and-stretch tail, after the buttons already there.
    toolLayout_->insertWidget(toolLayout_->count() - 2, button);
}

} // namespace nubra::framework
