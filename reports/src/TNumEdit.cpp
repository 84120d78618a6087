#include "reports/TNumEdit.h"

#include "reports/Beep.h"
#include "reports/NumberText.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace nubra::reports {

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The key handling is our own; no native context of undo and redo.
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TNumEdit::SetAlignment(Qt::Alignment a)
{
    const Qt::Alignment wanted = (a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    if (wanted == alignment()) return;
    setAlignment(wanted);
    if (hasFocus()) selectAll();
}

void TNumEdit::SetDecimals(int decimals)
{
    const double value = Value();
    m_core.decimals = std::clamp(decimals, 0, 255);
    SetValue(value);
}

void TNumEdit::SetShowSeparator(bool show)
{
    if (show == m_showSeparator) return;
    m_showSeparator = show;
    update();
}

double TNumEdit::Value() const { return ParseValueText(text()); }

void TNumEdit::SetValue(double value)
{
    setText(FixedForm(value, m_core.decimals));
    if (hasFocus()) selectAll();
    update();
}

QString TNumEdit::DisplayText() const
{
    return m_showSeparator ? NumberForm(Value(), m_core.decimals) : FixedForm(Value(), m_core.decimals);
}

bool TNumEdit::event(QEvent* e)
{
    // The window's shortcuts (Ctrl+Z among them) act while the box has the
    // focus: only the keys this edit types are claimed.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) return false;
    }
    return QLineEdit::event(e);
}

void TNumEdit::keyPressEvent(QKeyEvent* e)
{
    Q_EMIT OnKeyDown(this, e->key(), e->modifiers());
    const bool ctrl = e->modifiers().testFlag(Qt::ControlModifier);
    char16_t ch = 0;
    if (e->key() == Qt::Key_Backspace)
        ch = NumEditCore::kBackspace;
    else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        ch = 13;
    else if (ctrl && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        ch = char16_t(e->key() - Qt::Key_A + 1);
    else if (!ctrl && e->text().size() == 1 && e->text().at(0).isPrint())
        ch = e->text().at(0).unicode();
    if (ch == 0) {
        QLineEdit::keyPressEvent(e); // caret keys, Delete, Tab...
        return;
    }
    e->accept();
    TypeCharacter(ch);
}

void TNumEdit::TypeCharacter(char16_t key)
{
    NumEditState state{text(), hasSelectedText() ? int(selectionStart()) : int(cursorPosition()), int(selectedText().size())};
    const char16_t k = m_core.Type(state, key);
    switch (k) {
    case 0: break;
    case NumEditCore::kCopy: copy(); return;
    case NumEditCore::kPaste: paste(); return;
    case NumEditCore::kCut: cut(); return;
    default: break;
    }
    // The edit does not scroll its text: what would not fit in the visible
    // width is not taken.
    if (state.text.size() > text().size() && !FitsVisibleWidth(state.text)) return;
    if (state.text != text()) setText(state.text);
    if (state.selLength > 0)
        setSelection(state.selStart, state.selLength);
    else
        setCursorPosition(state.selStart);
}

bool TNumEdit::FitsVisibleWidth(const QString& candidate) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    return fontMetrics().horizontalAdvance(candidate) <= r.width() - 4; // the edit's own 2-pixel margins
}

void TNumEdit::focusInEvent(QFocusEvent* e)
{
    const bool reactivation = m_entered && (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason);
    QLineEdit::focusInEvent(e);
    if (reactivation) return;
    m_entered = true;
    setText(FixedForm(Value(), m_core.decimals));
    Q_EMIT OnEnter(this);
    selectAll();
    m_selectAllOnClick = e->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent* e)
{
    // Losing the focus to a menu or another window is not leaving the box.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason) {
        QLineEdit::focusOutEvent(e);
        return;
    }
    if (!ValueInRange()) {
        QLineEdit::focusOutEvent(e); // the edit's own state; no OnExit
        return;
    }
    m_entered = false;
    QLineEdit::focusOutEvent(e);
    update();
    Q_EMIT OnExit(this);
}

bool TNumEdit::ValueInRange()
{
    if (reports::ValueInRange(Value(), m_minValue, m_maxValue)) return true;
    if (OnOutOfRange)
        OnOutOfRange(this);
    else
        Beep();
    selectAll();
    // Qt cannot refuse a focus change: take the focus back once it is done.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
    return false;
}

void TNumEdit::hideEvent(QHideEvent* e)
{
    // A window shown again starts afresh: its first focus is an enter.
    m_entered = false;
    QLineEdit::hideEvent(e);
}

void TNumEdit::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    if (m_selectAllOnClick) {
        m_selectAllOnClick = false;
        selectAll();
    }
}

void TNumEdit::paintEvent(QPaintEvent* e)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(e); // the raw text being edited
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // The same margins the edit uses for its own text, so the value does not
    // jump when the focus comes or goes.
    const QMargins m = textMargins();
    r = r.marginsRemoved(m).adjusted(2, 1, -2, -1);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.setClipRect(r);
    painter.drawText(r, int((alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), DisplayText());
}

} // namespace nubra::reports
